#include "params/CParaVisDlg.h"

#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

const DlgTemplate kParaVisTemplate{
    CParaVisDlg::IDD,
    233,
    73,
    "",
    {
        {CParaVisDlg::IDOK_BUTTON, CtlKind::DefButton, 7, 52, 50, 14, "OK"},
        {CParaVisDlg::IDCANCEL_BUTTON, CtlKind::Button, 62, 52, 50, 14, "Cancel"},
        {CParaVisDlg::IDC_FRAME, CtlKind::GroupBox, 7, 7, 219, 36, ""},
        {CParaVisDlg::IDC_SHOW_NAME, CtlKind::CheckBox, 17, 21, 62, 10, "Name"},
        {CParaVisDlg::IDC_SHOW_SETVALUE, CtlKind::CheckBox, 83, 21, 62, 10, "Unit"},
        {CParaVisDlg::IDC_SHOW_MINMAX, CtlKind::CheckBox, 157, 20, 62, 10, "Range"},
    },
};

} // namespace

CParaVisDlg::CParaVisDlg(QWidget* parent) : TemplateDialog(kParaVisTemplate, parent) {
    connect(itemAs<QPushButton>(IDOK_BUTTON), &QPushButton::clicked, this, &CParaVisDlg::OnBnClickedOk);
    connect(itemAs<QPushButton>(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);
}

CParaVisDlg::~CParaVisDlg() = default;

bool CParaVisDlg::OnInitDialog() {
    itemAs<QCheckBox>(IDC_SHOW_NAME)->setChecked(m_bShowName != 0);
    itemAs<QCheckBox>(IDC_SHOW_SETVALUE)->setChecked(m_bShowSetValue != 0);
    itemAs<QCheckBox>(IDC_SHOW_MINMAX)->setChecked(m_bShowMinMax != 0);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err))
        ShowMessage(err, MsgIcon::Error);
    if (!SetDlgTextsFromXml(this, IDD, err))
        ShowMessage(err, MsgIcon::Error);
    return true;
}

void CParaVisDlg::OnBnClickedOk() {
    m_bShowName = itemAs<QCheckBox>(IDC_SHOW_NAME)->isChecked();
    m_bShowSetValue = itemAs<QCheckBox>(IDC_SHOW_SETVALUE)->isChecked();
    m_bShowMinMax = itemAs<QCheckBox>(IDC_SHOW_MINMAX)->isChecked();
    accept();
}
