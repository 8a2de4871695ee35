#include "tuning/AutoTuningProgress.h"

namespace AutoTuningProgress {

int BlinkingLamp(int step, bool inertiaStep) {
    if (inertiaStep) {
        switch (step) {
        case 2:
            return kLampInertia;
        case 3:
            return kLampOscillation;
        case 4:
            return kLampGainSearch;
        default:
            return 0;
        }
    }
    switch (step) {
    case 2:
        return kLampOscillation;
    case 3:
        return kLampGainSearch;
    default:
        return 0;
    }
}

PollView Evaluate(int status, int step, bool inertiaStep, uint64_t blinkCount) {
    PollView view;
    view.step = step;
    if (step == 1) {
        view.faces.emplace_back(kLampWaiting, kGreen);
    } else if (const int lamp = BlinkingLamp(step, inertiaStep)) {
        view.faces.emplace_back(lamp, blinkCount % 2 == 1 ? kGreen : kDarkGrey);
    }
    switch (status & 0xFF) {
    case kStatusFailed:
        view.failed = true;
        break;
    case kStatusInertia:
    case kStatusInertia2:
        if (inertiaStep) {
            view.faces.emplace_back(kLampWaiting, kGreen);
            view.faces.emplace_back(kArrowWaiting, kBlue);
            view.step = 2;
        }
        break;
    case kStatusOscillation:
        if (inertiaStep) {
            view.faces.emplace_back(kLampInertia, kGreen);
            view.faces.emplace_back(kArrowInertia, kBlue);
            view.step = 3;
        } else {
            view.faces.emplace_back(kLampWaiting, kGreen);
            view.faces.emplace_back(kArrowWaiting, kBlue);
            view.step = 2;
        }
        break;
    case kStatusGainSearch:
        view.faces.emplace_back(kLampOscillation, kGreen);
        view.faces.emplace_back(kArrowOscillation, kBlue);
        view.step = inertiaStep ? 4 : 3;
        break;
    case kStatusComplete:
        view.faces.emplace_back(kLampGainSearch, kGreen);
        view.faces.emplace_back(kArrowGainSearch, kBlue);
        view.faces.emplace_back(kLampComplete, kGreen);
        view.completed = true;
        view.step = 0;
        break;
    default:
        break;
    }
    return view;
}

bool NotchLampOn(int notchSelect) {
    return (notchSelect & 0xF) == 1 || (notchSelect & 0xF00) == 0x100;
}

bool AntiResLampOn(int antiResSelect) {
    return (antiResSelect & 0xF) != 0;
}

bool VibSuppLampOn(int vibSuppSelect) {
    return (vibSuppSelect & 0xF0) != 0;
}

} // namespace AutoTuningProgress
