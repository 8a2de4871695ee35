#include "chartctrl/ChartDate.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Julian day number of 30 December 1899, day 0 of the chart's dates.
constexpr qint64 kDayZero = 2415019;
constexpr double kHalfSecond = 0.5 / 86400.0;

const char* const kDayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::string Number(int value, int width, bool pad) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, pad ? "%0*d" : "%*d", pad ? width : 0, value);
    return buffer;
}

long long SpanUnits(double span, double unitsPerDay) {
    const double rounded = span + (span < 0 ? -kHalfSecond : kHalfSecond);
    const double units = std::trunc(rounded * unitsPerDay);
    // Far beyond any date; kept inside the integer's range.
    constexpr double kLimit = 1e15;
    if (std::isnan(units))
        return 0;
    return static_cast<long long>(std::clamp(units, -kLimit, kLimit));
}
} // namespace

int ChartDaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

bool ChartDateFromParts(const ChartDateParts& parts, double& value) {
    const QDate date(parts.year, parts.month, parts.day);
    if (!date.isValid() || parts.hour < 0 || parts.hour > 23 || parts.minute < 0 || parts.minute > 59 ||
        parts.second < 0 || parts.second > 59)
        return false;
    const double seconds = parts.hour * 3600.0 + parts.minute * 60.0 + parts.second;
    value = static_cast<double>(date.toJulianDay() - kDayZero) + seconds / 86400.0;
    return true;
}

bool ChartDateToParts(double value, ChartDateParts& parts) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return false;
    double day = std::floor(value);
    long long seconds = std::llround((value - day) * 86400.0);
    if (seconds >= 86400) {
        day += 1;
        seconds -= 86400;
    }
    const QDate date = QDate::fromJulianDay(kDayZero + static_cast<qint64>(day));
    if (!date.isValid())
        return false;
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    return true;
}

long long ChartSpanTotalSeconds(double span) {
    return SpanUnits(span, 86400.0);
}
long long ChartSpanTotalMinutes(double span) {
    return SpanUnits(span, 1440.0);
}
long long ChartSpanTotalHours(double span) {
    return SpanUnits(span, 24.0);
}
long long ChartSpanTotalDays(double span) {
    return SpanUnits(span, 1.0);
}

std::string FormatChartDate(double value, const std::string& format) {
    ChartDateParts p;
    if (!ChartDateToParts(value, p))
        return {};
    const QDate date(p.year, p.month, p.day);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        char code = format[++i];
        bool pad = true;
        if (code == '#' && i + 1 < format.size()) {
            pad = false;
            code = format[++i];
        }
        const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        switch (code) {
        case 'a':
            out += std::string(kDayNames[date.dayOfWeek() - 1], 3);
            break;
        case 'A':
            out += kDayNames[date.dayOfWeek() - 1];
            break;
        case 'b':
            out += std::string(kMonthNames[p.month - 1], 3);
            break;
        case 'B':
            out += kMonthNames[p.month - 1];
            break;
        case 'c':
            out += FormatChartDate(value, pad ? "%m/%d/%y %H:%M:%S" : "%#m/%#d/%y %#H:%M:%S");
            break;
        case 'd':
            out += Number(p.day, 2, pad);
            break;
        case 'H':
            out += Number(p.hour, 2, pad);
            break;
        case 'I':
            out += Number(hour12, 2, pad);
            break;
        case 'j':
            out += Number(date.dayOfYear(), 3, pad);
            break;
        case 'm':
            out += Number(p.month, 2, pad);
            break;
        case 'M':
            out += Number(p.minute, 2, pad);
            break;
        case 'p':
            out += p.hour < 12 ? "AM" : "PM";
            break;
        case 'S':
            out += Number(p.second, 2, pad);
            break;
        case 'x':
            out += FormatChartDate(value, "%m/%d/%y");
            break;
        case 'X':
            out += FormatChartDate(value, "%H:%M:%S");
            break;
        case 'y':
            out += Number(((p.year % 100) + 100) % 100, 2, pad);
            break;
        case 'Y':
            out += std::to_string(p.year);
            break;
        case '%':
            out += '%';
            break;
        default:
            out += '%';
            out += code;
            break;
        }
    }
    return out;
}
