#include "chartctrl/CChartSerieBase.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartSerieMouseHandler.h"
#include "chartctrl/SChartCandlestickPoint.h"
#include "chartctrl/SChartGanttPoint.h"
#include "chartctrl/SChartXYPoint.h"

#include <QPainter>
#include <algorithm>

template <class T>
CChartSerieBase<T>::CChartSerieBase(CChartCtrl* parent) : CChartSerie(parent), m_vPoints(1000) {}

template <class T> CChartSerieBase<T>::~CChartSerieBase() = default;

template <class T> void CChartSerieBase<T>::DrawNewPoints() {
    if (!m_pParentCtrl)
        return;
    if (QImage* image = m_pParentCtrl->GetMemoryDC()) {
        QPainter dc(image);
        Draw(&dc);
    }
    m_pParentCtrl->update();
}

template <class T> void CChartSerieBase<T>::AddPoint(const T& point) {
    AddPoints(&point, 1);
}

template <class T> void CChartSerieBase<T>::AddPoints(const T* points, unsigned count) {
    // Only points that land after the drawn ones can be drawn on their own; a point sorted in among
    // them changes what is already on the screen.
    const bool appended = m_vPoints.AppendsInOrder(points, count);
    m_vPoints.AddPoints(points, count);
    if (!appended) {
        RefreshAutoAxes(true);
        return;
    }
    RefreshAutoAxes(false);
    DrawNewPoints();
}

template <class T> void CChartSerieBase<T>::SetPoints(const T* points, unsigned count) {
    m_vPoints.SetPoints(points, count);
    RefreshAutoAxes(true);
}

template <class T> void CChartSerieBase<T>::ClearSerie() {
    m_vPoints.Clear();
    m_mapLabels.clear();
    m_uLastDrawnPoint = 0;
    RefreshAutoAxes(true);
}

template <class T> QPoint CChartSerieBase<T>::GetPointScreenCoord(unsigned index) const {
    const T& p = m_vPoints.GetAt(index);
    QPoint pixel;
    ValueToScreen(p.GetX(), p.GetY(), pixel);
    return pixel;
}

template <class T> bool CChartSerieBase<T>::GetSerieYMinMax(double& min, double& max) const {
    return m_bIsVisible && m_vPoints.GetYMinMax(min, max);
}

template <class T> bool CChartSerieBase<T>::GetSerieXMinMax(double& min, double& max) const {
    return m_bIsVisible && m_vPoints.GetXMinMax(min, max);
}

template <class T> bool CChartSerieBase<T>::GetVisibleXMinMax(double& min, double& max) const {
    return m_bIsVisible && m_vPoints.GetOrdering() == CChartPointsArray<T>::poYOrdering &&
           WithinExtent(m_pVerticalAxis, false, min, max);
}

template <class T> bool CChartSerieBase<T>::GetVisibleYMinMax(double& min, double& max) const {
    return m_bIsVisible && m_vPoints.GetOrdering() == CChartPointsArray<T>::poXOrdering &&
           WithinExtent(m_pHorizontalAxis, true, min, max);
}

template <class T>
bool CChartSerieBase<T>::WithinExtent(const CChartAxis* orderingAxis, bool ofY, double& min,
                                      double& max) const {
    // Every point the ordering axis shows counts, those lying exactly on its ends included.
    if (!orderingAxis)
        return false;
    double from = 0;
    double to = 0;
    orderingAxis->GetMinMax(from, to);
    unsigned first = 0;
    unsigned end = 0;
    if (!m_vPoints.GetPointsWithin(from, to, first, end))
        return false;
    const T& p = m_vPoints.GetAt(first);
    min = ofY ? p.GetYMin() : p.GetXMin();
    max = ofY ? p.GetYMax() : p.GetXMax();
    for (unsigned i = first + 1; i < end; ++i) {
        const T& q = m_vPoints.GetAt(i);
        min = std::min(min, ofY ? q.GetYMin() : q.GetXMin());
        max = std::max(max, ofY ? q.GetYMax() : q.GetXMax());
    }
    return true;
}

template <class T>
bool CChartSerieBase<T>::GetVisiblePointsWithNeighbours(unsigned& first, unsigned& last) const {
    if (!GetVisiblePoints(first, last))
        return false;
    if (first > 0)
        --first;
    if (last < GetPointsCount() - 1)
        ++last;
    return true;
}

template <class T> bool CChartSerieBase<T>::GetVisiblePoints(unsigned& first, unsigned& last) const {
    if (m_vPoints.GetPointsCount() == 0)
        return false;
    double min = 0;
    double max = 0;
    switch (m_vPoints.GetOrdering()) {
    case CChartPointsArray<T>::poNoOrdering:
        first = 0;
        last = m_vPoints.GetPointsCount() - 1;
        return true;
    case CChartPointsArray<T>::poXOrdering:
        if (!m_pHorizontalAxis)
            return false;
        m_pHorizontalAxis->GetMinMax(min, max);
        return m_vPoints.GetVisibleRange(min, max, first, last);
    case CChartPointsArray<T>::poYOrdering:
        if (!m_pVerticalAxis)
            return false;
        m_pVerticalAxis->GetMinMax(min, max);
        return m_vPoints.GetVisibleRange(min, max, first, last);
    default:
        return false;
    }
}

template <class T> void CChartSerieBase<T>::DrawLabels(QPainter* dc) {
    for (auto& [index, label] : m_mapLabels)
        label->Draw(dc, index);
}

template <class T> bool CChartSerieBase<T>::OnMouseEvent(int event, const QPoint& screenPoint) {
    if (!m_pMouseHandler)
        return false;
    if (event == MouseMove ? !m_bMouseMoveNotifications : !m_bMouseClickNotifications)
        return false;
    int index = -1;
    if (!IsPointOnSerie(screenPoint, index))
        return false;
    m_pMouseHandler->OnMouseEvent(event, screenPoint.x(), screenPoint.y(), this, index);
    return true;
}

template <class T> void CChartSerieBase<T>::SetSeriesOrdering(int ordering) {
    m_vPoints.SetOrdering(ordering);
}

template <class T> void CChartSerieBase<T>::AttachLabel(unsigned pointIndex, CChartLabel<T>* label) {
    m_mapLabels[pointIndex].reset(label);
}

template class CChartSerieBase<SChartXYPoint>;
template class CChartSerieBase<SChartCandlestickPoint>;
template class CChartSerieBase<SChartGanttPoint>;
