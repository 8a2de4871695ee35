#include "rttrace/RtColorButton.h"

#include "platform/ui/DialogRunner.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>

RtColorButton::RtColorButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &RtColorButton::choose);
}

void RtColorButton::SetColor(const QColor& color) {
    m_color = color;
    update();
}

void RtColorButton::choose() {
    QColorDialog dialog(m_color, window());
    if (DialogRunner::run(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    SetColor(dialog.selectedColor());
    emit colorChosen(m_color);
}

void RtColorButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter p(this);
    const QRect swatch = rect().adjusted(5, 4, -5, -4);
    p.setPen(isEnabled() ? QColor(60, 60, 60) : QColor(160, 160, 160));
    p.setBrush(m_color);
    p.drawRect(swatch);
}
