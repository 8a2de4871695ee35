#pragma once
// A plain chart point: X, Y and a caller's tag that the chart never interprets.

#include <cstdint>

struct SChartXYPoint {
    double X = 0;
    double Y = 0;
    std::uint32_t Tag = 0;

    SChartXYPoint() = default;
    SChartXYPoint(double x, double y, std::uint32_t tag = 0) : X(x), Y(y), Tag(tag) {}

    double GetX() const { return X; }
    double GetY() const { return Y; }
    double GetXMin() const { return X; }
    double GetXMax() const { return X; }
    double GetYMin() const { return Y; }
    double GetYMax() const { return Y; }
};
