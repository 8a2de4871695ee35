#pragma once
// How a monitor view writes a row's field: decimal, hexadecimal or binary digits by the item's display form.

#include <cstdint>
#include <string>

enum class MonitorHexForm {
    Plain,  // lower-case, no leading zeros, of the low 32 bits
    Motion, // upper-case with leading zeros: 4 digits for a one-register address, else 8; row 0 is the alarm
            // number
};

// field: the row's bit field; showType 10, 16 or 2 (anything else gives an empty text); bitLen: the number of
// binary digits; dataLen: the bytes of the row's address; row: the row index (the motion view's row 0).
std::string MonitorValueText(std::int64_t field, int showType, int bitLen, int dataLen, int row,
                             MonitorHexForm form);
