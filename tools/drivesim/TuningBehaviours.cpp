#include "drivesim/TuningBehaviours.h"

#include "drivesim/DriveBehaviours.h"
#include "drivesim/MotionState.h"
#include "drivesim/TraceBehaviours.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

using namespace TuningSimRegs;

namespace {

using Clock = std::chrono::steady_clock;

// How long the drive's own steps take.
constexpr std::chrono::milliseconds kCaptureTime{150};
constexpr std::chrono::milliseconds kSearchTime{250};
constexpr std::chrono::milliseconds kDetectTime{200};
constexpr std::chrono::milliseconds kSettingTime{250};
constexpr std::chrono::milliseconds kHostStepTime{150};

// The countermeasure registers that read as the parameter 0x1000 below them.
constexpr int kMirrored[] = {0x1000, 0x1100, 0x1101, 0x1102, 0x1121, 0x1123, 0x1125, 0x1140, 0x1145,
                             0x1160, 0x1161, 0x1163, 0x1401, 0x1408, 0x1409, 0x140A, 0x140C, 0x140D};

struct State {
    std::mutex mutex;
    bool autoRunning = false;
    bool hostRunning = false;
    Clock::time_point hostStart{};
};

bool ServoOn(const SimSlave& s) {
    return (s.get(DriveRegs::kStatusBits + 1) & 1) != 0;
}

uint32_t Get32(const SimSlave& s, int addr) {
    return static_cast<uint32_t>(s.get(addr + 1)) << 16 | s.get(addr);
}

// What tuning leaves in the drive: a retuned speed loop and a first notch filter.
void TunedGains(SimSlave& s) {
    s.set(0x100, 600);
    s.set(0x101, 1500);
    s.set(0x102, 600);
    s.set(0x408, static_cast<uint16_t>(s.get(0x408) | 0x0001));
    s.set(0x409, kSimNotch1Hz);
}

// The next autotuning status after a run command: through the inertia step (unless the load movement choice
// skips it), the oscillation measurement and the gain search to completion.
uint16_t NextAutoTuningStatus(uint16_t status, bool inertiaStep) {
    switch (status) {
    case 0x50:
    case 0x90:
        return 0x60;
    case 0x60:
        return 0x80;
    case 0x80:
        return 0x01;
    case 0x00:
    case 0x41:
        return inertiaStep ? 0x50 : 0x60;
    default:
        return status;
    }
}

// The identification capture of one run: the reference played forward or in reverse, the speed signal it
// gives and the torque a load of kSimLoadRatio times the motor's inertia needs for it.
void Capture(SimSlave& s, bool forward) {
    const TraceBlockModel block = TraceBlockModel::Read(s);
    const int ringLength = block.ringLength > 0 ? block.ringLength : 2048;
    const int torqueRing = TraceSimRegs::kRingBase + ringLength;
    const int speedRing = TraceSimRegs::kRingBase + 2 * ringLength;
    const int samples = ringLength / 2;

    const int kind = (s.get(0xE705) >> 8) & 0xE;
    const bool linear = kind == 4;
    const double scale = Get32(s, linear ? 0xC02A : 0xC022);
    const double b = s.get(0xE702);
    const double torqueFactor =
        std::pow(10.0, static_cast<int16_t>(s.get(0xC021))) * s.get(0xC01F) * s.get(0xE701) / 100.0;
    const double motorInertia =
        std::pow(10.0, static_cast<int8_t>(s.get(0xF18) >> 8)) * s.get(0xF0C) * (linear ? 0.01 : 0.000001);
    const double twoTo24 = 16777216.0;
    const double kv = linear ? 2 * b / twoTo24 : 2 * b * 3.1415926 * 2000 / 1006632960.0;
    const double kt = torqueFactor / twoTo24;
    const double inertia = motorInertia * (1.0 + kSimLoadRatio);
    if (scale == 0 || b == 0 || kt == 0)
        return;

    std::vector<uint16_t> speedRegs;
    std::vector<uint16_t> torqueRegs;
    double previous = 0;
    for (int k = 0; k < samples; ++k) {
        // The table holds pulses per 0.5 ms step; the speed signal is in min-1 (mm/s) x 2^24 / B.
        const int32_t pulses = static_cast<int32_t>(Get32(s, kReferenceTable + 2 * k));
        const double units = linear ? pulses * 2000.0 * scale / 1000000.0 : pulses * 120000.0 / scale;
        const double raw = (forward ? 1 : -1) * units * twoTo24 / b;
        const double torque = k == 0 ? 0 : inertia * (raw - previous) * kv / kt;
        previous = raw;
        const auto speed32 = static_cast<uint32_t>(static_cast<int32_t>(std::lround(raw)));
        const auto torque32 = static_cast<uint32_t>(static_cast<int32_t>(std::lround(torque)));
        speedRegs.push_back(static_cast<uint16_t>(speed32 & 0xFFFF));
        speedRegs.push_back(static_cast<uint16_t>(speed32 >> 16));
        torqueRegs.push_back(static_cast<uint16_t>(torque32 & 0xFFFF));
        torqueRegs.push_back(static_cast<uint16_t>(torque32 >> 16));
    }
    s.set(speedRing, speedRegs);
    s.set(torqueRing, torqueRegs);
}

void OnRunCommand(SimSlave& s, State& state, uint16_t value) {
    const uint16_t function = s.get(DriveRegs::kFunction);
    const bool run = value == 2 || value == 3;
    const bool tuningFunction = function == kFunctionAutoTuning || function == kFunctionIdentification ||
                                function == kFunctionEasyFFT;
    // Stop (0) and servo on without a run (4) end whatever run of these functions the motor makes.
    if (tuningFunction && (value == 0 || value == 4))
        ClearMotion(s);
    if (function == kFunctionAutoTuning && run) {
        if (!ServoOn(s))
            return;
        std::lock_guard lk(state.mutex);
        if (!state.autoRunning) {
            state.autoRunning = true;
            SetMotion(s, MotionRegs::kUndirected);
            s.set(kAutoTuningStatus, NextAutoTuningStatus(0, s.get(kLoadMove) != 1));
            return;
        }
        if (s.functionsNeverComplete())
            return;
        const uint16_t next = NextAutoTuningStatus(s.get(kAutoTuningStatus), s.get(kLoadMove) != 1);
        if (next == 0x01 && s.get(kAutoTuningStatus) != 0x01)
            TunedGains(s);
        s.set(kAutoTuningStatus, next);
        if (next == 0x01)
            ClearMotion(s);
    } else if (function == kFunctionIdentification && (value == 18 || value == 19)) {
        if (!ServoOn(s)) {
            s.set(kCaptureStatus, 103);
            return;
        }
        Capture(s, value == 18);
        s.set(kCaptureStatus, 1);
        SetMotion(s, value == 18 ? MotionRegs::kForward : MotionRegs::kReverse);
        if (!s.functionsNeverComplete()) {
            s.setLater(kCaptureStatus, 2, kCaptureTime);
            EndMotionLater(s, kCaptureTime);
        }
    } else if (function == kFunctionEasyFFT && run) {
        if (!ServoOn(s)) {
            s.set(kFFTStatus, 3);
            return;
        }
        s.set(kFFTResonance, kSimResonanceHz);
        s.set(kFFTNotch1, kSimNotch1Hz);
        s.set(kFFTNotch2, kSimNotch2Hz);
        s.set(kFFTStatus, 1);
        SetMotion(s, value == 2 ? MotionRegs::kForward : MotionRegs::kReverse);
        if (!s.functionsNeverComplete()) {
            s.setLater(kFFTStatus, 0, kSearchTime);
            EndMotionLater(s, kSearchTime);
        }
    }
}

void OnTuningCommand(SimSlave& s, State& state, uint16_t value) {
    const uint16_t mode = s.get(kTuningMode);
    if (mode == kModeAutoTuningHost && value == 1) {
        std::lock_guard lk(state.mutex);
        state.hostRunning = true;
        state.hostStart = Clock::now();
        s.set(kAutoTuningStatus, 0x60);
    } else if (mode == kModeCustom && value == 1) {
        // The drive retunes the speed loop from the feedback level.
        s.set(0x100, s.get(kCustomLevel));
    } else if (mode == kModeCustom && value == 8) {
        s.set(0x408, static_cast<uint16_t>(s.get(0x408) | 0x0001));
        s.set(0x409, kSimNotch1Hz);
        s.set(kNotchStatus, static_cast<uint16_t>(s.get(kNotchStatus) + 1));
        s.set(0x160, static_cast<uint16_t>(s.get(0x160) | 0x0001));
        s.set(0x161, kSimAntiResHz * 10);
        s.set(kAntiResStatus, 18);
        s.set(kResidualVibration, 187);
    } else if (mode == kModeAntiResonance && value == 8) {
        s.set(kAntiResDetect, 0);
        if (!s.functionsNeverComplete()) {
            s.setLater(kAntiResFrequency, kSimAntiResHz, kDetectTime);
            s.setLater(kAntiResDamping, kSimAntiResDamping, kDetectTime);
            s.setLater(kAntiResDetect, 1, kDetectTime);
        }
    } else if (mode == kModeAntiResonance && value == 7) {
        // The drive stores what its parameters can take: a result it has not got (0 Hz, no detection yet)
        // leaves the frequency as it was.
        s.set(0x160, static_cast<uint16_t>(s.get(0x160) | 0x0001));
        const auto frequency = static_cast<uint16_t>(s.get(kAntiResFrequency) * 10);
        if (s.acceptsValues(0x161, {frequency}))
            s.set(0x161, frequency);
        if (s.acceptsValues(0x163, {s.get(kAntiResDamping)}))
            s.set(0x163, s.get(kAntiResDamping));
    } else if (mode == kModeVibSuppression && value == 1) {
        s.set(kVibSetting, 1);
        if (!s.functionsNeverComplete())
            s.setLater(kVibSetting, 0, kSettingTime);
    } else if (mode == kModeVibSuppression && value == 7) {
        s.set(0x140, static_cast<uint16_t>(s.get(0x140) | 0x0010));
        s.set(0x145, s.get(kVibFrequency));
        s.set(0x14A, static_cast<uint16_t>(s.get(0x14A) | 0x0010));
    }
}

} // namespace

void InstallTuningBehaviours(SimSlave& slave) {
    auto state = std::make_shared<State>();

    // The drive's tuning registers at rest (a profile may set them otherwise).
    slave.set(kAutoTuningMode, 1);
    slave.set32(kMoveDistance, 3000);
    slave.set(kMechanism, 2);
    slave.set(kCustomLevel, 400);
    slave.set(kCustomFFLevel, 400);
    slave.set(kTuningLessLevel, 4);
    slave.set(kVibFrequency, 500);
    slave.set(kGainCount, 1);
    slave.set(kResidualVibration, 123);
    // Rated torque 0.318 N m (318 x 10^-3): the motor data the identification bounds come from.
    slave.set(0xC01F, 318);
    slave.set(0xC021, static_cast<uint16_t>(-3));

    auto command = slave.writeHook(DriveRegs::kCommand);
    slave.onWrite(DriveRegs::kCommand, [command, state](SimSlave& s, int addr, uint16_t value) {
        // In Easy FFT the stop ends the search and keeps the servo on: another search may follow at once.
        if (value == 0 && s.get(DriveRegs::kFunction) == kFunctionEasyFFT) {
            s.cancelLater(kFFTStatus);
            ClearMotion(s);
            return;
        }
        if (command)
            command(s, addr, value);
        OnRunCommand(s, *state, value);
    });
    auto function = slave.writeHook(DriveRegs::kFunction);
    slave.onWrite(DriveRegs::kFunction, [function, state](SimSlave& s, int addr, uint16_t value) {
        if (function)
            function(s, addr, value);
        std::lock_guard lk(state->mutex);
        if (value == kFunctionAutoTuning || value == 0) {
            state->autoRunning = false;
            s.set(kAutoTuningStatus, 0);
        }
    });
    slave.onWrite(kTuningMode, [state](SimSlave& s, int, uint16_t value) {
        std::lock_guard lk(state->mutex);
        state->hostRunning = false;
        if (value == kModeAutoTuningHost)
            s.set(kAutoTuningStatus, 0x41);
        else if (value == 0)
            s.set(kVibSetting, 0);
    });
    slave.onWrite(kTuningCommand,
                  [state](SimSlave& s, int, uint16_t value) { OnTuningCommand(s, *state, value); });
    slave.onWrite(kAntiResMethod, [](SimSlave& s, int, uint16_t value) {
        // Manual setting: the frequency and damping the drive holds.
        if (value == 1 && s.get(kTuningMode) == kModeAntiResonance) {
            s.set(kAntiResFrequency, static_cast<uint16_t>(s.get(0x161) / 10));
            s.set(kAntiResDamping, s.get(0x163));
        }
    });
    slave.onRead(kAutoTuningStatus, [state](SimSlave& s, int) {
        std::lock_guard lk(state->mutex);
        if (!state->hostRunning || s.functionsNeverComplete())
            return;
        const auto steps = (Clock::now() - state->hostStart) / kHostStepTime;
        const uint16_t status = steps < 1 ? 0x60 : steps < 2 ? 0x80 : 0x01;
        if (status == 0x01 && s.get(kAutoTuningStatus) != 0x01)
            TunedGains(s);
        s.set(kAutoTuningStatus, status);
    });
    for (int addr : kMirrored)
        slave.onRead(addr, [](SimSlave& s, int reg) { s.set(reg, s.get(reg - 0x1000)); });
}
