#include "drivesim/DriveBehaviours.h"

#include "drivesim/AlarmBehaviours.h"
#include "drivesim/MotionMonitor.h"
#include "drivesim/MotionState.h"
#include "drivesim/MotorBehaviours.h"
#include "drivesim/RealtimeBehaviours.h"
#include "drivesim/TestRunBehaviours.h"
#include "drivesim/TraceBehaviours.h"
#include "drivesim/TuningBehaviours.h"

namespace {

void SetServo(SimSlave& slave, bool on) {
    const int high = DriveRegs::kStatusBits + 1;
    const uint16_t bits = slave.get(high);
    slave.set(high, static_cast<uint16_t>(on ? (bits | 1) : (bits & ~1)));
    // Only the plain base-block/running pair follows the servo; a state a test set (an overtravel, a forced
    // stop) stays as it is.
    const int from = on ? DriveRegs::kStateBaseBlock : DriveRegs::kStateRunning;
    if (slave.get(DriveRegs::kDriveState) == from)
        slave.set(DriveRegs::kDriveState, on ? DriveRegs::kStateRunning : DriveRegs::kStateBaseBlock);
}

} // namespace

void InstallBasicBehaviours(SimSlave& slave) {
    InstallRealtimeBehaviours(slave);
    slave.onWrite(DriveRegs::kCommand, [](SimSlave& s, int, uint16_t value) {
        if (value == DriveRegs::kCommandExecute &&
            s.get(DriveRegs::kFunction) == DriveRegs::kFunctionParaInit)
            s.restoreFactoryParameters();
        else if (value == 4)
            SetServo(s, true);
        else if (value == 0)
            SetServo(s, false);
        else if (value == DriveRegs::kCommandExecute)
            RunAlarmFunction(s, s.get(DriveRegs::kFunction));
    });
    slave.onWrite(DriveRegs::kFunction, [](SimSlave& s, int, uint16_t value) {
        if (value == 0) {
            s.set(DriveRegs::kCommand, 0);
            SetServo(s, false);
            ClearMotion(s);
        }
    });
    InstallTestRunBehaviours(slave);
    InstallMotorBehaviours(slave);
    InstallTraceBehaviours(slave);
    InstallTuningBehaviours(slave);
    InstallMotionMonitor(slave);
}
