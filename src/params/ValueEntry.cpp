#include "params/ValueEntry.h"

#include "params/ParaValueText.h"
#include "textconv/textconv.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace ValueEntry {
namespace {

// The full-width tilde as the interface texts carry it (UTF-8).
constexpr const char* kWideTilde = "\xEF\xBD\x9E";

bool IsBoundChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-';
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

int BoundValue(const std::string& text, bool hex) {
    if (hex) {
        int v = 0;
        std::string err;
        return api_hexchar_to_int(text, v, err) ? v : 0;
    }
    return static_cast<int>(std::clamp<long long>(ParaText::LeadingDecimal(text), INT_MIN, INT_MAX));
}

Bounds ParseBounds(const std::string& range, bool hex) {
    const RangeTexts t = SplitRangeText(range);
    return {BoundValue(t.min, hex), BoundValue(t.max, hex)};
}

int Clamp(long long value, const Bounds& bounds) {
    if (value >= bounds.max)
        value = bounds.max;
    if (value <= bounds.min)
        value = bounds.min;
    return static_cast<int>(value);
}

int SpinStep(int value, int delta, const Bounds& bounds) {
    long long v = value;
    if (delta == -1)
        ++v;
    else if (delta == 1)
        --v;
    return Clamp(v, bounds);
}

int ChoiceIndexForDigits(const std::vector<std::string>& choices, const std::string& digits) {
    int found = 0;
    for (size_t i = 0; i < choices.size(); ++i)
        if (!digits.empty() && choices[i].compare(0, digits.size(), digits) == 0)
            found = static_cast<int>(i);
    return found;
}

std::string ReplaceSubDigits(const std::string& digits, const std::vector<CKorvexSubPara>& subs, size_t k,
                             const std::string& choice) {
    if (k >= subs.size())
        return digits;
    const size_t n = static_cast<size_t>(std::max(subs[k].SubParameterLen, 0));
    const std::string t = choice.substr(0, n);
    size_t offset = 0;
    for (size_t i = 0; i < k; ++i)
        offset += static_cast<size_t>(std::max(subs[i].SubParameterLen, 0));
    const std::string& id = subs[k].id;
    if (const auto it = std::find_if(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
        it != id.end())
        offset = static_cast<size_t>(*it - '0');
    if (offset + t.size() > digits.size() || t.size() != n) {
        offset = 0;
        for (size_t i = 0; i < k; ++i)
            offset += static_cast<size_t>(std::max(subs[i].SubParameterLen, 0));
        if (offset + t.size() > digits.size() || t.size() != n)
            return digits;
    }
    std::string out = digits;
    out.replace(digits.size() - offset - n, n, t);
    return out;
}

int OnlineStep(int value, int digit, bool up, bool hex, bool hasSubs, const std::string& minMax) {
    const long long base = hex ? 16 : 10;
    long long unit = 1;
    for (int i = 0; i < digit; ++i)
        unit *= base;
    const long long step = up ? unit : -unit;
    if (minMax.empty()) {
        long long v = static_cast<long long>(value) + step;
        if (hex)
            v = v < 1 ? 0 : std::min<long long>(v, 0xFFFF);
        return static_cast<int>(static_cast<std::uint32_t>(v));
    }
    const RangeTexts texts = SplitRangeText(minMax);
    if (hex) {
        const long long min = static_cast<std::uint32_t>(BoundValue(texts.min, true));
        const long long max = static_cast<std::uint32_t>(BoundValue(texts.max, true));
        const long long current = static_cast<std::uint32_t>(value);
        if (hasSubs && digit < 8) {
            const long long mask = 0xFLL << (4 * digit);
            long long field = (current & mask) + step;
            field = std::max(field, min & mask);
            field = std::min(field, max & mask);
            return static_cast<int>(static_cast<std::uint32_t>((current & ~mask) + field));
        }
        return static_cast<int>(
            static_cast<std::uint32_t>(std::clamp(current + step, min, std::max(min, max))));
    }
    const long long min = ParaText::LeadingDecimal(texts.min);
    const long long max = ParaText::LeadingDecimal(texts.max);
    long long v = static_cast<long long>(value) + step;
    if (v >= max)
        v = max;
    if (v <= min)
        v = min;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace ValueEntry
