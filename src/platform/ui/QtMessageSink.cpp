#include "platform/ui/QtMessageSink.h"

#include "platform/GuiThread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons buttonsOf(MsgButtons b) {
    switch (b) {
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

int resultOf(int button) {
    switch (button) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Retry:
        return IDRETRY;
    default:
        return IDOK;
    }
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageSink::MakeBox(const Message& m, const std::string& defaultCaption) {
    return std::make_unique<QMessageBox>(
        iconOf(m.icon), QString::fromStdString(m.caption.empty() ? defaultCaption : m.caption),
        QString::fromStdString(m.text), buttonsOf(m.buttons), QApplication::activeWindow());
}

int QtMessageSink::show(const Message& m) {
    int result = IDOK;
    GuiThread::call([&] {
        const std::unique_ptr<QMessageBox> box = MakeBox(m, m_defaultCaption);
        result = resultOf(box->exec());
    });
    return result;
}
