#pragma once
// The dashed grid lines of an axis across the plotting rectangle, at the axis's tick positions.

#include "chartctrl/ChartTypes.h"

#include <list>

class CChartCtrl;
class QPainter;

class CChartGrid {
public:
    CChartGrid() = default;
    virtual ~CChartGrid() = default;

    void SetVisible(bool visible);
    void SetColor(COLORREF colour);
    bool IsVisible() const { return m_bIsVisible; }
    COLORREF GetColor() const { return m_GridColor; }

    // Used by the axis.
    void SetParent(CChartCtrl* parent) { m_pParentCtrl = parent; }
    void SetHorizontal(bool horizontal) { m_bIsHorizontal = horizontal; }
    void AddTick(int pixel) { m_lstTickPos.push_back(pixel); }
    void ClearTicks() { m_lstTickPos.clear(); }
    const std::list<int>& GetTicks() const { return m_lstTickPos; }
    void Draw(QPainter* dc);

private:
    COLORREF m_GridColor = 0x808080;
    CChartCtrl* m_pParentCtrl = nullptr;
    bool m_bIsVisible = true;
    std::list<int> m_lstTickPos;
    bool m_bIsHorizontal = true;
};
