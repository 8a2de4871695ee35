#pragma once
// Receiver of the chart's mouse events (codes of ChartMouseEvent) by the part of the chart they hit. The
// client implements it and sets it with CChartCtrl::SetMouseHandler; the control does not own it.

#include <QPoint>

class CChartAxis;

class CChartMouseHandler {
public:
    virtual ~CChartMouseHandler() = default;
    virtual void OnTitleEvent(int event, QPoint point) = 0;
    virtual void OnAxisEvent(int event, QPoint point, CChartAxis* axis) = 0;
    virtual void OnLegendEvent(int event, QPoint point) = 0;
    virtual void OnPlotAreaEvent(int event, QPoint point) = 0;
};
