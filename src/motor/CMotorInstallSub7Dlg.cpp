#include "motor/CMotorInstallSub7Dlg.h"

#include "motor/EncoderImage.h"
#include "motor/MotorLanguage.h"
#include "platform/MessageSink.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"

#include <QAbstractButton>

namespace {
DlgTemplate Sub7PageTemplate() {
    using Id = MotorParamListPage::ControlId;
    DlgTemplate t{CMotorInstallSub7Dlg::IDD, 460, 230, "", {}};
    auto& c = t.controls;
    c.push_back({Id::IDC_GROUP, CtlKind::GroupBox, 4, 2, 452, 224, "Data confirmation"});
    c.push_back({Id::IDC_LIST, CtlKind::ListCtrl, 10, 14, 440, 186});
    c.push_back({Id::IDC_OPEN, CtlKind::Button, 10, 206, 60, 14, "打开"});
    c.push_back({Id::IDC_SAVE, CtlKind::Button, 76, 206, 60, 14, "保存"});
    c.push_back({Id::IDC_UPLOAD, CtlKind::Button, 142, 206, 60, 14, "上传"});
    c.push_back({Id::IDC_ENCODER_ROM, CtlKind::Button, 208, 206, 70, 14, "编码器ROM"});
    return t;
}
} // namespace

CMotorInstallSub7Dlg::CMotorInstallSub7Dlg(QWidget* parent) : MotorParamListPage(Sub7PageTemplate(), parent) {
    SetupList(true);
    if (!MotorChinese()) {
        SetItemText(IDC_OPEN, "Open");
        SetItemText(IDC_SAVE, "Save");
        SetItemText(IDC_UPLOAD, "Upload");
        SetItemText(IDC_ENCODER_ROM, "Encoder ROM");
    }
    ShowItem(IDC_UPLOAD, false);
    ShowItem(IDC_ENCODER_ROM, false);
    connect(itemAs<QAbstractButton>(IDC_ENCODER_ROM), &QAbstractButton::clicked, this,
            [this] { OnEncoderRom(); });
}

void CMotorInstallSub7Dlg::OnEncoderRom() {
    // The dialog reads the encoder as it opens. The image is computed from the wizard's values: not on
    // another drive, nor from an ended session.
    if (!WizardLinkUp(this))
        return;
    if (DriveWindow* drive = DriveWindow::Of(this); drive && !drive->MayAct())
        return;
    const EncoderImageResult image = BuildEncoderImage(ListRows(), g_nVoltageClass, m_nSingleTurnBits);
    if (image.outcome == EncoderImageResult::NoParameters) {
        ShowMessage(MotorTr("电机参数不存在.", "Motor parameters does not exist."), MsgIcon::Error);
        return;
    }
    if (image.outcome == EncoderImageResult::MissingParameters) {
        ShowMessage(MotorTr("电机参数缺失.", "Missing motor parameters."), MsgIcon::Error);
        return;
    }
    CMotorEeromAccessDlg dlg(this);
    std::copy(image.words.begin(), image.words.end(), dlg.m_wSetImage);
    dlg.m_strSerialSet.clear();
    dlg.m_strModelSet = QString::fromStdString(m_strMotorModel);
    TemplateDialog::RunModal(dlg);
}
