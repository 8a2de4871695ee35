#include "tuning/TuningText.h"

#include "params/ParaValueText.h"
#include "shell/Globals.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

bool IsChinese() {
    return g_strLanguage == "Chinese";
}

const char* TrText(const char* chinese, const char* english) {
    return IsChinese() ? chinese : english;
}

int AtoiText(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool ReadInteger(const std::string& text, int& value) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const size_t last = text.find_last_not_of(" \t");
    const char* first = text.data() + begin + (text[begin] == '+' ? 1 : 0);
    const char* end = text.data() + last + 1;
    int parsed = 0;
    const auto [stop, ec] = std::from_chars(first, end, parsed);
    if (ec != std::errc() || stop != end)
        return false;
    value = parsed;
    return true;
}

bool ReadRegisterValue(const std::string& text, int lo, int hi, const char* field, int& value,
                       std::string& refusal) {
    // The fields' own reading: leading blanks, a sign, the digits up to the first other character, so "150%"
    // is 150.
    bool digits = false;
    const long long parsed = ParaText::LeadingDecimal(text, &digits);
    if (!digits || parsed < lo || parsed > hi) {
        refusal = IsChinese() ? Format("%s 须为 %d 到 %d 之间的整数，未写入驱动器。", field, lo, hi)
                              : Format("%s must be a whole number from %d to %d. Nothing was written to the "
                                       "drive.",
                                       field, lo, hi);
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool ReadParameterValue(const std::string& text, const char* id, int& value, std::string& refusal) {
    bool digits = false;
    const long long parsed = ParaText::LeadingDecimal(text, &digits);
    if (!digits) {
        refusal = ParaText::NotAValueMessage(ParaText::DefinitionOf(id), text);
        return false;
    }
    if (!ParaText::CheckTypedValue(id, parsed, refusal))
        return false;
    value = static_cast<int>(parsed);
    return true;
}

double AtofText(const std::string& text) {
    // atof's reading, with '.' as the decimal point whatever the process locale is.
    size_t i = text.find_first_not_of(" \t\n\r\f\v");
    if (i == std::string::npos)
        return 0.0;
    if (text[i] == '+')
        ++i;
    double value = 0.0;
    const char* first = text.data() + i;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    return ec == std::errc() && end != first ? value : 0.0;
}

std::string Format(const char* format, ...) {
    char buf[512];
    // Numbers are written with '.' whatever the process locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(cLocale);
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    uselocale(previous);
    return buf;
}
