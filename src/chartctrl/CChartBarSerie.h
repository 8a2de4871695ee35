#pragma once
// A series drawn as a bar per point. Bar series of the same group lie side by side around the point, and
// stacked series of a group pile up in one column; the grouping is worked out at every drawing from the
// bar series of the same chart, in creation order.

#include "chartctrl/CChartXYSerie.h"
#include "chartctrl/ChartDraw.h"

#include <list>

class CChartBarSerie : public CChartXYSerie {
public:
    explicit CChartBarSerie(CChartCtrl* parent);
    ~CChartBarSerie() override;

    // Horizontal bars reach from the vertical axis (points ordered by Y); vertical ones stand on the
    // horizontal axis (ordered by X).
    void SetHorizontal(bool horizontal);
    void SetBorderColor(COLORREF colour);
    void SetBorderWidth(int width);
    void SetBarWidth(int width);
    void SetGroupId(int group);
    void ShowGradient(bool show);
    void SetGradient(COLORREF colour, int type);
    void SetStacked(bool stacked);
    bool IsStacked() const { return m_bStacked; }
    bool GetHorizontal() const { return m_bHorizontal; }
    int GetBarWidth() const { return m_iBarWidth; }
    int GetGroupId() const { return m_uGroupId; }

    bool IsPointOnSerie(const QPoint& screenPoint, int& index) const override;
    void DrawLegend(QPainter* dc, const ChartRect& rect) override;
    void Draw(QPainter* dc) override;
    void DrawAll(QPainter* dc) override;

    // Offset of this series' bars from the point's pixel, across the bars.
    int ComputeBarOffset() const;
    // The bar of point index, normalised.
    ChartRect GetBarRectangle(unsigned index, int offset) const;

private:
    // The bar series of this one's chart, in creation order.
    std::list<const CChartBarSerie*> ChartBarSeries() const;
    // The stacked series of this one's group, in creation order; empty when this one is not stacked.
    std::list<const CChartBarSerie*> StackedSeries() const;
    void DrawBars(QPainter* dc, unsigned first, unsigned last);
    int BaseLine() const;

    bool m_bHorizontal = false;
    double m_dBaseLine = 0.0;
    bool m_bAutoBaseLine = true;
    int m_uGroupId = 0;
    int m_iBarWidth = 20;
    ChartBarLook m_Look;
    bool m_bStacked = false;

    // Spacing between the bars of a group.
    static constexpr int m_iInterSpace = 0;
};
