#include "chartctrl/CChartBarSerie.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <algorithm>

std::list<CChartBarSerie*> CChartBarSerie::m_lstBarSeries;
int CChartBarSerie::m_iInterSpace = 0;

CChartBarSerie::CChartBarSerie(CChartCtrl* parent) : CChartXYSerie(parent) {
    m_bShadow = false;
    m_iShadowDepth = 3;
    m_lstBarSeries.push_back(this);
}

CChartBarSerie::~CChartBarSerie() {
    m_lstBarSeries.remove(this);
}

void CChartBarSerie::SetHorizontal(bool horizontal) {
    m_bHorizontal = horizontal;
    SetSeriesOrdering(horizontal ? CChartPointsArray<SChartXYPoint>::poYOrdering
                                 : CChartPointsArray<SChartXYPoint>::poXOrdering);
    RefreshCtrl();
}

void CChartBarSerie::SetBorderColor(COLORREF colour) {
    m_BorderColor = colour;
    RefreshCtrl();
}

void CChartBarSerie::SetBorderWidth(int width) {
    m_iBorderWidth = width;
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
    m_bGradient = show;
    RefreshCtrl();
}

void CChartBarSerie::SetGradient(COLORREF colour, int type) {
    m_GradientColor = colour;
    m_GradientType = type;
    RefreshCtrl();
}

void CChartBarSerie::SetStacked(bool stacked) {
    m_bStacked = stacked;
    RefreshCtrl();
}

std::list<const CChartBarSerie*> CChartBarSerie::StackedSeries() const {
    std::list<const CChartBarSerie*> stacked;
    if (!m_bStacked)
        return stacked;
    for (const CChartBarSerie* serie : m_lstBarSeries) {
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
    for (const CChartBarSerie* serie : m_lstBarSeries) {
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

void CChartBarSerie::FillBar(QPainter* dc, const ChartRect& r) const {
    ChartFillRect(dc, r, m_BorderColor);
    ChartRect inner = r;
    inner.DeflateRect(m_iBorderWidth);
    if (m_bGradient)
        FillGradientRect(dc, inner, m_SerieColor, m_GradientColor, m_GradientType);
    else
        ChartFillRect(dc, inner, m_SerieColor);
}

void CChartBarSerie::DrawBar(QPainter* dc, const ChartRect& r) const {
    if (m_bShadow) {
        ChartRect shadow = r;
        shadow.OffsetRect(m_iShadowDepth, m_iShadowDepth);
        ChartFillRect(dc, shadow, m_ShadowColor);
    }
    FillBar(dc, r);
}

void CChartBarSerie::DrawBars(QPainter* dc, unsigned first, unsigned last) {
    ChartRect clip = m_PlottingRect;
    clip.DeflateRect(1);
    const int offset = ComputeBarOffset();
    dc->save();
    dc->setClipRect(clip.ToQRect(), Qt::IntersectClip);
    for (unsigned i = first; i <= last; ++i)
        DrawBar(dc, GetBarRectangle(i, offset));
    dc->restore();
    m_uLastDrawnPoint = last + 1;
}

void CChartBarSerie::DrawAll(QPainter* dc) {
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !IsPainterActive(dc) || !GetVisiblePoints(first, last))
        return;
    if (first > 0)
        --first;
    if (last < GetPointsCount() - 1)
        ++last;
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
    FillBar(dc, rect);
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
