#include "shell/ButtonIcon.h"

#include <QAbstractButton>
#include <QEvent>
#include <algorithm>

namespace {

constexpr const char* kNaturalSize = "lumetoNaturalIconSize";

void Fit(QAbstractButton* button) {
    const QSize natural = button->property(kNaturalSize).toSize();
    if (natural.isEmpty())
        return;
    const int text = button->text().isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(button->text());
    const QSize size = text == 0 ? natural : FittedIconSize(natural, button->width(), text);
    if (button->iconSize() != size)
        button->setIconSize(size);
}

class IconFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                Fit(button);
        return false;
    }
};

} // namespace

QSize FittedIconSize(QSize natural, int buttonWidth, int textWidth) {
    // The text, the gap between picture and text, and the button's frame.
    const int room = buttonWidth - textWidth - 16;
    if (room >= natural.width())
        return natural;
    return natural.scaled(std::max(room, 12), natural.height(), Qt::KeepAspectRatio);
}

void SetFittedIconSize(QAbstractButton* button, QSize natural) {
    if (!button)
        return;
    button->setProperty(kNaturalSize, natural);
    button->setIconSize(natural);
    if (!button->findChild<IconFitter*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(new IconFitter(button));
    Fit(button);
}
