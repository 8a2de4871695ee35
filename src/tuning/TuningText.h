#pragma once
// Texts of the tuning dialogs: the language rule, numbers typed into entry fields and printf-style values.

#include <string>

// True when the interface language is Chinese; every other setting takes the English texts.
bool IsChinese();
// The text of the current language.
const char* TrText(const char* chinese, const char* english);

// A decimal integer as the C library's atoi reads it: leading blanks, an optional sign, the digits up to the
// first other character; no digits give 0 (beyond the int range: the nearest int).
int AtoiText(const std::string& text);
// A whole integer between optional blanks, as a dialog's integer field takes it; false for any other text.
bool ReadInteger(const std::string& text, int& value);
// A whole number typed for a register, checked before anything is written. The number is read as the fields
// read it (leading blanks, a sign, the digits up to the first other character); true with the value when
// there are digits and the number is within lo..hi, otherwise false with the refusal to show (our own text,
// current language) naming the field and its range. Locale-independent.
bool ReadRegisterValue(const std::string& text, int lo, int hi, const char* field, int& value,
                       std::string& refusal);
// The same for a register that is a parameter (`id` such as "Pn103"): the number must lie within the range
// of the parameter's definition; the refusal is the parameter's range message.
bool ReadParameterValue(const std::string& text, const char* id, int& value, std::string& refusal);
// A number as atof reads it; text that is no number gives 0.
double AtofText(const std::string& text);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
