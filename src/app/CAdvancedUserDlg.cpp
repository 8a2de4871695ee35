#include "app/CAdvancedUserDlg.h"

#include "app/AdvancedUserLogin.h"
#include "monitor/DialogLook.h"
#include "platform/MessageSink.h"
#include "shell/DriveWindow.h"
#include "uitext/DlgTexts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

const DlgTemplate kAdvancedUserTemplate{
    CAdvancedUserDlg::IDD,
    204,
    80,
    "Advanced User",
    {
        {CAdvancedUserDlg::IDC_GROUP, CtlKind::GroupBox, 7, 7, 190, 44, "Login"},
        {CAdvancedUserDlg::IDC_LABEL, CtlKind::Static, 16, 26, 44, 8, "Password:"},
        {CAdvancedUserDlg::IDC_PASSWORD, CtlKind::Edit, 64, 23, 124, 14},
        {CAdvancedUserDlg::IDC_OK, CtlKind::Button, 90, 59, 50, 14, "OK"},
        {CAdvancedUserDlg::IDC_CANCEL, CtlKind::Button, 147, 59, 50, 14, "Cancel"},
    },
};

} // namespace

CAdvancedUserDlg::CAdvancedUserDlg(QWidget* parent) : TemplateDialog(kAdvancedUserTemplate, parent, DialogFont()) {
    m_editPassword = itemAs<QLineEdit>(IDC_PASSWORD);
    m_editPassword->setEchoMode(QLineEdit::Password);
    // Enter reaches keyPressEvent from every control, so it is OK wherever the focus is.
    for (int id : {IDC_OK, IDC_CANCEL})
        itemAs<QPushButton>(id)->setAutoDefault(false);
    connect(itemAs<QPushButton>(IDC_OK), &QPushButton::clicked, this, &CAdvancedUserDlg::OnOK);
    connect(itemAs<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    // OK writes the login's fixed command to the drive the window was opened for, and to no other.
    DriveWindow::Declare(this, DriveWindow::Reads::Nothing, {item(IDC_OK)});
}

bool CAdvancedUserDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    return true;
}

void CAdvancedUserDlg::OnOK() {
    m_strPassword = m_editPassword->text().toStdString();
    if (ApplyAdvancedUserLogin(m_strPassword) == LoginOutcome::Close)
        accept();
}

void CAdvancedUserDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        OnOK();
        return;
    default:
        TemplateDialog::keyPressEvent(event);
    }
}
