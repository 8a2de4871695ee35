#include "chartctrl/CChartDragLineCursor.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>

CChartDragLineCursor::CChartDragLineCursor(CChartCtrl* parent, CChartAxis* relatedAxis)
    : CChartCursor(parent), m_pRelatedAxis(relatedAxis) {}

void CChartDragLineCursor::OnMouseButtonDown(QPoint point) {
    const int c = m_pRelatedAxis->IsHorizontal() ? point.x() : point.y();
    if (m_lPosition - 3 <= c && c <= m_lPosition + 3)
        m_bDragging = true;
}

void CChartDragLineCursor::OnMouseButtonUp(QPoint) {
    m_bDragging = false;
}

void CChartDragLineCursor::OnMouseMove(QPoint point) {
    if (!m_bDragging)
        return;
    if (m_pRelatedAxis->IsHorizontal()) {
        m_lPosition = point.x();
        NotifyListeners(m_pRelatedAxis->ScreenToValue(m_lPosition), 0);
    } else {
        m_lPosition = point.y();
        NotifyListeners(0, m_pRelatedAxis->ScreenToValue(m_lPosition));
    }
}

void CChartDragLineCursor::Draw(QPainter* dc) {
    if (!IsPainterActive(dc))
        return;
    const ChartRect plot = m_pParentCtrl->GetPlottingRect();
    dc->save();
    dc->setPen(ChartPen(m_colCursor, 1));
    if (m_pRelatedAxis->IsHorizontal())
        dc->drawLine(m_lPosition, plot.top, m_lPosition, plot.bottom);
    else
        dc->drawLine(plot.left, m_lPosition, plot.right, m_lPosition);
    dc->restore();
}

void CChartDragLineCursor::SetPosition(double value) {
    m_lPosition = m_pRelatedAxis->ValueToScreen(value);
}

void CChartDragLineCursor::ReplaceAxis(CChartAxis* previous, CChartAxis* replacement) {
    if (m_pRelatedAxis == previous)
        m_pRelatedAxis = replacement;
}
