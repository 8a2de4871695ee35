#include "chartctrl/CChartCrossHairCursor.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>

CChartCrossHairCursor::CChartCrossHairCursor(CChartCtrl* parent, CChartAxis* horizontalAxis,
                                             CChartAxis* verticalAxis)
    : CChartCursor(parent), m_pHorizontalAxis(horizontalAxis), m_pVerticalAxis(verticalAxis) {}

void CChartCrossHairCursor::OnMouseMove(QPoint point) {
    m_lXPos = point.x();
    m_lYPos = point.y();
    NotifyListeners(m_pHorizontalAxis->ScreenToValue(m_lXPos), m_pVerticalAxis->ScreenToValue(m_lYPos));
}

void CChartCrossHairCursor::Draw(QPainter* dc) {
    if (!IsPainterActive(dc))
        return;
    const ChartRect plot = m_pParentCtrl->GetPlottingRect();
    dc->save();
    dc->setPen(ChartPen(m_colCursor, 1));
    dc->drawLine(m_lXPos, plot.top, m_lXPos, plot.bottom);
    dc->drawLine(plot.left, m_lYPos, plot.right, m_lYPos);
    dc->restore();
}

void CChartCrossHairCursor::ReplaceAxis(CChartAxis* previous, CChartAxis* replacement) {
    if (m_pHorizontalAxis == previous)
        m_pHorizontalAxis = replacement;
    if (m_pVerticalAxis == previous)
        m_pVerticalAxis = replacement;
}
