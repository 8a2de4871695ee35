#pragma once
// The seven-segment displays of the tuning dialogs: which picture each cell shows for a value, in the
// blue-on-white palette (inactive) or the green-on-black one (active), and the step buttons' arithmetic.

#include <array>

namespace DigitCells {

// Level displays (custom tuning): L, then the value in 0.1 units as four digits, a point and one decimal.
constexpr int kCodeL = 10;
constexpr int kCodePoint = 11;
// The codes of positions 4, 3, 2, 1, 0, -1, -2.
std::array<int, 7> LevelCodes(int value);
// 364 + digit or 231 + digit, 362 / 360 for L, 363 / 361 for the point; 0 for any other code.
int LevelBitmap(int code, bool started);

// Frequency and gain displays (anti-resonance, vibration suppression).
constexpr int kCodeMinus = 10;
constexpr int kCodeBlank = 11;
constexpr int kCodeDot = 12;
// A blank, a 0 and the value's four digits; a value outside 0..9999 shows the no-value cells instead.
std::array<int, 6> FrequencyCodes(int value);
// The damping gain: a blank, two 0s and the value's three digits; outside 0..999 the no-value cells.
std::array<int, 6> GainCodes(int value);
// A blank and five minus signs.
std::array<int, 6> NoValueCodes();
// The vibration suppression display, cells 1975..1979, the point 1981 and 1980: the value in 0.1 Hz.
std::array<int, 7> TenthsCodes(int value);
// 364 + digit or 231 + digit, 379 / 393 minus, 378 / 392 blank, 363 / 361 point; 0 for any other code.
int FrequencyBitmap(int code, bool active);

// A step up or down, the result kept to min..max both ways: a value outside the range (read from a drive)
// comes back into it whichever way it is stepped.
int StepUp(int value, int step, int min, int max);
int StepDown(int value, int step, int min, int max);

} // namespace DigitCells
