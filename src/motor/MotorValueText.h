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
// In hex form: at least five characters, the fifth "H".
bool IsHexForm(const std::string& text);

// atoi: leading blanks, a sign and decimal digits; 0 when there is no number. Saturates at the int range.
int LeadingInt(const std::string& text);
// atof: leading blanks and a decimal floating-point number ("." as the decimal point); 0 when there is none.
double LeadingDouble(const std::string& text);

// printf "%.<precision>f" and "%d" without the locale.
std::string Fixed(double value, int precision);
std::string Int(long long value);

// Truncation toward zero kept to the low 16 bits, as a register receives a product of the conversion.
uint16_t Trunc16(double value);

} // namespace MotorText
