// Axis maths without a window: ticks and labels, value <-> pixel, zoom, pan and scroll steps.
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartLogarithmicAxis.h"
#include "chartctrl/CChartScrollBar.h"
#include "chartctrl/CChartStandardAxis.h"
#include "chartctrl/ChartNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// An axis laid along a plotting rectangle from pixel 100 to 100 + length (horizontal) or from 500 up to
// 500 - length (vertical).
template <class Axis> struct TestAxis : Axis {
    using CChartAxis::SetHorizontal;
    void Place(bool horizontal, int length) {
        SetHorizontal(horizontal);
        this->SetAxisRect(ChartRect(0, 0, 1000, 1000), ChartRect(100, 500 - length, 100 + length, 500));
    }
    std::vector<double> Ticks() {
        this->RefreshTicks();
        std::vector<double> ticks;
        this->ForEachTick([&](double v) { ticks.push_back(v); });
        return ticks;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (double v : Ticks())
            labels.push_back(this->GetTickLabel(v));
        return labels;
    }
};

struct StandardCase {
    double min, max;
    bool horizontal;
    int length;
    double fixedIncrement; // 0: automatic
    double increment;
    int decimals;
    std::vector<std::string> labels;
};

class ChartStandardTicks : public testing::TestWithParam<StandardCase> {};

TEST_P(ChartStandardTicks, IncrementDecimalsAndLabels) {
    const StandardCase& c = GetParam();
    TestAxis<CChartStandardAxis> axis;
    axis.Place(c.horizontal, c.length);
    if (c.fixedIncrement > 0)
        axis.SetTickIncrement(false, c.fixedIncrement);
    axis.SetMinMax(c.min, c.max);
    EXPECT_EQ(axis.Labels(), c.labels);
    EXPECT_DOUBLE_EQ(axis.GetTickIncrement(), c.increment);
    EXPECT_EQ(axis.GetDecimals(), c.decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Chart, ChartStandardTicks,
    testing::Values(
        // The overload chart's load axis: 400 is drawn, 450 is not.
        StandardCase{
            0, 400, true, 400, 50, 50, 0, {"0", "50", "100", "150", "200", "250", "300", "350", "400"}},
        StandardCase{0,
                     1,
                     true,
                     300,
                     0,
                     0.1,
                     1,
                     {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        StandardCase{0, 7, false, 200, 0, 1, 0, {"0", "1", "2", "3", "4", "5", "6", "7"}},
        StandardCase{-7, 7, true, 400, 5, 5, 0, {"-5", "0", "5"}},
        StandardCase{3, 3, true, 400, 0, 0, 0, {"3"}},
        // Ticks summed in floating point reach 0.7000000000000001; the last one is still drawn.
        StandardCase{
            0, 0.7, true, 400, 0.1, 0.1, 1, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
        StandardCase{-1,
                     1,
                     true,
                     400,
                     0.25,
                     0.25,
                     1,
                     {"-1.0", "-0.8", "-0.5", "-0.2", "0.0", "0.2", "0.5", "0.8", "1.0"}},
        StandardCase{0.05, 0.3, true, 400, 0.05, 0.05, 2, {"0.05", "0.10", "0.15", "0.20", "0.25", "0.30"}}));

TEST(ChartStandardAxis, AxisShorterThanOneSpacingKeepsTheIncrement) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 20);
    axis.SetMinMax(0, 100);
    axis.Ticks();
    EXPECT_DOUBLE_EQ(axis.GetTickIncrement(), 1.0);
}

TEST(ChartStandardAxis, TickWalkEndsWhenTheIncrementNoLongerMovesTheValue) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 400);
    axis.SetTickIncrement(false, 1e-3);
    axis.SetMinMax(1e17, 2e17);
    EXPECT_EQ(axis.Ticks().size(), 1u);
    axis.SetTickIncrement(false, 1e-9);
    axis.SetMinMax(0, 1000);
    EXPECT_EQ(axis.Ticks().size(), static_cast<size_t>(CChartAxis::kMaxTicks));
}

TEST(ChartStandardAxis, DiscreteValuesSitInTheMiddleOfTheirInterval) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 400);
    axis.SetTickIncrement(false, 1);
    axis.SetMinMax(0, 10);
    axis.SetDiscrete(true);
    axis.RefreshTicks();
    EXPECT_EQ(axis.ValueToScreen(2.3), axis.ValueToScreenStandard(2.5));
    EXPECT_EQ(axis.ValueToScreen(-0.5), axis.ValueToScreenStandard(-0.5));
    EXPECT_DOUBLE_EQ(axis.GetFirstTickValue(), -1);
}

struct PixelCase {
    bool horizontal;
    bool inverted;
    double value;
    int pixel;
};

class ChartLinearPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(ChartLinearPixels, BothWays) {
    const PixelCase& c = GetParam();
    TestAxis<CChartStandardAxis> axis;
    axis.Place(c.horizontal, 200);
    axis.SetMinMax(0, 400);
    axis.SetInverted(c.inverted);
    EXPECT_EQ(axis.ValueToScreen(c.value), c.pixel);
    EXPECT_DOUBLE_EQ(axis.ScreenToValue(c.pixel), c.value);
}

// Horizontal: pixels 100 (min) to 300 (max); vertical: 500 (min) up to 300 (max).
INSTANTIATE_TEST_SUITE_P(Chart, ChartLinearPixels,
                         testing::Values(PixelCase{true, false, 100, 150}, PixelCase{true, true, 100, 250},
                                         PixelCase{false, false, 100, 450}, PixelCase{false, true, 100, 350},
                                         PixelCase{true, false, 400, 300}, PixelCase{false, false, 0, 500},
                                         PixelCase{true, false, -200, 0}, PixelCase{false, true, 800, 700}));

TEST(ChartAxis, EmptyRangeMapsToTheMiddleAndBackToMin) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 201);
    axis.SetMinMax(5, 5);
    EXPECT_EQ(axis.ValueToScreen(123), 200);
    EXPECT_DOUBLE_EQ(axis.ScreenToValue(250), 5);
    axis.Place(false, 201);
    EXPECT_EQ(axis.ValueToScreen(123), 400);
}

TEST(ChartAxis, ValuesFarOutsideTheRangeGiveDrawablePixels) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 400);
    axis.SetMinMax(0, 0.001);
    EXPECT_EQ(axis.ValueToScreen(1e300), 100 + (1 << 24));
    EXPECT_EQ(axis.ValueToScreen(-1e300), 100 - (1 << 24));
    EXPECT_EQ(axis.ValueToScreen(std::nan("")), 100);
}

TEST(ChartAxis, RangesNearTheLargestDoubleStayFinite) {
    // Ranges whose span overflows a double: ticks, pixels, values and scroll steps stay finite and in
    // order (run under UBSan, a cast of an infinite or NaN value to int fails here).
    const double big = std::numeric_limits<double>::max();
    struct Case {
        double min, max;
        double middle; // the value of the axis's middle pixel
    };
    for (const Case& c : std::vector<Case>{
             {-1.7e308, 1.7e308, 0}, {-big, big, 0}, {-big, 0, -big / 2}, {0, big, big / 2}, {-1e308, 1.7e308, 3.5e307}}) {
        for (bool horizontal : {true, false}) {
            TestAxis<CChartStandardAxis> axis;
            axis.Place(horizontal, 400);
            axis.SetMinMax(c.min, c.max);
            const std::vector<double> ticks = axis.Ticks();
            ASSERT_FALSE(ticks.empty()) << c.min << ".." << c.max;
            for (double t : ticks) {
                EXPECT_TRUE(std::isfinite(t)) << c.min << ".." << c.max;
                EXPECT_GE(t, c.min);
                EXPECT_LE(t, c.max);
                EXPECT_FALSE(axis.GetTickLabel(t).empty());
            }
            const int first = horizontal ? 100 : 500;
            const int last = horizontal ? 500 : 100;
            EXPECT_EQ(axis.ValueToScreen(c.min), first) << c.min << ".." << c.max;
            EXPECT_EQ(axis.ValueToScreen(c.max), last) << c.min << ".." << c.max;
            EXPECT_NEAR(axis.ValueToScreen(c.middle), 300, 1) << c.min << ".." << c.max;
            EXPECT_DOUBLE_EQ(axis.ScreenToValue(first), c.min);
            EXPECT_DOUBLE_EQ(axis.ScreenToValue(last), c.max);
            EXPECT_NEAR(axis.ScreenToValue(300), c.middle, 1e-12 * big);

            // A series spanning the range: the visible range is the whole, one scroll page.
            CChartLineSerie serie(nullptr);
            serie.AddPoint(c.min, c.min);
            serie.AddPoint(c.max, c.max);
            axis.AttachSerie(&serie);
            int steps = 0, position = -1;
            axis.GetScrollbarSteps(steps, position);
            EXPECT_EQ(steps, 10);
            EXPECT_EQ(position, 0);
            // Scrolling on would leave the doubles: refused, the range stays.
            axis.SetAxisToScrollStep(0, 1, false);
            double min = 0, max = 0;
            axis.GetMinMax(min, max);
            EXPECT_TRUE(std::isfinite(min) && std::isfinite(max));
            EXPECT_LE(max, big);
            // A zoomed half scrolls by tenths of its own width.
            axis.SetZoomMinMax(c.min, c.min / 2 + c.max / 2);
            axis.GetScrollbarSteps(steps, position);
            EXPECT_EQ(steps, 20);
            EXPECT_EQ(position, 0);
            axis.DetachSerie(&serie);
        }
    }
}

TEST(ChartAxis, ZoomKeepsTheUnzoomedRangeAndWidensTinySpans) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 400);
    axis.SetMinMax(0, 10);
    axis.SetZoomMinMax(2.0005, 2.0007);
    double min = 0, max = 0;
    axis.GetMinMax(min, max);
    EXPECT_DOUBLE_EQ(min, 2.0005);
    EXPECT_DOUBLE_EQ(max, 2.0015);
    axis.UndoZoom();
    axis.GetMinMax(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);
    // An empty range does not zoom; a range given upside down is put in order.
    axis.SetMinMax(3, 3);
    axis.SetZoomMinMax(1, 2);
    axis.GetMinMax(min, max);
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 3);
    axis.SetMinMax(9, 1);
    axis.GetMinMax(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 9);
}

TEST(ChartAxis, PanMovesTheRangeByThePixelDistance) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 400);
    axis.SetMinMax(0, 400);
    axis.PanAxis(200, 250); // dragged 50 px to the right: earlier values come into view
    double min = 0, max = 0;
    axis.GetMinMax(min, max);
    EXPECT_DOUBLE_EQ(min, -50);
    EXPECT_DOUBLE_EQ(max, 350);

    TestAxis<CChartLogarithmicAxis> log;
    log.Place(false, 400);
    log.SetMinMax(1, 10000);
    log.PanAxis(400, 300); // the value under the mouse (10) follows it two decades up the axis
    log.GetMinMax(min, max);
    EXPECT_NEAR(min, 0.1, 1e-12);
    EXPECT_NEAR(max, 1000, 1e-9);
}

TEST(ChartLogAxis, DecadeTicksAndLabels) {
    TestAxis<CChartLogarithmicAxis> axis;
    axis.Place(false, 400);
    axis.SetMinMax(1, 10000);
    EXPECT_EQ(axis.Labels(), (std::vector<std::string>{"1", "10", "100", "1000", "10000"}));
    EXPECT_EQ(axis.ValueToScreen(100), 500 - 200);
    EXPECT_NEAR(axis.ScreenToValue(300), 100, 1e-9);
    axis.SetMinMax(0.01, 1);
    EXPECT_EQ(axis.Labels(), (std::vector<std::string>{"0.01", "0.1", "1"}));
    axis.SetMinMax(0.001, 1);
    EXPECT_EQ(axis.Labels(), (std::vector<std::string>{"0.001", "0.01", "0.1", "1"}));
}

TEST(ChartLogAxis, FirstTickIsThePowerOfTenOfTheTruncatedLogarithm) {
    TestAxis<CChartLogarithmicAxis> axis;
    axis.Place(true, 400);
    for (auto [min, first] :
         std::vector<std::pair<double, double>>{{1, 1}, {5, 1}, {0.05, 0.1}, {250, 100}}) {
        axis.SetMinMax(min, 1e6);
        axis.RefreshTicks();
        EXPECT_DOUBLE_EQ(axis.GetFirstTick(), first) << min;
    }
    // A tick below min is walked (for the grid) but its label is not on the axis.
    axis.SetMinMax(250, 100000);
    axis.RefreshTicks();
    EXPECT_FALSE(axis.IsLabelOnAxis(100));
    EXPECT_TRUE(axis.IsLabelOnAxis(1000));
}

TEST(ChartLogAxis, NonPositiveRangeNeitherHangsNorCrashes) {
    TestAxis<CChartLogarithmicAxis> axis;
    axis.Place(true, 400);
    for (auto [min, max] : std::vector<std::pair<double, double>>{{0, 100}, {-10, 100}, {-10, -1}}) {
        axis.SetMinMax(min, max);
        EXPECT_LE(axis.Ticks().size(), 1u);
        const int p = axis.ValueToScreen(10);
        EXPECT_TRUE(p >= 100 - (1 << 24) && p <= 100 + (1 << 24));
    }
    axis.SetMinMax(1, 100);
    const int below = axis.ValueToScreen(0);
    EXPECT_EQ(below, 100 - (1 << 24));
}

TEST(ChartLogAxis, DiscreteValuesSitHalfwayBetweenTheirDecades) {
    TestAxis<CChartLogarithmicAxis> axis;
    axis.Place(true, 400);
    axis.SetMinMax(1, 10000);
    axis.SetDiscrete(true);
    EXPECT_EQ(axis.ValueToScreen(30), 100 + 150);
}

TEST(ChartAxis, ScrollStepsCountTenthsOfTheVisibleRange) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 400);
    CChartLineSerie serie(nullptr);
    serie.AddPoint(0, 1);
    serie.AddPoint(400, 10000);
    axis.AttachSerie(&serie);
    int steps = 0, position = 0;
    axis.SetMinMax(0, 400);
    axis.GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(position, 0);
    axis.SetMinMax(100, 200);
    axis.GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(position, 10);
    // The whole visible range narrowed to a speck still gives a bounded number of steps.
    axis.SetMinMax(0, 1e-300);
    axis.GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 1 << 24);
    axis.DetachSerie(&serie);
    axis.GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(position, 1);

    TestAxis<CChartLogarithmicAxis> log;
    log.Place(false, 400);
    log.AttachSerie(&serie);
    log.SetMinMax(1, 100);
    log.GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(position, 0);
    log.SetAxisToScrollStep(0, 5, false); // half the visible range: one decade
    double min = 0, max = 0;
    log.GetMinMax(min, max);
    EXPECT_NEAR(min, 10, 1e-9);
    EXPECT_NEAR(max, 1000, 1e-9);
    log.DetachSerie(&serie);
}

TEST(ChartAxis, LinearScrollStepMovesByTenthsOfTheSpan) {
    TestAxis<CChartStandardAxis> axis;
    axis.Place(true, 400);
    axis.SetMinMax(0, 100);
    axis.SetAxisToScrollStep(3, 5, false);
    double min = 0, max = 0;
    axis.GetMinMax(min, max);
    EXPECT_DOUBLE_EQ(min, 20);
    EXPECT_DOUBLE_EQ(max, 120);
    axis.SetAxisToScrollStep(3, 5, true);
    axis.GetMinMax(min, max);
    EXPECT_DOUBLE_EQ(min, 0);
}

TEST(ChartScrollBar, PositionsOfTheScrollCodes) {
    EXPECT_EQ(CChartScrollBar::BarPosition(40, 10, true), 21);
    EXPECT_EQ(CChartScrollBar::BarPosition(40, 10, false), 10);
    const int hi = 39;
    struct Case {
        int code, cur, expected;
    };
    for (const Case& c : std::vector<Case>{{CChartScrollBar::LineUp, 0, 0},
                                           {CChartScrollBar::LineUp, 5, 4},
                                           {CChartScrollBar::LineDown, hi - 9, hi - 9},
                                           {CChartScrollBar::LineDown, 5, 6},
                                           {CChartScrollBar::PageUp, 5, 0},
                                           {CChartScrollBar::PageUp, 25, 15},
                                           {CChartScrollBar::PageDown, hi - 12, hi - 2},
                                           {CChartScrollBar::PageDown, 5, 15},
                                           {CChartScrollBar::PageDown, hi - 9, hi - 9},
                                           {CChartScrollBar::ThumbTrack, 5, 17},
                                           {CChartScrollBar::ThumbPosition, 5, 17},
                                           {CChartScrollBar::Top, 12, 0},
                                           {CChartScrollBar::Bottom, 0, hi},
                                           {CChartScrollBar::EndScroll, 7, 7}})
        EXPECT_EQ(CChartScrollBar::NewScrollPosition(c.code, c.cur, 0, hi, 17), c.expected) << c.code;
}

TEST(ChartNumber, FixedNotation) {
    EXPECT_EQ(FormatFixed(50, 0), "50");
    EXPECT_EQ(FormatFixed(2.5, 1), "2.5");
    EXPECT_EQ(FormatFixed(2, 2), "2.00");
    EXPECT_EQ(FormatFixed(-1e-12, 1), "0.0");
    EXPECT_EQ(FormatFixed(-0.25, 2), "-0.25");
    EXPECT_EQ(FormatFixed(1e300, 2).size(), 304u);
}

} // namespace
