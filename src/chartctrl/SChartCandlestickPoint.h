#pragma once
// One candle: the X position, the low and high of the wicks and the open and close of the body. It plots
// and orders at the middle of low and high.

#include <algorithm>

struct SChartCandlestickPoint {
    double XVal = 0;
    double Low = 0;
    double High = 0;
    double Open = 0;
    double Close = 0;

    SChartCandlestickPoint() = default;
    SChartCandlestickPoint(double x, double low, double high, double open, double close)
        : XVal(x), Low(low), High(high), Open(open), Close(close) {}

    double GetX() const { return XVal; }
    double GetY() const { return (Low + High) / 2; }
    double GetXMin() const { return XVal; }
    double GetXMax() const { return XVal; }
    double GetYMin() const { return std::min(Low, High); }
    double GetYMax() const { return std::max(Low, High); }
};
