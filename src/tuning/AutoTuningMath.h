#pragma once
// The numbers of the autotuning conditions: the moving distance converted from reference units to
// millimetres or revolutions, the shortest distance the drive accepts, and the run command it implies.

#include <string>

namespace AutoTuningMath {

constexpr int kLinearMotor = 4;
// The rotary motor kind with the smallest distance limit.
constexpr int kSmallMotor = 8;

// The distance of `moveDistance` x 1000 reference units in millimetres (linear motor: encoderScale is the
// scale at 0xC02A) or revolutions (encoderScale: pulses per revolution), through the ratio numerator /
// denominator from reference units to encoder pulses; a numerator of 0 counts as 1. Every intermediate is a
// 32-bit float. A denominator or encoder scale of 0 gives 0, which no limit lets pass.
float ConvertDistance(int moveDistance, int ratioNum, int ratioDen, int encoderScale, int motorKind);

// Whether ConvertDistance can give a distance: false when the ratio denominator or the encoder scale is 0.
bool CanConvertDistance(int ratioDen, int encoderScale);

// The shortest distance (either direction) and its refusal texts.
struct DistanceLimit {
    float limit;
    const char* english;
    const char* chinese;
};
// 5 mm for a linear motor, 0.05 r for kind 8, otherwise 0.5 r below firmware 0x260 and 0.25 r from it on
// (the firmware word is the upper half of the soft version, taken as signed).
DistanceLimit LimitFor(int motorKind, int servoSoftVersion);
// Both limits included.
bool DistancePasses(float distance, float limit);

// The value written to 0x2001 to run: 2 for a positive distance, 3 otherwise.
int RunCommand(float distance);

// The descriptions shown under the mechanism lists of the conditions and custom tuning mode dialogs: 1 belt,
// 2 ball screw or linear motor, any other value rigid model.
std::string MechanismDescription(int mechanism, bool chinese);
// The description of an autotuning mode: 1 standard, 2 for positioning, any other value without overshoot.
std::string AutoTuningModeDescription(int mode, bool chinese);

} // namespace AutoTuningMath
