#include "monitor/MonitorValueText.h"

#include "textconv/textconv.h"

#include <cstdio>

namespace {
std::string printf32(const char* format, std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string motionHex(std::int64_t field, int dataLen, int row) {
    if (row == 0) {
        // The alarm number: three digits of its low twelve bits.
        if (field == 0)
            return "No Alarm";
        if (field > 0xFFF)
            return "Alarm Number error";
        return printf32("%03X", static_cast<std::uint32_t>(field) & 0xFFF);
    }
    if (dataLen == 2)
        return printf32("%04X", static_cast<std::uint32_t>(field) & 0xFFFF);
    return printf32("%08X", static_cast<std::uint32_t>(field));
}
} // namespace

std::string MonitorValueText(std::int64_t field, int showType, int bitLen, int dataLen, int row,
                             MonitorHexForm form) {
    switch (showType) {
    case 10:
        return std::to_string(field);
    case 16:
        if (form == MonitorHexForm::Motion)
            return motionHex(field, dataLen, row);
        return printf32("%x", static_cast<std::uint32_t>(field));
    case 2:
        return api_int_to_bichar(static_cast<std::uint32_t>(field), bitLen);
    default:
        return {};
    }
}
