#include "model/XmlText.h"

#include <climits>

namespace model {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

const char* ElementText(const tinyxml2::XMLElement* element) {
    if (!element)
        return nullptr;
    const tinyxml2::XMLNode* first = element->FirstChild();
    const tinyxml2::XMLText* text = first ? first->ToText() : nullptr;
    if (!text || !text->Value())
        return nullptr;
    for (const char* p = text->Value(); *p; ++p)
        if (!IsBlank(*p))
            return text->Value();
    return nullptr;
}

int DecimalValue(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

int CheckUtf8(const std::string& text, std::string& errText) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t len = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        }
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = cp << 6 | (s[i + k] & 0x3F);
        }
        // Reject overlong forms, surrogates and code points past U+10FFFF.
        if (ok)
            ok = !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
                 !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            errText = "invalid UTF-8 text at byte " + std::to_string(i);
            return 0;
        }
        i += len;
    }
    return 1;
}

int RequiredChildText(const tinyxml2::XMLElement* parent, const char* name, const std::string& missing,
                      const std::string& empty, std::string& text, std::string& errText) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    if (!child) {
        errText = missing;
        return 0;
    }
    const char* value = ElementText(child);
    if (!value) {
        errText = empty;
        return 0;
    }
    text = value;
    return 1;
}

} // namespace model
