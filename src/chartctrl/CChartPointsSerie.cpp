#include "chartctrl/CChartPointsSerie.h"

#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <QPolygon>
#include <cstdlib>

CChartPointsSerie::CChartPointsSerie(CChartCtrl* parent) : CChartXYSerie(parent) {}

void CChartPointsSerie::SetPointSize(int width, int height) {
    m_iPointWidth = width;
    m_iPointHeight = height;
    RefreshCtrl();
}

void CChartPointsSerie::SetPointType(int type) {
    m_iPointType = type;
    RefreshCtrl();
}

void CChartPointsSerie::SetBorderColor(COLORREF colour) {
    m_colBorder = colour;
    RefreshCtrl();
}

ChartRect CChartPointsSerie::SymbolRect(const QPoint& pixel) const {
    return ChartRect(pixel.x() - m_iPointWidth / 2, pixel.y() - m_iPointHeight / 2,
                     pixel.x() + m_iPointWidth / 2, pixel.y() + m_iPointHeight / 2);
}

void CChartPointsSerie::DrawSymbol(QPainter* dc, const ChartRect& r) const {
    switch (m_iPointType) {
    case ptEllipse:
        ChartEllipse(dc, r);
        break;
    case ptRectangle:
        ChartRectangle(dc, r);
        break;
    case ptTriangle: {
        const QPolygon triangle({QPoint(r.left, r.bottom), QPoint(r.right, r.bottom),
                                 QPoint(r.left + std::abs(r.right - r.left) / 2, r.top)});
        dc->drawPolygon(triangle);
        break;
    }
    default:
        break;
    }
}

void CChartPointsSerie::DrawPoints(QPainter* dc, unsigned first, unsigned last) {
    dc->save();
    dc->setClipRect(m_PlottingRect.ToQRect(), Qt::IntersectClip);
    for (unsigned i = first; i <= last; ++i) {
        const ChartRect r = SymbolRect(GetPointScreenCoord(i));
        if (m_bShadow) {
            ChartRect shadow = r;
            shadow.OffsetRect(m_iShadowDepth, m_iShadowDepth);
            dc->setPen(ChartPen(m_ShadowColor, 1));
            dc->setBrush(ToQColor(m_ShadowColor));
            DrawSymbol(dc, shadow);
        }
        dc->setPen(ChartPen(m_colBorder, 1));
        dc->setBrush(ToQColor(m_SerieColor));
        DrawSymbol(dc, r);
    }
    dc->restore();
    m_uLastDrawnPoint = last + 1;
}

void CChartPointsSerie::DrawAll(QPainter* dc) {
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !IsPainterActive(dc) || !GetVisiblePoints(first, last))
        return;
    DrawPoints(dc, first, last);
}

void CChartPointsSerie::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc) || GetPointsCount() == 0 ||
        m_uLastDrawnPoint >= GetPointsCount())
        return;
    DrawPoints(dc, m_uLastDrawnPoint, GetPointsCount() - 1);
}

void CChartPointsSerie::DrawLegend(QPainter* dc, const ChartRect& rect) {
    if (m_strSerieName.empty() || !IsPainterActive(dc))
        return;
    ChartRect r = rect;
    if (m_iPointWidth < rect.Width() && m_iPointHeight < rect.Height()) {
        const int cx = rect.left + rect.Width() / 2;
        const int cy = rect.top + rect.Height() / 2;
        r = SymbolRect(QPoint(cx, cy));
    }
    dc->save();
    dc->setBrush(ToQColor(m_SerieColor));
    DrawSymbol(dc, r);
    dc->restore();
}

bool CChartPointsSerie::IsPointOnSerie(const QPoint& screenPoint, int& index) const {
    index = -1;
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !GetVisiblePoints(first, last))
        return false;
    // The last visible point is tested too: it is the series' last point when the whole tail is visible.
    for (unsigned i = first; i <= last; ++i) {
        const QPoint p = GetPointScreenCoord(i);
        if (std::abs(screenPoint.x() - p.x()) <= 5 && std::abs(screenPoint.y() - p.y()) <= 5) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}
