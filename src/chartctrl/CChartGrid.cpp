#include "chartctrl/CChartGrid.h"

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>

void CChartGrid::SetVisible(bool visible) {
    m_bIsVisible = visible;
    if (m_pParentCtrl)
        m_pParentCtrl->RefreshCtrl();
}

void CChartGrid::SetColor(COLORREF colour) {
    m_GridColor = colour;
    if (m_pParentCtrl)
        m_pParentCtrl->RefreshCtrl();
}

void CChartGrid::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc) || !m_pParentCtrl)
        return;
    const ChartRect plot = m_pParentCtrl->GetPlottingRect();
    dc->save();
    dc->setClipRect(plot.ToQRect());
    dc->setPen(ChartPen(m_GridColor, 0));
    // Dashes of 3 pixels with gaps of 3.
    for (int p : m_lstTickPos) {
        if (!m_bIsHorizontal) {
            for (int x = plot.left; x < plot.right; x += 6)
                dc->drawLine(x, p, x + 3, p);
        } else {
            for (int y = plot.bottom; y > plot.top; y -= 6)
                dc->drawLine(p, y, p, y - 3);
        }
    }
    dc->restore();
}
