#include "textconv/textconv.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace {

// One iconv conversion of a whole buffer; false with a reason on an invalid or incomplete sequence.
bool convert(const char* to, const char* from, const std::string& in, std::string& out,
             std::string& errText) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        errText = std::string("no converter from ") + from + " to " + to;
        return false;
    }
    std::string result;
    result.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t done = 0;
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = result.data() + done;
        size_t dstLeft = result.size() - done;
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        done = result.size() - dstLeft;
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG) {
            result.resize(result.size() * 2);
            continue;
        }
        char buf[96];
        std::snprintf(buf, sizeof buf, "invalid %s text at byte %zu", from, in.size() - srcLeft);
        errText = buf;
        ok = false;
        break;
    }
    iconv_close(cd);
    if (!ok)
        return false;
    result.resize(done);
    out = std::move(result);
    return true;
}

bool parseHex(const std::string& text, std::uint32_t& value, std::string& errText) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n'))
        --e;
    if (e > b && (text[e - 1] == 'H' || text[e - 1] == 'h'))
        --e;
    if (e == b) {
        errText = "hexadecimal text \"" + text + "\" has no digits";
        return false;
    }
    if (e - b > 8) {
        errText = "hexadecimal text \"" + text + "\" is longer than 32 bits";
        return false;
    }
    std::uint32_t v = 0;
    for (size_t i = b; i < e; ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else {
            errText = "hexadecimal text \"" + text + "\" has an invalid character";
            return false;
        }
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    value = v;
    return true;
}

std::string hex(std::uint32_t value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", width, value);
    return buf;
}

} // namespace

int api_utf8_to_gbk(const std::string& utf8, std::string& gbk, std::string& errText) {
    return convert("GBK", "UTF-8", utf8, gbk, errText) ? 1 : 0;
}

int api_gbk_to_utf8(const std::string& gbk, std::string& utf8, std::string& errText) {
    return convert("UTF-8", "GBK", gbk, utf8, errText) ? 1 : 0;
}

int api_hexchar_to_uint(const std::string& text, unsigned int& value, std::string& errText) {
    std::uint32_t v;
    if (!parseHex(text, v, errText))
        return 0;
    value = v;
    return 1;
}

int api_hexchar_to_int(const std::string& text, int& value, std::string& errText) {
    std::uint32_t v;
    if (!parseHex(text, v, errText))
        return 0;
    value = static_cast<int>(v);
    return 1;
}

int api_uint_to_hexchar(unsigned int value, std::string& text, std::string&) {
    text = hex(value, 1);
    return 1;
}

int api_uint16_to_hexchar(unsigned int value, std::string& text, std::string& errText) {
    // A negative 16-bit value arrives sign-extended; anything else above 16 bits is a caller's mistake.
    if (value > 0xFFFF && value < 0xFFFF8000u) {
        errText = "value " + std::to_string(value) + " does not fit in 16 bits";
        return 0;
    }
    text = hex(value & 0xFFFFu, 4) + "H";
    return 1;
}

int api_uint32_to_hexchar(unsigned int value, std::string& text, std::string&) {
    text = hex(value, 8) + "H";
    return 1;
}

std::string api_int_to_bichar(std::int64_t value, int digits) {
    if (digits < 1 || digits > 64)
        return {};
    std::string s(static_cast<size_t>(digits), '0');
    auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < digits; ++i)
        if (u >> i & 1u)
            s[static_cast<size_t>(digits - 1 - i)] = '1';
    return s;
}
