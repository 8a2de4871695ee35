#include "chartctrl/CChartBarSerie.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"

#include <QPainter>
#include <algorithm>

CChartBarSerie::CChartBarSerie(CChartCtrl* parent) : CChartXYSerie(parent) {
    m_bShadow = false;
    m_iShadowDepth = 3;
}

CChartBarSerie::~CChartBarSerie() = default;

void CChartBarSerie::SetHorizontal(bool horizontal) {
    m_bHorizontal = horizontal;
    SetSeriesOrdering(horizontal ? CChartPointsArray<SChartXYPoint>::poYOrdering
                                 : CChartPointsArray<SChartXYPoint>::poXOrdering);
    RefreshCtrl();
}

void CChartBarSerie::SetBorderColor(COLORREF colour) {
    m_Look.borderColour = colour;
    RefreshCtrl();
}

void CChartBarSerie::SetBorderWidth(int width) {
    m_Look.borderWidth = width;
    RefreshCtrl();
}

void CChartBarSerie::SetBarWidth(int width) {
    m_iBarWidth = width;
    RefreshCtrl();
}

void CChartBarSerie::SetGroupId(int group) {
    m_uGroupId = group;
    RefreshCtrl();
}

void CChartBarSerie::ShowGradient(bool show) {
    m_Look.gradient = show;
    RefreshCtrl();
}

void CChartBarSerie::SetGradient(COLORREF colour, int type) {
    m_Look.gradientColour = colour;
    m_Look.gradientType = type;
    RefreshCtrl();
}

void CChartBarSerie::SetStacked(bool stacked) {
    m_bStacked = stacked;
    RefreshCtrl();
}

std::list<const CChartBarSerie*> CChartBarSerie::ChartBarSeries() const {
    // Only the bars of this chart share its columns; a series not (yet) on a chart stands alone.
    std::list<const CChartBarSerie*> bars;
    if (m_pParentCtrl) {
        for (const CChartSerie* serie : m_pParentCtrl->GetSeries()) {
            if (const auto* bar = dynamic_cast<const CChartBarSerie*>(serie))
                bars.push_back(bar);
        }
    }
    if (std::find(bars.begin(), bars.end(), this) == bars.end())
        bars.push_back(this);
    return bars;
}

std::list<const CChartBarSerie*> CChartBarSerie::StackedSeries() const {
    std::list<const CChartBarSerie*> stacked;
    if (!m_bStacked)
        return stacked;
    for (const CChartBarSerie* serie : ChartBarSeries()) {
        if (serie->m_uGroupId == m_uGroupId && serie->m_bStacked)
            stacked.push_back(serie);
    }
    return stacked;
}

int CChartBarSerie::ComputeBarOffset() const {
    int total = 0;
    int offset = 0;
    int stackedWidth = 0;
    bool metSelf = false;
    for (const CChartBarSerie* serie : ChartBarSeries()) {
        if (serie->m_uGroupId != m_uGroupId)
            continue;
        if (serie->m_bStacked) {
            stackedWidth = std::max(stackedWidth, serie->m_iBarWidth);
            continue;
        }
        total += serie->m_iBarWidth + m_iInterSpace;
        if (serie == this)
            metSelf = true;
        if (!metSelf)
            offset += serie->m_iBarWidth + m_iInterSpace;
    }
    total -= m_iInterSpace;
    if (stackedWidth > 0)
        total += stackedWidth + m_iInterSpace;
    if (m_bStacked)
        offset = 0;
    else if (stackedWidth > 0)
        offset += stackedWidth + m_iInterSpace;
    return offset - total / 2;
}

int CChartBarSerie::BaseLine() const {
    const ChartRect& r = m_PlottingRect;
    if (!m_bHorizontal) {
        if (m_bAutoBaseLine) {
            const int p = m_pHorizontalAxis ? m_pHorizontalAxis->GetPositionPercent() : 100;
            return r.top + (r.bottom - r.top) * p / 100;
        }
        return m_pVerticalAxis ? m_pVerticalAxis->ValueToScreen(m_dBaseLine) : r.bottom;
    }
    if (m_bAutoBaseLine) {
        const int p = m_pVerticalAxis ? m_pVerticalAxis->GetPositionPercent() : 0;
        return r.left + (r.right - r.left) * p / 100;
    }
    return m_pHorizontalAxis ? m_pHorizontalAxis->ValueToScreen(m_dBaseLine) : r.left;
}

ChartRect CChartBarSerie::GetBarRectangle(unsigned index, int offset) const {
    const SChartXYPoint& point = m_vPoints.GetAt(index);
    const std::list<const CChartBarSerie*> stacked = StackedSeries();
    const bool onStack = m_bStacked && !stacked.empty() && stacked.front() != this;
    double sumX = 0;
    double sumY = 0;
    if (onStack) {
        for (const CChartBarSerie* serie : stacked) {
            if (serie == this)
                break;
            if (index < serie->GetPointsCount()) {
                sumX += serie->m_vPoints.GetAt(index).X;
                sumY += serie->m_vPoints.GetAt(index).Y;
            }
        }
    }
    CChartAxis* h = m_pHorizontalAxis;
    CChartAxis* v = m_pVerticalAxis;
    ChartRect r;
    if (!h || !v)
        return r;
    if (!m_bHorizontal) {
        if (onStack) {
            r.top = v->ValueToScreen(sumY + point.Y);
            r.bottom = v->ValueToScreen(sumY);
        } else {
            r.top = v->ValueToScreen(point.Y);
            r.bottom = BaseLine();
        }
        r.left = h->ValueToScreen(point.X) + offset;
        r.right = r.left + m_iBarWidth;
    } else {
        if (onStack) {
            r.left = h->ValueToScreen(sumX);
            r.right = h->ValueToScreen(sumX + point.X);
        } else {
            r.left = BaseLine();
            r.right = h->ValueToScreen(point.X);
        }
        r.top = v->ValueToScreen(point.Y) + offset;
        r.bottom = r.top + m_iBarWidth;
    }
    r.NormalizeRect();
    return r;
}

void CChartBarSerie::DrawBars(QPainter* dc, unsigned first, unsigned last) {
    const int offset = ComputeBarOffset();
    ChartDrawBars(
        dc, m_PlottingRect, first, last, [this, offset](unsigned i) { return GetBarRectangle(i, offset); },
        m_SerieColor, m_Look, m_bShadow, m_iShadowDepth, m_ShadowColor);
    m_uLastDrawnPoint = last + 1;
}

void CChartBarSerie::DrawAll(QPainter* dc) {
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !IsPainterActive(dc) || !GetVisiblePointsWithNeighbours(first, last))
        return;
    DrawBars(dc, first, last);
}

void CChartBarSerie::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc) || m_uLastDrawnPoint >= GetPointsCount())
        return;
    DrawBars(dc, m_uLastDrawnPoint, GetPointsCount() - 1);
}

void CChartBarSerie::DrawLegend(QPainter* dc, const ChartRect& rect) {
    if (m_strSerieName.empty() || !IsPainterActive(dc))
        return;
    ChartFillBar(dc, rect, m_SerieColor, m_Look);
}

bool CChartBarSerie::IsPointOnSerie(const QPoint& screenPoint, int& index) const {
    index = -1;
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !GetVisiblePoints(first, last))
        return false;
    const int offset = ComputeBarOffset();
    // The last visible point is tested too: it is the series' last point when the whole tail is visible.
    for (unsigned i = first; i <= last; ++i) {
        if (GetBarRectangle(i, offset).PtInRect(screenPoint)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}
