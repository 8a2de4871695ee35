#pragma once
// What the value-entry pop-ups and the online editor compute: the bounds of a range text, keeping a value
// inside them, and changing the digits of a hexadecimal value one sub-setting or one digit at a time.

#include "model/CKorvexPara.h"
#include "params/ParaValueText.h"

#include <string>
#include <vector>

namespace ValueEntry {

// The limits an entry of the numeric pop-up keeps to: the parameter's range read in the pop-up's notation
// (hexadecimal or decimal), within what the parameter's registers hold; without a readable range, the
// registers' limits alone.
ParaText::Limits EntryLimits(const CKorvexPara& para, bool hex);

// An entry of the numeric pop-up: hexadecimal digits (an "H" after them allowed) or a decimal number with
// an optional sign, blanks around it allowed. False when the text is not such a number.
bool ParseEntry(const std::string& text, bool hex, long long& value);

// One press of the pop-up's arrows: delta -1 (upper arrow) counts up, +1 counts down; the result stays
// within the limits.
long long SpinStep(long long value, int delta, const ParaText::Limits& limits);

// The list entry the digit pop-up selects for a sub-setting's digits: the last choice that begins with them,
// else the first.
int ChoiceIndexForDigits(const std::vector<std::string>& choices, const std::string& digits);

// Writes the first SubParameterLen characters of `choice` into `digits` at the place of sub-setting k: the
// place its digits were read from (after the sub-settings before it, counted from the right). A place
// outside the digits leaves them as they are. Returns the new digits.
std::string ReplaceSubDigits(const std::string& digits, const std::vector<CKorvexSubPara>& subs, size_t k,
                             const std::string& choice);

// One press of an online editor digit button: the value changed by one unit of that digit (base 16 for a
// hexadecimal parameter, else 10) and kept within the parameter's range and registers (the registers alone
// without a readable range). A hexadecimal parameter with sub-settings and a range changes the digit alone,
// bounded by the same digit of the minimum and maximum. False, with a message naming the parameter, when
// the result would still lie outside the range (a value read from the drive outside it): nothing to write.
bool OnlineStep(const CKorvexPara& para, long long value, int digit, bool up, long long& result,
                std::string& message);

} // namespace ValueEntry
