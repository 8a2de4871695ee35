#pragma once
// Dates as chart values: days since 30 December 1899 00:00, the fraction being the time of day (the serial
// date of spreadsheets and OLE automation). Before that day the value keeps counting down linearly, so
// the values of a date-time axis always map to pixels in order. Every function works on whole seconds.

#include <string>

struct ChartDateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The value of a date; false when the date does not exist (month 13, 31 April, 25:00).
bool ChartDateFromParts(const ChartDateParts& parts, double& value);
// The date of a value, rounded to the nearest second; false when the value is not a finite date.
bool ChartDateToParts(double value, ChartDateParts& parts);
// Days in a month of a year.
int ChartDaysInMonth(int year, int month);

// Whole units in a span of days, rounded to the nearest second first and then truncated toward zero.
long long ChartSpanTotalSeconds(double span);
long long ChartSpanTotalMinutes(double span);
long long ChartSpanTotalHours(double span);
long long ChartSpanTotalDays(double span);

// strftime-style text of a date: %a %A %b %B %c %d %H %I %j %m %M %p %S %x %X %y %Y %%, with English
// names; '#' after '%' drops leading zeros. Other characters are copied.
std::string FormatChartDate(double value, const std::string& format);
