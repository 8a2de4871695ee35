#pragma once
// The legend of a chart: a box listing the visible named series, each with a symbol the series draws.
// Docked against a side of the chart (taking that room from the axes) or floating at a position; hidden
// until the client shows it.

#include "chartctrl/ChartTypes.h"

#include <string>

class CChartCtrl;
class QPainter;

class CChartLegend {
public:
    enum DockSide : int { dsDockRight = 0, dsDockLeft = 1, dsDockTop = 2, dsDockBottom = 3 };

    explicit CChartLegend(CChartCtrl* parent);
    virtual ~CChartLegend() = default;

    // Each redraws the control.
    void SetVisible(bool visible);
    void SetBackgroundColor(COLORREF colour);
    void SetShadowColor(COLORREF colour);
    void EnableShadow(bool enable);
    void SetShadowDepth(int depth);
    void SetFont(int size, const std::string& face);
    void SetTransparent(bool transparent);
    void SetHorizontalMode(bool horizontal);
    void DockLegend(int side);
    void UndockLegend(int left, int top);

    bool IsVisible() const { return m_bIsVisible; }

    // Used by the control: measuring, layout (a docked legend takes its side of the remaining rectangle),
    // drawing and the mouse test.
    void ComputeRect(QPainter* dc, const ChartRect& chartRect);
    void Layout(ChartRect& remaining, QPainter* dc);
    void Draw(QPainter* dc);
    bool IsPointInside(QPoint point) const { return m_LegendRect.PtInRect(point); }
    ChartRect GetLegendRect() const { return m_LegendRect; }

private:
    void Refresh();

    CChartCtrl* m_pParentCtrl;
    ChartRect m_LegendRect;
    std::string m_strFontName = "Times New Roman";
    int m_iFontSize = 100;
    bool m_bDocked = true;
    int m_DockSide = dsDockRight;
    int m_iLeftPos = 0;
    int m_iTopPos = 0;
    bool m_bIsVisible = false;
    bool m_bIsTransparent = false;
    bool m_bIsHorizontal = false;
    bool m_bShadow = true;
    int m_iShadowDepth = 3;
    COLORREF m_BackColor = 0xFFFFFF;
    COLORREF m_ShadowColor = 0x969696;
    QSize m_LegendSymbolSize{16, 16};
};
