#include "motor/CMotorInstallSub3Dlg.h"

#include "shell/CBCGPComboBoxDropEx.h"
#include "shell/Globals.h"

namespace {
DlgTemplate Sub3PageTemplate() {
    using Id = CMotorInstallSub3Dlg::ControlId;
    DlgTemplate t{CMotorInstallSub3Dlg::IDD, 460, 230, "", {}};
    auto& c = t.controls;
    c.push_back({-1, CtlKind::GroupBox, 4, 2, 452, 224, "Encoder Parameters"});
    c.push_back({Id::IDC_TYPE_LABEL, CtlKind::Static, 20, 26, 120, 10, "编码器类型"});
    c.push_back({Id::IDC_ENCODER_TYPE, CtlKind::Custom, 150, 24, 150, 100, "",
                 [](QWidget* p) { return new CBCGPComboBoxDropEx(p); }});
    c.push_back({Id::IDC_FIRST_LABEL, CtlKind::Static, 20, 56, 120, 10, "单圈数据位数(bits)"});
    c.push_back({Id::IDC_FIRST, CtlKind::Edit, 150, 54, 80, 12});
    c.push_back({Id::IDC_SECOND_LABEL, CtlKind::Static, 20, 86, 120, 10, "多圈数据位数(bits)"});
    c.push_back({Id::IDC_SECOND, CtlKind::Edit, 150, 84, 80, 12});
    c.push_back({Id::IDC_OVERHEAT_LABEL, CtlKind::Static, 20, 116, 120, 10, "电机过热报警选项"});
    c.push_back({Id::IDC_OVERHEAT, CtlKind::DropList, 150, 114, 150, 100});
    return t;
}
} // namespace

CMotorInstallSub3Dlg::CMotorInstallSub3Dlg(QWidget* parent) : MotorWizardPage(Sub3PageTemplate(), parent) {
    m_cbType = itemAs<CBCGPComboBoxDropEx>(IDC_ENCODER_TYPE);
    // The drive has no overheat alarm option to set: the list is drawn, greyed, with nothing to choose.
    item(IDC_OVERHEAT)->setEnabled(false);
    // The encoder types depend on the drive's series and the motor's kind: offered once the wizard's step
    // has filled them in.
    m_cbType->setEnabled(false);
    SetItemText(IDC_TYPE_LABEL, "Encoder Type Select");
    m_nEncoderType = m_nSingleTurnBits = m_nMultiTurnBits = 0;
    connect(m_cbType, &QComboBox::activated, this, [this] { OnEncoderTypeChanged(); });
}

void CMotorInstallSub3Dlg::OnEncoderTypeChanged() {
    if (g_bW2Series == 1)
        return;
    const int index = m_cbType->currentIndex();
    const bool open = index == -1 || (index >= 1 && index <= 3);
    EnableItem(IDC_FIRST, open);
    EnableItem(IDC_SECOND, open);
}
