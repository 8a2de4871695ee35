#pragma once
// What the tuning dialogs open of custom tuning and vibration control. That library builds on this one, so
// it hands its openers over when its feature is registered (RegisterVibrationFeature); until then the
// openers do nothing.

#include <functional>

namespace TuningLinks {

// The advanced adjustment chooser (custom tuning or gain switching), run modally.
void SetAdvancedChooser(std::function<void()> run);
void RunAdvancedChooser();

// The custom tuning mode dialog, run modally with a tuning mode and mechanism (the movement check's Back).
void SetCustomTuningModeDialog(std::function<void(int tuningMode, int mechanism)> run);
void RunCustomTuningModeDialog(int tuningMode, int mechanism);

} // namespace TuningLinks
