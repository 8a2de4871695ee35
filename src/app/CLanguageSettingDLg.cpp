#include "app/CLanguageSettingDLg.h"

#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "monitor/DialogLook.h"
#include "uitext/DlgTexts.h"

#include <QComboBox>
#include <QPushButton>

namespace {

const DlgTemplate kLanguageSettingTemplate{
    CLanguageSettingDLg::IDD,
    186,
    88,
    "Language Selection",
    {
        {CLanguageSettingDLg::IDC_GROUP, CtlKind::GroupBox, 7, 7, 172, 50, "Language"},
        {CLanguageSettingDLg::IDC_LABEL, CtlKind::Static, 16, 26, 50, 8, "Language:"},
        {CLanguageSettingDLg::IDC_LANGUAGE, CtlKind::DropList, 70, 23, 100, 60},
        {CLanguageSettingDLg::IDC_OK, CtlKind::DefButton, 72, 66, 50, 14, "OK"},
        {CLanguageSettingDLg::IDC_EXIT, CtlKind::Button, 129, 66, 50, 14, "Exit"},
    },
};

} // namespace

CLanguageSettingDLg::CLanguageSettingDLg(QWidget* parent)
    : TemplateDialog(kLanguageSettingTemplate, parent, DialogFont()) {
    // The program's language belongs to no drive.
    DriveWindow::ProgramWindow(this);
    connect(itemAs<QPushButton>(IDC_OK), &QPushButton::clicked, this, &CLanguageSettingDLg::OnOK);
    connect(itemAs<QPushButton>(IDC_EXIT), &QPushButton::clicked, this, &QDialog::reject);
}

bool CLanguageSettingDLg::OnInitDialog() {
    // Without its texts the dialog still works: it keeps its own.
    std::string err;
    SetDlgCaptionFromXml(this, IDD, err);
    SetDlgTextsFromXml(this, IDD, err);
    auto* combo = itemAs<QComboBox>(IDC_LANGUAGE);
    combo->setCurrentIndex(combo->findText(QString::fromStdString(g_strLanguage), Qt::MatchFixedString));
    return true;
}

void CLanguageSettingDLg::OnOK() {
    m_strResult = itemAs<QComboBox>(IDC_LANGUAGE)->currentIndex() == 0 ? "Chinese" : "English";
    accept();
}
