#include "chartctrl/CChartLineSerie.h"

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

CChartLineSerie::CChartLineSerie(CChartCtrl* parent) : CChartXYSerie(parent) {
    m_bShadow = false;
}

void CChartLineSerie::SetWidth(int width) {
    m_iLineWidth = width;
    RefreshCtrl();
}

void CChartLineSerie::SetPenStyle(int style) {
    m_iPenStyle = style;
    RefreshCtrl();
}

void CChartLineSerie::SetSmooth(bool smooth) {
    m_bSmooth = smooth;
    RefreshCtrl();
}

QPen CChartLineSerie::LinePen(COLORREF colour) const {
    QPen pen = ChartStyledPen(colour, m_iLineWidth, m_iPenStyle);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void CChartLineSerie::BuildPolyline(unsigned first, unsigned last, std::vector<QPoint>& pixels) const {
    pixels.clear();
    auto append = [&pixels](const QPoint& p) {
        if (pixels.empty() || pixels.back() != p)
            pixels.push_back(p);
    };
    // The run of points in the current pixel column, by point index.
    bool inRun = false;
    QPoint runFirst, runLast, runLow, runHigh;
    unsigned iLow = 0, iHigh = 0, iFirst = 0;
    auto flush = [&]() {
        append(runFirst);
        const bool lowFirst = iLow <= iHigh;
        const QPoint& a = lowFirst ? runLow : runHigh;
        const QPoint& b = lowFirst ? runHigh : runLow;
        if ((lowFirst ? iLow : iHigh) != iFirst)
            append(a);
        append(b);
        append(runLast);
    };
    for (unsigned i = first; i <= last; ++i) {
        const QPoint p = GetPointScreenCoord(i);
        if (inRun && p.x() == runFirst.x()) {
            runLast = p;
            if (p.y() < runLow.y()) {
                runLow = p;
                iLow = i;
            }
            if (p.y() > runHigh.y()) {
                runHigh = p;
                iHigh = i;
            }
            continue;
        }
        if (inRun)
            flush();
        inRun = true;
        runFirst = runLast = runLow = runHigh = p;
        iFirst = iLow = iHigh = i;
    }
    if (inRun)
        flush();
}

void CChartLineSerie::DrawAll(QPainter* dc) {
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !IsPainterActive(dc) || !GetVisiblePointsWithNeighbours(first, last))
        return;
    if (last == first)
        return;
    dc->save();
    dc->setClipRect(m_PlottingRect.ToQRect(), Qt::IntersectClip);
    if (m_bSmooth) {
        DrawSmooth(dc);
    } else {
        BuildPolyline(first, last, m_Pixels);
        if (m_bShadow) {
            m_ShadowPixels.resize(m_Pixels.size());
            const QPoint offset(m_iShadowDepth, m_iShadowDepth);
            std::transform(m_Pixels.begin(), m_Pixels.end(), m_ShadowPixels.begin(),
                           [&offset](const QPoint& p) { return p + offset; });
            DrawPixels(dc, m_ShadowPixels, LinePen(m_ShadowColor));
        }
        DrawPixels(dc, m_Pixels, LinePen(m_SerieColor));
        m_uLastDrawnPoint = last;
    }
    dc->restore();
}

void CChartLineSerie::DrawPixels(QPainter* dc, const std::vector<QPoint>& pixels, QPen pen) {
    if (pen.widthF() <= 1 || pen.style() != Qt::SolidLine) {
        dc->setPen(pen);
        dc->drawPolyline(pixels.data(), static_cast<int>(pixels.size()));
        return;
    }
    // A wide line as one polyline is stroked as a single self-intersecting outline, which is slow for
    // dense data; segments with square ends look the same and cost a fraction.
    m_Segments.clear();
    for (size_t i = 1; i < pixels.size(); ++i)
        m_Segments.emplace_back(pixels[i - 1], pixels[i]);
    pen.setCapStyle(Qt::SquareCap);
    dc->setPen(pen);
    dc->drawLines(m_Segments.data(), static_cast<int>(m_Segments.size()));
}

void CChartLineSerie::DrawSmooth(QPainter* dc) {
    std::vector<SChartXYPoint> knots, a, b;
    GetBezierControlPoints(0, GetPointsCount(), knots, a, b);
    if (a.empty())
        return;
    auto pixel = [this](const SChartXYPoint& p) {
        QPoint s;
        ValueToScreen(p.X, p.Y, s);
        return QPointF(s);
    };
    QPainterPath path(pixel(knots[0]));
    for (size_t i = 0; i < a.size(); ++i)
        path.cubicTo(pixel(a[i]), pixel(b[i]), pixel(knots[i + 1]));
    dc->setBrush(Qt::NoBrush);
    if (m_bShadow) {
        dc->setPen(LinePen(m_ShadowColor));
        dc->drawPath(path.translated(m_iShadowDepth, m_iShadowDepth));
    }
    dc->setPen(LinePen(m_SerieColor));
    dc->drawPath(path);
}

void CChartLineSerie::Draw(QPainter* dc) {
    if (!m_bIsVisible)
        return;
    if (m_bShadow || m_bSmooth) {
        DrawAll(dc);
        return;
    }
    if (!IsPainterActive(dc) || !m_pParentCtrl)
        return;
    dc->save();
    dc->setClipRect(m_pParentCtrl->GetPlottingRect().ToQRect(), Qt::IntersectClip);
    QPen pen = LinePen(m_SerieColor);
    // Wide segments meet without notches when their ends are square, as in a full drawing.
    if (pen.widthF() > 1 && pen.style() == Qt::SolidLine)
        pen.setCapStyle(Qt::SquareCap);
    dc->setPen(pen);
    while (m_uLastDrawnPoint + 1 < GetPointsCount()) {
        dc->drawLine(GetPointScreenCoord(m_uLastDrawnPoint), GetPointScreenCoord(m_uLastDrawnPoint + 1));
        ++m_uLastDrawnPoint;
    }
    dc->restore();
}

void CChartLineSerie::DrawLegend(QPainter* dc, const ChartRect& rect) {
    if (m_strSerieName.empty() || !IsPainterActive(dc))
        return;
    dc->save();
    dc->setPen(LinePen(m_SerieColor));
    const int y = rect.top + rect.Height() / 2;
    dc->drawLine(rect.left, y, rect.right, y);
    dc->restore();
}

bool CChartLineSerie::IsNearLine(long x1, long y1, long x2, long y2, long px, long py) {
    const double dx = static_cast<double>(x2 - x1);
    const double dy = static_cast<double>(y2 - y1);
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0)
        return false;
    const double t = ((px - x1) * dx + (py - y1) * dy) / lengthSquared;
    if (t < 0 || t > 1)
        return false;
    return std::fabs(px - (x1 + dx * t)) <= 3 && std::fabs(py - (y1 + dy * t)) <= 3;
}

bool CChartLineSerie::IsPointOnSerie(const QPoint& screenPoint, int& index) const {
    index = -1;
    unsigned first = 0;
    unsigned last = 0;
    if (!m_bIsVisible || !GetVisiblePointsWithNeighbours(first, last))
        return false;
    auto near = [&screenPoint](const QPoint& p) {
        return std::abs(screenPoint.x() - p.x()) <= 5 && std::abs(screenPoint.y() - p.y()) <= 5;
    };
    for (unsigned i = first; i < last; ++i) {
        const QPoint p = GetPointScreenCoord(i);
        const QPoint q = GetPointScreenCoord(i + 1);
        if (!IsNearLine(p.x(), p.y(), q.x(), q.y(), screenPoint.x(), screenPoint.y()))
            continue;
        if (near(p))
            index = static_cast<int>(i);
        if (near(q))
            index = static_cast<int>(i + 1);
        return true;
    }
    return false;
}
