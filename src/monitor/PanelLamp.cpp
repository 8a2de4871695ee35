#include "monitor/PanelLamp.h"

#include "platform/ui/Lamp.h"

#include <QPainter>

PanelLamp::PanelLamp(QWidget* parent) : QPushButton(parent) {
    // A lamp shows, it is not pressed: the first lamp of the panel was its default button, pressed by Enter.
    MakeLamp(this);
}

void PanelLamp::setFace(QColor face) {
    if (face == m_face)
        return;
    m_face = face;
    update();
}

void PanelLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, m_face);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    // Texts on the lamps are dark whatever the theme: the faces are always light colours.
    p.setPen(isEnabled() ? Qt::black : Qt::darkGray);
    p.setFont(font());
    p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, text());
}
