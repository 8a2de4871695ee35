#pragma once
// The number a text begins with, as the C library's atoi reads it (blanks, an optional sign, digits; 0 when
// there are none), kept within int.

#include <QString>

int LeadingInt(const QString& text);

// The whole text as a decimal number (blanks around it, an optional sign, digits, nothing else); false for
// empty text, anything else in it, or a number beyond 64 bits. What goes to a drive is read this way, so
// that "abc", "1e3" or "12x" are refused rather than taken as 0, 1 or 12.
bool ParseWholeNumber(const QString& text, long long* value);
