#pragma once
// What the value-entry pop-ups and the online editor compute: the bounds of a range text, keeping a value
// inside them, and changing the digits of a hexadecimal value one sub-setting or one digit at a time.

#include "model/CKorvexSubPara.h"

#include <string>
#include <vector>

namespace ValueEntry {

// The two texts of a range such as "0～5000" (full-width tilde), "-100~100" or "0 to 100": the text before
// the tilde and the text after it; without a tilde, the leading run of number characters (0-9, A-F, a-f,
// "-") and everything from the next number character on. A text without any separator gives an empty
// minimum and the whole text as maximum. Spaces stay where they are.
struct RangeTexts {
    std::string min;
    std::string max;
};
RangeTexts SplitRangeText(const std::string& range);

// A bound text as a number: hexadecimal (a failed conversion gives 0) or the leading decimal integer.
int BoundValue(const std::string& text, bool hex);

struct Bounds {
    int min = 0;
    int max = 0;
};
Bounds ParseBounds(const std::string& range, bool hex);

// A value at or above max becomes max, then one at or below min becomes min (so crossed bounds give min).
int Clamp(long long value, const Bounds& bounds);

// One press of the pop-up's arrows: delta -1 (upper arrow) counts up, +1 counts down; the result is clamped.
int SpinStep(int value, int delta, const Bounds& bounds);

// The list entry the digit pop-up selects for a sub-setting's digits: the last choice that begins with them,
// else the first.
int ChoiceIndexForDigits(const std::vector<std::string>& choices, const std::string& digits);

// Writes the first SubParameterLen characters of `choice` into `digits` at the place of sub-setting k. The
// place comes from the first decimal digit of the sub-setting's id (n.0 .. n.3); an id without one, or a
// place outside the digits, falls back to the place the opening cut the digits from. Returns the new digits.
std::string ReplaceSubDigits(const std::string& digits, const std::vector<CKorvexSubPara>& subs, size_t k,
                             const std::string& choice);

// One press of an online editor digit button: the value changed by one unit of that digit (base 16 for a
// hexadecimal parameter, else 10) and kept inside the parameter's range text. A hexadecimal parameter with
// sub-settings changes the digit alone, bounded by the same digit of the minimum and maximum; without a range
// text a hexadecimal value stays within 0..0xFFFF and a decimal one is not limited (beyond 32 bits).
int OnlineStep(int value, int digit, bool up, bool hex, bool hasSubs, const std::string& minMax);

} // namespace ValueEntry
