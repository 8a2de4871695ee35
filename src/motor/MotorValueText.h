#pragma once
// Texts of the motor installation: the value texts of the motor parameter lists, and the C-library style
// number reading and printing of the wizard's edits, done without the process locale so that "." is always
// the decimal point.

#include <cstdint>
#include <string>

namespace MotorText {

// A 16-bit value as four upper-case hexadecimal digits and "H" (0x2000 gives "2000H").
std::string HexText(uint16_t value);
// The text of a row's value: the hex form for a row flagged hexadecimal, else unsigned decimal.
std::string ValueText(int row, uint16_t value);
// A value text back to a number: a last character "H" or "h" means the text before it is hexadecimal,
// anything else the leading decimal number. Texts without digits give 0.
uint32_t ParseValueText(const std::string& text);
// A value text that a register can take: hex digits (one to four) and a last "H" or "h", or decimal digits
// of a number up to 65535, blanks around it allowed. False for anything else, which is never written.
bool ParseRegisterText(const std::string& text, uint16_t& value);
// In hex form: at least five characters, the fifth "H".
bool IsHexForm(const std::string& text);

// atoi: leading blanks, a sign and decimal digits; 0 when there is no number. Saturates at the int range.
int LeadingInt(const std::string& text);
// atof: leading blanks and a decimal floating-point number ("." as the decimal point); 0 when there is none.
double LeadingDouble(const std::string& text);

// printf "%.<precision>f" and "%d" without the locale.
std::string Fixed(double value, int precision);
std::string Int(long long value);

// A whole text as a decimal number (blanks around it allowed, "." as the decimal point): false for an empty
// text, a text with anything but the number in it, and a number beyond the double range.
bool ParseNumber(const std::string& text, double& value);

// A product of the conversion in whole units of its register, truncated toward zero as the drive's own
// software does, but a value given to the unit (0.29 mH in 0.01 mH is 28.999... in binary) is kept; one typed
// finer than the unit is cut, however close below the next unit it lies. The
// callers check the range first; what lies outside 0..65535 here is held at the nearer end, never wrapped.
uint16_t Units16(double value);

// A double as an int, truncated toward zero; 0 for what is not finite or lies beyond the int range.
int TruncInt(double value);

} // namespace MotorText
