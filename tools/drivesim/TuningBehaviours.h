#pragma once
// The drive's tuning functions and modes, with plausible results so that each tuning dialog runs end to end:
//   - autotuning (function 0x1201, status 0x2094): every run command of a running autotuning advances it
//     (inertia step 0x50 unless 0x2090 is 1, then 0x60, 0x80, complete 0x01 with tuned gains and a notch
//     filter); with a host reference (tuning mode 0x1202) the drive waits for the apply command (0x41) and
//     then runs through the same steps by itself;
//   - the inertia identification (function 0x2007): the run commands 18 and 19 play the reference table from
//     0xA000 forward or in reverse and capture torque and speed into the trace rings (0x4800, 0x5000) as a
//     load of kSimLoadRatio times the motor's inertia would; the capture status 0x2302 turns 2 shortly after;
//   - Easy FFT (function 0x1206): the run commands start a search (0x2061 = 1) that ends with its results in
//     0x2410..0x2412; its stop (0x2001 := 0) ends a search and leaves the servo on;
//   - the tuning modes of 0x2004 with the commands of 0x2005: tuning-less level (0x1200), custom tuning
//     (0x1203: the apply retunes Pn100 from the level, vibration detection sets a notch filter and
//     anti-resonance), anti-resonance (0x1204: detection in 0x20A1), vibration suppression (0x1205: setting
//     status in 0x20B1);
//   - the countermeasure registers 0x1xxx, which read as the parameter 0x1000 below them.
// A drive set never to complete its functions leaves every run and detection at its running status.

#include "drivesim/SimSlave.h"

namespace TuningSimRegs {
constexpr int kTuningMode = 0x2004;
constexpr int kTuningCommand = 0x2005;
constexpr int kLoadMove = 0x2090;
constexpr int kAutoTuningMode = 0x2091;
constexpr int kMoveDistance = 0x2092; // two registers, low word first
constexpr int kAutoTuningStatus = 0x2094;
constexpr int kMechanism = 0x2095;
constexpr int kCustomMode = 0x2050;
constexpr int kCustomLevel = 0x2051;
constexpr int kCustomFFLevel = 0x2052;
constexpr int kNotchStatus = 0x2054;
constexpr int kAntiResStatus = 0x2055;
constexpr int kAntiResMethod = 0x20A0;
constexpr int kAntiResDetect = 0x20A1;
constexpr int kAntiResFrequency = 0x20A2;
constexpr int kAntiResDamping = 0x20A3;
constexpr int kVibFrequency = 0x20B0;
constexpr int kVibSetting = 0x20B1;
constexpr int kTuningLessLevel = 0x20E0;
constexpr int kFFTStatus = 0x2061;
constexpr int kFFTAmplitude = 0x2062;
constexpr int kFFTResonance = 0x2410;
constexpr int kFFTNotch1 = 0x2411;
constexpr int kFFTNotch2 = 0x2412;
constexpr int kCaptureStatus = 0x2302;
constexpr int kReferenceTable = 0xA000;
constexpr int kGainCount = 0xE01D;
constexpr int kResidualVibration = 0xE107;

constexpr uint16_t kFunctionAutoTuning = 0x1201;
constexpr uint16_t kFunctionIdentification = 0x2007;
constexpr uint16_t kFunctionEasyFFT = 0x1206;
constexpr uint16_t kModeTuningLess = 0x1200;
constexpr uint16_t kModeAutoTuningHost = 0x1202;
constexpr uint16_t kModeCustom = 0x1203;
constexpr uint16_t kModeAntiResonance = 0x1204;
constexpr uint16_t kModeVibSuppression = 0x1205;

// The load's moment of inertia the identification finds, relative to the motor's.
constexpr double kSimLoadRatio = 2.005;
// The drive's findings: the resonance the FFT search and the vibration detection report.
constexpr uint16_t kSimResonanceHz = 850;
constexpr uint16_t kSimNotch1Hz = 840;
constexpr uint16_t kSimNotch2Hz = 860;
constexpr uint16_t kSimAntiResHz = 420;
constexpr uint16_t kSimAntiResDamping = 60;
} // namespace TuningSimRegs

// Adds to the behaviours already installed on the function and command registers.
void InstallTuningBehaviours(SimSlave& slave);
