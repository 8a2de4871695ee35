#include "setup/CWarningDlg.h"

#include <QLabel>

namespace {
const DlgTemplate kWarningTemplate{
    CWarningDlg::IDD,
    278,
    146,
    "Software Reset",
    {
        {1211, CtlKind::Picture, 7, 7, 28, 25},
        {1212, CtlKind::Static, 42, 14, 228, 12, "Static"},
        {1205, CtlKind::Static, 14, 38, 257, 16,
         "The software reset function resets roreduzod by using the software and recalculate all setting "
         "include "
         "parameters."},
        {1206, CtlKind::Static, 14, 56, 257, 16,
         "Be sure to carefully read the software Operations. Manual before excuting this function. Specail "
         "care "
         "must be taken for the following."},
        {-1, CtlKind::Static, 24, 76, 247, 16,
         "The Zodavivov will stop responding for approximately 5 seconds after the execution begins."},
        {-1, CtlKind::Static, 24, 94, 247, 16,
         "Before executing this function, always check the Zodavivov and motor status to ensure safety."},
        {1207, CtlKind::DefButton, 164, 125, 50, 14},
        {1208, CtlKind::Button, 221, 125, 50, 14},
    }};
const SafetyWarningStyle kWarningStyle{1211, 1212, 1207, 1208, false, false, MsgIcon::Error, MsgIcon::Error};
} // namespace

CWarningDlg::CWarningDlg(QWidget* parent) : SafetyWarningDlg(kWarningTemplate, kWarningStyle, parent) {}

void CWarningDlg::OnSetupDone() {
    if (auto* title = itemAs<QLabel>(1212))
        title->setText(QStringLiteral("Caution"));
}
