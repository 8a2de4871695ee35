#include "chartctrl/CChartDateTimeAxis.h"

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/ChartDate.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kAutoFormats[] = {"%H:%M:%S", "%H:%M", "%H:00", "%d %b", "%b %Y", "%Y"};
constexpr double kUnitDays[] = {1.0 / 86400, 1.0 / 1440, 1.0 / 24, 1.0};

// The largest multiple of m at or below k.
long long FloorMultiple(long long k, long long m) {
    const long long q = k / m;
    return (k % m != 0 && (k < 0) != (m < 0) ? q - 1 : q) * m;
}
} // namespace

CChartDateTimeAxis::CChartDateTimeAxis() {
    ChartDateParts reference;
    reference.year = 2000;
    reference.month = 1;
    reference.day = 1;
    ChartDateFromParts(reference, m_ReferenceTick);
}

void CChartDateTimeAxis::SetTickIncrement(bool automatic, int unit, int multiplier) {
    m_bAutoTicks = automatic;
    if (automatic)
        return;
    m_BaseInterval = std::clamp(unit, int(tiSecond), int(tiYear));
    m_iDTTickIntervalMult = std::max(1, multiplier);
}

void CChartDateTimeAxis::SetTickLabelFormat(bool automatic, const std::string& format) {
    m_bAutoTickFormat = automatic;
    m_strDTTickFormat = format;
    RefreshCtrl();
}

void CChartDateTimeAxis::SetReferenceTick(const QDateTime& reference) {
    const double value = CChartCtrl::ValueFromDate(reference);
    if (std::isfinite(value))
        m_ReferenceTick = value;
    RefreshCtrl();
}

double CChartDateTimeAxis::AddMonthToDate(double date, int months) {
    ChartDateParts p;
    if (!ChartDateToParts(date, p))
        return date;
    const int m = p.month - 1 + months;
    const int yearShift = m >= 0 ? m / 12 : -((-m + 11) / 12);
    p.year += yearShift;
    p.month = m - yearShift * 12 + 1;
    p.day = std::min(p.day, ChartDaysInMonth(p.year, p.month));
    double result = date;
    ChartDateFromParts(p, result);
    return result;
}

int CChartDateTimeAxis::MonthsFromReference(double date) const {
    ChartDateParts d;
    ChartDateParts r;
    if (!ChartDateToParts(date, d) || !ChartDateToParts(m_ReferenceTick, r))
        return 0;
    return (d.year - r.year) * 12 + (d.month - r.month);
}

double CChartDateTimeAxis::AddIntervals(double date, int count) const {
    const int mult = m_iDTTickIntervalMult;
    switch (m_BaseInterval) {
    case tiMonth:
        // Counted from the reference, so a reference on the 31st keeps that day wherever a month has it.
        return AddMonthToDate(m_ReferenceTick, MonthsFromReference(date) + count * mult);
    case tiYear:
        return AddMonthToDate(m_ReferenceTick, MonthsFromReference(date) + count * 12 * mult);
    default:
        return date + count * mult * kUnitDays[m_BaseInterval];
    }
}

double CChartDateTimeAxis::GetTickBeforeVal(double value) const {
    const double v = value + 1e-10;
    ChartDateParts parts;
    if (!ChartDateToParts(v, parts))
        return value;
    const long long mult = m_iDTTickIntervalMult;
    if (m_BaseInterval <= tiDay) {
        constexpr long long kUnitSeconds[] = {1, 60, 3600, 86400};
        const long long seconds = std::llround((v - m_ReferenceTick) * 86400.0);
        const long long units = FloorMultiple(
            FloorMultiple(seconds, kUnitSeconds[m_BaseInterval]) / kUnitSeconds[m_BaseInterval], mult);
        return m_ReferenceTick + units * kUnitDays[m_BaseInterval];
    }
    // Whole months (or years) from the reference; one less when the reference's day of the month lies
    // after the value's.
    const int step = m_BaseInterval == tiMonth ? 1 : 12;
    long long k = MonthsFromReference(v) / step;
    for (int i = 0; i < 3 && AddMonthToDate(m_ReferenceTick, static_cast<int>(k * step)) > v; ++i)
        --k;
    return AddMonthToDate(m_ReferenceTick, static_cast<int>(FloorMultiple(k, mult) * step));
}

double CChartDateTimeAxis::GetFirstTickValue() const {
    return m_bDiscrete ? AddIntervals(m_dFirstTickValue, -1) : m_dFirstTickValue;
}

bool CChartDateTimeAxis::GetNextTickValue(double previous, double& next) const {
    if (m_MinValue == m_MaxValue)
        return false;
    next = AddIntervals(previous, 1);
    return next <= m_MaxValue + 1e-9;
}

int CChartDateTimeAxis::GetTickPos(double value) const {
    return ValueToScreenStandard(value);
}

int CChartDateTimeAxis::ValueToScreenDiscrete(double value) const {
    const double t = GetTickBeforeVal(value);
    const double u = AddIntervals(t, 1);
    const int p1 = ValueToScreenStandard(t);
    const int p2 = ValueToScreenStandard(u);
    return p1 + (p2 - p1) / 2;
}

std::string CChartDateTimeAxis::GetTickLabel(double value) const {
    return FormatChartDate(value, m_strDTTickFormat);
}

void CChartDateTimeAxis::RefreshTickIncrement() {
    if (!m_bAutoTicks)
        return;
    if (m_MaxValue == m_MinValue) {
        m_iDTTickIntervalMult = 1;
        return;
    }
    const int spacing = m_bIsHorizontal ? 60 : 20;
    const int n = std::max(1, std::abs(m_EndPos - m_StartPos) / spacing);
    const double span = (m_MaxValue - m_MinValue) / n;
    const long long s = ChartSpanTotalSeconds(span);
    const long long m = ChartSpanTotalMinutes(span);
    const long long h = ChartSpanTotalHours(span);
    const long long d = ChartSpanTotalDays(span);
    auto set = [this](int unit, int mult) {
        m_BaseInterval = unit;
        m_iDTTickIntervalMult = mult;
    };
    if (s < 60) {
        if (s <= 2)
            set(tiSecond, 1);
        else if (s <= 5)
            set(tiSecond, 5);
        else if (s <= 10)
            set(tiSecond, 10);
        else if (s <= 30)
            set(tiSecond, 30);
        else
            set(tiMinute, 1);
    } else if (m < 60) {
        if (m <= 2)
            set(tiMinute, 2);
        else if (m <= 5)
            set(tiMinute, 5);
        else if (m <= 10)
            set(tiMinute, 10);
        else if (m <= 30)
            set(tiMinute, 30);
        else
            set(tiHour, 1);
    } else if (h < 24) {
        if (h <= 2)
            set(tiHour, 2);
        else if (h <= 6)
            set(tiHour, 6);
        else if (h <= 12)
            set(tiHour, 12);
        else
            set(tiDay, 1);
    } else if (d < 31) {
        if (d <= 2)
            set(tiDay, 2);
        else if (d <= 7)
            set(tiDay, 7);
        else
            set(tiMonth, 1);
    } else if (d < 365) {
        if (d <= 62)
            set(tiMonth, 2);
        else if (d <= 124)
            set(tiMonth, 4);
        else if (d <= 186)
            set(tiMonth, 6);
        else
            set(tiYear, 1);
    } else {
        set(tiYear, static_cast<int>(std::min<long long>(d / 365 + 1, 1 << 20)));
    }
}

void CChartDateTimeAxis::RefreshFirstTick() {
    m_dFirstTickValue = GetTickBeforeVal(m_MinValue);
    if (m_bAutoTickFormat)
        m_strDTTickFormat = kAutoFormats[m_BaseInterval];
}
