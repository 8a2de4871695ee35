#include "drivesim/MotionMonitor.h"

#include "drivesim/MotionState.h"
#include "drivesim/SimSlave.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

using namespace MonitorRegs;

namespace {

// The position the motor has turned through since the drive started, in encoder pulses.
struct Travel {
    std::mutex mutex;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double pulses = 0;
};

uint32_t Get32(SimSlave& s, int addr) {
    return s.get(addr) | (static_cast<uint32_t>(s.get(addr + 1)) << 16);
}

// The speed the run gives the motor now, min-1.
double RunSpeed(SimSlave& s, const MotionState& m) {
    const double jog = s.get(kJogSpeed);
    if (m.direction != 0)
        return m.direction * jog;
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return jog * std::sin(2 * std::numbers::pi * t);
}

void Update(SimSlave& s, Travel& travel) {
    const MotionState m = MotionOf(s);
    std::lock_guard lk(travel.mutex);
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - travel.last).count();
    travel.last = now;
    if (!m.moving)
        return; // the profile's wander stands for a motor at rest
    const double speed = RunSpeed(s, m);
    const double perTurn = std::max<uint32_t>(Get32(s, kPulsesPerTurn), 1);
    travel.pulses += speed / 60.0 * perTurn * dt;
    const auto rounded = static_cast<int16_t>(std::lround(speed));
    s.set(kMotorSpeed, static_cast<uint16_t>(rounded));
    s.set(kSpeedReference, static_cast<uint16_t>(rounded));
    const auto counter = static_cast<uint32_t>(static_cast<int64_t>(std::llround(travel.pulses)));
    s.set32(kFeedbackPulses, counter);
    const double turns = std::floor(travel.pulses / perTurn);
    s.set32(kSingleTurn, static_cast<uint32_t>(travel.pulses - turns * perTurn));
    s.set(kMultiTurn, static_cast<uint16_t>(static_cast<int16_t>(turns)));
}

} // namespace

void InstallMotionMonitor(SimSlave& slave) {
    auto travel = std::make_shared<Travel>();
    for (int addr : {kMotorSpeed, kSpeedReference, kFeedbackPulses, kFeedbackPulses + 1, kSingleTurn,
                     kSingleTurn + 1, kMultiTurn})
        slave.onRead(addr, [travel](SimSlave& s, int) { Update(s, *travel); });
}
