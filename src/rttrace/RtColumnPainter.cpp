#include "rttrace/RtColumnPainter.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

// Fills the bands of neighbouring columns: the stretch that all of a row of them share as one rectangle,
// what each has beyond it as its own, all in one call, so that a dense window is filled in wide spans.
void RtColumnPainter::fillBands(QPainter& p, const QColor& colour) {
    constexpr int kShared = 8; // a shared stretch lower than this is not worth a rectangle
    m_rects.clear();
    for (size_t i = 0; i < m_bands.size();) {
        int lo = m_bands[i].lo, hi = m_bands[i].hi;
        size_t j = i + 1;
        for (; j < m_bands.size() && m_bands[j].x == m_bands[j - 1].x + 1; ++j) {
            const int nextLo = std::max(lo, m_bands[j].lo), nextHi = std::min(hi, m_bands[j].hi);
            if (nextHi - nextLo + 1 < kShared)
                break;
            lo = nextLo;
            hi = nextHi;
        }
        m_rects.emplace_back(m_bands[i].x, lo, m_bands[j - 1].x - m_bands[i].x + 1, hi - lo + 1);
        for (size_t k = i; k < j; ++k) {
            if (m_bands[k].lo < lo)
                m_rects.emplace_back(m_bands[k].x, m_bands[k].lo, 1, lo - m_bands[k].lo);
            if (m_bands[k].hi > hi)
                m_rects.emplace_back(m_bands[k].x, hi + 1, 1, m_bands[k].hi - hi);
        }
        i = j;
    }
    if (m_rects.empty())
        return;
    // Without a pen a rectangle fills exactly its own pixels.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRects(m_rects.data(), static_cast<int>(m_rects.size()));
    p.restore();
}

// Draws one polyline of the frame, whose points come a few per pixel column. What the line covers inside a
// column is the span from its lowest to its highest point: that is filled (fillBands). Between two columns
// the line from one's last point to the next one's first is drawn, unless both columns' spans already cover
// every pixel it touches. The pixels of the polyline, less the one the raster adds past a point where the
// line turns back, while a dense window is no longer traced up and down pixel by pixel. A sparse line, that
// hardly runs up and down inside its columns, is drawn as it is.
void RtColumnPainter::Draw(QPainter& p, const QPoint* points, int count, const QColor& colour) {
    int travel = 0, columns = 0;
    for (int i = 1; i < count; ++i)
        if (points[i].x() == points[i - 1].x())
            travel += std::abs(points[i].y() - points[i - 1].y());
        else
            ++columns;
    constexpr int kSparseTravel = 8; // pixels a column, on average
    if (travel <= kSparseTravel * (columns + 1)) {
        p.drawPolyline(points, count);
        return;
    }
    m_lines.clear();
    m_bands.clear();
    int previousLast = 0;
    for (int i = 0; i < count;) {
        const int x = points[i].x();
        int end = i + 1, lo = points[i].y(), hi = lo;
        for (; end < count && points[end].x() == x; ++end) {
            lo = std::min(lo, points[end].y());
            hi = std::max(hi, points[end].y());
        }
        const int first = points[i].y();
        if (!m_bands.empty()) {
            const Band& before = m_bands.back();
            const int top = std::min(previousLast, first), bottom = std::max(previousLast, first);
            const bool covered = x == before.x + 1 && before.lo <= top && before.hi >= bottom && lo <= top &&
                                 hi >= bottom;
            if (!covered)
                m_lines.emplace_back(before.x, previousLast, x, first);
        }
        m_bands.push_back({x, lo, hi});
        previousLast = points[end - 1].y();
        i = end;
    }
    fillBands(p, colour);
    p.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
}
