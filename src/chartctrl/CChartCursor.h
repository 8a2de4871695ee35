#pragma once
// The base of the lines the user moves over the plotting rectangle to read values off the axes. The
// control forwards the mouse to its cursors and draws them over the chart image at every paint, so a
// moving cursor never redraws the chart.

#include "chartctrl/ChartTypes.h"

#include <list>

class CChartAxis;
class CChartCtrl;
class CChartCursorListener;
class QPainter;

class CChartCursor {
    friend class CChartCtrl;

public:
    explicit CChartCursor(CChartCtrl* parent);
    virtual ~CChartCursor() = default;
    CChartCursor(const CChartCursor&) = delete;
    CChartCursor& operator=(const CChartCursor&) = delete;

    virtual void OnMouseMove(QPoint point) = 0;
    virtual void OnMouseButtonDown(QPoint point);
    virtual void OnMouseButtonUp(QPoint point);
    virtual void Draw(QPainter* dc) = 0;

    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_colCursor; }
    unsigned GetId() const { return m_uCursorId; }
    // Listeners are called in registration order; they are not owned.
    void RegisterListener(CChartCursorListener* listener);
    void NotifyListeners(double xValue, double yValue);

protected:
    // The control replaces an axis the cursor reads through when a new axis takes its position.
    virtual void ReplaceAxis(CChartAxis* previous, CChartAxis* replacement) = 0;

    COLORREF m_colCursor = 0;
    CChartCtrl* m_pParentCtrl;

private:
    unsigned m_uCursorId;
    std::list<CChartCursorListener*> m_lstListeners;

    static unsigned m_uNextFreeId;
};
