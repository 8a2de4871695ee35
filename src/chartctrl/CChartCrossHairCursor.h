#pragma once
// A cursor of a vertical and a horizontal line through the mouse position; it reports both axis values.

#include "chartctrl/CChartCursor.h"

class CChartCrossHairCursor : public CChartCursor {
public:
    CChartCrossHairCursor(CChartCtrl* parent, CChartAxis* horizontalAxis, CChartAxis* verticalAxis);

    void OnMouseMove(QPoint point) override;
    void Draw(QPainter* dc) override;
    QPoint GetPosition() const { return QPoint(m_lXPos, m_lYPos); }

protected:
    void ReplaceAxis(CChartAxis* previous, CChartAxis* replacement) override;

private:
    CChartAxis* m_pHorizontalAxis;
    CChartAxis* m_pVerticalAxis;
    int m_lXPos = 0;
    int m_lYPos = 0;
};
