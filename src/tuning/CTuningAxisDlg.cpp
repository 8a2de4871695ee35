#include "tuning/CTuningAxisDlg.h"

namespace {

const DlgTemplate kTuningAxisTemplate{
    CTuningAxisDlg::IDD,
    256,
    247,
    "Tuning Axis",
    {
        {1621, CtlKind::Static, 7, 7, 242, 10, "需要以下的设置来执行调谐"},
        {1622, CtlKind::GroupBox, 7, 22, 242, 72, "当前设置"},
        {-1, CtlKind::Static, 15, 36, 40, 12, "Pn170"},
        {1626, CtlKind::Static, 60, 36, 180, 12, "Tuning-less功能相关选择"},
        {1627, CtlKind::Static, 15, 54, 225, 10, "0digit:Tunning-less选项"},
        {CTuningAxisDlg::IDC_CURRENT, CtlKind::Static, 15, 68, 225, 14, ""},
        {1624, CtlKind::GroupBox, 7, 100, 242, 62, "改变后的设置"},
        {1628, CtlKind::Static, 15, 116, 225, 10, "0digit:Tunning-less选项"},
        {CTuningAxisDlg::IDC_CHANGED, CtlKind::Static, 15, 132, 225, 14, ""},
        {1631, CtlKind::Static, 7, 172, 242, 10, "是否对以上设置进行修改?"},
        {CTuningAxisDlg::IDC_CHANGE, CtlKind::Radio, 15, 188, 100, 12, "改变"},
        {CTuningAxisDlg::IDC_KEEP, CtlKind::Radio, 125, 188, 100, 12, "不改变"},
        {CTuningAxisDlg::IDC_OK, CtlKind::DefButton, 145, 226, 50, 14, "确定"},
        {CTuningAxisDlg::IDC_CANCEL, CtlKind::Button, 199, 226, 50, 14, "取消"},
    },
};

} // namespace

CTuningAxisDlg::CTuningAxisDlg(QWidget* parent) : TuningDialog(kTuningAxisTemplate, parent) {
    for (int id : {-1, 1626, int(IDC_CURRENT), int(IDC_CHANGED)})
        MakeSunkenPanel(id, false);
    OnClicked(IDC_CHANGE, [this] { OnChange(); });
    OnClicked(IDC_KEEP, [this] { OnKeep(); });
    OnClicked(IDC_OK, [this] { BaseOK(); });
    OnClicked(IDC_CANCEL, [this] { BaseCancel(); });
}

bool CTuningAxisDlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    SetCheck(IDC_CHANGE, true);
    SetCheck(IDC_KEEP, false);
    SetItemText(IDC_CURRENT, m_strCurrent);
    SetItemText(IDC_CHANGED, m_strChanged);
    return true;
}
