#pragma once
// A series of candles: a body between open and close (white when rising, in the series colour when
// falling) and wicks to the low and the high.

#include "chartctrl/CChartSerieBase.h"
#include "chartctrl/SChartCandlestickPoint.h"

class CChartCandlestickSerie : public CChartSerieBase<SChartCandlestickPoint> {
public:
    explicit CChartCandlestickSerie(CChartCtrl* parent);

    using CChartSerieBase<SChartCandlestickPoint>::AddPoint;
    void AddPoint(double x, double low, double high, double open, double close);
    void SetWidth(int width);
    int GetWidth() const { return m_iCandlestickWidth; }

    bool IsPointOnSerie(const QPoint& screenPoint, int& index) const override;
    void DrawLegend(QPainter* dc, const ChartRect& rect) override;
    void Draw(QPainter* dc) override;
    void DrawAll(QPainter* dc) override;

    // The body of a candle (right and bottom edges outside it).
    ChartRect CandleBody(unsigned index) const;

private:
    void DrawCandle(QPainter* dc, unsigned index) const;
    void DrawCandles(QPainter* dc, unsigned first, unsigned last);

    int m_iCandlestickWidth = 7;
};
