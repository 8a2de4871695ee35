#pragma once
// What every kind of series shares over its point type: the sorted point store, the visible index range,
// the ranges the axes fit to, incremental drawing of new points into the control's chart image, point
// labels and the mouse notification of hit points. Made for SChartXYPoint, SChartCandlestickPoint and
// SChartGanttPoint.

#include "chartctrl/CChartLabel.h"
#include "chartctrl/CChartPointsArray.h"
#include "chartctrl/CChartSerie.h"

#include <map>
#include <memory>

class CChartSerieMouseHandler;

template <class T> class CChartSerieBase : public CChartSerie {
public:
    explicit CChartSerieBase(CChartCtrl* parent);
    ~CChartSerieBase() override;

    const T& GetPoint(unsigned index) const { return m_vPoints.GetAt(index); }
    // Stores the points, fits the automatic axes and draws the new points at once (the whole chart
    // again when a point is sorted in among the stored ones).
    void AddPoint(const T& point);
    void AddPoints(const T* points, unsigned count);
    // Replaces all points and redraws.
    void SetPoints(const T* points, unsigned count);
    // Removes every point and label; the ordering stays.
    void ClearSerie();

    unsigned GetPointsCount() const override { return m_vPoints.GetPointsCount(); }
    QPoint GetPointScreenCoord(unsigned index) const override;
    bool GetSerieYMinMax(double& min, double& max) const override;
    bool GetSerieXMinMax(double& min, double& max) const override;
    bool GetVisibleXMinMax(double& min, double& max) const override;
    bool GetVisibleYMinMax(double& min, double& max) const override;
    bool GetVisiblePoints(unsigned& first, unsigned& last) const override;
    // The visible points and one more on each side where there is one: a line or bar from a point outside
    // the plot into it is drawn (and hit) too.
    bool GetVisiblePointsWithNeighbours(unsigned& first, unsigned& last) const;
    void DrawLabels(QPainter* dc) override;
    bool OnMouseEvent(int event, const QPoint& screenPoint) override;

    // 0 none, 1 by X, 2 by Y; the points are sorted again.
    virtual void SetSeriesOrdering(int ordering);
    int GetSeriesOrdering() const { return m_vPoints.GetOrdering(); }
    const CChartPointsArray<T>& GetPointsArray() const { return m_vPoints; }

    // The series takes the label; one label per point, a new one replaces the old.
    void AttachLabel(unsigned pointIndex, CChartLabel<T>* label);
    void SetMouseHandler(CChartSerieMouseHandler* handler) { m_pMouseHandler = handler; }

protected:
    // Draws what was added since the last drawing into the control's chart image and shows it.
    void DrawNewPoints();
    // The X (ofY false) or Y extent of the points the ordering axis shows.
    bool WithinExtent(const CChartAxis* orderingAxis, bool ofY, double& min, double& max) const;

    CChartPointsArray<T> m_vPoints;
    unsigned m_uLastDrawnPoint = 0;
    std::map<unsigned, std::unique_ptr<CChartLabel<T>>> m_mapLabels;
    CChartSerieMouseHandler* m_pMouseHandler = nullptr;
};
