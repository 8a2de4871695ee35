#include "chartctrl/CChartSurfaceSerie.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <QPolygon>
#include <QtDebug>
#include <cstdlib>

CChartSurfaceSerie::CChartSurfaceSerie(CChartCtrl* parent) : CChartXYSerie(parent) {}

void CChartSurfaceSerie::SetFillStyle(int style) {
    m_FillStyle = style;
    RefreshCtrl();
}

void CChartSurfaceSerie::SetHorizontal(bool horizontal) {
    m_bHorizontal = horizontal;
    m_vPoints.SetOrdering(horizontal ? CChartPointsArray<SChartXYPoint>::poXOrdering
                                     : CChartPointsArray<SChartXYPoint>::poYOrdering);
    RefreshCtrl();
}

void CChartSurfaceSerie::SetSeriesOrdering(int) {
    qDebug("Can't change the series ordering of a surface series.");
}

QBrush CChartSurfaceSerie::FillBrush() const {
    const QColor colour = ToQColor(m_SerieColor);
    switch (m_FillStyle) {
    case 0:
        return QBrush(colour);
    case 1:
        return QBrush(colour, Qt::FDiagPattern);
    case 2:
        return QBrush(colour, Qt::BDiagPattern);
    case 3:
        return QBrush(colour, Qt::CrossPattern);
    case 4:
        return QBrush(colour, Qt::DiagCrossPattern);
    case 6:
        return QBrush(colour, Qt::VerPattern);
    default:
        return QBrush(colour, Qt::HorPattern);
    }
}

// The pixel of the axis line the area reaches to, across the plotting rectangle.
int CChartSurfaceSerie::AxisLine() const {
    const ChartRect& r = m_PlottingRect;
    if (m_bHorizontal) {
        const int p = m_pHorizontalAxis ? m_pHorizontalAxis->GetPositionPercent() : 100;
        return r.top + (r.bottom - r.top) * p / 100;
    }
    const int p = m_pVerticalAxis ? m_pVerticalAxis->GetPositionPercent() : 0;
    return r.left + (r.right - r.left) * p / 100;
}

void CChartSurfaceSerie::DrawAll(QPainter* dc) {
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !IsPainterActive(dc) || !GetVisiblePointsWithNeighbours(first, last))
        return;
    const unsigned n = last - first + 1;
    QPolygon polygon(static_cast<int>(n + 2));
    for (unsigned i = 0; i < n; ++i)
        polygon[static_cast<int>(i + 1)] = GetPointScreenCoord(first + i);
    const int axis = AxisLine();
    if (m_bHorizontal) {
        polygon[0] = QPoint(polygon[1].x(), axis);
        polygon[static_cast<int>(n + 1)] = QPoint(polygon[static_cast<int>(n)].x(), axis);
    } else {
        polygon[0] = QPoint(axis, polygon[1].y());
        polygon[static_cast<int>(n + 1)] = QPoint(axis, polygon[static_cast<int>(n)].y());
    }
    ChartRect clip = m_PlottingRect;
    clip.DeflateRect(1);
    dc->save();
    dc->setClipRect(clip.ToQRect(), Qt::IntersectClip);
    dc->setBrush(FillBrush());
    dc->drawPolygon(polygon);
    dc->restore();
}

void CChartSurfaceSerie::Draw(QPainter* dc) {
    DrawAll(dc);
}

void CChartSurfaceSerie::DrawLegend(QPainter* dc, const ChartRect& rect) {
    if (m_strSerieName.empty() || !IsPainterActive(dc))
        return;
    dc->save();
    dc->setBrush(FillBrush());
    ChartRectangle(dc, rect);
    dc->restore();
}

bool CChartSurfaceSerie::IsPointOnSerie(const QPoint& screenPoint, int& index) const {
    index = -1;
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !GetVisiblePoints(first, last))
        return false;
    if (first > 0)
        --first;
    const double px = screenPoint.x();
    const double py = screenPoint.y();
    const int percent = m_bHorizontal ? (m_pHorizontalAxis ? m_pHorizontalAxis->GetPositionPercent() : 100)
                                      : (m_pVerticalAxis ? m_pVerticalAxis->GetPositionPercent() : 0);
    auto near = [&screenPoint](const QPoint& p) {
        return std::abs(screenPoint.x() - p.x()) <= 5 && std::abs(screenPoint.y() - p.y()) <= 5;
    };
    for (unsigned i = first; i < last; ++i) {
        const QPoint p = GetPointScreenCoord(i);
        const QPoint q = GetPointScreenCoord(i + 1);
        // The edge line through P and Q, solved for the pixel's column (or row); a segment without
        // extent in that direction has no edge to test.
        bool inside = false;
        if (m_bHorizontal) {
            if (q.x() == p.x() || px < p.x() || px > q.x())
                continue;
            const double edge = p.y() + (px - p.x()) * double(q.y() - p.y()) / (q.x() - p.x());
            inside = percent == 100 ? edge < py : edge > py;
        } else {
            if (q.y() == p.y() || py < q.y() || py > p.y())
                continue;
            const double edge = p.x() + (py - p.y()) * double(q.x() - p.x()) / (q.y() - p.y());
            inside = percent == 0 ? edge > px : edge < px;
        }
        if (!inside)
            continue;
        if (near(p))
            index = static_cast<int>(i);
        if (near(q))
            index = static_cast<int>(i + 1);
        return true;
    }
    return false;
}
