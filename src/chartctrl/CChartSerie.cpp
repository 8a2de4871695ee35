#include "chartctrl/CChartSerie.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"

unsigned CChartSerie::m_uNextFreeId = 0;

CChartSerie::CChartSerie(CChartCtrl* parent) : m_pParentCtrl(parent), m_uSerieId(m_uNextFreeId++) {}

CChartSerie::~CChartSerie() {
    if (m_pHorizontalAxis)
        m_pHorizontalAxis->DetachSerie(this);
    if (m_pVerticalAxis)
        m_pVerticalAxis->DetachSerie(this);
}

void CChartSerie::RefreshCtrl() {
    if (m_pParentCtrl)
        m_pParentCtrl->RefreshCtrl();
}

void CChartSerie::SetName(const std::string& name) {
    m_strSerieName = name;
    RefreshCtrl();
}

void CChartSerie::SetVisible(bool visible) {
    m_bIsVisible = visible;
    RefreshCtrl();
}

void CChartSerie::SetColor(COLORREF colour) {
    m_SerieColor = colour;
    RefreshCtrl();
}

void CChartSerie::SetShadowColor(COLORREF colour) {
    m_ShadowColor = colour;
    RefreshCtrl();
}

void CChartSerie::EnableShadow(bool enable) {
    m_bShadow = enable;
    RefreshCtrl();
}

void CChartSerie::SetShadowDepth(int depth) {
    m_iShadowDepth = depth;
    RefreshCtrl();
}

void CChartSerie::EnableMouseNotifications(bool click, bool move) {
    m_bMouseClickNotifications = click;
    m_bMouseMoveNotifications = move;
}

void CChartSerie::ValueToScreen(double x, double y, QPoint& screenPoint) const {
    screenPoint.setX(m_pHorizontalAxis ? m_pHorizontalAxis->ValueToScreen(x) : 0);
    screenPoint.setY(m_pVerticalAxis ? m_pVerticalAxis->ValueToScreen(y) : 0);
}

double CChartSerie::XScreenToValue(long pixel) const {
    return m_pHorizontalAxis ? m_pHorizontalAxis->ScreenToValue(static_cast<int>(pixel)) : 0;
}

double CChartSerie::YScreenToValue(long pixel) const {
    return m_pVerticalAxis ? m_pVerticalAxis->ScreenToValue(static_cast<int>(pixel)) : 0;
}

void CChartSerie::RefreshAutoAxes(bool refresh) {
    if (m_pParentCtrl)
        m_pParentCtrl->EnableRefresh(false);
    if (m_pHorizontalAxis)
        m_pHorizontalAxis->RefreshAutoAxis();
    if (m_pVerticalAxis)
        m_pVerticalAxis->RefreshAutoAxis();
    if (m_pParentCtrl) {
        if (refresh)
            m_pParentCtrl->RefreshCtrl();
        m_pParentCtrl->EnableRefresh(true);
    }
}

void CChartSerie::SetAxes(CChartAxis* horizontal, CChartAxis* vertical) {
    m_pHorizontalAxis = horizontal;
    m_pVerticalAxis = vertical;
}

void CChartSerie::ReplaceAxis(CChartAxis* previous, CChartAxis* replacement) {
    if (m_pHorizontalAxis != previous && m_pVerticalAxis != previous)
        return;
    if (m_pHorizontalAxis == previous)
        m_pHorizontalAxis = replacement;
    if (m_pVerticalAxis == previous)
        m_pVerticalAxis = replacement;
    replacement->AttachSerie(this);
}
