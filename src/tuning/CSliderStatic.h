#pragma once
// The value slider of the identification conditions page: a track between a minimum and a maximum whose
// green part ends at the limit (the greatest value allowed just now). Dragging the thumb writes the value
// straight into the owner page and has it recompute all three bounds and redraw its sliders.

#include "tuning/SliderLayout.h"

#include <QWidget>

class CTuningConditionSub1Dlg;

class CSliderStatic : public QWidget {
    Q_OBJECT
public:
    explicit CSliderStatic(QWidget* parent = nullptr);

    CTuningConditionSub1Dlg* m_pOwner = nullptr;
    int m_nValueSel = 0; // 1 acceleration, 2 speed, any other value the moving distance
    int m_bDragging = 0;
    double m_dMin = 0;
    double m_dLimit = 0;
    double m_dMax = 0;
    double m_dValue = 0;

    // Recomputes the rectangles from the client size and the four numbers.
    void UpdateLayout();
    const SliderLayout& Layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SliderLayout m_layout;
    int m_lastX = 0;
};
