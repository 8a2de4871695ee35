#pragma once
// The title of a chart: lines of text centred above it, each in the title's font or in a font of its own.

#include "chartctrl/CChartFont.h"
#include "chartctrl/ChartTypes.h"

#include <map>
#include <string>
#include <vector>

class CChartCtrl;
class QPainter;

class CChartTitle {
public:
    explicit CChartTitle(CChartCtrl* parent);
    virtual ~CChartTitle() = default;

    // Each redraws the control.
    void AddString(const std::string& text);
    void RemoveAll();
    void SetFont(int size, const std::string& face);
    void SetFont(const CChartFont& font);
    void SetColor(COLORREF colour);
    void SetVisible(bool visible);
    // The font of one line; no redraw.
    void SetLineFont(int line, int size, const std::string& face);
    void SetLineFont(int line, const CChartFont& font);

    size_t GetStringCount() const { return m_vStrings.size(); }
    // The line, or an empty text when there is no such line.
    std::string GetString(size_t index) const;
    bool IsVisible() const { return m_bIsVisible; }

    // Used by the control: measuring (0 x 0 when hidden or without lines), placing, drawing and the mouse
    // test (right and bottom edges outside).
    QSize GetSize(QPainter* dc);
    void SetTitleRect(const ChartRect& rect) { m_rectTitle = rect; }
    ChartRect GetTitleRect() const { return m_rectTitle; }
    void Draw(QPainter* dc);
    bool IsPointInside(QPoint point) const { return m_rectTitle.PtInRect(point); }

private:
    int FontDpi() const;

    CChartCtrl* m_pParentCtrl;
    std::vector<std::string> m_vStrings;
    std::map<int, CChartFont> m_mapLineFonts;
    bool m_bIsVisible = true;
    CChartFont m_DefaultFont;
    COLORREF m_TextColor = 0;
    ChartRect m_rectTitle;
};
