// The chart drawn into its image: layout, title, legend, series colours and the refresh counter.
#include "ChartFixture.h"

#include "chartctrl/CChartAxisLabel.h"
#include "chartctrl/CChartBarSerie.h"
#include "chartctrl/CChartCandlestickSerie.h"
#include "chartctrl/CChartCrossHairCursor.h"
#include "chartctrl/CChartCursorListener.h"
#include "chartctrl/CChartDragLineCursor.h"
#include "chartctrl/CChartGanttSerie.h"
#include "chartctrl/CChartGrid.h"
#include "chartctrl/CChartLegend.h"
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartLogarithmicAxis.h"
#include "chartctrl/CChartPointsSerie.h"
#include "chartctrl/CChartScrollBar.h"
#include "chartctrl/CChartSurfaceSerie.h"
#include "chartctrl/CChartTitle.h"
#include "chartctrl/ChartDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using ChartRender = ChartFixture;

TEST_F(ChartRender, LineSeriesIsDrawnInItsColourWithTitleLegendAndAxes) {
    chart.GetTitle()->AddString("Chart title");
    chart.GetLegend()->SetVisible(true);
    bottom->GetAxisLabel()->SetText("Load percentage(%)");
    left->GetAxisLabel()->SetText("Detection time(s)");
    CChartLineSerie* line = chart.CreateLineSerie();
    line->SetName("curve");
    line->SetWidth(3);
    const double xs[] = {10, 90};
    const double ys[] = {20, 80};
    line->AddPoints(xs, ys, 2);

    const QImage image = Image();
    ASSERT_EQ(image.size(), QSize(600, 400));
    EXPECT_EQ(line->GetColor(), ChartRGB(255, 0, 0));
    for (double x : {20.0, 50.0, 80.0})
        EXPECT_EQ(image.pixel(Pixel(x, x * 0.75 + 12.5)), Rgb(0x0000FF)) << x;
    EXPECT_NE(image.pixel(Pixel(50, 20)), Rgb(0x0000FF));

    // Title above, legend on the right, the axes' labels left and below: the plot is inside all of them.
    const ChartRect plot = chart.GetPlottingRect();
    const ChartRect legend = chart.GetLegend()->GetLegendRect();
    EXPECT_GT(plot.top, chart.GetTitle()->GetTitleRect().bottom - 1);
    EXPECT_FALSE(legend.IsRectEmpty());
    EXPECT_LE(plot.right, legend.left + 2);
    EXPECT_GT(plot.left, 30);
    EXPECT_LT(plot.bottom, 400 - 30);
    EXPECT_EQ(bottom->GetStartPixel(), plot.left);
    EXPECT_EQ(left->GetStartPixel(), plot.bottom);
    // The legend's symbol is a line in the series colour.
    bool symbolFound = false;
    for (int x = legend.left; x < legend.right && !symbolFound; ++x)
        for (int y = legend.top; y < legend.bottom && !symbolFound; ++y)
            symbolFound = image.pixel(x, y) == Rgb(0x0000FF);
    EXPECT_TRUE(symbolFound);
}

TEST_F(ChartRender, LegendListsTheVisibleNamedSeries) {
    CChartLegend* legend = chart.GetLegend();
    legend->SetVisible(true);
    CChartLineSerie* a = chart.CreateLineSerie();
    chart.CreateLineSerie(); // no name: no entry
    EXPECT_TRUE(legend->GetLegendRect().IsRectEmpty());
    const ChartRect full = chart.GetPlottingRect();
    a->SetName("first");
    const ChartRect one = legend->GetLegendRect();
    EXPECT_FALSE(one.IsRectEmpty());
    EXPECT_LT(chart.GetPlottingRect().right, full.right);
    CChartLineSerie* b = chart.CreateLineSerie();
    b->SetName("second");
    const ChartRect two = legend->GetLegendRect();
    EXPECT_GT(two.Height(), one.Height());
    b->SetVisible(false);
    EXPECT_EQ(legend->GetLegendRect().Height(), one.Height());
    legend->SetHorizontalMode(true);
    b->SetVisible(true);
    EXPECT_GT(legend->GetLegendRect().Width(), two.Width());
    // Docked at the bottom it takes room from below, centred on the chart.
    legend->DockLegend(CChartLegend::dsDockBottom);
    const ChartRect r = legend->GetLegendRect();
    EXPECT_NEAR((r.left + r.right) / 2, 300, 2);
    EXPECT_LT(chart.GetPlottingRect().bottom, r.top);
    legend->UndockLegend(20, 30);
    EXPECT_EQ(legend->GetLegendRect().left, 20);
    EXPECT_EQ(legend->GetLegendRect().top, 30);
}

TEST_F(ChartRender, TitleLinesTakeTheirMeasuredHeight) {
    CChartCtrl bare;
    bare.resize(300, 200);
    bare.RefreshCtrl();
    // Without axes the plot is the whole chart rectangle, title or not.
    EXPECT_EQ(bare.GetPlottingRect(), ChartRect(3, 3, 297, 197));
    bare.GetTitle()->AddString("one");
    EXPECT_EQ(bare.GetPlottingRect(), ChartRect(3, 3, 297, 197));
    EXPECT_GT(bare.GetTitle()->GetTitleRect().Height(), 10);

    const int noTitle = chart.GetPlottingRect().top;
    chart.GetTitle()->AddString("first line");
    const int oneLine = chart.GetPlottingRect().top;
    chart.GetTitle()->AddString("second line");
    const int twoLines = chart.GetPlottingRect().top;
    EXPECT_GT(oneLine, noTitle);
    EXPECT_GT(twoLines, oneLine);
    EXPECT_EQ(chart.GetTitle()->GetTitleRect().Height(), twoLines - noTitle);
    chart.GetTitle()->SetVisible(false);
    EXPECT_EQ(chart.GetPlottingRect().top, noTitle);
    EXPECT_EQ(chart.GetTitle()->GetString(5), "");
}

TEST_F(ChartRender, DefaultColoursFollowTheSeriesCount) {
    std::vector<CChartLineSerie*> series;
    for (int i = 0; i < 11; ++i)
        series.push_back(chart.CreateLineSerie());
    EXPECT_EQ(series[0]->GetColor(), 0x0000FFu);
    EXPECT_EQ(series[1]->GetColor(), 0x009600u);
    EXPECT_EQ(series[9]->GetColor(), 0x808040u);
    EXPECT_EQ(series[10]->GetColor(), 0x0000FFu);
    const unsigned removed = series[3]->GetId();
    chart.RemoveSerie(removed);
    EXPECT_EQ(chart.GetSerie(removed), nullptr);
    EXPECT_EQ(chart.CreateLineSerie()->GetColor(), 0x0000FFu); // ten series left: number 0 again
}

// A line series that counts how often the chart draws it: once per redraw of the chart's image.
class CountingSerie : public CChartLineSerie {
public:
    using CChartLineSerie::CChartLineSerie;
    void DrawAll(QPainter* dc) override {
        ++drawn;
        CChartLineSerie::DrawAll(dc);
    }
    int drawn = 0;
};

TEST_F(ChartRender, RefreshCounterGroupsChangesIntoOneRedraw) {
    const QPoint corner(2, 2); // background inside the edge
    auto* counter = new CountingSerie(&chart);
    ASSERT_TRUE(chart.AttachCustomSerie(counter, false, false));
    counter->drawn = 0;
    chart.EnableRefresh(false);
    chart.EnableRefresh(false);
    chart.SetBackColor(ChartRGB(0, 0, 200));
    chart.SetBackColor(ChartRGB(0, 0, 200));
    chart.EnableRefresh(true);
    EXPECT_EQ(counter->drawn, 0);
    EXPECT_NE(Image().pixel(corner), qRgb(0, 0, 200));
    // The last enabling call draws the changes made meanwhile, once.
    chart.EnableRefresh(true);
    EXPECT_EQ(counter->drawn, 1);
    EXPECT_EQ(Image().pixel(corner), qRgb(0, 0, 200));
    // Disabling and enabling with no change in between draws nothing.
    chart.EnableRefresh(false);
    chart.EnableRefresh(true);
    EXPECT_EQ(counter->drawn, 1);
    // More enabling than disabling calls leave drawing on: each change draws at once.
    chart.EnableRefresh(true);
    chart.EnableRefresh(false);
    chart.SetBackColor(ChartRGB(0, 200, 0));
    EXPECT_EQ(counter->drawn, 2);
    EXPECT_EQ(Image().pixel(corner), qRgb(0, 200, 0));
}

TEST_F(ChartRender, ResizeMakesAnImageOfTheNewSize) {
    chart.show();
    chart.resize(320, 240);
    EXPECT_EQ(Image().size(), QSize(320, 240));
    EXPECT_LT(chart.GetPlottingRect().right, 320);
}

TEST_F(ChartRender, ReplacingAnAxisMovesItsSeriesAndCursors) {
    struct Recorder : CChartCursorListener {
        void OnCursorMoved(CChartCursor*, double x, double y) override {
            xs.push_back(x);
            ys.push_back(y);
        }
        std::vector<double> xs, ys;
    };
    CChartLineSerie* line = chart.CreateLineSerie();
    line->AddPoint(1, 1);
    line->AddPoint(10, 1000);
    CChartCrossHairCursor* cross = chart.CreateCrossHairCursor();
    CChartDragLineCursor* drag = chart.CreateDragLineCursor(LeftAxis);
    ASSERT_TRUE(cross && drag);
    Recorder crossMoves, dragMoves;
    cross->RegisterListener(&crossMoves);
    drag->RegisterListener(&dragMoves);

    CChartLogarithmicAxis* log = chart.CreateLogarithmicAxis(LeftAxis);
    ASSERT_EQ(chart.GetLeftAxis(), log);
    EXPECT_EQ(line->GetVerticalAxis(), log);
    log->SetAutomatic(true);
    double min = 0, max = 0;
    log->GetMinMax(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 1000);

    // Both cursors read through the new axis: a pixel a third of the way up a 1..1000 log axis is 10.
    const int y10 = log->ValueToScreen(10);
    cross->OnMouseMove(QPoint(bottom->ValueToScreen(50), y10));
    ASSERT_EQ(crossMoves.ys.size(), 1u);
    EXPECT_NEAR(crossMoves.ys[0], 10, 0.2);
    EXPECT_NEAR(crossMoves.xs[0], 50, 0.5);
    drag->SetPosition(100);
    EXPECT_EQ(drag->GetPosition(), log->ValueToScreen(100));
    drag->OnMouseButtonDown(QPoint(10, drag->GetPosition()));
    drag->OnMouseMove(QPoint(10, y10));
    ASSERT_EQ(dragMoves.ys.size(), 1u);
    EXPECT_NEAR(dragMoves.ys[0], 10, 0.2);
}

TEST_F(ChartRender, SeriesNeedTheirAxes) {
    EXPECT_EQ(chart.CreateLineSerie(true, false), nullptr);
    EXPECT_EQ(chart.CreateBarSerie(false, true), nullptr);
    EXPECT_EQ(chart.CreateCrossHairCursor(true, true), nullptr);
    EXPECT_EQ(chart.CreateDragLineCursor(TopAxis), nullptr);
    EXPECT_EQ(chart.CreateStandardAxis(7), nullptr);
    EXPECT_EQ(chart.GetSeriesCount(), 0u);
    // A series belongs to the control it was made for; attaching one twice changes nothing.
    CChartCtrl other;
    CChartLineSerie foreign(&other);
    EXPECT_FALSE(chart.AttachCustomSerie(&foreign, false, false));
    CChartLineSerie* line = chart.CreateLineSerie();
    EXPECT_TRUE(chart.AttachCustomSerie(line, false, false));
    EXPECT_EQ(chart.GetSeriesCount(), 1u);
}

TEST_F(ChartRender, EveryKindOfSeriesDrawsInItsColour) {
    CChartPointsSerie* points = chart.CreatePointsSerie();
    points->SetColor(ChartRGB(0, 0, 255));
    points->SetPointSize(9, 9);
    points->SetPointType(CChartPointsSerie::ptRectangle);
    points->AddPoint(20, 80);
    EXPECT_EQ(Image().pixel(Pixel(20, 80)), qRgb(0, 0, 255));

    CChartBarSerie* bars = chart.CreateBarSerie();
    bars->ShowGradient(false);
    bars->SetColor(ChartRGB(0, 200, 0));
    bars->AddPoint(50, 60);
    const QPoint barTop = Pixel(50, 60);
    EXPECT_EQ(Image().pixel(barTop + QPoint(0, 5)), qRgb(0, 200, 0));
    EXPECT_EQ(Image().pixel(barTop + QPoint(-10, 5)), qRgb(0, 0, 0)); // 1 px border of a 20 px bar
    EXPECT_EQ(Image().pixel(barTop + QPoint(-9, 5)), qRgb(0, 200, 0));
    EXPECT_NE(Image().pixel(barTop + QPoint(0, -5)), qRgb(0, 200, 0));

    CChartSurfaceSerie* surface = chart.CreateSurfaceSerie();
    surface->SetFillStyle(0);
    surface->SetColor(ChartRGB(200, 0, 200));
    surface->AddPoint(70, 30);
    surface->AddPoint(90, 30);
    EXPECT_EQ(Image().pixel(Pixel(80, 15)), qRgb(200, 0, 200));
    EXPECT_NE(Image().pixel(Pixel(80, 40)), qRgb(200, 0, 200));

    CChartGanttSerie* gantt = chart.CreateGanttSerie();
    gantt->ShowGradient(false);
    gantt->SetColor(ChartRGB(200, 100, 0));
    gantt->AddPoint(10, 40, 50);
    EXPECT_EQ(Image().pixel(Pixel(25, 50)), qRgb(200, 100, 0));

    CChartCandlestickSerie* candles = chart.CreateCandlestickSerie();
    candles->SetColor(ChartRGB(0, 100, 200));
    candles->AddPoint(90, 60, 95, 90, 70); // falling: body in the series colour
    candles->AddPoint(80, 60, 95, 70, 90); // rising: white body; sorted in before the first one
    EXPECT_EQ(Image().pixel(Pixel(90, 80)), qRgb(0, 100, 200));
    EXPECT_EQ(Image().pixel(Pixel(80, 80)), qRgb(255, 255, 255));
}

TEST_F(ChartRender, SmoothLinePassesThroughItsPoints) {
    CChartLineSerie* line = chart.CreateLineSerie();
    line->SetSmooth(true);
    line->SetWidth(3);
    const double xs[] = {10, 30, 50, 70, 90};
    const double ys[] = {10, 70, 20, 80, 30};
    line->AddPoints(xs, ys, 5);
    bottom->SetZoomMinMax(20, 60); // only part visible: the curve is still through every point
    chart.RefreshCtrl();
    for (int i = 1; i < 4; ++i) {
        const QPoint p = Pixel(xs[i], ys[i]);
        if (chart.GetPlottingRect().PtInRect(p)) {
            EXPECT_EQ(Image().pixel(p), Rgb(0x0000FF)) << i;
        }
    }
}

TEST_F(ChartRender, AxisWithAnEmptyRangeDrawsOneLabelInTheMiddle) {
    bottom->SetMinMax(5, 5);
    chart.RefreshCtrl();
    EXPECT_TRUE(bottom->GetGrid()->GetTicks().empty());
    EXPECT_EQ(bottom->ValueToScreen(5), (chart.GetPlottingRect().left + chart.GetPlottingRect().right) / 2);
}

TEST_F(ChartRender, TicksOutsideTheAxisStillReachTheGrid) {
    CChartLogarithmicAxis* log = chart.CreateLogarithmicAxis(LeftAxis);
    log->SetMinMax(250, 100000);
    chart.RefreshCtrl();
    // 100 (below the axis), 1000, 10000, 100000.
    EXPECT_EQ(log->GetGrid()->GetTicks().size(), 4u);
}

// The demo picture, kept beside the test executable for a look: the overload chart of the motor wizard, with
// a legend and a smooth curve.
TEST_F(ChartRender, SeriesOfTheLargestValuesDrawAndScroll) {
    // Every kind of series with values at +-1.7e308 on automatic axes with scroll bars: the chart is laid
    // out, drawn, scrolled and zoomed without a value leaving the doubles on its way to a pixel.
    bottom->SetAutomatic(true);
    left->SetAutomatic(true);
    bottom->EnableScrollBar(true);
    left->EnableScrollBar(true);
    const double xs[] = {-1.7e308, 0, 1.7e308};
    const double ys[] = {1.7e308, -1.7e308, 1.7e308};
    CChartLineSerie* line = chart.CreateLineSerie();
    line->AddPoints(xs, ys, 3);
    CChartLineSerie* smooth = chart.CreateLineSerie();
    smooth->SetSmooth(true);
    smooth->AddPoints(xs, ys, 3);
    chart.CreatePointsSerie()->AddPoints(xs, ys, 3);
    chart.CreateSurfaceSerie()->AddPoints(xs, ys, 3);
    chart.CreateBarSerie()->AddPoints(xs, ys, 3);
    chart.CreateCandlestickSerie()->AddPoint(0, -1.7e308, 1.7e308, -1e308, 1e308);
    chart.CreateGanttSerie()->AddPoint(-1.7e308, 1.7e308, 0);
    chart.show();
    double min = 0, max = 0;
    Range(bottom, min, max);
    EXPECT_EQ(min, -1.7e308);
    EXPECT_EQ(max, 1.7e308);
    EXPECT_NEAR(bottom->ValueToScreen(0),
                (bottom->ValueToScreen(-1.7e308) + bottom->ValueToScreen(1.7e308)) / 2.0, 1);
    int steps = 0, position = -1;
    bottom->GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(position, 0);
    // A zoom to the middle, a scroll to the right and a pan keep finite ranges.
    Drag(chart, Qt::LeftButton, PlotCentre() - QPoint(50, 50), PlotCentre() + QPoint(50, 50));
    Range(bottom, min, max);
    EXPECT_TRUE(std::isfinite(min) && std::isfinite(max) && min <= max);
    Range(left, min, max);
    EXPECT_TRUE(std::isfinite(min) && std::isfinite(max) && min <= max);
    chart.OnHScroll(CChartScrollBar::LineDown, 0, bottom->GetScrollBar());
    Drag(chart, Qt::RightButton, PlotCentre(), PlotCentre() + QPoint(40, 0));
    Range(bottom, min, max);
    EXPECT_TRUE(std::isfinite(min) && std::isfinite(max));
    chart.UndoPanZoom();
    Range(bottom, min, max);
    EXPECT_EQ(min, -1.7e308);
    EXPECT_EQ(max, 1.7e308);
    EXPECT_FALSE(Image().isNull());
}

TEST(ChartText, LinesHoldTheirFallbackGlyphsWhole) {
    // Chinese glyphs come from a fallback font that can rise above the chart font's ascent: the measured
    // line is tall enough for them and the text is drawn inside it.
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    dc.setFont(ChartPointFont("Microsoft Sans Serif", 100, 96));
    for (const char* text : {"Load percentage(%)", "检测时间(s)"}) {
        const QFontMetrics fm(dc.font());
        const QRect glyphs = fm.boundingRect(QString::fromUtf8(text));
        const QSize extent = ChartTextExtent(&dc, text);
        EXPECT_GE(extent.height(), glyphs.height()) << text;
        EXPECT_GE(extent.height(), fm.height()) << text;
    }
    // Drawn from (0, 0): no glyph pixel is cut by the top edge, so the first row stays white.
    image.fill(Qt::white);
    ChartTextOut(&dc, 0, 0, "检测时间", 0);
    dc.end();
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(image.pixel(x, 0), qRgb(255, 255, 255)) << x;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 20);
}

TEST(ChartDemo, OverloadChartPicture) {
    CChartCtrl chart;
    chart.resize(640, 420);
    chart.EnableRefresh(false);
    chart.GetTitle()->AddString("Overload protection curve");
    chart.GetTitle()->SetFont(140, "SimHei");
    CChartStandardAxis* load = chart.CreateStandardAxis(BottomAxis);
    load->SetTickIncrement(false, 50.0);
    load->SetMinMax(0, 400);
    CChartLogarithmicAxis* time = chart.CreateLogarithmicAxis(LeftAxis);
    time->SetMinMax(1, 10000);
    load->GetAxisLabel()->SetText("Load percentage(%)");
    load->GetAxisLabel()->SetFont(100, "SimHei");
    time->GetAxisLabel()->SetText("Detection time(s)");
    time->GetAxisLabel()->SetFont(100, "SimHei");
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 9; ++column) {
            CChartLineSerie* grid = chart.CreateLineSerie();
            grid->SetColor(column == 8 ? ChartRGB(0, 0, 0) : ChartRGB(204, 204, 204));
            const double v = (column + 2) * std::pow(10.0, row);
            const unsigned short xs[] = {1, 399};
            const unsigned short ys[] = {static_cast<unsigned short>(v), static_cast<unsigned short>(v)};
            grid->AddWordPoints(xs, ys, 2);
        }
    }
    auto curve = [&](const char* name, double rated, COLORREF colour) {
        CChartLineSerie* serie = chart.CreateLineSerie();
        std::vector<double> xs, ys;
        for (double load = 110; load <= 400; load += 5) {
            xs.push_back(load);
            ys.push_back(rated / ((load / 100) * (load / 100) - 1));
        }
        serie->AddPoints(xs.data(), ys.data(), static_cast<unsigned>(xs.size()));
        serie->EnableShadow(true);
        serie->SetWidth(2);
        serie->SetColor(colour);
        serie->SetName(name);
        return serie;
    };
    curve("Motor", 400, ChartRGB(255, 0, 0));
    curve("Drive", 150, ChartRGB(0, 160, 0))->SetSmooth(true);
    chart.GetLegend()->SetVisible(true);
    chart.EnableRefresh(true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("chartctrl_demo.png");
    ASSERT_TRUE(chart.SaveAsImage(file.toStdString(), ChartRect(), 32));
    const QImage saved(file);
    ASSERT_EQ(saved.size(), QSize(640, 420));
    // The file holds the chart as drawn: the red motor curve, the green drive curve, the grey grid lines
    // and the black line of the last grid column, with the motor curve falling from the left to the right.
    int red = 0, green = 0, grey = 0, black = 0;
    int redLeftTop = saved.height(), redRightTop = saved.height();
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const QRgb c = saved.pixel(x, y);
            if (c == qRgb(255, 0, 0)) {
                ++red;
                int& top = x < saved.width() / 2 ? redLeftTop : redRightTop;
                top = std::min(top, y);
            }
            green += c == qRgb(0, 160, 0);
            grey += c == qRgb(204, 204, 204);
            black += c == qRgb(0, 0, 0);
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 200);
    EXPECT_GT(grey, 1000);
    EXPECT_GT(black, 200);
    EXPECT_LT(redLeftTop, redRightTop);
    // The picture in the file is the chart's own image.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              chart.GetMemoryDC()->convertToFormat(QImage::Format_RGB32));
}

} // namespace
