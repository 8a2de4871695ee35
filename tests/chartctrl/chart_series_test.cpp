// Series on a control: automatic ranges, visible points, incremental drawing, hit tests, bar grouping,
// candles, Gantt bars and point labels.
#include "ChartFixture.h"

#include "chartctrl/CChartBarSerie.h"
#include "chartctrl/CChartCandlestickSerie.h"
#include "chartctrl/CChartGanttSerie.h"
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartPointsSerie.h"
#include "chartctrl/CChartSurfaceSerie.h"

#include <QPainter>

#include <vector>

namespace {

class ChartSeries : public ChartFixture {
protected:
    CChartLineSerie* Line(double from, double to) {
        CChartLineSerie* s = chart.CreateLineSerie();
        s->AddPoint(from, from);
        s->AddPoint(to, to);
        return s;
    }
    void Range(CChartAxis* axis, double& min, double& max) { axis->GetMinMax(min, max); }
};

TEST_F(ChartSeries, AutomaticRangeCoversTheSeriesThatReportOne) {
    CChartLineSerie* first = Line(6, 8);
    CChartLineSerie* second = Line(5, 10);
    bottom->SetAutomatic(true);
    double min = 0, max = 0;
    Range(bottom, min, max);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 10);
    // A hidden or empty series adds nothing, not even 0.
    first->SetVisible(false);
    bottom->RefreshAutoAxis();
    Range(bottom, min, max);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 10);
    // A zoomed automatic axis shows the full range again at the next fit.
    bottom->SetZoomMinMax(6, 7);
    bottom->RefreshAutoAxis();
    Range(bottom, min, max);
    EXPECT_EQ(min, 5);
    chart.RemoveSerie(second->GetId());
    chart.RemoveSerie(first->GetId());
    Range(bottom, min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
}

TEST_F(ChartSeries, AutomaticAxisFollowsNewPoints) {
    left->SetAutomatic(true);
    CChartLineSerie* line = chart.CreateLineSerie();
    line->AddPoint(1, 3);
    line->AddPoint(2, 40);
    double min = 0, max = 0;
    Range(left, min, max);
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 40);
    line->ClearSerie();
    EXPECT_EQ(line->GetPointsCount(), 0u);
    EXPECT_FALSE(line->GetSerieYMinMax(min, max));
    EXPECT_EQ(line->GetSeriesOrdering(), 1);
}

TEST_F(ChartSeries, ScreenAutomaticRangeTakesEveryShownPointInItsEnds) {
    CChartLineSerie* line = chart.CreateLineSerie();
    for (int i = 0; i < 10; ++i)
        line->AddPoint(i, i * i); // y = x * x, so the Y range names the points taken in
    left->SetAutomaticMode(2);
    struct Case {
        double xMin, xMax;
        bool found;
        double yMin, yMax;
    };
    for (const Case& c : std::vector<Case>{
             {2, 6, true, 4, 36},     // points on both ends of the range count
             {2.5, 6.5, true, 9, 36}, // between points: the ones inside
             {2, 20, true, 4, 81},    // the last point, visible, counts
             {-5, 0, true, 0, 0},     // only the first point, on the maximum
             {9, 30, true, 81, 81},   // only the last point, on the minimum
             {3, 3, true, 9, 9},      // an empty range on a point
             {3.2, 3.8, false, 0, 0}, // an empty range between points
             {20, 30, false, 0, 0},   // beyond every point
             {-9, -1, false, 0, 0}}) {
        bottom->SetMinMax(c.xMin, c.xMax);
        double min = -1, max = -1;
        ASSERT_EQ(line->GetVisibleYMinMax(min, max), c.found) << c.xMin << ".." << c.xMax;
        if (!c.found)
            continue;
        EXPECT_EQ(min, c.yMin) << c.xMin << ".." << c.xMax;
        EXPECT_EQ(max, c.yMax) << c.xMin << ".." << c.xMax;
        chart.RefreshScreenAutoAxes();
        Range(left, min, max);
        EXPECT_EQ(min, c.yMin) << c.xMin << ".." << c.xMax;
        EXPECT_EQ(max, c.yMax) << c.xMin << ".." << c.xMax;
    }
    // Only the other coordinate's range is reported.
    double min = 0, max = 0;
    EXPECT_FALSE(line->GetVisibleXMinMax(min, max));
    // The drawing range still reaches one point beyond each end.
    bottom->SetMinMax(2, 6);
    unsigned first = 0, last = 0;
    ASSERT_TRUE(line->GetVisiblePoints(first, last));
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(last, 7u);
}

TEST_F(ChartSeries, ScreenAutomaticRangeOfYOrderedSeries) {
    // A Gantt series is ordered by Y; its X extent follows the vertical axis, bars on its ends included.
    CChartGanttSerie* gantt = chart.CreateGanttSerie();
    gantt->AddPoint(10, 20, 1);
    gantt->AddPoint(5, 15, 2);
    gantt->AddPoint(30, 40, 3);
    struct Case {
        double yMin, yMax, xMin, xMax;
    };
    for (const Case& c : std::vector<Case>{{1, 2, 5, 20}, {2, 3, 5, 40}, {1, 3, 5, 40}, {3, 3, 30, 40}}) {
        left->SetMinMax(c.yMin, c.yMax);
        double min = 0, max = 0;
        ASSERT_TRUE(gantt->GetVisibleXMinMax(min, max)) << c.yMin << ".." << c.yMax;
        EXPECT_EQ(min, c.xMin) << c.yMin << ".." << c.yMax;
        EXPECT_EQ(max, c.xMax) << c.yMin << ".." << c.yMax;
    }
}

TEST_F(ChartSeries, NewPointsAreDrawnIntoTheImageWithoutARedraw) {
    CChartLineSerie* line = chart.CreateLineSerie();
    line->SetWidth(3);
    line->AddPoint(10, 10);
    const QPoint marker(2, 2);
    chart.GetMemoryDC()->setPixel(marker, qRgb(1, 2, 3)); // survives until the next full drawing
    line->AddPoint(50, 50);
    EXPECT_EQ(Image().pixel(Pixel(30, 30)), Rgb(0x0000FF));
    EXPECT_EQ(Image().pixel(marker), qRgb(1, 2, 3));
    // A point sorted in among the drawn ones needs the whole drawing.
    line->AddPoint(20, 90);
    EXPECT_NE(Image().pixel(marker), qRgb(1, 2, 3));
    EXPECT_NE(Image().pixel(Pixel(30, 30)), Rgb(0x0000FF));
    EXPECT_EQ(Image().pixel(Pixel(15, 50)), Rgb(0x0000FF));
    // A shadowed line is drawn whole, its shadow first; the rest of the chart stays.
    line->EnableShadow(true);
    chart.GetMemoryDC()->setPixel(marker, qRgb(1, 2, 3));
    const double xs[] = {70, 90};
    const double ys[] = {50, 50};
    line->AddPoints(xs, ys, 2);
    EXPECT_EQ(Image().pixel(Pixel(80, 50)), Rgb(0x0000FF));
    EXPECT_EQ(Image().pixel(Pixel(80, 50) + QPoint(0, 2)), Rgb(0x969696));
    EXPECT_EQ(Image().pixel(marker), qRgb(1, 2, 3));
}

TEST_F(ChartSeries, LineShadowAndDuplicatePixels) {
    CChartLineSerie* line = chart.CreateLineSerie();
    line->SetColor(ChartRGB(255, 0, 0));
    line->AddPoint(10, 50);
    line->AddPoint(10, 50);
    line->AddPoint(40, 50);
    std::vector<QPoint> pixels;
    line->BuildPolyline(0, 2, pixels);
    EXPECT_EQ(pixels, (std::vector<QPoint>{Pixel(10, 50), Pixel(40, 50)}));
    line->EnableShadow(true);
    EXPECT_EQ(Image().pixel(Pixel(25, 50) + QPoint(2, 2)), Rgb(0x969696));
    EXPECT_EQ(Image().pixel(Pixel(25, 50)), qRgb(255, 0, 0));
}

TEST_F(ChartSeries, DenseLineKeepsTheExtremesOfEachColumn) {
    CChartLineSerie* line = chart.CreateLineSerie();
    std::vector<double> xs, ys;
    for (int i = 0; i < 1000; ++i) {
        xs.push_back(50 + i * 1e-4); // one pixel column
        ys.push_back(i == 300 ? 95 : i == 600 ? 5 : 50);
    }
    xs.push_back(60);
    ys.push_back(50);
    line->AddPoints(xs.data(), ys.data(), static_cast<unsigned>(xs.size()));
    std::vector<QPoint> pixels;
    line->BuildPolyline(0, line->GetPointsCount() - 1, pixels);
    EXPECT_EQ(pixels, (std::vector<QPoint>{Pixel(50, 50), Pixel(50, 95), Pixel(50, 5), Pixel(50, 50),
                                           Pixel(60, 50)}));
    chart.RefreshCtrl();
    for (double y : {10.0, 50.0, 90.0})
        EXPECT_EQ(Image().pixel(Pixel(50, y)), Rgb(0x0000FF)) << y;
}

TEST_F(ChartSeries, LineHitTest) {
    CChartLineSerie* line = chart.CreateLineSerie();
    line->AddPoint(10, 10);
    line->AddPoint(90, 90);
    int index = 0;
    EXPECT_TRUE(line->IsPointOnSerie(Pixel(50, 50), index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(line->IsPointOnSerie(Pixel(10, 10) + QPoint(1, -1), index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(line->IsPointOnSerie(Pixel(50, 50) + QPoint(0, 10), index));
    // A short segment: both ends within 5 px, the second wins.
    CChartLineSerie* tiny = chart.CreateLineSerie();
    tiny->AddPoint(50, 50);
    tiny->AddPoint(50.5, 50.5);
    EXPECT_TRUE(tiny->IsPointOnSerie(Pixel(50, 50), index));
    EXPECT_EQ(index, 1);
    tiny->SetVisible(false);
    EXPECT_FALSE(tiny->IsPointOnSerie(Pixel(50, 50), index));
}

TEST_F(ChartSeries, PointSymbolsAndHits) {
    CChartPointsSerie* points = chart.CreatePointsSerie();
    EXPECT_EQ(points->SymbolRect(QPoint(100, 50)), ChartRect(98, 48, 102, 52));
    points->AddPoint(20, 20);
    points->AddPoint(80, 80);
    int index = -1;
    EXPECT_TRUE(points->IsPointOnSerie(Pixel(80, 80) + QPoint(5, -5), index));
    EXPECT_EQ(index, 1); // the last point can be hit too
    EXPECT_FALSE(points->IsPointOnSerie(Pixel(80, 80) + QPoint(6, 0), index));
}

TEST_F(ChartSeries, SurfaceKeepsItsOrderingAndIsHitInsideItsArea) {
    CChartSurfaceSerie* surface = chart.CreateSurfaceSerie();
    surface->SetSeriesOrdering(0);
    EXPECT_EQ(surface->GetSeriesOrdering(), 1);
    surface->AddPoint(50, 50); // one point: a degenerate area
    chart.RefreshCtrl();
    surface->AddPoint(90, 50);
    int index = 0;
    EXPECT_TRUE(surface->IsPointOnSerie(Pixel(70, 20), index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(surface->IsPointOnSerie(Pixel(70, 70), index));
    surface->SetHorizontal(false);
    EXPECT_EQ(surface->GetSeriesOrdering(), 2);
}

TEST_F(ChartSeries, BarOffsetsLayAGroupSideBySideAroundThePoint) {
    // Each bar series of a case: width, group, stacked; then the offset each one expects.
    struct Bar {
        int width, group;
        bool stacked;
        int offset;
    };
    struct Case {
        const char* name;
        std::vector<Bar> bars;
    };
    for (const Case& c : std::vector<Case>{
             {"alone, centred", {{20, 0, false, -10}}},
             {"two side by side", {{20, 0, false, -20}, {20, 0, false, 0}}},
             {"stacked column first", {{20, 0, true, -20}, {20, 0, false, 0}}},
             {"stacked after a plain one", {{20, 0, false, 0}, {20, 0, true, -20}}},
             {"other groups apart", {{20, 0, false, -10}, {20, 1, false, -25}, {30, 1, false, -5}}},
             {"mixed widths", {{10, 0, false, -20}, {30, 0, false, -10}}},
             {"widest stacked sets the column", {{10, 0, true, -25}, {30, 0, true, -25}, {20, 0, false, 5}}},
             {"odd total rounds toward zero", {{15, 0, false, -7}}}}) {
        CChartCtrl own;
        own.resize(300, 200);
        own.CreateStandardAxis(BottomAxis);
        own.CreateStandardAxis(LeftAxis);
        std::vector<CChartBarSerie*> series;
        for (const Bar& b : c.bars) {
            CChartBarSerie* s = own.CreateBarSerie();
            s->SetBarWidth(b.width);
            s->SetGroupId(b.group);
            s->SetStacked(b.stacked);
            series.push_back(s);
        }
        for (size_t i = 0; i < c.bars.size(); ++i)
            EXPECT_EQ(series[i]->ComputeBarOffset(), c.bars[i].offset) << c.name << ", series " << i;
    }
}

TEST_F(ChartSeries, BarSeriesOfOtherChartsDoNotShiftEachOther) {
    CChartBarSerie* a = chart.CreateBarSerie();
    a->AddPoint(50, 50);
    const ChartRect alone = a->GetBarRectangle(0, a->ComputeBarOffset());
    {
        CChartCtrl other;
        other.resize(300, 200);
        other.CreateStandardAxis(BottomAxis);
        other.CreateStandardAxis(LeftAxis);
        CChartBarSerie* b = other.CreateBarSerie();
        EXPECT_EQ(b->ComputeBarOffset(), -10);
        EXPECT_EQ(a->ComputeBarOffset(), -10);
        EXPECT_EQ(a->GetBarRectangle(0, a->ComputeBarOffset()), alone);
    }
    // A series removed from the chart leaves the grouping of the others.
    CChartBarSerie* b = chart.CreateBarSerie();
    EXPECT_EQ(a->ComputeBarOffset(), -20);
    EXPECT_EQ(b->ComputeBarOffset(), 0);
    chart.RemoveSerie(a->GetId());
    EXPECT_EQ(b->ComputeBarOffset(), -10);
    // The drawing uses the same offset: the bar of point 50 spans x - 10 to x + 10.
    b->ShowGradient(false);
    b->SetColor(ChartRGB(200, 0, 100));
    b->AddPoint(50, 50);
    const int x = bottom->ValueToScreen(50);
    const int y = left->ValueToScreen(25);
    EXPECT_EQ(Image().pixel(x - 8, y), qRgb(200, 0, 100));
    EXPECT_EQ(Image().pixel(x + 8, y), qRgb(200, 0, 100));
    EXPECT_NE(Image().pixel(x - 12, y), qRgb(200, 0, 100));
    EXPECT_NE(Image().pixel(x + 12, y), qRgb(200, 0, 100));
}

TEST_F(ChartSeries, StackedBarsPileUp) {
    std::vector<CChartBarSerie*> bars;
    for (double y : {10.0, 20.0, 30.0}) {
        CChartBarSerie* bar = chart.CreateBarSerie();
        bar->SetStacked(true);
        bar->AddPoint(50, y);
        bars.push_back(bar);
    }
    bars[1]->AddPoint(60, 5); // a point the others lack adds nothing to them
    const int offset = bars[0]->ComputeBarOffset();
    EXPECT_EQ(offset, -10);
    const ChartRect base = bars[0]->GetBarRectangle(0, offset);
    EXPECT_EQ(base.bottom, chart.GetPlottingRect().bottom + 1);
    EXPECT_EQ(base.top, left->ValueToScreen(10));
    EXPECT_EQ(bars[1]->GetBarRectangle(0, offset),
              ChartRect(base.left, left->ValueToScreen(30), base.right, left->ValueToScreen(10)));
    EXPECT_EQ(bars[2]->GetBarRectangle(0, offset).top, left->ValueToScreen(60));
    int index = -1;
    EXPECT_TRUE(bars[2]->IsPointOnSerie(Pixel(50, 45), index));
    EXPECT_EQ(index, 0);
}

TEST_F(ChartSeries, CandlesAndTheirHits) {
    CChartCandlestickSerie* candles = chart.CreateCandlestickSerie();
    candles->AddPoint(50, 20, 80, 40, 60);
    const int x = bottom->ValueToScreen(50);
    const ChartRect body = candles->CandleBody(0);
    EXPECT_EQ(body.left, x - 3);
    EXPECT_EQ(body.right, x + 4);
    int index = -1;
    EXPECT_TRUE(candles->IsPointOnSerie(QPoint(x + 3, left->ValueToScreen(75)), index)); // on the wick
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(candles->IsPointOnSerie(QPoint(x + 4, left->ValueToScreen(50)), index));
    EXPECT_FALSE(candles->IsPointOnSerie(QPoint(x, left->ValueToScreen(85)), index));
}

TEST_F(ChartSeries, GanttBarsAreOrderedByY) {
    CChartGanttSerie* gantt = chart.CreateGanttSerie();
    EXPECT_EQ(gantt->GetSeriesOrdering(), 2);
    gantt->AddPoint(2, 6, 30);
    gantt->AddPoint(40, 60, 10);
    EXPECT_EQ(gantt->GetPoint(0).YValue, 10);
    EXPECT_EQ(gantt->GetPoint(1).GetX(), 4);
    const ChartRect bar = gantt->GetBarRectangle(1);
    EXPECT_EQ(bar.Height(), 20);
    int index = -1;
    EXPECT_TRUE(gantt->IsPointOnSerie(Pixel(4, 30), index));
    EXPECT_EQ(index, 1);
}

struct CountingLabel : CChartLabel<SChartXYPoint> {
    CountingLabel(std::vector<unsigned>& drawn, int& alive) : m_drawn(drawn), m_alive(alive) { ++m_alive; }
    ~CountingLabel() override { --m_alive; }
    void Draw(QPainter* dc, unsigned index) override {
        if (dc && dc->isActive())
            m_drawn.push_back(index);
    }
    std::vector<unsigned>& m_drawn;
    int& m_alive;
};

TEST_F(ChartSeries, LabelsAreDrawnAfterTheSeriesAndDeletedWithThem) {
    std::vector<unsigned> drawn;
    int alive = 0;
    CChartLineSerie* line = chart.CreateLineSerie();
    line->AddPoint(10, 10);
    line->AddPoint(20, 20);
    line->AttachLabel(1, new CountingLabel(drawn, alive));
    line->AttachLabel(0, new CountingLabel(drawn, alive));
    chart.RefreshCtrl();
    EXPECT_EQ(drawn, (std::vector<unsigned>{0, 1}));
    line->ClearSerie();
    EXPECT_EQ(alive, 0);
    line->AttachLabel(0, new CountingLabel(drawn, alive));
    chart.RemoveAllSeries();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(chart.GetSeriesCount(), 0u);
}

} // namespace
