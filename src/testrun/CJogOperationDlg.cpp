#include "testrun/CJogOperationDlg.h"

#include "setup/ServoSequence.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/KeptLeaveWatch.h"
#include "testrun/CEditAxisDlg.h"
#include "testrun/TestRunTexts.h"

#include <QLabel>
#include <QPushButton>
#include <optional>

namespace {
constexpr auto JogOperationHoldButton = &HoldToRunDialog::HoldButton;

constexpr int kJogOperationSpeedLabel = 1279;
constexpr int kSpeedValue = 1280;
constexpr int kSpeedButton = 1281;
constexpr int kJogOperationSpeedUnit = 2250;
constexpr int kJogOperationLamp = 1262;
constexpr int kJogOperationServoButton = 1283;
constexpr int kJogOperationForward = 1284;
constexpr int kJogOperationReverse = 1285;
constexpr int kJogOperationServoState = 1286;
constexpr uint16_t kFunctionJog = 0x1002;
constexpr int kJogCheck = 0x2034;

const DlgTemplate kJogOperationTemplate{CJogOperationDlg::IDD,
                            183,
                            167,
                            "",
                            {
                                {1278, CtlKind::GroupBox, 7, 7, 169, 48},
                                {kJogOperationSpeedLabel, CtlKind::Static, 15, 16, 100, 8},
                                {kSpeedValue, CtlKind::Static, 37, 29, 70, 13},
                                {kJogOperationSpeedUnit, CtlKind::Static, 110, 31, 29, 8},
                                {kSpeedButton, CtlKind::Button, 142, 28, 34, 14},
                                {1282, CtlKind::GroupBox, 7, 63, 169, 55},
                                {kJogOperationLamp, CtlKind::Button, 21, 84, 14, 14},
                                {kJogOperationServoState, CtlKind::Static, 37, 85, 70, 13},
                                {kJogOperationServoButton, CtlKind::Button, 129, 71, 47, 39},
                                {kJogOperationForward, CtlKind::Custom, 38, 121, 47, 39, "", JogOperationHoldButton},
                                {kJogOperationReverse, CtlKind::Custom, 102, 121, 47, 39, "", JogOperationHoldButton},
                            }};

LinkErrorReport JogOperationNone() {
    return SiteReport(MsgIcon::None);
}
LinkErrorReport Warn() {
    return SiteReport(MsgIcon::Warning);
}
} // namespace

CJogOperationDlg::CJogOperationDlg(QWidget* parent)
    : HoldToRunDialog(kJogOperationTemplate, parent,
                      {{kJogOperationLamp, kJogOperationServoButton, kJogOperationForward,
                        kJogOperationReverse, kJogOperationServoState},
                       DriveUsers::Jog,
                       "0x10F",
                       JogOperationNone(),
                       {"0x2077", "0x10EC", "0x10ED", "", Warn()},
                       [this] { return ReloadSpeed(); },
                       {kSpeedButton}}),
      m_stcJogSpeed(itemAs<QLabel>(kSpeedValue)) {
    m_stcJogSpeed->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    connect(itemAs<QPushButton>(kSpeedButton), &QPushButton::clicked, this,
            &CJogOperationDlg::OnEditJogSpeed);
}

CJogOperationDlg::~CJogOperationDlg() {
    if (m_bOpened && !m_bClosed)
        Leave();
}

bool CJogOperationDlg::OnInitDialog() {
    m_bOpened = true;
    if (!InitControls())
        return false;
    std::optional<CommLock::Guard> hold(std::in_place, *g_hCommMutex);
    bool entered = false;
    // The entry is the hold's that the JOG command took for this window.
    const auto pen = PenIfHeld(DriveResource::Function, DriveUsers::Jog);
    if (auto failure = EnterFunction(kFunctionJog, {"0x10F1", JogOperationNone()},
                                     {"0x2079", JogOperationNone()}, &entered)) {
        ReportStep(failure);
        return false;
    }
    if (!entered) {
        hold.reset();
        ShowMessage("寄存器读失败(0x207A)!", MsgIcon::Error);
        return false;
    }
    // Shown not read until it is: a speed the opening could not read is never shown as the drive's.
    m_stcJogSpeed->setText(QString::fromUtf8(Tr("未读取", "not read")));
    if (auto failure = ReadSpeed()) {
        ReportStep(failure);
        // The speed is only shown: a speed the drive answered without stays not read and JOG works on at
        // the drive's speed, as after a re-read. With the link gone the window does not open.
        if (LosesLink(failure->result, failure->failure))
            return false;
        m_strJogSpeed.clear();
    }

    WatchHold();
    ArmDirections();
    g_bPollJogOperation = 1;
    return true;
}

StepResult CJogOperationDlg::ReadSpeed() {
    uint16_t kind[2] = {};
    if (auto failure = ReadStep(DriveReg::kMotorKind, 2, kind, "0x209C", JogOperationNone()))
        return failure;
    m_nMotorKind = MotorKind(kind[0]);
    const bool linear = m_nMotorKind == 4;
    itemAs<QLabel>(kJogOperationSpeedLabel)->setText(linear ? "Pn383 : JOG speed " : "Pn304: JOG speed ");
    itemAs<QLabel>(kJogOperationSpeedUnit)->setText(linear ? "mm/s " : m_nMotorKind == 2 ? "min-1 " : "0.1min-1 ");
    uint16_t speed = 0;
    if (auto failure = ReadStep(linear ? 0x383 : 0x304, 1, &speed, "0x207B", JogOperationNone()))
        return failure;
    m_strJogSpeed = QString::number(speed);
    m_stcJogSpeed->setText(m_strJogSpeed);
    return std::nullopt;
}

bool CJogOperationDlg::ReloadSpeed() {
    CommLock::Guard hold(*g_hCommMutex);
    const StepResult failure = ReadSpeed();
    ReportStep(failure);
    if (!failure)
        return true;
    // The speed is only shown, and only a typed one is written: a speed the drive answered without is shown
    // not read, and the window works on.
    if (LosesLink(failure->result, failure->failure))
        return false;
    m_strJogSpeed.clear();
    m_stcJogSpeed->setText(QString::fromUtf8(Tr("未读取", "not read")));
    return true;
}

void CJogOperationDlg::OnServoOnOff() {
    // Entering JOG again needs the drive's function register; another feature may have it meanwhile.
    if (!m_bServoOn && (!LinkUpForServoOn() || (m_bReenterJog && !DriveOwner::TakeOrRefuse(
                                                                      DriveResource::Function, DriveUsers::Jog))))
        return;
    CommLock::Guard hold(*g_hCommMutex);
    if (!m_bServoOn) {
        const auto pen = PenIfHeld(DriveResource::Function, DriveUsers::Jog);
        ServoOnPlan plan;
        plan.enter = plan.confirm = plan.writeMode = m_bReenterJog != 0;
        plan.function = kFunctionJog;
        plan.enterSite = {"0x10F2", JogOperationNone()};
        plan.confirmSite = {"0x207C", JogOperationNone()};
        plan.modeSite = {"0x10F3", JogOperationNone()};
        plan.commandSite = {"0x10F4", JogOperationNone()};
        plan.statusSite = {"0x207D", JogOperationNone()};
        ServoOnEnd end = ServoOnEnd::Off;
        if (auto failure = RunServoOn(plan, &end)) {
            // An entry that failed gives the function back (the drive may have taken it: then with its
            // leave pending); after the entry the drive is in JOG and the hold stays for the leave.
            if (plan.enter && (failure->tag == plan.enterSite.tag || failure->tag == plan.confirmSite.tag))
                DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::Jog, failure->result);
            ReportStep(failure);
            return;
        }
        if (end == ServoOnEnd::NotEntered) {
            DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::Jog, 0);
            CommLock::UnlockAll release(*g_hCommMutex);
            ShowMessage("JogOperation开启伺服0x2000数据与0x1002不一致");
            return;
        }
        if (plan.enter)
            WatchHold();
        if (end == ServoOnEnd::On)
            ShowServoOn("Servo Off");
        m_bReenterJog = 1;
        if (end == ServoOnEnd::Off) {
            CommLock::UnlockAll release(*g_hCommMutex);
            ShowMessage(ServoOnCausesText(), MsgIcon::Error);
        }
        return;
    }
    // Written, or kept by the owner for the drive: either way JOG no longer has it. A leave the drive refused
    // is the owner's to show: it keeps it and sends it again.
    const StepResult failure = LeaveStep(DriveResource::Function, DriveUsers::Jog, "0x10F5", JogOperationNone());
    ShowServoOff();
    ReportStep(failure);
}

void CJogOperationDlg::ShowServoOff() {
    m_bReenterJog = 1;
    HoldToRunDialog::ShowServoOff();
}

void CJogOperationDlg::OnHoldEnded() {
    if (!m_bClosed)
        HoldToRunDialog::OnHoldEnded();
}

void CJogOperationDlg::OnPress(int direction) {
    CommLock::Guard hold(*g_hCommMutex);
    HeldExchanges pen(DriveResource::Function, DriveUsers::Jog);
    uint16_t check = 0;
    StepResult failure = ReadStep(kJogCheck, 1, &check, "0x2078", Warn());
    if (!failure)
        failure = direction == 1 ? WriteStep(DriveReg::kCommand, 2, "0x10EE", Warn())
                                 : WriteStep(DriveReg::kCommand, 3, "0x10EF", Warn());
    if (failure) {
        m_hold->StartFailed(failure->result);
        ReportStep(failure);
    }
}

void CJogOperationDlg::PollJogStatus() {
    if (!m_hold->Held())
        return;
    HeldExchanges pen(DriveResource::Function, DriveUsers::Jog);
    uint16_t check = 0;
    if (auto failure = ReadStep(kJogCheck, 1, &check, "0x2076", Warn())) {
        m_hold->EndFromPoll();
        ReportStep(failure);
    }
}

bool CJogOperationDlg::SpeedLinkUp() const {
    return !m_drive->RefusedWithNoLink("JOG速度未设定", "the JOG speed was not set", "按编辑", "press Edit");
}

void CJogOperationDlg::OnEditJogSpeed() {
    // The editor starts from the speed shown, and the register written follows the motor kind read. With no
    // link up that is said before a speed is typed. The speed is JOG's: while another feature holds or is owed
    // the drive's function (this window open with the servo off meanwhile), the edit is refused before the
    // pop-up, naming it.
    if (!SpeedLinkUp() || !DriveOwner::FunctionFreeOrRefuse(&DriveUsers::Jog) || !m_drive->MayAct())
        return;
    const int speedRegister = m_nMotorKind == 4 ? 0x383 : 0x304;
    CEditAxisDlg edit;
    edit.m_strValue = m_strJogSpeed;
    edit.m_strParaId = speedRegister == 0x383 ? "Pn383" : "Pn304";
    if (TemplateDialog::RunModal(edit) != QDialog::Accepted)
        return;
    // Checked again here: nothing but a speed within the range reaches the drive.
    int speed = 0;
    if (std::string message; !edit.CheckSpeed(edit.m_strValue, &speed, message)) {
        ShowMessage(message, MsgIcon::Error);
        return;
    }
    // A link lost while the speed was typed: the speed typed is not dropped without a word.
    if (!SpeedLinkUp())
        return;
    CommLock::Guard hold(*g_hCommMutex);
    LinkErrorReport report = SiteReport(MsgIcon::Error);
    report.testConnected = false;
    report.more = Tr("JOG速度未写入。", "The JOG speed was not written.");
    StepResult failure = WriteStep(speedRegister, speed, "0x10F7", report);
    if (!failure) {
        m_strJogSpeed = QString::number(speed);
        m_stcJogSpeed->setText(m_strJogSpeed);
    }
    ReportStep(failure);
}

void CJogOperationDlg::done(int result) {
    if (m_bClosed)
        return;
    m_bClosed = true;
    g_bPollJogOperation = 0;
    m_hold->End();
    TemplateDialog::done(result);
    Leave();
    deleteLater();
}

void CJogOperationDlg::Leave() {
    m_bClosed = true;
    m_hold->End();
    {
        CommLock::Guard hold(*g_hCommMutex);
        g_bPollJogOperation = 0;
        // Only while JOG holds the function: another feature (program JOG) may have the drive in its own.
        const StepResult failure =
            LeaveStep(DriveResource::Function, DriveUsers::Jog, "0x10F6", SiteReport(MsgIcon::Error));
        // Whatever became of the write, the function is no longer JOG's; an unanswered leave stays owed.
        DriveOwner::Give(DriveResource::Function, DriveUsers::Jog);
        ReportStep(failure);
    }
    CommLock::Guard hold(*g_hCommMutex);
    g_bPollJogOperation = 0;
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pJogOperationDlg == this)
        frame->m_pJogOperationDlg = nullptr;
}
