#pragma once
// A series drawn as a polyline or as a smooth Bezier curve through its points, with an optional shadow,
// a line as legend symbol and a hit test against its segments.

#include "chartctrl/CChartXYSerie.h"

#include <QLine>
#include <QPen>
#include <vector>

class CChartLineSerie : public CChartXYSerie {
public:
    explicit CChartLineSerie(CChartCtrl* parent);

    void SetWidth(int width);
    void SetPenStyle(int style);
    void SetSmooth(bool smooth);
    int GetWidth() const { return m_iLineWidth; }
    int GetPenStyle() const { return m_iPenStyle; }
    bool GetSmooth() const { return m_bSmooth; }

    bool IsPointOnSerie(const QPoint& screenPoint, int& index) const override;
    void DrawLegend(QPainter* dc, const ChartRect& rect) override;
    void Draw(QPainter* dc) override;
    void DrawAll(QPainter* dc) override;

    // The pixel projects onto the segment and lies within 3 pixels of its projection in x and in y.
    static bool IsNearLine(long x1, long y1, long x2, long y2, long px, long py);

    // The pixels a full drawing of points first..last joins: a point on the same pixel as the one before
    // is left out, and within a run of points in one pixel column only the first, the lowest, the
    // highest and the last are kept, which draws the same line for a fraction of the cost.
    void BuildPolyline(unsigned first, unsigned last, std::vector<QPoint>& pixels) const;

private:
    QPen LinePen(COLORREF colour) const;
    void DrawPixels(QPainter* dc, const std::vector<QPoint>& pixels, QPen pen);
    void DrawSmooth(QPainter* dc);

    int m_iLineWidth = 1;
    int m_iPenStyle = 0;
    bool m_bSmooth = false;
    // Kept between drawings so that a redraw allocates nothing.
    std::vector<QPoint> m_Pixels;
    std::vector<QPoint> m_ShadowPixels;
    std::vector<QLine> m_Segments;
};
