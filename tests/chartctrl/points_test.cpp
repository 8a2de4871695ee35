// Point storage, its order, extent and visible range; Bezier control points and the segment hit test.
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartPointsArray.h"
#include "chartctrl/SChartGanttPoint.h"
#include "chartctrl/SChartXYPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Points = CChartPointsArray<SChartXYPoint>;

std::vector<double> Xs(const Points& points) {
    std::vector<double> xs;
    for (unsigned i = 0; i < points.GetPointsCount(); ++i)
        xs.push_back(points.GetAt(i).X);
    return xs;
}

TEST(ChartPointsArray, OrderedInsertion) {
    Points points;
    for (double x : {1.0, 2.0, 3.0})
        points.AddPoint(SChartXYPoint(x, 0, static_cast<unsigned>(x)));
    EXPECT_EQ(Xs(points), (std::vector<double>{1, 2, 3}));
    points.AddPoint(SChartXYPoint(0.5, 0));
    points.AddPoint(SChartXYPoint(2, 0, 99));
    EXPECT_EQ(Xs(points), (std::vector<double>{0.5, 1, 2, 2, 3}));
    // A point equal to stored ones goes after them.
    EXPECT_EQ(points.GetAt(3).Tag, 99u);
}

TEST(ChartPointsArray, CapacityGrowsByTheReserve) {
    Points points;
    EXPECT_EQ(points.GetCapacity(), 1000u);
    for (int i = 0; i < 1001; ++i)
        points.AddPoint(SChartXYPoint(i, i));
    EXPECT_EQ(points.GetCapacity(), 2000u);

    Points block;
    std::vector<SChartXYPoint> many(1500);
    block.AddPoints(many.data(), 1500);
    EXPECT_EQ(block.GetCapacity(), 1500u);
    block.Clear();
    EXPECT_EQ(block.GetCapacity(), 1000u);
    EXPECT_EQ(block.GetPointsCount(), 0u);
    double min = 0, max = 0;
    EXPECT_FALSE(block.GetXMinMax(min, max));
    EXPECT_EQ(block.GetOrdering(), Points::poXOrdering);
}

TEST(ChartPointsArray, SetPointsSortsAndMeasuresTheExtent) {
    Points points;
    const std::vector<SChartXYPoint> data{{5, -1}, {1, 7}, {3, 2}, {-2, 4}};
    points.SetPoints(data.data(), 4);
    EXPECT_EQ(Xs(points), (std::vector<double>{-2, 1, 3, 5}));
    double min = 0, max = 0;
    ASSERT_TRUE(points.GetXMinMax(min, max));
    EXPECT_EQ(min, -2);
    EXPECT_EQ(max, 5);
    ASSERT_TRUE(points.GetYMinMax(min, max));
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, 7);
    points.SetOrdering(Points::poYOrdering);
    EXPECT_EQ(Xs(points), (std::vector<double>{5, 3, -2, 1}));
}

TEST(ChartPointsArray, UnorderedPointsKeepArrivalOrderAndAreAllVisible) {
    Points points;
    points.SetOrdering(Points::poNoOrdering);
    for (double x : {3.0, 1.0, 2.0})
        points.AddPoint(SChartXYPoint(x, 0));
    EXPECT_EQ(Xs(points), (std::vector<double>{3, 1, 2}));
    unsigned first = 9, last = 9;
    ASSERT_TRUE(points.GetVisibleRange(100, 200, first, last));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 2u);
}

TEST(ChartPointsArray, VisibleRangeFindsTheFirstPointsBeyondMinAndMax) {
    Points points;
    for (int i = 0; i < 10; ++i)
        points.AddPoint(SChartXYPoint(i, 0));
    struct Case {
        double min, max;
        unsigned first, last;
    };
    for (const Case& c : std::vector<Case>{
             {2, 6, 3, 7}, {2.5, 6.5, 3, 7}, {2, 20, 3, 9}, {-5, -1, 0, 0}, {20, 30, 9, 9}, {3, 3, 4, 4}}) {
        unsigned first = 0, last = 0;
        ASSERT_TRUE(points.GetVisibleRange(c.min, c.max, first, last));
        EXPECT_EQ(first, c.first) << c.min << ".." << c.max;
        EXPECT_EQ(last, c.last) << c.min << ".." << c.max;
    }
    Points empty;
    unsigned first = 0, last = 0;
    EXPECT_FALSE(empty.GetVisibleRange(0, 1, first, last));
}

// A write past the end is lost: it reaches neither this array's later reads past the end nor another
// array's (a point shared between arrays would hand one series' value to the next).
TEST(ChartPointsArray, IndexesPastTheEndAreHarmless) {
    Points points;
    Points other;
    points.AddPoint(SChartXYPoint(1, 2));
    EXPECT_EQ(points.GetAt(5).X, 0);
    points.ElementAt(7).X = 42;
    points.ElementAt(7).Y = 43;
    EXPECT_EQ(Xs(points), (std::vector<double>{1}));
    EXPECT_EQ(points.ElementAt(8).X, 0);
    EXPECT_EQ(points.ElementAt(7).Y, 0);
    other.ElementAt(0).Y = 44;
    EXPECT_EQ(other.ElementAt(3).Y, 0);
    EXPECT_EQ(points.ElementAt(9).Y, 0);
    EXPECT_EQ(other.GetAt(1).Y, 0);
    EXPECT_EQ(other.GetPointsCount(), 0u);
}

TEST(ChartPointsArray, GanttPointsCoverTheirBar) {
    CChartPointsArray<SChartGanttPoint> bars;
    bars.AddPoint(SChartGanttPoint(2, 6, 1));
    bars.AddPoint(SChartGanttPoint(9, 7, 3));
    EXPECT_EQ(bars.GetAt(0).GetX(), 4);
    double min = 0, max = 0;
    ASSERT_TRUE(bars.GetXMinMax(min, max));
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 9);
}

TEST(ChartXYSerie, WordPointsAndPerPointAccess) {
    CChartLineSerie serie(nullptr);
    const unsigned short xs[] = {0, 65535};
    const unsigned short ys[] = {10, 20};
    serie.AddWordPoints(xs, ys, 2);
    EXPECT_EQ(serie.GetXPointValue(1), 65535.0);
    serie.SetYPointValue(0, 500);
    double min = 0, max = 0;
    ASSERT_TRUE(serie.GetSerieYMinMax(min, max));
    EXPECT_EQ(max, 500); // the extent follows a moved point
    serie.SetXPointValue(1, -1);
    EXPECT_EQ(serie.GetXPointValue(0), -1.0); // sorted again
    serie.SetPointTag(0, 7);
    EXPECT_EQ(serie.GetPointTag(0), 7u);
    serie.SetXPointValue(9, 3); // past the end: nothing happens
    EXPECT_EQ(serie.GetPointsCount(), 2u);
    serie.SetVisible(false);
    EXPECT_FALSE(serie.GetSerieYMinMax(min, max));
}

TEST(ChartBezier, StraightLineGivesThirds) {
    const std::vector<SChartXYPoint> knots{{0, 0}, {1, 2}, {2, 4}, {3, 6}};
    std::vector<SChartXYPoint> a, b;
    CChartXYSerie::BezierControlPoints(knots, a, b);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i].X, i + 1.0 / 3, 1e-12);
        EXPECT_NEAR(a[i].Y, 2 * (i + 1.0 / 3), 1e-12);
        EXPECT_NEAR(b[i].X, i + 2.0 / 3, 1e-12);
    }
}

TEST(ChartBezier, ThreeKnots) {
    const std::vector<SChartXYPoint> knots{{0, 0}, {1, 1}, {2, 0}};
    std::vector<SChartXYPoint> a, b;
    CChartXYSerie::BezierControlPoints(knots, a, b);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NEAR(a[0].Y, 1.0 / 3, 1e-12);
    EXPECT_NEAR(a[1].Y, 4.0 / 3, 1e-12);
    EXPECT_NEAR(b[0].Y, 2.0 / 3, 1e-12);
    EXPECT_NEAR(b[1].Y, 2.0 / 3, 1e-12);
}

TEST(ChartBezier, OneSegmentIsAStraightLineAndOneKnotNoCurve) {
    std::vector<SChartXYPoint> a, b;
    CChartXYSerie::BezierControlPoints({{0, 0}, {3, 6}}, a, b);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR(a[0].X, 1, 1e-12);
    EXPECT_NEAR(a[0].Y, 2, 1e-12);
    EXPECT_NEAR(b[0].X, 2, 1e-12);
    EXPECT_NEAR(b[0].Y, 4, 1e-12);
    CChartXYSerie::BezierControlPoints({{0, 0}}, a, b);
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
}

TEST(ChartLineSerie, IsNearLine) {
    struct Case {
        long px, py;
        bool near;
    };
    for (const Case& c : std::vector<Case>{
             {5, 3, true}, {5, 4, false}, {-1, 0, false}, {10, 0, true}, {0, -3, true}, {11, 0, false}})
        EXPECT_EQ(CChartLineSerie::IsNearLine(0, 0, 10, 0, c.px, c.py), c.near) << c.px << "," << c.py;
    EXPECT_FALSE(CChartLineSerie::IsNearLine(4, 4, 4, 4, 4, 4));
    // Within 3 pixels in x and in y separately: a square around the projection, not a circle.
    EXPECT_TRUE(CChartLineSerie::IsNearLine(0, 0, 10, 10, 8, 2));
}

} // namespace
