#pragma once
// The numbers of the moment of inertia identification: the motor data derived from the drive's registers,
// the set-up the wizard writes, the reference the drive plays (a trapezoid forward and back, one 32-bit
// speed value per 0.5 ms step) and its table layout, and the ratio estimated from one capture.

#include <cstdint>
#include <string>
#include <vector>

namespace IdentificationMath {

constexpr int kLinearMotor = 4;

// Torque (force) factor: 10^c021 x c01f x scaleA / 100, c021 taken as signed 16-bit.
double TorqueFactor(uint16_t c021, uint16_t c01f, uint16_t scaleA);
// The motor's maximum speed: the whole part of 10^e x c01d, e the low byte of c01e taken as signed 8-bit.
double MaxSpeed(uint16_t c01d, uint16_t c01e);
// The motor's moment of inertia (mass): 10^e x f0c x (0.01 linear, 0.000001 rotary), e the high byte of f18
// taken as signed 8-bit.
double MotorInertia(uint16_t f0c, uint16_t f18, int motorKind);

// One exchange of the identification set-up.
struct SetupStep {
    enum class Kind { Write, Write2, Read };
    Kind kind;
    int addr;
    int value;  // Write: the value; Write2: the low word
    int value2; // Write2: the high word
    int tag;
};
// The set-up of leaving page 1: the gains, the trace control block and the identification block, then a
// read of 0x1100. pn100 is page 1's (possibly edited) speed loop gain, savedPn100 the value read at opening.
std::vector<SetupStep> SetupSteps(int pn100, int savedPn100, int startLevel);

// The reference sequence for acceleration A and speed V (rotary: min-1/s and min-1 with R pulses per
// revolution; linear: mm/s2 and mm/s with 1,000,000 / R pulses per mm).
struct Reference {
    double accelIncrement = 0; // a: pulses per step, per step
    double topSpeed = 0;       // v: pulses per step
    int accelSteps = 0;        // n
    std::vector<int32_t> values;
};
Reference BuildReference(double accel, double speed, int encoderScale, int motorKind);

// The reference table from 0xA000: 171 blocks, 24 registers (12 values) each up to block 162, then 16.
constexpr int kTableBase = 0xA000;
constexpr int kTableBlocks = 171;
int BlockAddress(int block);
int BlockRegisters(int block);
// The registers of one block: the sequence's values continuing from block to block, low word first, 0 past
// its end.
std::vector<uint16_t> TableBlock(const std::vector<int32_t>& sequence, int block);

// The capture: 32-bit samples, two registers each, low word first.
constexpr int kTorqueRing = 0x4800;
constexpr int kSpeedRing = 0x5000;
constexpr int kRingRegisters = 2048;
constexpr int kRingSamples = kRingRegisters / 2;
// Reads of one ring: 21 blocks of 100 registers, the last of 48.
constexpr int kFetchBlocks = 21;
int FetchCount(int block);
void AppendSamples(const uint16_t* regs, int count, std::vector<int32_t>& samples);

// One run's ratio estimate from accelTime N (ms), scale word B, motor kind, torque factor and motor inertia.
// Not valid when the window 4N..12N-1 is empty or runs past the samples, when the speed did not change
// across it, or when the motor data make the division meaningless.
struct RatioEstimate {
    bool valid = false;
    double ratio = 0;
};
RatioEstimate EstimateRatio(const std::vector<int32_t>& torque, const std::vector<int32_t>& speed,
                            int accelTime, int scaleB, int motorKind, double torqueFactor,
                            double motorInertia);
// The identified ratio in percent: the average of the estimates x 100, truncated; 0 without estimates.
int IdentifiedRatio(const std::vector<double>& ratios);

// The text of a capture status of 3 or more (a limit or state that keeps the drive from running).
std::string LimitStateText(int status, bool chinese);

// A double truncated toward zero into 32 bits (saturating outside the range).
int32_t Trunc32(double value);

} // namespace IdentificationMath
