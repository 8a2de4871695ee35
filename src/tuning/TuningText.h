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
// A number as atof reads it; text that is no number gives 0.
double AtofText(const std::string& text);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
