#pragma once
// A linear axis of dates and times (values as in ChartDate.h). Its ticks fall on whole seconds, minutes,
// hours, days, months or years counted from a reference date, spaced by the visible span; the labels are
// formatted dates.

#include "chartctrl/CChartAxis.h"

#include <QDateTime>
#include <string>

class CChartDateTimeAxis : public CChartAxis {
public:
    enum TimeInterval : int { tiSecond = 0, tiMinute = 1, tiHour = 2, tiDay = 3, tiMonth = 4, tiYear = 5 };

    CChartDateTimeAxis();

    // automatic false fixes the unit (0 second .. 5 year) and the multiplier (at least 1).
    void SetTickIncrement(bool automatic, int unit, int multiplier);
    // An automatic format follows the tick unit at the next layout.
    void SetTickLabelFormat(bool automatic, const std::string& format);
    void SetReferenceTick(const QDateTime& reference);

    int GetTickUnit() const { return m_BaseInterval; }
    int GetTickMultiplier() const { return m_iDTTickIntervalMult; }
    const std::string& GetTickLabelFormat() const { return m_strDTTickFormat; }
    double GetFirstTick() const { return m_dFirstTickValue; }

    // The date n months after date (n may be negative), with the day, hour, minute and second of date; a
    // day the new month lacks becomes its last day.
    static double AddMonthToDate(double date, int months);
    // The tick at or before a value, counted in whole intervals from the reference date.
    double GetTickBeforeVal(double value) const;

    double GetFirstTickValue() const override;
    bool GetNextTickValue(double previous, double& next) const override;
    int GetTickPos(double value) const override;
    int ValueToScreenDiscrete(double value) const override;
    std::string GetTickLabel(double value) const override;
    void RefreshTickIncrement() override;
    void RefreshFirstTick() override;

private:
    // The tick count of whole months from the reference to date.
    int MonthsFromReference(double date) const;
    // date moved by count tick intervals.
    double AddIntervals(double date, int count) const;

    std::string m_strDTTickFormat;
    bool m_bAutoTickFormat = true;
    int m_BaseInterval = tiDay;
    int m_iDTTickIntervalMult = 1;
    double m_dFirstTickValue = 0;
    double m_ReferenceTick;
};
