#pragma once
// The title of an axis: a text beside it, written upward for a vertical axis.

#include "chartctrl/CChartFont.h"
#include "chartctrl/ChartTypes.h"

#include <string>

class CChartCtrl;
class QPainter;

class CChartAxisLabel {
public:
    CChartAxisLabel() = default;
    virtual ~CChartAxisLabel() = default;

    void SetText(const std::string& text);
    void SetVisible(bool visible);
    void SetColor(COLORREF colour);
    void SetFont(int size, const std::string& face);
    void SetFont(const CChartFont& font);

    const std::string& GetText() const { return m_strText; }
    bool IsVisible() const { return m_bIsVisible; }
    const CChartFont& GetFont() const { return m_Font; }

    // Used by the axis: the parent control, the orientation, the measured size (text extent plus 4 on both
    // sides, swapped for a vertical title; 0 x 0 when hidden or empty), the position and the drawing.
    void SetParent(CChartCtrl* parent) { m_pParentCtrl = parent; }
    void SetHorizontal(bool horizontal);
    QSize GetSize(QPainter* dc);
    void SetPosition(int x, int y, QPainter* dc);
    void Draw(QPainter* dc);

private:
    void Refresh();
    int FontDpi() const;

    CChartCtrl* m_pParentCtrl = nullptr;
    bool m_bIsVisible = true;
    ChartRect m_TextRect;
    COLORREF m_TextColor = 0;
    bool m_bIsHorizontal = true;
    CChartFont m_Font;
    std::string m_strText;
};
