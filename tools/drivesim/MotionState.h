#pragma once
// What the simulated drive is doing with its motor, for a test to ask: "is it moving, and is it still in a
// function or tuning mode?" rather than reading that out of the request log.
//
// A behaviour that moves the motor records the run in the simulator's own register kMotion (0 none,
// 1 forward, 2 reverse, 3 a run without a direction, such as a tuning run) with SetMotion, and clears it
// when the run ends (ClearMotion, or EndMotionLater for a run that ends by itself). Leaving a function
// (0 to 0x2000) ends every run. The function, tuning mode and servo come from the register image.

#include <chrono>
#include <cstdint>

class SimSlave;

namespace MotionRegs {
constexpr int kFunction = 0x2000;
constexpr int kTuningMode = 0x2004;
constexpr int kMotion = 0x2E41; // the simulator's own block
constexpr uint16_t kForward = 1;
constexpr uint16_t kReverse = 2;
constexpr uint16_t kUndirected = 3;
} // namespace MotionRegs

struct MotionState {
    bool moving = false;
    int direction = 0;       // 1 forward, -1 reverse, 0 none or a run without one
    uint16_t function = 0;   // 0x2000
    uint16_t tuningMode = 0; // 0x2004
    bool servoOn = false;    // bit 16 of the status pair at 0xE110

    // Not moving, in no function and no tuning mode.
    bool idle() const { return !moving && function == 0 && tuningMode == 0; }
};

MotionState MotionOf(SimSlave& slave);

void SetMotion(SimSlave& slave, uint16_t motion);
void ClearMotion(SimSlave& slave);
// The run ends by itself after `delay` unless something ends it first.
void EndMotionLater(SimSlave& slave, std::chrono::milliseconds delay);
