#include "tuning/DigitCells.h"

#include <algorithm>

namespace DigitCells {

std::array<int, 7> LevelCodes(int value) {
    return {kCodeL,     value / 10000, (value % 10000) / 1000, (value % 1000) / 100, (value % 100) / 10,
            kCodePoint, value % 10};
}

int LevelBitmap(int code, bool started) {
    if (code >= 0 && code <= 9)
        return (started ? 231 : 364) + code;
    if (code == kCodeL)
        return started ? 360 : 362;
    if (code == kCodePoint)
        return started ? 361 : 363;
    return 0;
}

std::array<int, 6> FrequencyCodes(int value) {
    if (value < 0 || value > 9999)
        return NoValueCodes();
    return {kCodeBlank, 0, value / 1000, (value % 1000) / 100, (value % 100) / 10, value % 10};
}

std::array<int, 6> GainCodes(int value) {
    if (value < 0 || value > 999)
        return NoValueCodes();
    return {kCodeBlank, 0, 0, value / 100, (value % 100) / 10, value % 10};
}

std::array<int, 6> NoValueCodes() {
    return {kCodeBlank, kCodeMinus, kCodeMinus, kCodeMinus, kCodeMinus, kCodeMinus};
}

std::array<int, 7> TenthsCodes(int value) {
    if (value < 0 || value > 9999)
        return {kCodeBlank, kCodeMinus, kCodeMinus, kCodeMinus, kCodeMinus, kCodeDot, kCodeMinus};
    return {kCodeBlank, 0, value / 1000, (value % 1000) / 100, (value % 100) / 10, kCodeDot, value % 10};
}

int FrequencyBitmap(int code, bool active) {
    if (code >= 0 && code <= 9)
        return (active ? 231 : 364) + code;
    switch (code) {
    case kCodeMinus:
        return active ? 393 : 379;
    case kCodeBlank:
        return active ? 392 : 378;
    case kCodeDot:
        return active ? 361 : 363;
    default:
        return 0;
    }
}

int StepUp(int value, int step, int min, int max) {
    return std::clamp(value + step, min, max);
}

int StepDown(int value, int step, int min, int max) {
    return std::clamp(value - step, min, max);
}

} // namespace DigitCells
