#include "params/ParaValueText.h"

#include "textconv/textconv.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ParaText {

bool IsHex(const std::string& text) {
    return !text.empty() && text.back() == 'H';
}

bool IsSigned(const std::string& text) {
    return !text.empty() && text.front() == '-';
}

std::string HexDigits(const std::string& text) {
    return IsHex(text) ? text.substr(0, text.size() - 1) : text;
}

std::string HexText(std::uint32_t value, int regs) {
    char buf[16];
    if (regs == 1)
        std::snprintf(buf, sizeof buf, "%04XH", static_cast<unsigned>(value & 0xFFFF));
    else
        std::snprintf(buf, sizeof buf, "%08XH", static_cast<unsigned>(value));
    return buf;
}

std::string FromValue(const std::string& form, int regs, std::uint32_t value) {
    if (regs != 1 && regs != 2)
        return IsHex(form) ? std::string() : "0";
    if (IsHex(form))
        return HexText(value, regs);
    if (regs == 1) {
        const auto word = static_cast<std::uint16_t>(value);
        return std::to_string(IsSigned(form) ? static_cast<int>(static_cast<std::int16_t>(word)) : word);
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string FromRegisters(const std::string& form, int regs, const std::uint16_t* words) {
    if (regs != 1 && regs != 2)
        return FromValue(form, regs, 0);
    const std::uint32_t value =
        regs == 1 ? words[0] : (static_cast<std::uint32_t>(words[1]) << 16 | words[0]);
    return FromValue(form, regs, value);
}

long long LeadingDecimal(const std::string& text, bool* digits) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    bool any = false;
    // Beyond 18 digits the value no longer matters to a 32-bit parameter; stop before it overflows.
    for (int n = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++n) {
        any = true;
        if (n < 18)
            value = value * 10 + (text[i] - '0');
    }
    if (digits)
        *digits = any;
    return negative ? -value : value;
}

bool ToNumber(const std::string& text, long long& value) {
    if (IsHex(text)) {
        unsigned int v = 0;
        std::string err;
        if (!api_hexchar_to_uint(text, v, err))
            return false;
        value = v;
        return true;
    }
    bool digits = false;
    value = LeadingDecimal(text, &digits);
    return digits;
}

std::vector<std::uint16_t> ToWords(long long value, int regs) {
    const auto v = static_cast<std::uint64_t>(value);
    if (regs == 2)
        return {static_cast<std::uint16_t>(v & 0xFFFF), static_cast<std::uint16_t>((v >> 16) & 0xFFFF)};
    return {static_cast<std::uint16_t>(v & 0xFFFF)};
}

std::string SubDigits(const std::string& digits, const std::vector<CKorvexSubPara>& subs, size_t k) {
    size_t offset = 0;
    for (size_t i = 0; i < k && i < subs.size(); ++i)
        offset += static_cast<size_t>(std::max(subs[i].SubParameterLen, 0));
    const size_t len = k < subs.size() ? static_cast<size_t>(std::max(subs[k].SubParameterLen, 0)) : 0;
    if (offset >= digits.size())
        return {};
    const size_t end = digits.size() - offset;
    const size_t begin = end >= len ? end - len : 0;
    return digits.substr(begin, end - begin);
}

std::string SubSettingText(const CKorvexSubPara& sub, const std::string& subDigits) {
    if (!subDigits.empty()) {
        for (const std::string& choice : sub.choices)
            if (choice.compare(0, subDigits.size(), subDigits) == 0)
                return choice;
    }
    return sub.SubParameterDes;
}

std::vector<std::string> SubSettingTexts(const std::vector<CKorvexSubPara>& subs,
                                         const std::string& valueText) {
    const std::string digits = HexDigits(valueText);
    std::vector<std::string> texts;
    for (size_t k = 0; k < subs.size(); ++k)
        texts.push_back(SubSettingText(subs[k], SubDigits(digits, subs, k)));
    return texts;
}

} // namespace ParaText
