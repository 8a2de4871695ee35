#include "shell/TypedField.h"

#include "shell/DriveWindow.h"

#include <QComboBox>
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

namespace {
// What the last read showed in a field: text or entry the field shows otherwise is the engineer's.
constexpr const char* kShownRead = "lumetoShownRead";

// Whether the window's reload keeps what the engineer put in place of the last read's value.
bool KeepsTyped(const QWidget* field, const QVariant& now) {
    const QVariant read = field->property(kShownRead);
    return DriveWindow::Reloading() && read.isValid() && read != now;
}
} // namespace

std::string ShowRead(QWidget* field, const std::string& text, const std::string& name) {
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (!edit)
        return text;
    if (KeepsTyped(edit, edit->text())) {
        const std::string typed = edit->text().toStdString();
        DriveWindow::KeptByReload(name + " = " + typed);
        return typed;
    }
    edit->setText(QString::fromStdString(text));
    edit->setProperty(kShownRead, edit->text());
    return text;
}

int ShowReadChoice(QComboBox* box, int index, const std::string& name) {
    if (!box)
        return index;
    if (KeepsTyped(box, box->currentIndex())) {
        DriveWindow::KeptByReload(name + " = " + box->currentText().toStdString());
        return box->currentIndex();
    }
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    box->setProperty(kShownRead, box->currentIndex());
    return index;
}

} // namespace TypedField
