#pragma once
// Receiver of the mouse events that hit a point of a series (event codes of ChartMouseEvent). The client
// implements it; the series does not own it.

class CChartSerie;

class CChartSerieMouseHandler {
public:
    virtual ~CChartSerieMouseHandler() = default;
    // pointIndex is -1 for a hit between two points of a line.
    virtual void OnMouseEvent(int event, int x, int y, CChartSerie* serie, int pointIndex) = 0;
};
