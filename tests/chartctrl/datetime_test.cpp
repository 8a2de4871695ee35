// Date values, their text and the date-time axis's ticks.
#include "chartctrl/CChartDateTimeAxis.h"
#include "chartctrl/ChartDate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    double v = 0;
    EXPECT_TRUE(ChartDateFromParts({y, mo, d, h, mi, s}, v));
    return v;
}

struct TestDateAxis : CChartDateTimeAxis {
    using CChartAxis::SetHorizontal;
    void Place(bool horizontal, int length) {
        SetHorizontal(horizontal);
        SetAxisRect(ChartRect(0, 0, 2000, 2000), ChartRect(100, 1000 - length, 100 + length, 1000));
    }
    std::vector<std::string> Labels() {
        RefreshTicks();
        std::vector<std::string> labels;
        ForEachTick([&](double v) { labels.push_back(GetTickLabel(v)); });
        return labels;
    }
};

TEST(ChartDate, SerialNumbersAndParts) {
    EXPECT_DOUBLE_EQ(Date(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(Date(2000, 1, 1), 36526);
    EXPECT_DOUBLE_EQ(Date(2000, 1, 1, 18), 36526.75);
    EXPECT_DOUBLE_EQ(Date(1899, 12, 29, 6), -0.75);
    double v = 0;
    EXPECT_FALSE(ChartDateFromParts({2001, 2, 29, 0, 0, 0}, v));
    EXPECT_FALSE(ChartDateFromParts({2001, 13, 1, 0, 0, 0}, v));
    ChartDateParts p;
    ASSERT_TRUE(ChartDateToParts(36526.75 + 0.4 / 86400, p));
    EXPECT_EQ((std::vector<int>{p.year, p.month, p.day, p.hour, p.minute, p.second}),
              (std::vector<int>{2000, 1, 1, 18, 0, 0}));
    // 23:59:59.7 rounds into the next day.
    ASSERT_TRUE(ChartDateToParts(Date(2000, 2, 28, 23, 59, 59) + 0.7 / 86400, p));
    EXPECT_EQ((std::vector<int>{p.month, p.day, p.hour}), (std::vector<int>{2, 29, 0}));
    EXPECT_FALSE(ChartDateToParts(std::nan(""), p));
}

TEST(ChartDate, SpanTotalsRoundToTheSecondAndTruncate) {
    EXPECT_EQ(ChartSpanTotalSeconds(59.6 / 86400), 60);
    EXPECT_EQ(ChartSpanTotalSeconds(-59.6 / 86400), -60);
    EXPECT_EQ(ChartSpanTotalMinutes(119.0 / 1440), 119);
    EXPECT_EQ(ChartSpanTotalHours(2.4 / 24), 2);
    EXPECT_EQ(ChartSpanTotalDays(365.2), 365);
}

TEST(ChartDate, Format) {
    const double v = Date(2003, 7, 4, 15, 5, 9);
    EXPECT_EQ(FormatChartDate(v, "%H:%M:%S"), "15:05:09");
    EXPECT_EQ(FormatChartDate(v, "%d %b"), "04 Jul");
    EXPECT_EQ(FormatChartDate(v, "%b %Y"), "Jul 2003");
    EXPECT_EQ(FormatChartDate(v, "%A %#d %B %y, %I%p, day %j, 100%%"),
              "Friday 4 July 03, 03PM, day 185, 100%");
    EXPECT_EQ(FormatChartDate(v, "%c"), "07/04/03 15:05:09");
    EXPECT_EQ(FormatChartDate(v, "%Q"), "%Q");
}

TEST(ChartDateTimeAxis, AddMonthKeepsTheDayWhereTheMonthHasIt) {
    EXPECT_DOUBLE_EQ(CChartDateTimeAxis::AddMonthToDate(Date(1999, 11, 15, 8), 3), Date(2000, 2, 15, 8));
    EXPECT_DOUBLE_EQ(CChartDateTimeAxis::AddMonthToDate(Date(2000, 3, 15), -15), Date(1998, 12, 15));
    EXPECT_DOUBLE_EQ(CChartDateTimeAxis::AddMonthToDate(Date(2000, 1, 31), 1), Date(2000, 2, 29));
    EXPECT_DOUBLE_EQ(CChartDateTimeAxis::AddMonthToDate(Date(2000, 1, 31), 2), Date(2000, 3, 31));
}

struct AutoCase {
    double spanDays;
    int unit;
    int multiplier;
    std::string format;
};

class ChartDateTimeAutoTicks : public testing::TestWithParam<AutoCase> {};

TEST_P(ChartDateTimeAutoTicks, UnitMultiplierAndFormat) {
    const AutoCase& c = GetParam();
    TestDateAxis axis;
    axis.Place(true, 600);
    const double start = Date(2000, 1, 1);
    axis.SetMinMax(start, start + c.spanDays);
    axis.RefreshTicks();
    EXPECT_EQ(axis.GetTickUnit(), c.unit);
    EXPECT_EQ(axis.GetTickMultiplier(), c.multiplier);
    EXPECT_EQ(axis.GetTickLabelFormat(), c.format);
}

// 600 px give ten tick spans of 60 px.
INSTANTIATE_TEST_SUITE_P(Chart, ChartDateTimeAutoTicks,
                         testing::Values(AutoCase{10.0 / 1440, CChartDateTimeAxis::tiMinute, 2, "%H:%M"},
                                         AutoCase{1.0, CChartDateTimeAxis::tiHour, 2, "%H:00"},
                                         AutoCase{90.0, CChartDateTimeAxis::tiMonth, 1, "%b %Y"},
                                         AutoCase{3653.0, CChartDateTimeAxis::tiYear, 2, "%Y"},
                                         AutoCase{20.0 / 86400, CChartDateTimeAxis::tiSecond, 1, "%H:%M:%S"},
                                         AutoCase{200.0 / 86400, CChartDateTimeAxis::tiSecond, 30,
                                                  "%H:%M:%S"},
                                         AutoCase{5.0, CChartDateTimeAxis::tiHour, 12, "%H:00"},
                                         AutoCase{8.0, CChartDateTimeAxis::tiDay, 1, "%d %b"},
                                         AutoCase{40.0, CChartDateTimeAxis::tiDay, 7, "%d %b"},
                                         AutoCase{365.0, CChartDateTimeAxis::tiMonth, 2, "%b %Y"}));

TEST(ChartDateTimeAxis, TicksAndLabels) {
    TestDateAxis axis;
    axis.Place(true, 600);
    const double start = Date(2000, 1, 1);
    axis.SetMinMax(start, start + 10.0 / 1440);
    EXPECT_EQ(axis.Labels(),
              (std::vector<std::string>{"00:00", "00:02", "00:04", "00:06", "00:08", "00:10"}));
    // The walk starts at the tick at or before min; drawing leaves out the labels off the axis.
    axis.SetMinMax(start + 20, start + 110);
    EXPECT_EQ(axis.Labels(), (std::vector<std::string>{"Jan 2000", "Feb 2000", "Mar 2000", "Apr 2000"}));
    EXPECT_FALSE(axis.IsLabelOnAxis(start));
}

TEST(ChartDateTimeAxis, TickBeforeAValue) {
    TestDateAxis axis;
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiMonth, 1);
    EXPECT_DOUBLE_EQ(axis.GetTickBeforeVal(Date(1999, 11, 15)), Date(1999, 11, 1));
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiHour, 6);
    EXPECT_DOUBLE_EQ(axis.GetTickBeforeVal(Date(2000, 3, 1, 17, 59)), Date(2000, 3, 1, 12));
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiYear, 5);
    EXPECT_DOUBLE_EQ(axis.GetTickBeforeVal(Date(2013, 6, 1)), Date(2010, 1, 1));
    // Before the reference too the tick is at or before the value.
    EXPECT_DOUBLE_EQ(axis.GetTickBeforeVal(Date(1993, 6, 1)), Date(1990, 1, 1));
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiDay, 1);
    EXPECT_DOUBLE_EQ(axis.GetTickBeforeVal(Date(1999, 12, 30, 18)), Date(1999, 12, 30));
    axis.SetReferenceTick(QDateTime(QDate(2000, 1, 15), QTime(0, 0), Qt::UTC));
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiMonth, 2);
    EXPECT_DOUBLE_EQ(axis.GetTickBeforeVal(Date(2000, 5, 3)), Date(2000, 3, 15));
    EXPECT_DOUBLE_EQ(axis.GetTickBeforeVal(Date(1999, 12, 3)), Date(1999, 11, 15));
}

TEST(ChartDateTimeAxis, ManualIncrementWithAutomaticFormatAndAGuardedMultiplier) {
    TestDateAxis axis;
    axis.Place(true, 600);
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiDay, 0);
    EXPECT_EQ(axis.GetTickMultiplier(), 1);
    const double start = Date(2000, 1, 1);
    axis.SetMinMax(start, start + 3);
    EXPECT_EQ(axis.Labels(), (std::vector<std::string>{"01 Jan", "02 Jan", "03 Jan", "04 Jan"}));
    axis.SetTickLabelFormat(false, "%d.%m.");
    EXPECT_EQ(axis.Labels().front(), "01.01.");
}

TEST(ChartDateTimeAxis, MonthTicksFromAReferenceOnTheLastDayDoNotDrift) {
    TestDateAxis axis;
    axis.Place(true, 600);
    axis.SetReferenceTick(QDateTime(QDate(2000, 1, 31), QTime(0, 0), Qt::UTC));
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiMonth, 1);
    axis.SetTickLabelFormat(false, "%d %b");
    axis.SetMinMax(Date(2000, 1, 31), Date(2000, 5, 31));
    EXPECT_EQ(axis.Labels(), (std::vector<std::string>{"31 Jan", "29 Feb", "31 Mar", "30 Apr", "31 May"}));
}

TEST(ChartDateTimeAxis, DiscreteModeStartsOneIntervalEarlierAndCentresValues) {
    TestDateAxis axis;
    axis.Place(true, 600);
    axis.SetTickIncrement(false, CChartDateTimeAxis::tiDay, 1);
    const double start = Date(2000, 1, 1);
    axis.SetMinMax(start, start + 6);
    axis.SetDiscrete(true);
    axis.RefreshTicks();
    EXPECT_DOUBLE_EQ(axis.GetFirstTickValue(), start - 1);
    EXPECT_EQ(axis.ValueToScreen(start + 2.3), axis.ValueToScreenStandard(start + 2.5));
}

TEST(ChartDateTimeAxis, EmptyRangeHasOneTick) {
    TestDateAxis axis;
    axis.Place(true, 600);
    const double start = Date(2000, 1, 1);
    axis.SetMinMax(start, start);
    EXPECT_EQ(axis.Labels().size(), 1u);
}

} // namespace
