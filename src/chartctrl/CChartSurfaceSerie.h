#pragma once
// A series drawn as the area between its points and an axis: down (or up) to the horizontal axis with the
// points ordered by X, or across to the vertical axis with the points ordered by Y.

#include "chartctrl/CChartXYSerie.h"

#include <QBrush>

class CChartSurfaceSerie : public CChartXYSerie {
public:
    explicit CChartSurfaceSerie(CChartCtrl* parent);

    // 0 solid; 1 forward diagonal, 2 backward diagonal, 3 cross, 4 diagonal cross, 5 horizontal and
    // 6 vertical hatch; any other value the horizontal hatch.
    void SetFillStyle(int style);
    // Also orders the points by X (true) or by Y (false).
    void SetHorizontal(bool horizontal);
    int GetFillStyle() const { return m_FillStyle; }
    bool GetHorizontal() const { return m_bHorizontal; }

    // Refused: only SetHorizontal changes a surface's ordering.
    void SetSeriesOrdering(int ordering) override;

    bool IsPointOnSerie(const QPoint& screenPoint, int& index) const override;
    void DrawLegend(QPainter* dc, const ChartRect& rect) override;
    void Draw(QPainter* dc) override;
    void DrawAll(QPainter* dc) override;

private:
    QBrush FillBrush() const;
    int AxisLine() const;

    int m_FillStyle = 1;
    bool m_bHorizontal = true;
};
