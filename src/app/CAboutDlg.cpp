#include "app/CAboutDlg.h"

#include "app/ToolbarIcons.h"
#include "shell/DriveWindow.h"

#include <QLabel>
#include <QPushButton>

namespace {
const DlgTemplate kAboutTemplate{
    CAboutDlg::IDD,
    235,
    76,
    "About Lumeto+",
    {
        {2001, CtlKind::Picture, 11, 14, 21, 20, ""},
        {2002, CtlKind::Static, 42, 10, 186, 10, "Lumeto+ Version " LUMETO_VERSION},
        {2003, CtlKind::Static, 42, 22, 186, 10, "Commissioning tool for AC servo drives"},
        {2004, CtlKind::Static, 42, 34, 186, 10, "Modbus RTU over a serial port"},
        {CAboutDlg::IDC_LINK, CtlKind::Static, 42, 46, 120, 10, ""},
        {1, CtlKind::DefButton, 178, 55, 50, 14, "OK"},
    },
};
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(kAboutTemplate, parent) {
    setWindowTitle("About Lumeto+");
    // It tells of the program, not of a drive.
    DriveWindow::ProgramWindow(this);
    auto* picture = new QLabel(item(2001));
    picture->setPixmap(ApplicationIcon().pixmap(32, 32));
    item(IDC_LINK)->hide();
    connect(itemAs<QPushButton>(1), &QPushButton::clicked, this, &QDialog::accept);
}
