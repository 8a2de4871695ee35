// The axis arithmetic of the realtime picture: value scales, zoom axes, time texts, overlap of boxes and
// the numbers of the dialog's lists.
#include "rttrace/RtAxes.h"

#include "common/CommaLocale.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

std::array<int, 11> Ticks(int first, int step) {
    std::array<int, 11> t{};
    for (int i = 0; i < 11; ++i)
        t[i] = first + i * step;
    return t;
}

TEST(RtAxes, ValueTicksCentreOnTheMiddleOfTheRange) {
    const struct {
        float min, max;
        int perDiv, scale, first;
    } cases[] = {
        {-3.5f, 0, 0, 1, -6},                       // range below 10: scale 1, mid int(-1.75) = -1
        {0, 10, 0, 2, -5},                          // int(10 / 10) + 1
        {RtAxes::kNoMin, RtAxes::kNoMax, 0, 1, -5}, // nothing sampled yet
        {0, 100, 5, 5, 25},                         // a chosen value per division
        {-1000, 1000, 0, 201, -1005},
    };
    for (const auto& c : cases) {
        int scale = 0;
        EXPECT_EQ(RtAxes::ValueTicks(c.min, c.max, c.perDiv, &scale), Ticks(c.first, c.scale))
            << c.min << " " << c.max;
        EXPECT_EQ(scale, c.scale);
    }
}

TEST(RtAxes, TimeTexts) {
    EXPECT_EQ(RtAxes::TickTimeText(0), "00:00:00");
    EXPECT_EQ(RtAxes::TickTimeText(2000), "00:00:02");
    EXPECT_EQ(RtAxes::TickTimeText(3723999), "01:02:03");
    EXPECT_EQ(RtAxes::TickTimeText(360000000), "100:00:00"); // hours are not wrapped at 24
    EXPECT_EQ(RtAxes::CursorTimeText(3723004), "01:02:03:4");
    EXPECT_EQ(RtAxes::CursorTimeText(2000), "00:00:02:0");
    EXPECT_EQ(RtAxes::CursorTimeText(2000 - 3723004), "-1:-2:-1:-4"); // every field keeps its sign
}

TEST(RtAxes, ValueTextUsesAPointWhateverTheLocale) {
    const ScopedCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    EXPECT_EQ(RtAxes::ValueText(50), "50.000");
    EXPECT_EQ(RtAxes::ValueText(-100), "-100.000");
    EXPECT_EQ(RtAxes::ValueText(1.2345), "1.234");
}

TEST(RtAxes, ZoomTimeListsHoldWholeSecondsBetweenTheEnds) {
    const struct {
        double t1, t2;
        std::vector<double> list;
    } cases[] = {
        {2300, 7900, {2300, 3000, 4000, 5000, 6000, 7000, 7900}}, // n = 4, step 1
        {500, 9500, {500, 1000, 3000, 5000, 7000, 9000, 9500}},   // n = 8, step 2
        {500, 10500, {500, 1000, 4000, 7000, 10000, 10500}},      // n = 9, step 3
        {2000, 2900, {2000, 2000, 2900}},                         // a whole second at t1 repeats it
        {2100, 2900, {2100, 2900}},                               // none inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtAxes::ZoomTimeList(c.t1, c.t2), c.list) << c.t1 << ".." << c.t2;
}

TEST(RtAxes, ZoomValueListsHoldWholeValuesStrictlyInside) {
    EXPECT_EQ(RtAxes::ZoomValueList(2.2, 2.8), (std::vector<double>{2.2, 2.8}));
    EXPECT_EQ(RtAxes::ZoomValueList(0, 10), (std::vector<double>{0, 1, 3, 5, 7, 9, 10}));
    EXPECT_EQ(RtAxes::ZoomValueList(-2.5, 1.5), (std::vector<double>{-2.5, -2, -1, 0, 1, 1.5}));
    EXPECT_EQ(RtAxes::ZoomStep(0), 1);
    EXPECT_EQ(RtAxes::ZoomStep(3), 1);
    EXPECT_EQ(RtAxes::ZoomStep(8), 2);
    EXPECT_EQ(RtAxes::ZoomStep(9), 3);
}

TEST(RtAxes, RectanglesThatTouchOverlap) {
    EXPECT_EQ(IsRectOverlap(0, 0, 10, 10, 10, 10, 20, 20), 1);  // corner on corner
    EXPECT_EQ(IsRectOverlap(0, 0, 10, 10, 2, 2, 3, 3), 1);      // inside
    EXPECT_EQ(IsRectOverlap(0, 0, 10, 10, 10.5, 0, 20, 10), 0); // right of it
    EXPECT_EQ(IsRectOverlap(0, 0, 10, 10, 0, -5, 10, -0.1), 0); // below it
    EXPECT_EQ(IsRectOverlap(0, 1e6, 0, -1e6, 0, 0, 10, 10), 0); // an empty box overlaps nothing
}

TEST(RtAxes, ListItemNumbers) {
    EXPECT_EQ(RtAxes::TimeDivisionOf("5Min"), 300000);
    EXPECT_EQ(RtAxes::TimeDivisionOf("10Sec"), 10000);
    EXPECT_EQ(RtAxes::TimeDivisionOf("10abc"), 10000); // any other unit counts as seconds
    EXPECT_EQ(RtAxes::TimeDivisionOf("Sec"), 0);
    EXPECT_EQ(RtAxes::LeadingNumber(" 12ab"), 12);
    EXPECT_EQ(RtAxes::LeadingNumber("-3"), -3);
    EXPECT_EQ(RtAxes::LeadingNumber("Auto"), 0);
}

} // namespace
