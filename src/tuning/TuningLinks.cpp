#include "tuning/TuningLinks.h"

namespace TuningLinks {
namespace {
std::function<void()>& chooser() {
    static std::function<void()> fn;
    return fn;
}
std::function<void(int, int)>& modeDialog() {
    static std::function<void(int, int)> fn;
    return fn;
}
} // namespace

void SetAdvancedChooser(std::function<void()> run) {
    chooser() = std::move(run);
}

void RunAdvancedChooser() {
    if (chooser())
        chooser()();
}

void SetCustomTuningModeDialog(std::function<void(int, int)> run) {
    modeDialog() = std::move(run);
}

void RunCustomTuningModeDialog(int tuningMode, int mechanism) {
    if (modeDialog())
        modeDialog()(tuningMode, mechanism);
}

} // namespace TuningLinks
