#pragma once
// The number a text begins with, as the C library's atoi reads it (blanks, an optional sign, digits; 0 when
// there are none), kept within int.

#include <QString>

int LeadingInt(const QString& text);
