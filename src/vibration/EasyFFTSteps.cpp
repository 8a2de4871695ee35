#include "vibration/EasyFFTSteps.h"

namespace EasyFFTSteps {

Choice ChooseStep(int pn408) {
    if ((pn408 & 0x000F) == 0)
        return kFirstStage;
    if ((pn408 & 0x0F0F) == 0x0001)
        return kSecondStage;
    if ((pn408 & 0x0F0F) == 0x0101)
        return kBothInUse;
    return kNothing;
}

int NotchSelection(int pn408, int step) {
    if (step == 1)
        return (pn408 & 0xFFF0) | 0x0001;
    if (step == 2)
        return (pn408 & 0xF0FF) | 0x0100;
    return pn408;
}

int ResultRegister(int step) {
    return step == 1 ? 0x2411 : step == 2 ? 0x2412 : 0x2410;
}

} // namespace EasyFFTSteps
