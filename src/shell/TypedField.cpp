#include "shell/TypedField.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace TypedField {

void Select(QWidget* field) {
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

int Refuse(QWidget* field, const std::string& message, MsgIcon icon) {
    const int answer = ShowMessage(message, icon);
    if (!field)
        return answer;
    Select(field);
    // A check made as the field lost the focus runs before the edit's own focus-out, which drops the
    // selection: the text the field shows now is selected again once that has run, unless it changed.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        QTimer::singleShot(0, edit, [edit = QPointer<QLineEdit>(edit), shown = edit->text()] {
            if (edit && edit->hasFocus() && edit->text() == shown)
                edit->selectAll();
        });
    return answer;
}

} // namespace TypedField
