#pragma once
// One Gantt bar: from a start to an end value at a Y position. It plots and orders at the middle of its bar.

#include <algorithm>

struct SChartGanttPoint {
    double StartTime = 0;
    double EndTime = 0;
    double YValue = 0;

    SChartGanttPoint() = default;
    SChartGanttPoint(double start, double end, double y) : StartTime(start), EndTime(end), YValue(y) {}

    double GetX() const { return (StartTime + EndTime) / 2; }
    double GetY() const { return YValue; }
    double GetXMin() const { return std::min(StartTime, EndTime); }
    double GetXMax() const { return std::max(StartTime, EndTime); }
    double GetYMin() const { return YValue; }
    double GetYMax() const { return YValue; }
};
