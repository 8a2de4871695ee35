#include "chartctrl/CChartCursor.h"

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartCursorListener.h"

unsigned CChartCursor::m_uNextFreeId = 0;

CChartCursor::CChartCursor(CChartCtrl* parent) : m_pParentCtrl(parent), m_uCursorId(m_uNextFreeId++) {}

void CChartCursor::OnMouseButtonDown(QPoint) {}

void CChartCursor::OnMouseButtonUp(QPoint) {}

void CChartCursor::SetColor(COLORREF colour) {
    m_colCursor = colour;
    if (m_pParentCtrl)
        m_pParentCtrl->RefreshCtrl();
}

void CChartCursor::RegisterListener(CChartCursorListener* listener) {
    m_lstListeners.push_back(listener);
}

void CChartCursor::NotifyListeners(double xValue, double yValue) {
    for (CChartCursorListener* listener : m_lstListeners)
        listener->OnCursorMoved(this, xValue, yValue);
}
