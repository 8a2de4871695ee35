#include "tuning/TuningText.h"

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
