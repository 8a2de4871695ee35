#include "drivesim/MotionState.h"

#include "drivesim/SimSlave.h"

using namespace MotionRegs;

MotionState MotionOf(SimSlave& slave) {
    // Runs that end by themselves are brought up to now, as a bus request would.
    slave.applyDue();
    MotionState m;
    const uint16_t motion = slave.get(kMotion);
    m.moving = motion != 0;
    m.direction = motion == kForward ? 1 : motion == kReverse ? -1 : 0;
    m.function = slave.get(kFunction);
    m.tuningMode = slave.get(kTuningMode);
    m.servoOn = (slave.get(0xE111) & 1) != 0;
    return m;
}

void SetMotion(SimSlave& slave, uint16_t motion) {
    slave.cancelLater(kMotion);
    slave.set(kMotion, motion);
}

void ClearMotion(SimSlave& slave) {
    SetMotion(slave, 0);
}

void EndMotionLater(SimSlave& slave, std::chrono::milliseconds delay) {
    slave.setLater(kMotion, 0, delay);
}
