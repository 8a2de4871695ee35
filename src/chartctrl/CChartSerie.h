#pragma once
// The abstract series: identity, name, colours, shadow, visibility, its control and its two axes, and the
// operations through which the control, the axes and the legend use every kind of series. Ids come from
// one counter for the whole program and are never reused; the control keeps its series by id.

#include "chartctrl/ChartTypes.h"

#include <string>

class CChartAxis;
class CChartCtrl;
class QPainter;

class CChartSerie {
    friend class CChartCtrl;

public:
    explicit CChartSerie(CChartCtrl* parent);
    // Unregisters the series from its two axes.
    virtual ~CChartSerie();
    CChartSerie(const CChartSerie&) = delete;
    CChartSerie& operator=(const CChartSerie&) = delete;

    virtual unsigned GetPointsCount() const = 0;
    virtual QPoint GetPointScreenCoord(unsigned index) const = 0;
    // Ranges of all points; false (outputs untouched) when hidden or empty.
    virtual bool GetSerieYMinMax(double& min, double& max) const = 0;
    virtual bool GetSerieXMinMax(double& min, double& max) const = 0;
    // X range of the points visible on the vertical axis (series ordered by Y only), and the reverse.
    virtual bool GetVisibleXMinMax(double& min, double& max) const = 0;
    virtual bool GetVisibleYMinMax(double& min, double& max) const = 0;
    // Hit test of a pixel; index is the point hit, or -1 for a hit between points.
    virtual bool IsPointOnSerie(const QPoint& screenPoint, int& index) const = 0;
    virtual bool GetVisiblePoints(unsigned& first, unsigned& last) const = 0;
    virtual void DrawLegend(QPainter* dc, const ChartRect& rect) = 0;
    // Draws the points added since the last drawing.
    virtual void Draw(QPainter* dc) = 0;
    virtual void DrawAll(QPainter* dc) = 0;
    virtual void DrawLabels(QPainter* dc) = 0;
    // Gives a mouse event on a point to the series' mouse handler; true when it went there.
    virtual bool OnMouseEvent(int event, const QPoint& screenPoint) = 0;

    // Each setter redraws the control.
    void SetName(const std::string& name);
    void SetVisible(bool visible);
    void SetColor(COLORREF colour);
    void SetShadowColor(COLORREF colour);
    void EnableShadow(bool enable);
    void SetShadowDepth(int depth);
    std::string GetName() const { return m_strSerieName; }
    bool IsVisible() const { return m_bIsVisible; }
    COLORREF GetColor() const { return m_SerieColor; }
    COLORREF GetShadowColor() const { return m_ShadowColor; }
    bool IsShadowEnabled() const { return m_bShadow; }
    int GetShadowDepth() const { return m_iShadowDepth; }

    void EnableMouseNotifications(bool click, bool move);
    bool IsMouseClickNotified() const { return m_bMouseClickNotifications; }
    bool IsMouseMoveNotified() const { return m_bMouseMoveNotifications; }

    void ValueToScreen(double x, double y, QPoint& screenPoint) const;
    double XScreenToValue(long pixel) const;
    double YScreenToValue(long pixel) const;
    // Fits both automatic axes with one redraw at most; refresh asks for a redraw anyway.
    void RefreshAutoAxes(bool refresh);

    void SetPlottingRect(const ChartRect& rect) { m_PlottingRect = rect; }
    ChartRect GetPlottingRect() const { return m_PlottingRect; }
    unsigned GetId() const { return m_uSerieId; }
    CChartAxis* GetHorizontalAxis() const { return m_pHorizontalAxis; }
    CChartAxis* GetVerticalAxis() const { return m_pVerticalAxis; }
    CChartCtrl* GetParentCtrl() const { return m_pParentCtrl; }

protected:
    void RefreshCtrl();

    CChartCtrl* m_pParentCtrl;
    CChartAxis* m_pVerticalAxis = nullptr;
    CChartAxis* m_pHorizontalAxis = nullptr;
    std::string m_strSerieName;
    bool m_bIsVisible = true;
    bool m_bShadow = false;
    COLORREF m_SerieColor = 0;
    COLORREF m_ShadowColor = 0x969696;
    int m_iShadowDepth = 2;
    ChartRect m_PlottingRect;
    unsigned m_uSerieId;
    bool m_bMouseClickNotifications = true;
    bool m_bMouseMoveNotifications = false;

private:
    // Bound by the control when it attaches the series, and when it replaces one of its axes.
    void SetAxes(CChartAxis* horizontal, CChartAxis* vertical);
    void ReplaceAxis(CChartAxis* previous, CChartAxis* replacement);

    static unsigned m_uNextFreeId;
};
