#pragma once
// Draws a polyline whose points come a few per pixel column (a frame's curve or IO trace): each column from
// its lowest to its highest point, and the lines between columns, at a cost that does not grow with how far
// the line runs up and down inside its columns. Keeps its buffers from paint to paint.

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <vector>

class QPainter;

class RtColumnPainter {
public:
    void Draw(QPainter& p, const QPoint* points, int count, const QColor& colour);

private:
    // The pixels from lo to hi of column x.
    struct Band {
        int x, lo, hi;
    };
    void fillBands(QPainter& p, const QColor& colour);

    std::vector<QLine> m_lines;
    std::vector<Band> m_bands;
    std::vector<QRect> m_rects;
};
