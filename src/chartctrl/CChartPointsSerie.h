#pragma once
// A series drawn as a symbol at every point: an ellipse, a rectangle or a triangle with its apex up.

#include "chartctrl/CChartXYSerie.h"

class CChartPointsSerie : public CChartXYSerie {
public:
    enum PointType : int { ptEllipse = 0, ptRectangle = 1, ptTriangle = 2 };

    explicit CChartPointsSerie(CChartCtrl* parent);

    void SetPointSize(int width, int height);
    void SetPointType(int type);
    void SetBorderColor(COLORREF colour);
    int GetPointWidth() const { return m_iPointWidth; }
    int GetPointHeight() const { return m_iPointHeight; }
    int GetPointType() const { return m_iPointType; }

    bool IsPointOnSerie(const QPoint& screenPoint, int& index) const override;
    void DrawLegend(QPainter* dc, const ChartRect& rect) override;
    void Draw(QPainter* dc) override;
    void DrawAll(QPainter* dc) override;

    // The rectangle of the symbol of a point at pixel (x, y).
    ChartRect SymbolRect(const QPoint& pixel) const;

private:
    void DrawSymbol(QPainter* dc, const ChartRect& r) const;
    void DrawPoints(QPainter* dc, unsigned first, unsigned last);

    int m_iPointWidth = 5;
    int m_iPointHeight = 5;
    int m_iPointType = ptEllipse;
    COLORREF m_colBorder = 0;
};
