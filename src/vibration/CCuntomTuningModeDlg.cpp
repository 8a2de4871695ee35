#include "vibration/CCuntomTuningModeDlg.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "tuning/AutoTuningMath.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningText.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CustomTuningGains.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace {

using TuningModeD = CCuntomTuningModeDlg;

const DlgTemplate kCuntomTuningModeTemplate{
    TuningModeD::IDD,
    275,
    331,
    "Custom tuning mode selection",
    {
        {1842, CtlKind::GroupBox, 7, 7, 261, 110, "Tuning mode"},
        {TuningModeD::IDC_MODE, CtlKind::DropList, 15, 21, 245, 60},
        {TuningModeD::IDC_MODE_TEXT, CtlKind::MultiEdit, 15, 40, 245, 70},
        {1848, CtlKind::GroupBox, 7, 122, 261, 100, "Mechanism selection"},
        {TuningModeD::IDC_MECHANISM, CtlKind::DropList, 15, 136, 245, 60},
        {TuningModeD::IDC_MECHANISM_TEXT, CtlKind::MultiEdit, 15, 155, 245, 60},
        {1849, CtlKind::GroupBox, 7, 227, 261, 70, "Option"},
        {1852, CtlKind::Static, 15, 243, 120, 10, "Friction compensation"},
        {TuningModeD::IDC_ENABLE, CtlKind::Radio, 25, 259, 80, 10, "Enable"},
        {TuningModeD::IDC_DISABLE, CtlKind::Radio, 25, 275, 80, 10, "Disable"},
        {TuningModeD::IDC_NEXT, CtlKind::Button, 164, 310, 50, 14, "Next"},
        {TuningModeD::IDC_CANCEL, CtlKind::Button, 218, 310, 50, 14, "Cancel"},
    },
};

// Selects an entry of a list and answers its text; an index the list does not have selects none.
std::string SelectEntry(QComboBox* combo, int index) {
    const bool valid = index >= 0 && index < combo->count();
    combo->setCurrentIndex(valid ? index : -1);
    return valid ? combo->itemText(index).toStdString() : std::string();
}

} // namespace

CCuntomTuningModeDlg::CCuntomTuningModeDlg(QWidget* parent) : TuningDialog(kCuntomTuningModeTemplate, parent) {
    for (int id : {int(IDC_MODE_TEXT), int(IDC_MECHANISM_TEXT)})
        ItemAs<QPlainTextEdit>(id)->setReadOnly(true);
    connect(ItemAs<QComboBox>(IDC_MODE), &QComboBox::activated, this,
            [this](int index) { OnSelchangeTuningMode(index); });
    connect(ItemAs<QComboBox>(IDC_MECHANISM), &QComboBox::activated, this,
            [this](int index) { OnSelchangeMechanism(index); });
    OnClicked(IDC_ENABLE, [this] { OnFrictionEnable(); });
    OnClicked(IDC_DISABLE, [this] { OnFrictionDisable(); });
    OnClicked(IDC_NEXT, [this] { OnNext(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    // What Next hands to custom tuning is read here: after the link came back it is read again first.
    // The friction compensation the engineer chose stays: the rest of Pn408 is the drive's.
    DriveWindow::Declare(this,
                         [this] {
                             const int friction = m_nPn408 & 0xF000;
                             const bool chosen = m_bPn408Read && friction != (m_nPn408AsRead & 0xF000);
                             if (!ReadDriveSelections() || !ReadPn408())
                                 return false;
                             if (chosen) {
                                 m_nPn408 = (m_nPn408 & 0x0FFF) | friction;
                                 DriveWindow::KeptByReload(
                                     std::string(TrText("摩擦补偿", "Friction compensation")) + " = " +
                                     (friction ? TrText("有效", "enabled") : TrText("无效", "disabled")));
                             }
                             UpdateFrictionButtons();
                             return true;
                         },
                         {Item(IDC_NEXT)});
}

std::string CCuntomTuningModeDlg::ModeDescription(int mode, bool chinese) {
    switch (mode) {
    case 1:
        return chinese
                   ? "高响应性优先，故有可能发生超调。除增益调整外，对馅波滤波器、A型抑制进行调整。"
                   : "Overshoot may occur since priority is given to responsiveness. In addition to gain "
                     "adjustments, the notch filter and anti-resonance control (except for torque (force) "
                     "control) can be adjusted.";
    case 2:
        return chinese
                   ? "定位时进行优化调整。除增益调整外，对馅波滤波器、A型抑制、振动抑制进行调整。"
                   : "The adjustment is specialized for positioning application. In addition to gain "
                     "adjustments, the notch filter, anti-resonance control, and vibration suppression can "
                     "be adjusted. ";
    case 3:
        return chinese ? "在定位时，为了避免发生超调而进行调整。除增益调整外，对馅波滤波器、A型抑制、振动抑制"
                         "进行调整。"
                       : "Adjustment will be executed especially to prevent overshooting in positioning "
                         "applications. In addition to gain adjustments, the notch filter, anti-resonance "
                         "control, "
                         "and vibration suppression can be adjusted.";
    default:
        return chinese
                   ? "稳定性优先，并且是不易发生超调的设定。除增益调整外，对馅波滤波器、A型抑制进行调整。"
                   : "Overshoot will rarely occur since priority is given to stability. In addition to gain "
                     "adjustments, the notch filter and anti-resonance control (except for torque (force) "
                     "control) can be adjusted.";
    }
}

bool CCuntomTuningModeDlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD) || !ReadPn408())
        return false;
    m_strTuningMode = SelectEntry(ItemAs<QComboBox>(IDC_MODE), m_nTuningMode);
    m_strMechanism = SelectEntry(ItemAs<QComboBox>(IDC_MECHANISM), m_nMechanism - 1);
    SetItemText(IDC_MODE_TEXT, ModeDescription(m_nTuningMode, IsChinese()));
    SetItemText(IDC_MECHANISM_TEXT, AutoTuningMath::MechanismDescription(m_nMechanism, IsChinese()));
    UpdateFrictionButtons();
    return true;
}

bool CCuntomTuningModeDlg::ReadPn408() {
    uint16_t pn408 = 0;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!ex.Read(0x408, pn408, 0x202F))
            return false;
    }
    m_nPn408 = m_nPn408AsRead = pn408;
    m_bPn408Read = 1;
    return true;
}

void CCuntomTuningModeDlg::UpdateFrictionButtons() {
    const int digit = m_nPn408 & 0xF000;
    if (digit == 0x1000) {
        SetCheck(IDC_ENABLE, true);
        SetCheck(IDC_DISABLE, false);
    } else if (digit == 0) {
        SetCheck(IDC_ENABLE, false);
        SetCheck(IDC_DISABLE, true);
    }
    const bool changeable = m_nTuningMode == 0 || m_nTuningMode == 1;
    EnableItem(IDC_ENABLE, changeable);
    EnableItem(IDC_DISABLE, changeable);
}

void CCuntomTuningModeDlg::OnSelchangeTuningMode(int index) {
    m_nTuningMode = index;
    m_strTuningMode = ItemAs<QComboBox>(IDC_MODE)->itemText(index).toStdString();
    SetItemText(IDC_MODE_TEXT, ModeDescription(m_nTuningMode, IsChinese()));
    UpdateFrictionButtons();
}

void CCuntomTuningModeDlg::OnSelchangeMechanism(int index) {
    m_nMechanism = index + 1;
    m_strMechanism = ItemAs<QComboBox>(IDC_MECHANISM)->itemText(index).toStdString();
    SetItemText(IDC_MECHANISM_TEXT, AutoTuningMath::MechanismDescription(m_nMechanism, IsChinese()));
}

void CCuntomTuningModeDlg::OnFrictionEnable() {
    m_nPn408 = (m_nPn408 & 0x0FFF) | 0x1000;
}

void CCuntomTuningModeDlg::OnFrictionDisable() {
    m_nPn408 = m_nPn408 & 0x0FFF;
}

bool CCuntomTuningModeDlg::ReadDriveSelections() {
    CustomTuningGains::Selections selections;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!selections.Read(ex))
            return false;
    }
    selections.CopyTo(*this);
    return true;
}

void CCuntomTuningModeDlg::OnNext() {
    // Custom tuning writes from what this window read: with the link down, on another drive, or after the
    // link came back, it does not start from it.
    if (!LinkUpOrSaid("定制调谐未打开", "custom tuning was not opened", "按下一步", "press Next"))
        return;
    if (DriveWindow* drive = DriveWindow::Of(this); drive && !drive->MayAct())
        return;
    // The movement check it opens writes custom tuning's first value (Pn103): while another feature holds the
    // drive that is refused here, naming the holder, before the engineer types a ratio.
    if (!DriveOwner::FunctionFreeOrRefuse(&DriveUsers::CustomTuning))
        return;
    // Without the drive's Pn408 custom tuning would write its friction digit from nothing.
    if (!m_bPn408Read) {
        ShowMessage(
            TrText("未能读取Pn408，无法开始定制调谐，未写入驱动器。",
                   "Pn408 could not be read, so custom tuning cannot start. Nothing was written to the "
                   "drive."),
            MsgIcon::Warning);
        return;
    }
    BaseOK();
    CAutotuningMovementWarningDlg check;
    check.m_nCustomTuningMode = m_nTuningMode;
    check.m_nMechanism = m_nMechanism;
    check.m_nOpener = 1;
    if (check.DoModal() != IDOK)
        return;
    CCustomTuningDlg tuning;
    tuning.m_nMechanism = m_nMechanism;
    tuning.m_nTuningMode = m_nTuningMode;
    tuning.m_strTuningMode = m_strTuningMode;
    tuning.m_strMechanism = m_strMechanism;
    tuning.m_nSavedGains.SetValue(0x408, m_nPn408);
    tuning.m_nVibSuppSelect = m_nVibSuppSelect;
    tuning.m_nVibSuppFreq = m_nVibSuppFreq;
    tuning.m_nAntiResSelect = m_nAntiResSelect;
    tuning.m_nAntiResFreq = m_nAntiResFreq;
    tuning.m_nNotchSelect = m_nNotchSelect;
    tuning.m_nNotch1Freq = m_nNotch1Freq;
    tuning.m_nNotch2Freq = m_nNotch2Freq;
    FrameServices* frame = GetMainFrame();
    if (!frame) {
        tuning.DoModal();
        return;
    }
    FrameServices::ModalSlot<CCustomTuningDlg> inSlot(frame->m_pCustomTuningDlg, &tuning);
    tuning.DoModal();
}

void CCuntomTuningModeDlg::OnCancelButton() {
    BaseCancel();
}
