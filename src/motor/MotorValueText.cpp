#include "motor/MotorValueText.h"

#include "motor/MotorParamTable.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace MotorText {

std::string HexText(uint16_t value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value));
    return std::string(buf) + "H";
}

std::string ValueText(int row, uint16_t value) {
    return g_MotorParamTable[row].m_bHex ? HexText(value) : std::to_string(value);
}

uint32_t ParseValueText(const std::string& text) {
    if (!text.empty() && (text.back() == 'H' || text.back() == 'h')) {
        uint32_t value = 0;
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (!std::isxdigit(c))
                break;
            value =
                value * 16 + static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
        }
        return value;
    }
    return static_cast<uint32_t>(LeadingInt(text));
}

bool ParseRegisterText(const std::string& raw, uint16_t& value) {
    const size_t begin = raw.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const std::string text = raw.substr(begin, raw.find_last_not_of(" \t") + 1 - begin);
    const bool hex = text.back() == 'H' || text.back() == 'h';
    const std::string digits = hex ? text.substr(0, text.size() - 1) : text;
    if (digits.empty() || digits.size() > (hex ? 4u : 5u))
        return false;
    unsigned v = 0;
    for (const char ch : digits) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (hex ? !std::isxdigit(c) : !std::isdigit(c))
            return false;
        v = v * (hex ? 16 : 10) +
            static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    if (v > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(v);
    return true;
}

bool IsHexForm(const std::string& text) {
    return text.size() >= 5 && text[4] == 'H';
}

namespace {
size_t SkipBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}
} // namespace

int LeadingInt(const std::string& text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

double LeadingDouble(const std::string& text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    else if (ec != std::errc() || end == text.data() + i)
        return 0;
    return negative ? -value : value;
}

std::string Fixed(double value, int precision) {
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string Int(long long value) {
    return std::to_string(value);
}

bool ParseNumber(const std::string& text, double& value) {
    size_t begin = SkipBlanks(text);
    size_t end = text.size();
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end)
        return false;
    bool negative = false;
    if (text[begin] == '+' || text[begin] == '-')
        negative = text[begin++] == '-';
    if (begin == end || text[begin] == '+' || text[begin] == '-')
        return false;
    double v = 0;
    const auto [stop, ec] = std::from_chars(text.data() + begin, text.data() + end, v);
    if (ec != std::errc() || stop != text.data() + end || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

uint16_t Units16(double value) {
    if (!(value > 0)) // also NaN
        return 0;
    // A few units in the last place of a double: the error of a product or quotient of the typed numbers,
    // far below any digit a person types ("655.3499999" mH stays 65534 hundredths).
    const double t = std::trunc(value * (1 + 1e-13));
    return t >= 65535.0 ? 65535 : static_cast<uint16_t>(t);
}

int TruncInt(double value) {
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return 0;
    return static_cast<int>(std::trunc(value));
}

} // namespace MotorText
