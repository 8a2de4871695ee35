#pragma once
// A line across the plotting rectangle, perpendicular to its axis, that the user drags with the left
// button; it reports the axis value under it.

#include "chartctrl/CChartCursor.h"

class CChartDragLineCursor : public CChartCursor {
public:
    CChartDragLineCursor(CChartCtrl* parent, CChartAxis* relatedAxis);

    void OnMouseMove(QPoint point) override;
    // A press within 3 pixels of the line starts dragging it.
    void OnMouseButtonDown(QPoint point) override;
    void OnMouseButtonUp(QPoint point) override;
    void Draw(QPainter* dc) override;

    // Moves the line to a value; drawn at the next paint.
    void SetPosition(double value);
    int GetPosition() const { return m_lPosition; }
    bool IsDragging() const { return m_bDragging; }

protected:
    void ReplaceAxis(CChartAxis* previous, CChartAxis* replacement) override;

private:
    CChartAxis* m_pRelatedAxis;
    bool m_bDragging = false;
    int m_lPosition = 0;
};
