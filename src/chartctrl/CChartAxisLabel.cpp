#include "chartctrl/CChartAxisLabel.h"

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>

void CChartAxisLabel::SetText(const std::string& text) {
    m_strText = text;
    Refresh();
}

void CChartAxisLabel::SetVisible(bool visible) {
    m_bIsVisible = visible;
    Refresh();
}

void CChartAxisLabel::SetColor(COLORREF colour) {
    m_TextColor = colour;
    Refresh();
}

void CChartAxisLabel::SetFont(int size, const std::string& face) {
    m_Font.SetFont(face, size, false, false, false);
    Refresh();
}

void CChartAxisLabel::SetFont(const CChartFont& font) {
    m_Font = font;
    if (!m_bIsHorizontal)
        m_Font.SetVertical(true);
    Refresh();
}

void CChartAxisLabel::SetHorizontal(bool horizontal) {
    m_bIsHorizontal = horizontal;
    if (!horizontal)
        m_Font.SetVertical(true);
}

void CChartAxisLabel::Refresh() {
    if (m_pParentCtrl)
        m_pParentCtrl->RefreshCtrl();
}

int CChartAxisLabel::FontDpi() const {
    return m_pParentCtrl ? m_pParentCtrl->GetFontDpi() : 96;
}

QSize CChartAxisLabel::GetSize(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc) || m_strText.empty())
        return QSize(0, 0);
    m_Font.SelectFont(dc, FontDpi());
    const QSize extent = ChartTextExtent(dc, m_strText);
    m_Font.UnselectFont(dc);
    const QSize size(extent.width() + 4, extent.height() + 4);
    return m_Font.IsVertical() ? size.transposed() : size;
}

void CChartAxisLabel::SetPosition(int x, int y, QPainter* dc) {
    const QSize size = GetSize(dc);
    m_TextRect = ChartRect(x, y, x + size.width(), y + size.height());
}

void CChartAxisLabel::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc) || m_strText.empty())
        return;
    m_Font.SelectFont(dc, FontDpi());
    if (m_Font.IsVertical())
        ChartTextOut(dc, m_TextRect.left + 2, m_TextRect.top, m_strText, m_TextColor, true);
    else
        ChartTextOut(dc, m_TextRect.left, m_TextRect.top + 2, m_strText, m_TextColor);
    m_Font.UnselectFont(dc);
}
