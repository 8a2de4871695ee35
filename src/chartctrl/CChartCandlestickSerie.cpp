#include "chartctrl/CChartCandlestickSerie.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <algorithm>

CChartCandlestickSerie::CChartCandlestickSerie(CChartCtrl* parent)
    : CChartSerieBase<SChartCandlestickPoint>(parent) {
    m_bShadow = true;
}

void CChartCandlestickSerie::AddPoint(double x, double low, double high, double open, double close) {
    CChartSerieBase<SChartCandlestickPoint>::AddPoint(SChartCandlestickPoint(x, low, high, open, close));
}

void CChartCandlestickSerie::SetWidth(int width) {
    m_iCandlestickWidth = width;
    RefreshCtrl();
}

ChartRect CChartCandlestickSerie::CandleBody(unsigned index) const {
    const SChartCandlestickPoint& p = m_vPoints.GetAt(index);
    if (!m_pHorizontalAxis || !m_pVerticalAxis)
        return {};
    const int x = m_pHorizontalAxis->ValueToScreen(p.XVal);
    const int yOpen = m_pVerticalAxis->ValueToScreen(p.Open);
    const int yClose = m_pVerticalAxis->ValueToScreen(p.Close);
    const int half = m_iCandlestickWidth / 2;
    return ChartRect(x - half, std::min(yOpen, yClose), x + half + 1, std::max(yOpen, yClose) + 1);
}

void CChartCandlestickSerie::DrawCandle(QPainter* dc, unsigned index) const {
    const SChartCandlestickPoint& p = m_vPoints.GetAt(index);
    const int x = m_pHorizontalAxis->ValueToScreen(p.XVal);
    const int yOpen = m_pVerticalAxis->ValueToScreen(p.Open);
    const int yClose = m_pVerticalAxis->ValueToScreen(p.Close);
    const int yLow = m_pVerticalAxis->ValueToScreen(p.Low);
    const int yHigh = m_pVerticalAxis->ValueToScreen(p.High);
    const ChartRect body = CandleBody(index);
    const int d = m_iShadowDepth;
    if (m_bShadow) {
        dc->setPen(ChartPen(m_ShadowColor, 1));
        dc->setBrush(ToQColor(m_ShadowColor));
        ChartRect shadow = body;
        shadow.OffsetRect(d, d);
        ChartRectangle(dc, shadow);
        dc->drawLine(x + d, yOpen + d, x + d, yHigh + d);
        dc->drawLine(x + d, yClose + d, x + d, yLow + d);
    }
    dc->setBrush(p.Open > p.Close ? ToQColor(m_SerieColor) : QColor(Qt::white));
    dc->setPen(ChartPen(m_SerieColor, 1));
    dc->drawLine(x, yOpen, x, yHigh);
    dc->drawLine(x, yClose, x, yLow);
    ChartRectangle(dc, body);
}

void CChartCandlestickSerie::DrawCandles(QPainter* dc, unsigned first, unsigned last) {
    dc->save();
    dc->setClipRect(m_PlottingRect.ToQRect(), Qt::IntersectClip);
    for (unsigned i = first; i <= last; ++i)
        DrawCandle(dc, i);
    dc->restore();
    m_uLastDrawnPoint = last + 1;
}

void CChartCandlestickSerie::DrawAll(QPainter* dc) {
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !IsPainterActive(dc) || !m_pHorizontalAxis || !m_pVerticalAxis ||
        !GetVisiblePoints(first, last))
        return;
    DrawCandles(dc, first, last);
}

void CChartCandlestickSerie::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc) || !m_pHorizontalAxis || !m_pVerticalAxis ||
        m_uLastDrawnPoint >= GetPointsCount())
        return;
    DrawCandles(dc, m_uLastDrawnPoint, GetPointsCount() - 1);
}

void CChartCandlestickSerie::DrawLegend(QPainter* dc, const ChartRect& rect) {
    if (m_strSerieName.empty() || !IsPainterActive(dc))
        return;
    dc->save();
    dc->setPen(ChartPen(m_SerieColor, 1));
    dc->setBrush(ToQColor(m_SerieColor));
    const int d = (rect.Width() - m_iCandlestickWidth) / 2;
    const ChartRect body(rect.left + d, rect.top + 4, rect.right - d + 1, rect.bottom - 3);
    const int x = rect.left + rect.Width() / 2;
    dc->drawLine(x, body.top, x, rect.top);
    dc->drawLine(x, body.bottom, x, rect.bottom);
    ChartRectangle(dc, body);
    dc->restore();
}

bool CChartCandlestickSerie::IsPointOnSerie(const QPoint& screenPoint, int& index) const {
    index = -1;
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !m_pHorizontalAxis || !m_pVerticalAxis || !GetVisiblePoints(first, last))
        return false;
    if (first > 0)
        --first;
    const int half = m_iCandlestickWidth / 2;
    for (unsigned i = first; i <= last; ++i) {
        const SChartCandlestickPoint& p = m_vPoints.GetAt(i);
        const int x = m_pHorizontalAxis->ValueToScreen(p.XVal);
        const int yLow = m_pVerticalAxis->ValueToScreen(p.Low);
        const int yHigh = m_pVerticalAxis->ValueToScreen(p.High);
        const ChartRect hit(x - half, std::min(yLow, yHigh), x + half + 1, std::max(yLow, yHigh) + 1);
        if (hit.PtInRect(screenPoint)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}
