#include "params/ValueEntry.h"

#include "params/ParaValueText.h"

#include <algorithm>
#include <cstdint>

namespace ValueEntry {
ParaText::Limits EntryLimits(const CKorvexPara& para, bool hex) {
    CKorvexPara asEntered = para;
    if (hex)
        asEntered.Form = ParaForm::Hex;
    else if (para.Form == ParaForm::Hex)
        asEntered.Form = ParaForm::Unsigned;
    return ParaText::RangeLimits(asEntered);
}

bool ParseEntry(const std::string& text, bool hex, long long& value) {
    if (!hex)
        return !ParaText::IsHex(text) && ParaText::ParseValueText(text, value);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (t.back() != 'H')
        t += 'H';
    return ParaText::ParseValueText(t, value);
}

long long SpinStep(long long value, int delta, const ParaText::Limits& limits) {
    if (delta == -1)
        ++value;
    else if (delta == 1)
        --value;
    return std::clamp(value, limits.min, limits.max);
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
    size_t offset = 0;
    for (size_t i = 0; i < k; ++i)
        offset += static_cast<size_t>(std::max(subs[i].SubParameterLen, 0));
    if (choice.size() < n || offset + n > digits.size())
        return digits;
    std::string out = digits;
    out.replace(digits.size() - offset - n, n, choice.substr(0, n));
    return out;
}

bool OnlineStep(const CKorvexPara& para, long long value, int digit, bool up, long long& result,
                std::string& message) {
    const bool hex = para.Form == ParaForm::Hex;
    long long unit = 1;
    for (int i = 0; i < digit && unit < (1LL << 40); ++i)
        unit *= hex ? 16 : 10;
    const long long step = up ? unit : -unit;
    bool fromText = false;
    const ParaText::Limits limits = ParaText::RangeLimits(para, &fromText);
    long long v = 0;
    if (hex && fromText && !para.SubParas.empty() && digit < 8) {
        // The digit alone: no carry into or borrow from its neighbours.
        const long long mask = 0xFLL << (4 * digit);
        const long long field =
            std::min(std::max((value & mask) + step, limits.min & mask), limits.max & mask);
        v = (value & ~mask) + field;
    } else {
        v = std::clamp(value + step, limits.min, limits.max);
    }
    if (!ParaText::CheckValue(para, v, message))
        return false;
    result = v;
    return true;
}

} // namespace ValueEntry
