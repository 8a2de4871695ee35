#include "shell/HeldInput.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Text an input method commits (Chinese typed through it) comes as this, not as keys.
    case QEvent::InputMethod:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

HeldInput::HeldInput(QWidget* allowInput)
    : m_allow(allowInput), m_modalAtStart(QApplication::activeModalWidget()) {}

bool HeldInput::holdsBack(QObject* watched, QEvent* event) const {
    const QEvent::Type type = event->type();
    if (!IsUserInput(type))
        return false;
    // The window system's input reaches the widget's window first; the window hands it to the widget it is
    // meant for, and that delivery is judged here. A close the window manager sends reaches the widget as a
    // spontaneous close event; QWidget::close() sends one that is not.
    if (watched->isWindowType())
        return false;
    if (type == QEvent::Close && !event->spontaneous())
        return false;
    // A window that opened meanwhile (a poll's message box) must be answerable, or nothing ends.
    if (QApplication::activeModalWidget() != m_modalAtStart)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && m_allow && (w == m_allow || m_allow->isAncestorOf(w)))
        return false;
    // An accepted close would still hide the window after its event was eaten: refuse it.
    if (type == QEvent::Close)
        event->ignore();
    return true;
}
