#include "chartctrl/CChartTitle.h"

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

CChartTitle::CChartTitle(CChartCtrl* parent) : m_pParentCtrl(parent) {}

void CChartTitle::AddString(const std::string& text) {
    m_vStrings.push_back(text);
    m_pParentCtrl->RefreshCtrl();
}

void CChartTitle::RemoveAll() {
    m_vStrings.clear();
    m_pParentCtrl->RefreshCtrl();
}

void CChartTitle::SetFont(int size, const std::string& face) {
    m_DefaultFont.SetFont(face, size, false, false, false);
    m_pParentCtrl->RefreshCtrl();
}

void CChartTitle::SetFont(const CChartFont& font) {
    m_DefaultFont = font;
    m_pParentCtrl->RefreshCtrl();
}

void CChartTitle::SetColor(COLORREF colour) {
    m_TextColor = colour;
    m_pParentCtrl->RefreshCtrl();
}

void CChartTitle::SetVisible(bool visible) {
    m_bIsVisible = visible;
    m_pParentCtrl->RefreshCtrl();
}

void CChartTitle::SetLineFont(int line, int size, const std::string& face) {
    m_mapLineFonts[line] = CChartFont(face, size);
}

void CChartTitle::SetLineFont(int line, const CChartFont& font) {
    m_mapLineFonts[line] = font;
}

std::string CChartTitle::GetString(size_t index) const {
    return index < m_vStrings.size() ? m_vStrings[index] : std::string();
}

int CChartTitle::FontDpi() const {
    return m_pParentCtrl->GetFontDpi();
}

QSize CChartTitle::GetSize(QPainter* dc) {
    if (!m_bIsVisible || m_vStrings.empty() || !IsPainterActive(dc))
        return QSize(0, 0);
    const int dpi = FontDpi();
    m_DefaultFont.SelectFont(dc, dpi);
    int width = 0;
    int height = 4;
    for (size_t i = 0; i < m_vStrings.size(); ++i) {
        const auto lineFont = m_mapLineFonts.find(static_cast<int>(i));
        if (lineFont != m_mapLineFonts.end())
            lineFont->second.SelectFont(dc, dpi);
        const QSize extent = ChartTextExtent(dc, m_vStrings[i]);
        height += extent.height() + 2;
        width = std::max(width, extent.width());
        if (lineFont != m_mapLineFonts.end())
            lineFont->second.UnselectFont(dc);
    }
    m_DefaultFont.UnselectFont(dc);
    return QSize(width + 2, height);
}

void CChartTitle::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc))
        return;
    const int dpi = FontDpi();
    m_DefaultFont.SelectFont(dc, dpi);
    const int middle =
        m_rectTitle.left + static_cast<int>(std::fabs((m_rectTitle.left - m_rectTitle.right) / 2.0));
    int y = 4;
    for (size_t i = 0; i < m_vStrings.size(); ++i) {
        const auto lineFont = m_mapLineFonts.find(static_cast<int>(i));
        if (lineFont != m_mapLineFonts.end())
            lineFont->second.SelectFont(dc, dpi);
        const QSize extent = ChartTextExtent(dc, m_vStrings[i]);
        ChartTextOut(dc, middle - extent.width() / 2, m_rectTitle.top + y, m_vStrings[i], m_TextColor);
        y += extent.height() + 2;
        if (lineFont != m_mapLineFonts.end())
            lineFont->second.UnselectFont(dc);
    }
    m_DefaultFont.UnselectFont(dc);
}
