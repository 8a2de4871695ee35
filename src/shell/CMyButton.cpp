#include "shell/CMyButton.h"

#include <QCoreApplication>
#include <QMouseEvent>

CMyButton::CMyButton(QWidget* parent) : QPushButton(parent) {}

CMyButton::~CMyButton() = default;

void CMyButton::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_pTarget) {
        HoldEvent e(kPressed, &m_nPayload);
        QCoreApplication::sendEvent(m_pTarget, &e);
    }
}

void CMyButton::mouseReleaseEvent(QMouseEvent* event) {
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pTarget) {
        HoldEvent e(kReleased, &m_nPayload);
        QCoreApplication::sendEvent(m_pTarget, &e);
    }
}
