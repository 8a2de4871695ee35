#pragma once
// What one poll of the autotuning run shows: from the status the drive reports (0x2094, low byte) and the
// step the lamps stand at, the lamp and arrow colours to set, in order, the next step, and whether the run
// failed or completed. The lamps are buttons whose face colour carries the state.

#include <cstdint>
#include <utility>
#include <vector>

namespace AutoTuningProgress {

// Controls: step lamps and the arrows between them.
enum Control {
    kLampWaiting = 1683,
    kLampInertia = 1687,
    kLampOscillation = 1684,
    kLampGainSearch = 1685,
    kLampComplete = 1686,
    kArrowWaiting = 1712,
    kArrowInertia = 1713,
    kArrowOscillation = 1714,
    kArrowGainSearch = 1715,
};

// Face colours as COLORREF values.
constexpr unsigned kGreen = 0x00FF00;
constexpr unsigned kDarkGrey = 0x323232;
constexpr unsigned kBlue = 0xFF0000;

// Drive status codes (low byte of 0x2094).
constexpr int kStatusFailed = 0x11;
constexpr int kStatusInertia = 0x50;
constexpr int kStatusInertia2 = 0x90;
constexpr int kStatusOscillation = 0x60;
constexpr int kStatusGainSearch = 0x80;
constexpr int kStatusComplete = 0x01;
// Host reference: the drive waits for the apply command.
constexpr int kStatusWaitApply = 0x41;

struct PollView {
    std::vector<std::pair<int, unsigned>> faces; // control, colour, in the order they are set
    int step = 0;
    bool failed = false;
    bool completed = false;
};

// The lamp that blinks at a running step, 0 for none. With the inertia step 2, 3, 4 blink the inertia,
// oscillation and gain search lamps; without it 2 and 3 blink the oscillation and gain search lamps.
int BlinkingLamp(int step, bool inertiaStep);

// One poll: first the current step (step 1 lights the waiting lamp, a running step blinks, green on an odd
// blink count), then the status.
PollView Evaluate(int status, int step, bool inertiaStep, uint64_t blinkCount);

// The function lamps: notch filter (first digit 1, or third digit 1), anti-resonance (first digit not 0),
// vibration suppression (second digit not 0).
bool NotchLampOn(int notchSelect);
bool AntiResLampOn(int antiResSelect);
bool VibSuppLampOn(int vibSuppSelect);

} // namespace AutoTuningProgress
