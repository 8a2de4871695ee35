// Zoom, pan, cursors, scroll bars and the dispatch of mouse events.
#include "ChartFixture.h"

#include "chartctrl/CChartCrossHairCursor.h"
#include "chartctrl/CChartCursorListener.h"
#include "chartctrl/CChartDragLineCursor.h"
#include "chartctrl/CChartLegend.h"
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartLogarithmicAxis.h"
#include "chartctrl/CChartMouseHandler.h"
#include "chartctrl/CChartScrollBar.h"
#include "chartctrl/CChartSerieMouseHandler.h"
#include "chartctrl/CChartTitle.h"

#include <string>
#include <vector>

namespace {

class ChartMouse : public ChartFixture {
protected:
    void ExpectRange(CChartAxis* axis, double min, double max) {
        double a = 0, b = 0;
        axis->GetMinMax(a, b);
        EXPECT_DOUBLE_EQ(a, min);
        EXPECT_DOUBLE_EQ(b, max);
    }
};

TEST_F(ChartMouse, RubberBandZoomsEveryAxisToTheRectangle) {
    const QPoint a = PlotCentre() + QPoint(-100, -60);
    const QPoint b = PlotCentre() + QPoint(80, 50);
    const double x1 = bottom->ScreenToValue(a.x()), x2 = bottom->ScreenToValue(b.x());
    const double y1 = left->ScreenToValue(a.y()), y2 = left->ScreenToValue(b.y());
    Drag(chart, Qt::LeftButton, a, b);
    ExpectRange(bottom, x1, x2);
    ExpectRange(left, y2, y1); // the lower edge is the minimum of a vertical axis
    EXPECT_FALSE(chart.IsZooming());

    // Dragged to the left or upward: every zoom and pan is undone.
    Drag(chart, Qt::LeftButton, PlotCentre() + QPoint(20, -50), PlotCentre() + QPoint(-20, 50));
    ExpectRange(bottom, 0, 100);
    ExpectRange(left, 0, 100);
    Drag(chart, Qt::LeftButton, a, b);
    Drag(chart, Qt::LeftButton, PlotCentre() + QPoint(-50, 50), PlotCentre() + QPoint(50, -50));
    ExpectRange(bottom, 0, 100);
}

TEST_F(ChartMouse, ClicksAndOneDimensionalDragsChangeNothing) {
    const QPoint c = PlotCentre();
    SendMouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, c, Qt::LeftButton);
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, c);
    Drag(chart, Qt::LeftButton, c, c + QPoint(60, 0));
    Drag(chart, Qt::LeftButton, c, c + QPoint(0, 60));
    ExpectRange(bottom, 0, 100);
    ExpectRange(left, 0, 100);
}

TEST_F(ChartMouse, ZoomFromOutsideThePlotAndOnInvertedAxes) {
    bottom->SetInverted(true);
    const QPoint a(5, 5);
    const QPoint b = PlotCentre();
    const double x1 = bottom->ScreenToValue(a.x()), x2 = bottom->ScreenToValue(b.x());
    const double y1 = left->ScreenToValue(a.y()), y2 = left->ScreenToValue(b.y());
    Drag(chart, Qt::LeftButton, a, b);
    ExpectRange(bottom, x2, x1);
    ExpectRange(left, y2, y1);
    EXPECT_GT(x1, 100); // beyond the range: the rectangle's pixels decide, not the plot
}

TEST_F(ChartMouse, TheRubberBandIsDrawnOverTheChartImageOnly) {
    const QPoint a = PlotCentre() + QPoint(-100, -60);
    const QPoint b = PlotCentre() + QPoint(80, 50);
    chart.SetZoomRectColor(ChartRGB(255, 0, 255));
    SendMouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, a, Qt::LeftButton);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, b, Qt::LeftButton);
    const QPoint onBand(a.x() + 10, a.y());
    EXPECT_EQ(chart.grab().toImage().pixel(onBand), qRgb(255, 0, 255));
    EXPECT_NE(Image().pixel(onBand), qRgb(255, 0, 255));
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, b);
    EXPECT_NE(chart.grab().toImage().pixel(onBand), qRgb(255, 0, 255));
}

TEST_F(ChartMouse, RightDragPansAndUndoRestores) {
    const QPoint c = PlotCentre();
    const double d = bottom->ScreenToValue(c.x()) - bottom->ScreenToValue(c.x() + 40);
    const double e = left->ScreenToValue(c.y()) - left->ScreenToValue(c.y() + 30);
    // One step: each step lays the chart out again, and new tick labels may move the plot's edges.
    SendMouse(chart, QEvent::MouseButtonPress, Qt::RightButton, c, Qt::RightButton);
    EXPECT_TRUE(chart.IsPanning());
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, c + QPoint(40, 30), Qt::RightButton);
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::RightButton, c + QPoint(40, 30));
    EXPECT_FALSE(chart.IsPanning());
    ExpectRange(bottom, d, 100 + d);
    ExpectRange(left, e, 100 + e);
    chart.UndoPanZoom();
    ExpectRange(bottom, 0, 100);

    chart.SetPanEnabled(false);
    Drag(chart, Qt::RightButton, c, c + QPoint(40, 30));
    ExpectRange(bottom, 0, 100);
}

TEST_F(ChartMouse, WithoutAxesZoomAndPanMoveNothing) {
    CChartCtrl bare;
    bare.resize(300, 200);
    Drag(bare, Qt::LeftButton, QPoint(50, 50), QPoint(150, 150));
    Drag(bare, Qt::RightButton, QPoint(50, 50), QPoint(150, 150));
    Drag(bare, Qt::LeftButton, QPoint(150, 150), QPoint(50, 50));
    EXPECT_EQ(bare.GetPlottingRect(), ChartRect(3, 3, 297, 197));
}

struct Moves : CChartCursorListener {
    void OnCursorMoved(CChartCursor*, double x, double y) override { values.push_back({x, y}); }
    std::vector<std::pair<double, double>> values;
};

TEST_F(ChartMouse, CrossHairFollowsTheMouseInsideThePlot) {
    bottom->SetMinMax(0, 400);
    CChartLogarithmicAxis* log = chart.CreateLogarithmicAxis(LeftAxis);
    log->SetMinMax(1, 10000);
    CChartCrossHairCursor* cursor = chart.CreateCrossHairCursor();
    cursor->SetColor(ChartRGB(0, 0, 255));
    Moves moves;
    cursor->RegisterListener(&moves);

    const QPoint half((bottom->GetStartPixel() + bottom->GetEndPixel()) / 2,
                      (log->GetStartPixel() + log->GetEndPixel()) / 2);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, half);
    ASSERT_EQ(moves.values.size(), 1u);
    EXPECT_NEAR(moves.values[0].first, 200, 400.0 / bottom->GetAxisLength());
    EXPECT_NEAR(moves.values[0].second, 100, 100 * 0.1);
    const QImage screen = chart.grab().toImage();
    EXPECT_EQ(screen.pixel(half.x(), chart.GetPlottingRect().top + 5), qRgb(0, 0, 255));
    EXPECT_EQ(screen.pixel(chart.GetPlottingRect().left + 5, half.y()), qRgb(0, 0, 255));
    EXPECT_NE(Image().pixel(half.x(), chart.GetPlottingRect().top + 5), qRgb(0, 0, 255));

    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, QPoint(1, 1));
    EXPECT_EQ(moves.values.size(), 1u);
    EXPECT_EQ(cursor->GetPosition(), half);

    const unsigned id = cursor->GetId();
    EXPECT_EQ(chart.CreateDragLineCursor(BottomAxis)->GetId(), id + 1);
    chart.RemoveCursor(id);
    EXPECT_EQ(chart.GetCursor(id), nullptr);
    EXPECT_NE(chart.grab().toImage().pixel(half.x(), chart.GetPlottingRect().top + 5), qRgb(0, 0, 255));
}

TEST_F(ChartMouse, DragLineStartsWithinThreePixels) {
    CChartDragLineCursor* line = chart.CreateDragLineCursor(BottomAxis);
    Moves moves;
    line->RegisterListener(&moves);
    line->SetPosition(50);
    const int x = bottom->ValueToScreen(50);
    EXPECT_EQ(line->GetPosition(), x);
    const int y = PlotCentre().y();

    SendMouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(x + 4, y), Qt::LeftButton);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, QPoint(x + 30, y), Qt::LeftButton);
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(x + 30, y));
    EXPECT_EQ(line->GetPosition(), x);
    EXPECT_TRUE(moves.values.empty());

    SendMouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(x - 3, y), Qt::LeftButton);
    EXPECT_TRUE(line->IsDragging());
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, QPoint(x + 30, y), Qt::LeftButton);
    EXPECT_EQ(line->GetPosition(), x + 30);
    ASSERT_EQ(moves.values.size(), 1u);
    EXPECT_DOUBLE_EQ(moves.values[0].first, bottom->ScreenToValue(x + 30));
    EXPECT_EQ(moves.values[0].second, 0);
    // Released outside the plot: the line stays where it was dropped.
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2));
    EXPECT_FALSE(line->IsDragging());
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, QPoint(x + 60, y));
    EXPECT_EQ(line->GetPosition(), x + 30);
}

TEST_F(ChartMouse, PointerHidesOverThePlotOnly) {
    chart.ShowMouseCursor(false);
    EXPECT_EQ(chart.cursor().shape(), Qt::BlankCursor);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, QPoint(1, 1));
    EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, PlotCentre());
    EXPECT_EQ(chart.cursor().shape(), Qt::BlankCursor);
    chart.ShowMouseCursor(true);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, PlotCentre());
    EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
}

struct Recorder : CChartMouseHandler {
    void OnTitleEvent(int e, QPoint) override { events.push_back("title " + std::to_string(e)); }
    void OnAxisEvent(int e, QPoint, CChartAxis* axis) override {
        events.push_back((axis->IsHorizontal() ? "bottom " : "left ") + std::to_string(e));
    }
    void OnLegendEvent(int e, QPoint) override { events.push_back("legend " + std::to_string(e)); }
    void OnPlotAreaEvent(int e, QPoint) override { events.push_back("plot " + std::to_string(e)); }
    std::vector<std::string> events;
};

struct PointEvents : CChartSerieMouseHandler {
    void OnMouseEvent(int e, int, int, CChartSerie* serie, int index) override {
        events.push_back({e, static_cast<int>(serie->GetId()), index});
    }
    std::vector<std::vector<int>> events;
};

TEST_F(ChartMouse, EventsGoToTheHandlerByRegionAndToTheNewestSeriesHit) {
    chart.GetTitle()->AddString("Title");
    Recorder recorder;
    chart.SetMouseHandler(&recorder);
    const ChartRect title = chart.GetTitle()->GetTitleRect();
    const QPoint onTitle((title.left + title.right) / 2, title.top + 2);
    SendMouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, onTitle, Qt::LeftButton);
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, onTitle);
    SendMouse(chart, QEvent::MouseButtonDblClick, Qt::RightButton, PlotCentre(), Qt::RightButton);
    const ChartRect axis = bottom->GetAxisRect();
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, QPoint(PlotCentre().x(), axis.top + 3));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"title 2", "title 1", "plot 6", "bottom 0"}));

    CChartLineSerie* older = chart.CreateLineSerie();
    CChartLineSerie* newer = chart.CreateLineSerie();
    CChartLineSerie* silent = chart.CreateLineSerie(); // newest, but without a handler
    for (CChartLineSerie* s : {older, newer, silent}) {
        s->AddPoint(10, 10);
        s->AddPoint(90, 90);
    }
    PointEvents points;
    older->SetMouseHandler(&points);
    newer->SetMouseHandler(&points);
    const QPoint middle = Pixel(50, 50);
    SendMouse(chart, QEvent::MouseButtonPress, Qt::RightButton, middle, Qt::RightButton);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, middle, Qt::RightButton); // moves are not notified
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::RightButton, Pixel(90, 90) + QPoint(-2, -1));
    const int id = static_cast<int>(newer->GetId());
    EXPECT_EQ(points.events, (std::vector<std::vector<int>>{{RButtonDown, id, -1}, {RButtonUp, id, 1}}));
    newer->EnableMouseNotifications(false, true);
    points.events.clear();
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, middle);
    SendMouse(chart, QEvent::MouseButtonDblClick, Qt::LeftButton, middle, Qt::LeftButton);
    EXPECT_EQ(points.events,
              (std::vector<std::vector<int>>{{MouseMove, id, -1},
                                             {LButtonDoubleClick, static_cast<int>(older->GetId()), -1}}));
    chart.SetMouseHandler(nullptr);
}

TEST_F(ChartMouse, ScrollBarScrollsThroughTheSeriesInTenthsOfTheView) {
    CChartLineSerie* line = chart.CreateLineSerie();
    line->AddPoint(0, 0);
    line->AddPoint(400, 100);
    bottom->SetMinMax(100, 200);
    bottom->EnableScrollBar(true);
    CChartScrollBar* bar = bottom->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisibleTo(&chart));
    EXPECT_EQ(bar->GetRangeHigh(), 39);
    EXPECT_EQ(bar->maximum(), 30);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(bar->geometry().bottom(), chart.GetPlottingRect().bottom - 1);

    chart.OnHScroll(CChartScrollBar::PageDown, 0, bar);
    ExpectRange(bottom, 200, 300);
    EXPECT_EQ(bar->value(), 20);
    chart.OnHScroll(CChartScrollBar::EndScroll, 0, bar);
    ExpectRange(bottom, 200, 300);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    ExpectRange(bottom, 190, 290);
    EXPECT_EQ(bar->value(), 19);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    ExpectRange(bottom, 0, 100);

    // Auto-hide: the bar shows only while the mouse is over its place.
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, PlotCentre());
    EXPECT_FALSE(bar->isVisibleTo(&chart));
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, bar->geometry().center());
    EXPECT_TRUE(bar->isVisibleTo(&chart));
    bottom->SetAutoHideScrollBar(false);
    SendMouse(chart, QEvent::MouseMove, Qt::NoButton, PlotCentre());
    EXPECT_TRUE(bar->isVisibleTo(&chart));
    bottom->EnableScrollBar(false);
    EXPECT_FALSE(bar->isVisibleTo(&chart));
}

TEST_F(ChartMouse, VerticalScrollBarRunsAgainstTheValues) {
    CChartLineSerie* line = chart.CreateLineSerie();
    line->AddPoint(0, 0);
    line->AddPoint(100, 400);
    left->SetMinMax(100, 200);
    left->EnableScrollBar(true);
    CChartScrollBar* bar = left->GetScrollBar();
    EXPECT_TRUE(bar->IsScrollInverted());
    EXPECT_EQ(bar->value(), 21); // 40 steps - 9 - 10, shown within the bar's range
    chart.OnVScroll(CChartScrollBar::LineUp, 0, bar);
    ExpectRange(left, 110, 210); // up the bar is up the values
}

} // namespace
