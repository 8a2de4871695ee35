#pragma once
// The points of a series: a growable store kept in insertion order or sorted by X or by Y, with the
// extent of all points cached so that automatic axis ranges need no pass over them. Points that arrive in
// ascending order are appended without a search; the visible index range is found by binary search.

#include <vector>

template <class T> class CChartPointsArray {
public:
    enum Ordering : int { poNoOrdering = 0, poXOrdering = 1, poYOrdering = 2 };

    explicit CChartPointsArray(unsigned reserve = 1000);

    void AddPoint(const T& point);
    // True when these points, added in this order, would all land after the stored ones.
    bool AppendsInOrder(const T* points, unsigned count) const;
    unsigned AddPoints(const T* points, unsigned count);
    // Replaces every point, then sorts them and recomputes the extent.
    void SetPoints(const T* points, unsigned count);
    // Empties the array; the capacity returns to the grow step.
    void Clear();

    // index must be below the count; past the end, GetAt gives a default point and ElementAt a scratch one,
    // both this array's own, the scratch point emptied at each call: a write through it is lost, and never
    // reaches another array or a later read.
    const T& GetAt(unsigned index) const;
    T& ElementAt(unsigned index);
    unsigned GetPointsCount() const { return static_cast<unsigned>(m_Points.size()); }
    unsigned GetCapacity() const { return static_cast<unsigned>(m_Points.capacity()); }
    const T* GetInternalBuffer() const { return m_Points.data(); }

    bool GetXMinMax(double& min, double& max) const;
    bool GetYMinMax(double& min, double& max) const;
    // Recomputes the cached extent over all points.
    void RefreshMinMax();

    void SetOrdering(int ordering);
    int GetOrdering() const { return m_Ordering; }
    // Sorts by the ordering coordinate; points with equal coordinates keep their order.
    void SortPoints();

    // first: the first point beyond min; last: the first point beyond max; both at most the last index.
    // Unordered points are all visible.
    bool GetVisibleRange(double min, double max, unsigned& first, unsigned& last) const;
    // The points whose ordering coordinate lies in [min, max], both ends included: indexes first up to
    // end (excluded). False when none does. Unordered points all lie within.
    bool GetPointsWithin(double min, double max, unsigned& first, unsigned& end) const;

private:
    double Key(const T& point) const { return m_Ordering == poYOrdering ? point.GetY() : point.GetX(); }
    unsigned BinarySearch(unsigned low, unsigned high, double value) const;
    // Takes a point into the cached extent; the first point sets it.
    void Widen(const T& point, bool first);

    double m_dXMinVal = 0;
    double m_dXMaxVal = 0;
    double m_dYMinVal = 0;
    double m_dYMaxVal = 0;
    std::vector<T> m_Points;
    unsigned m_iGrowBy;
    int m_Ordering = poXOrdering;
    const T m_None{};
    T m_Scratch{};
};
