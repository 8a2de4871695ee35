#include "params/ParaValueText.h"

#include "model/CKorvexParaManger.h"
#include "shell/Globals.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace ParaText {

bool IsHex(const std::string& text) {
    return !text.empty() && text.back() == 'H';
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

Limits RegisterLimits(ParaForm form, int regs) {
    const bool two = regs == 2;
    if (form == ParaForm::Signed)
        return two ? Limits{INT32_MIN, INT32_MAX} : Limits{INT16_MIN, INT16_MAX};
    return {0, two ? 0xFFFFFFFFLL : 0xFFFFLL};
}

namespace {

// The full-width tilde as the definition and interface texts carry it (UTF-8).
constexpr const char* kWideTilde = "\xEF\xBD\x9E";

int Regs(const CKorvexPara& para) {
    return para.ParameterLen == 4 ? 2 : 1;
}

bool IsBoundChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-';
}

// A range bound is the number its text begins with (blanks before it allowed): hexadecimal digits for a
// hexadecimal parameter, else a decimal number with an optional sign. What follows (a unit) is ignored.
bool ParseBound(const std::string& text, bool hex, long long& value) {
    if (!hex) {
        bool digits = false;
        value = LeadingDecimal(text, &digits);
        return digits;
    }
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    const size_t start = i;
    while (i < text.size() && i - start < 8 && std::isxdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == start)
        return false;
    value = static_cast<long long>(std::stoull(text.substr(start, i - start), nullptr, 16));
    return true;
}

std::string Shown(const CKorvexPara& para, long long value) {
    if (para.Form != ParaForm::Hex || value < 0)
        return std::to_string(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04llXH", static_cast<unsigned long long>(value));
    return buf;
}

} // namespace

RangeTexts SplitRangeText(const std::string& range) {
    if (const size_t p = range.find(kWideTilde); p != std::string::npos)
        return {range.substr(0, p), range.substr(p + 3)};
    if (const size_t p = range.find('~'); p != std::string::npos)
        return {range.substr(0, p), range.substr(p + 1)};
    size_t i = 0;
    while (i < range.size() && IsBoundChar(range[i]))
        ++i;
    if (i == range.size())
        return {std::string(), range};
    size_t j = i;
    while (j < range.size() && !IsBoundChar(range[j]))
        ++j;
    return {range.substr(0, i), j < range.size() ? range.substr(j) : range};
}

Limits RangeLimits(const CKorvexPara& para, bool* fromText) {
    const Limits regs = RegisterLimits(para.Form, Regs(para));
    const RangeTexts texts = SplitRangeText(para.MinMax);
    long long min = 0, max = 0;
    const bool hex = para.Form == ParaForm::Hex;
    const bool ok = ParseBound(texts.min, hex, min) && ParseBound(texts.max, hex, max) && min <= max;
    if (fromText)
        *fromText = ok;
    if (!ok)
        return regs;
    return {std::clamp(min, regs.min, regs.max), std::clamp(max, regs.min, regs.max)};
}

std::string ValueText(const CKorvexPara& para, long long value) {
    if (para.Form == ParaForm::Hex)
        return HexText(static_cast<std::uint32_t>(value), Regs(para));
    return std::to_string(value);
}

long long WordsValue(const CKorvexPara& para, const std::uint16_t* words) {
    if (Regs(para) == 2) {
        const std::uint32_t bits = static_cast<std::uint32_t>(words[1]) << 16 | words[0];
        return para.Form == ParaForm::Signed ? static_cast<std::int32_t>(bits) : static_cast<long long>(bits);
    }
    return para.Form == ParaForm::Signed ? static_cast<std::int16_t>(words[0])
                                         : static_cast<long long>(words[0]);
}

std::string FromRegisters(const CKorvexPara& para, const std::uint16_t* words) {
    return ValueText(para, WordsValue(para, words));
}

std::string FromBits(const CKorvexPara& para, std::uint32_t bits) {
    const std::uint16_t words[2] = {static_cast<std::uint16_t>(bits & 0xFFFF),
                                    static_cast<std::uint16_t>(bits >> 16)};
    return FromRegisters(para, words);
}

bool ParseValueText(const std::string& text, long long& value) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (IsHex(t)) {
        const std::string digits = t.substr(0, t.size() - 1);
        if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }))
            return false;
        value = static_cast<long long>(std::stoull(digits, nullptr, 16));
        return true;
    }
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    // More digits than any register holds are not a value of a parameter; refuse before they overflow.
    if (i == t.size() || t.size() - i > 12)
        return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k])))
            return false;
    value = std::stoll(t.substr(i));
    if (t[0] == '-')
        value = -value;
    return true;
}

namespace {

std::string RangeMessage(const CKorvexPara& para, const std::string& valueText, const std::string& range) {
    return std::string(Tr("参数", "Parameter ")) + para.id + Tr("的值", ": the value ") + valueText +
           Tr("超出范围", " is outside its range ") + range;
}

std::string LimitsText(const CKorvexPara& para, const Limits& limits) {
    return Shown(para, limits.min) + "～" + Shown(para, limits.max);
}

} // namespace

bool CheckValue(const CKorvexPara& para, long long value, std::string& message) {
    const Limits limits = RangeLimits(para);
    if (value >= limits.min && value <= limits.max)
        return true;
    message = OutOfRangeMessage(para, Shown(para, value));
    return false;
}

std::string OutOfRangeMessage(const CKorvexPara& para, const std::string& valueText) {
    bool fromText = false;
    const Limits limits = RangeLimits(para, &fromText);
    return RangeMessage(para, valueText, fromText ? para.MinMax : LimitsText(para, limits));
}

std::string IdList(const std::vector<std::string>& ids) {
    constexpr size_t kLine = 42;
    std::string list;
    size_t line = 0; // the length of the line being filled
    for (const std::string& id : ids) {
        // The entry with its comma must fit, or it starts the next line.
        if (line > 0 && line + 2 + id.size() + 1 > kLine) {
            list += ",\n";
            line = 0;
        } else if (line > 0) {
            list += ", ";
            line += 2;
        }
        list += id;
        line += id.size();
    }
    return ids.size() > 1 ? "\n" + list : list;
}

CKorvexPara DefinitionOf(const std::string& id) {
    if (const CKorvexParaManger* paras = CKorvexParaManger::GetInstance()) {
        const CKorvexPara& found = paras->FindParaConst(id);
        if (found.id == id)
            return found;
    }
    CKorvexPara undefined;
    undefined.id = id;
    return undefined;
}

bool CheckTypedValue(const std::string& id, long long value, std::string& message,
                     const std::optional<Limits>& own) {
    const CKorvexPara para = DefinitionOf(id);
    if (!own)
        return CheckValue(para, value, message);
    const Limits range = RangeLimits(para);
    const Limits kept{std::max(range.min, own->min), std::min(range.max, own->max)};
    if (value >= kept.min && value <= kept.max)
        return true;
    message = RangeMessage(para, Shown(para, value), LimitsText(para, kept));
    return false;
}

std::string NotAValueMessage(const CKorvexPara& para, const std::string& text) {
    return std::string(Tr("参数", "Parameter ")) + para.id + Tr("：“", ": \"") + text +
           Tr("”不是数值", "\" is not a value");
}

bool WordsOfText(const CKorvexPara& para, const std::string& text, std::vector<std::uint16_t>& words,
                 std::string& message) {
    long long value = 0;
    if (!ParseValueText(text, value)) {
        message = NotAValueMessage(para, text);
        return false;
    }
    if (!CheckValue(para, value, message))
        return false;
    words = ToWords(value, Regs(para));
    return true;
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

std::string RebaseDigits(const std::vector<CKorvexSubPara>& subs, const std::string& base,
                         const std::string& edited, const std::string& fresh) {
    const std::string from = HexDigits(base);
    const std::string chosen = HexDigits(edited);
    std::string digits = HexDigits(fresh);
    if (from.size() != digits.size() || chosen.size() != digits.size())
        return fresh;
    size_t end = digits.size();
    for (const CKorvexSubPara& sub : subs) {
        const size_t len = std::min(static_cast<size_t>(std::max(sub.SubParameterLen, 0)), end);
        const size_t begin = end - len;
        if (chosen.compare(begin, len, from, begin, len) != 0)
            digits.replace(begin, len, chosen, begin, len);
        end = begin;
    }
    return digits + "H";
}

} // namespace ParaText
