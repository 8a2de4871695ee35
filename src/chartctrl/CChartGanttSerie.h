#pragma once
// A series of horizontal bars, one per point, from a start to an end value at a Y position; the points
// are ordered by Y so that the visible bars follow the vertical axis.

#include "chartctrl/CChartSerieBase.h"
#include "chartctrl/SChartGanttPoint.h"
#include "chartctrl/ChartDraw.h"

class CChartGanttSerie : public CChartSerieBase<SChartGanttPoint> {
public:
    explicit CChartGanttSerie(CChartCtrl* parent);

    using CChartSerieBase<SChartGanttPoint>::AddPoint;
    void AddPoint(double start, double end, double y);
    void SetBorderColor(COLORREF colour);
    void SetBorderWidth(int width);
    // Pixels the bar reaches above and below its Y.
    void SetBarWidth(int width);
    void ShowGradient(bool show);
    void SetGradient(COLORREF colour, int type);
    int GetBarWidth() const { return m_iBarWidth; }

    bool IsPointOnSerie(const QPoint& screenPoint, int& index) const override;
    void DrawLegend(QPainter* dc, const ChartRect& rect) override;
    void Draw(QPainter* dc) override;
    void DrawAll(QPainter* dc) override;

    ChartRect GetBarRectangle(unsigned index) const;

private:
    void DrawBars(QPainter* dc, unsigned first, unsigned last);

    int m_iBarWidth = 10;
    ChartBarLook m_Look;
};
