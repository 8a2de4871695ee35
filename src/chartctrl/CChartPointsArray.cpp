#include "chartctrl/CChartPointsArray.h"

#include "chartctrl/SChartCandlestickPoint.h"
#include "chartctrl/SChartGanttPoint.h"
#include "chartctrl/SChartXYPoint.h"

#include <algorithm>

template <class T>
CChartPointsArray<T>::CChartPointsArray(unsigned reserve) : m_iGrowBy(std::max(1u, reserve)) {
    m_Points.reserve(m_iGrowBy);
}

template <class T> void CChartPointsArray<T>::Widen(const T& point, bool first) {
    if (first) {
        m_dXMinVal = point.GetXMin();
        m_dXMaxVal = point.GetXMax();
        m_dYMinVal = point.GetYMin();
        m_dYMaxVal = point.GetYMax();
        return;
    }
    if (point.GetXMax() > m_dXMaxVal)
        m_dXMaxVal = point.GetXMax();
    if (point.GetXMin() < m_dXMinVal)
        m_dXMinVal = point.GetXMin();
    if (point.GetYMax() > m_dYMaxVal)
        m_dYMaxVal = point.GetYMax();
    if (point.GetYMin() < m_dYMinVal)
        m_dYMinVal = point.GetYMin();
}

template <class T> void CChartPointsArray<T>::AddPoint(const T& point) {
    if (m_Points.size() == m_Points.capacity())
        m_Points.reserve(m_Points.capacity() + m_iGrowBy);
    Widen(point, m_Points.empty());
    if (m_Ordering != poXOrdering && m_Ordering != poYOrdering) {
        m_Points.push_back(point);
        return;
    }
    const double key = Key(point);
    if (m_Points.empty() || Key(m_Points.back()) <= key) {
        m_Points.push_back(point);
        return;
    }
    // Before the first point whose coordinate is strictly greater: equal coordinates keep arrival order.
    const auto at = std::upper_bound(m_Points.begin(), m_Points.end(), key,
                                     [this](double k, const T& p) { return k < Key(p); });
    m_Points.insert(at, point);
}

template <class T> bool CChartPointsArray<T>::AppendsInOrder(const T* points, unsigned count) const {
    if (m_Ordering != poXOrdering && m_Ordering != poYOrdering)
        return true;
    for (unsigned i = 0; i < count; ++i) {
        const double previous =
            i > 0 ? Key(points[i - 1]) : (m_Points.empty() ? Key(points[0]) : Key(m_Points.back()));
        if (Key(points[i]) < previous)
            return false;
    }
    return true;
}

template <class T> unsigned CChartPointsArray<T>::AddPoints(const T* points, unsigned count) {
    if (m_Points.size() + count > m_Points.capacity())
        m_Points.reserve(m_Points.size() + count);
    for (unsigned i = 0; i < count; ++i)
        AddPoint(points[i]);
    return count;
}

template <class T> void CChartPointsArray<T>::SetPoints(const T* points, unsigned count) {
    if (count > m_Points.capacity()) {
        std::vector<T>().swap(m_Points);
        m_Points.reserve(count);
    }
    m_Points.assign(points, points + count);
    SortPoints();
    RefreshMinMax();
}

template <class T> void CChartPointsArray<T>::Clear() {
    std::vector<T>().swap(m_Points);
    m_Points.reserve(m_iGrowBy);
}

template <class T> const T& CChartPointsArray<T>::GetAt(unsigned index) const {
    return index < m_Points.size() ? m_Points[index] : m_None;
}

template <class T> T& CChartPointsArray<T>::ElementAt(unsigned index) {
    if (index < m_Points.size())
        return m_Points[index];
    // A write through an index past the end lands in this array's scratch point, emptied each time.
    m_Scratch = T{};
    return m_Scratch;
}

template <class T> bool CChartPointsArray<T>::GetXMinMax(double& min, double& max) const {
    if (m_Points.empty())
        return false;
    min = m_dXMinVal;
    max = m_dXMaxVal;
    return true;
}

template <class T> bool CChartPointsArray<T>::GetYMinMax(double& min, double& max) const {
    if (m_Points.empty())
        return false;
    min = m_dYMinVal;
    max = m_dYMaxVal;
    return true;
}

template <class T> void CChartPointsArray<T>::RefreshMinMax() {
    for (size_t i = 0; i < m_Points.size(); ++i)
        Widen(m_Points[i], i == 0);
}

template <class T> void CChartPointsArray<T>::SetOrdering(int ordering) {
    m_Ordering = ordering;
    SortPoints();
}

template <class T> void CChartPointsArray<T>::SortPoints() {
    if (m_Ordering == poXOrdering || m_Ordering == poYOrdering)
        std::stable_sort(m_Points.begin(), m_Points.end(),
                         [this](const T& a, const T& b) { return Key(a) < Key(b); });
}

template <class T>
unsigned CChartPointsArray<T>::BinarySearch(unsigned low, unsigned high, double value) const {
    const auto begin = m_Points.begin();
    const auto at = std::upper_bound(begin + low, begin + high + 1, value,
                                     [this](double v, const T& p) { return v < Key(p); });
    return std::min(static_cast<unsigned>(at - begin), high);
}

template <class T>
bool CChartPointsArray<T>::GetVisibleRange(double min, double max, unsigned& first, unsigned& last) const {
    if (m_Points.empty())
        return false;
    const unsigned high = static_cast<unsigned>(m_Points.size()) - 1;
    if (m_Ordering != poXOrdering && m_Ordering != poYOrdering) {
        first = 0;
        last = high;
        return true;
    }
    first = BinarySearch(0, high, min);
    last = BinarySearch(first, high, max);
    return true;
}

template <class T>
bool CChartPointsArray<T>::GetPointsWithin(double min, double max, unsigned& first, unsigned& end) const {
    if (m_Ordering != poXOrdering && m_Ordering != poYOrdering) {
        first = 0;
        end = static_cast<unsigned>(m_Points.size());
        return end > 0;
    }
    const auto lower = std::lower_bound(m_Points.begin(), m_Points.end(), min,
                                        [this](const T& p, double v) { return Key(p) < v; });
    const auto upper = std::upper_bound(lower, m_Points.end(), max,
                                        [this](double v, const T& p) { return v < Key(p); });
    first = static_cast<unsigned>(lower - m_Points.begin());
    end = static_cast<unsigned>(upper - m_Points.begin());
    return first < end;
}

template class CChartPointsArray<SChartXYPoint>;
template class CChartPointsArray<SChartCandlestickPoint>;
template class CChartPointsArray<SChartGanttPoint>;
