#pragma once
// The monitor values follow the motor: while a run is recorded (drivesim/MotionState.h) the motor speed and
// its reference read the JOG speed (Pn304) in the run's direction, a run without a direction (a tuning run)
// swings back and forth at that speed, and the feedback pulse counter and the encoder position move with
// the speed. At rest the speed registers wander about 0 as the profile says.

class SimSlave;

namespace MonitorRegs {
constexpr int kMotorSpeed = 0xE000;     // min-1, signed
constexpr int kSpeedReference = 0xE001; // min-1, signed
constexpr int kFeedbackPulses = 0xE00C; // 32-bit, low word first
constexpr int kSingleTurn = 0xE014;     // 32-bit, pulses within the turn
constexpr int kMultiTurn = 0xE016;      // signed turns
constexpr int kJogSpeed = 0x304;        // Pn304, min-1
constexpr int kPulsesPerTurn = 0xC022;  // 32-bit encoder resolution
} // namespace MonitorRegs

void InstallMotionMonitor(SimSlave& slave);
