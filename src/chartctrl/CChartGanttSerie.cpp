#include "chartctrl/CChartGanttSerie.h"

#include "chartctrl/CChartAxis.h"

#include <QPainter>

CChartGanttSerie::CChartGanttSerie(CChartCtrl* parent) : CChartSerieBase<SChartGanttPoint>(parent) {
    m_bShadow = true;
    m_vPoints.SetOrdering(CChartPointsArray<SChartGanttPoint>::poYOrdering);
}

void CChartGanttSerie::AddPoint(double start, double end, double y) {
    CChartSerieBase<SChartGanttPoint>::AddPoint(SChartGanttPoint(start, end, y));
}

void CChartGanttSerie::SetBorderColor(COLORREF colour) {
    m_Look.borderColour = colour;
    RefreshCtrl();
}

void CChartGanttSerie::SetBorderWidth(int width) {
    m_Look.borderWidth = width;
    RefreshCtrl();
}

void CChartGanttSerie::SetBarWidth(int width) {
    m_iBarWidth = width;
    RefreshCtrl();
}

void CChartGanttSerie::ShowGradient(bool show) {
    m_Look.gradient = show;
    RefreshCtrl();
}

void CChartGanttSerie::SetGradient(COLORREF colour, int type) {
    m_Look.gradientColour = colour;
    m_Look.gradientType = type;
    RefreshCtrl();
}

ChartRect CChartGanttSerie::GetBarRectangle(unsigned index) const {
    const SChartGanttPoint& p = m_vPoints.GetAt(index);
    if (!m_pHorizontalAxis || !m_pVerticalAxis)
        return {};
    const int y = m_pVerticalAxis->ValueToScreen(p.YValue);
    ChartRect r(m_pHorizontalAxis->ValueToScreen(p.StartTime), y - m_iBarWidth,
                m_pHorizontalAxis->ValueToScreen(p.EndTime), y + m_iBarWidth);
    r.NormalizeRect();
    return r;
}

void CChartGanttSerie::DrawBars(QPainter* dc, unsigned first, unsigned last) {
    ChartDrawBars(
        dc, m_PlottingRect, first, last, [this](unsigned i) { return GetBarRectangle(i); }, m_SerieColor,
        m_Look, m_bShadow, m_iShadowDepth, m_ShadowColor);
    m_uLastDrawnPoint = last + 1;
}

void CChartGanttSerie::DrawAll(QPainter* dc) {
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !IsPainterActive(dc) || !GetVisiblePointsWithNeighbours(first, last))
        return;
    DrawBars(dc, first, last);
}

void CChartGanttSerie::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc) || m_uLastDrawnPoint >= GetPointsCount())
        return;
    DrawBars(dc, m_uLastDrawnPoint, GetPointsCount() - 1);
}

void CChartGanttSerie::DrawLegend(QPainter* dc, const ChartRect& rect) {
    if (m_strSerieName.empty() || !IsPainterActive(dc))
        return;
    ChartFillBar(dc, rect, m_SerieColor, m_Look);
}

bool CChartGanttSerie::IsPointOnSerie(const QPoint& screenPoint, int& index) const {
    index = -1;
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !GetVisiblePointsWithNeighbours(first, last))
        return false;
    for (unsigned i = first; i <= last; ++i) {
        if (GetBarRectangle(i).PtInRect(screenPoint)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}
