#include "uitext/XmlConventions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace XmlConventions {

int ReadDecimal(const char* text) {
    if (!text)
        return 0;
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

bool CheckUtf8(const char* text, std::string& errText) {
    const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (size_t i = 0; s[i];) {
        const unsigned char c = s[i];
        int more = 0;
        unsigned int cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, cp = c & 0x07, min = 0x10000;
        } else {
            errText = "invalid UTF-8 text at byte " + std::to_string(i);
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                errText = "invalid UTF-8 text at byte " + std::to_string(i);
                return false;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            errText = "invalid UTF-8 text at byte " + std::to_string(i);
            return false;
        }
        i += more + 1;
    }
    return true;
}

} // namespace XmlConventions
