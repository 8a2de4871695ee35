#include "tuning/CSliderStatic.h"

#include "tuning/CTuningConditionSub1Dlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

// A polyline as the classic line drawing makes it: each segment from its first point up to, not including,
// its last, so the final point of the whole line stays undrawn (its corners are drawn by the next segment).
// The segments of the bevels are all horizontal or vertical.
void Line(QPainter& p, const QColor& colour, std::initializer_list<QPoint> points) {
    const QPoint* previous = nullptr;
    for (const QPoint& pt : points) {
        if (previous) {
            const QPoint d(pt.x() > previous->x()   ? 1
                           : pt.x() < previous->x() ? -1
                                                    : 0,
                           pt.y() > previous->y()   ? 1
                           : pt.y() < previous->y() ? -1
                                                    : 0);
            if (d != QPoint(0, 0)) {
                const QPoint last = pt - d;
                p.fillRect(
                    QRect(QPoint(std::min(previous->x(), last.x()), std::min(previous->y(), last.y())),
                          QPoint(std::max(previous->x(), last.x()), std::max(previous->y(), last.y()))),
                    colour);
            }
        }
        previous = &pt;
    }
}

// A rectangle outlined and filled in one colour: the pixels from its left and top sides up to, not
// including, its right and bottom sides.
void Fill(QPainter& p, const QColor& colour, int left, int top, int right, int bottom) {
    if (right > left && bottom > top)
        p.fillRect(QRect(left, top, right - left, bottom - top), colour);
}

} // namespace

CSliderStatic::CSliderStatic(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSliderStatic::UpdateLayout() {
    m_layout = SliderLayout::Compute(width(), height(), m_dMin, m_dLimit, m_dMax, m_dValue);
}

void CSliderStatic::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void CSliderStatic::paintEvent(QPaintEvent*) {
    // Drawn into a buffer first and copied whole, so a drag never flickers.
    QPixmap buffer(size());
    buffer.fill(palette().color(QPalette::Window));
    {
        QPainter p(&buffer);
        // The client's sides as the rectangle gives them: right and bottom one past the last pixel.
        const int l = 0, t = 0, r = width(), b = height();
        const QColor white(255, 255, 255), light(227, 227, 227), grey(160, 160, 160), dark(105, 105, 105);
        const QColor green(0, 255, 0);
        Line(p, white, {{l, b}, {l, t}, {r, t}});
        Line(p, white, {{l + 2, b - 3}, {r - 3, b - 3}, {r - 3, t + 2}});
        Line(p, light, {{l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1}});
        Line(p, light, {{l + 3, b - 4}, {r - 4, b - 4}, {r - 4, t + 3}});
        Line(p, dark, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}});
        Line(p, dark, {{l + 3, b - 4}, {l + 3, t + 3}, {r - 3, t + 3}});
        Line(p, grey, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}});
        Line(p, grey, {{l + 2, b - 3}, {l + 2, t + 2}, {r - 2, t + 2}});
        const SliderRect& f = m_layout.filled;
        const SliderRect& w = m_layout.rest;
        Fill(p, green, f.left, f.top, f.right, f.bottom);
        Fill(p, white, w.left, w.top, w.right, w.bottom);

        const SliderRect& th = m_layout.thumb;
        const int tl = th.left, tt = th.top, tr = th.right, tb = th.bottom;
        Line(p, white, {{tl, tb}, {tl, tt}, {tr, tt}});
        Line(p, light, {{tl + 1, tb - 1}, {tl + 1, tt + 1}, {tr, tt + 1}});
        Line(p, grey, {{tl + 2, tb - 2}, {tr - 1, tb - 2}, {tr - 1, tt}});
        Line(p, dark, {{tl, tb}, {tr, tb}, {tr, tt}});
        // The face: the thumb less 2 pixels on every side, its right side moved 1 out again.
        Fill(p, green, tl + 2, tt + 2, tr - 1, tb - 2);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

void CSliderStatic::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_layout.thumb.contains(pos.x(), pos.y())) {
        m_bDragging = 1;
        m_lastX = pos.x();
        grabMouse();
    }
    QWidget::mousePressEvent(event);
}

void CSliderStatic::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) {
        int x = event->position().toPoint().x();
        m_dValue = m_layout.DragStep(x, m_lastX, m_dValue, m_dMin, m_dLimit, m_dMax);
        m_lastX = x;
        if (m_pOwner) {
            if (m_nValueSel == 1)
                m_pOwner->m_ref.m_dAccel = m_dValue;
            else if (m_nValueSel == 2)
                m_pOwner->m_ref.m_dSpeed = m_dValue;
            else
                m_pOwner->m_ref.m_dDistance = m_dValue;
            m_pOwner->Recompute();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CSliderStatic::mouseReleaseEvent(QMouseEvent* event) {
    m_bDragging = 0;
    releaseMouse();
    QWidget::mouseReleaseEvent(event);
}
