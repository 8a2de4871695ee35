#include "testrun/CSearchOriginDLg.h"

#include "setup/DriveSteps.h"
#include "setup/ServoSequence.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "testrun/TestRunTexts.h"

#include <QLabel>
#include <optional>

namespace {
constexpr auto SearchOriginHoldButton = &HoldToRunDialog::HoldButton;

constexpr int kSearchState = 1287;
constexpr int kSearchOriginServoState = 1288;
constexpr int kSearchOriginLamp = 1253;
constexpr int kSearchOriginServoButton = 1252;
constexpr int kSearchOriginForward = 1254;
constexpr int kSearchOriginReverse = 1255;
constexpr uint16_t kFunctionOriginSearch = 0x1003;
constexpr int kSearchStatus = 0x2030;

const DlgTemplate kSearchOriginTemplate{
    CSearchOriginDLg::IDD,
    175,
    178,
    "",
    {
        {1248, CtlKind::GroupBox, 7, 7, 160, 40},
        {kSearchState, CtlKind::Static, 16, 21, 144, 16},
        {1250, CtlKind::GroupBox, 7, 53, 161, 65},
        {kSearchOriginLamp, CtlKind::Button, 16, 68, 16, 14},
        {kSearchOriginServoState, CtlKind::Static, 35, 68, 70, 16},
        {kSearchOriginServoButton, CtlKind::Button, 110, 62, 50, 48},
        {kSearchOriginForward, CtlKind::Custom, 34, 120, 50, 48, "FORWARD", SearchOriginHoldButton},
        {kSearchOriginReverse, CtlKind::Custom, 89, 120, 50, 48, "REVERSE", SearchOriginHoldButton},
    }};

LinkErrorReport Site(MsgIcon icon) {
    return SiteReport(icon);
}
} // namespace

CSearchOriginDLg::CSearchOriginDLg(QWidget* parent)
    : HoldToRunDialog(kSearchOriginTemplate, parent,
                      {{kSearchOriginLamp, kSearchOriginServoButton, kSearchOriginForward,
                        kSearchOriginReverse, kSearchOriginServoState},
                       DriveUsers::OriginSearch,
                       "0x111B",
                       Site(MsgIcon::None),
                       {"0x20BA", "0x111E", "0x111F", "0x111f", Site(MsgIcon::Warning)},
                       // It shows only what its poll reads: nothing to read again.
                       {},
                       {}}),
      m_stcSearchState(itemAs<QLabel>(kSearchState)) {
    m_stcSearchState->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

bool CSearchOriginDLg::OnInitDialog() {
    if (!InitControls())
        return false;
    std::optional<CommLock::Guard> hold(std::in_place, *g_hCommMutex);
    // The search starts from no function at all: the hold's, which its command took for this window.
    const auto pen = PenIfHeld(DriveResource::Function, DriveUsers::OriginSearch);
    bool left = false;
    if (auto failure =
            EnterFunction(0, {"0x1120", Site(MsgIcon::None)}, {"0x20BB", Site(MsgIcon::Error)}, &left)) {
        ReportStep(failure);
        return false;
    }
    if (!left) {
        hold.reset();
        ShowMessage("寄存器值错误(0x20BC)", MsgIcon::Error);
        return false;
    }
    m_strSearchState = "Origin Search not Excuted";
    ArmDirections();
    g_bPollSearchOrigin = 1;
    return true;
}

void CSearchOriginDLg::OnServoOnOff() {
    // The owner may have ended the hold (the link lost meanwhile): servo on takes the function again, or is
    // refused while another feature has it.
    if (!m_bServoOn && (!LinkUpForServoOn() ||
                        (!DriveOwner::Holds(DriveResource::Function, DriveUsers::OriginSearch) &&
                         !DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::OriginSearch))))
        return;
    WatchHold();
    CommLock::Guard hold(*g_hCommMutex);
    HeldExchanges pen(DriveResource::Function, DriveUsers::OriginSearch);
    if (!m_bServoOn) {
        ServoOnPlan plan;
        plan.enter = plan.confirm = plan.writeMode = true;
        plan.function = kFunctionOriginSearch;
        plan.enterSite = {"0x1123", Site(MsgIcon::None)};
        plan.confirmSite = {"0x20BD", Site(MsgIcon::None)};
        plan.modeSite = {"0x1124", Site(MsgIcon::None)};
        plan.commandSite = {"0x1125", Site(MsgIcon::Error)};
        plan.statusSite = {"0x20BF", Site(MsgIcon::Error)};
        ServoOnEnd end = ServoOnEnd::Off;
        if (auto failure = RunServoOn(plan, &end)) {
            ReportStep(failure);
            return;
        }
        if (end == ServoOnEnd::On) {
            ShowServoOn("Servo OFF");
            return;
        }
        CommLock::UnlockAll release(*g_hCommMutex);
        if (end == ServoOnEnd::NotEntered)
            ShowMessage("JogOperation失败(0x20BE)");
        else
            ShowMessage(ServoOnCausesText(), MsgIcon::Error);
        return;
    }
    // The leave is the owner's: written, or kept for the drive (the pending line tells) and sent again. A
    // refusal is shown by the owner as it keeps it.
    const StepResult failure =
        LeaveStep(DriveResource::Function, DriveUsers::OriginSearch, "0x1126", Site(MsgIcon::Error));
    ShowServoOff();
    ReportStep(failure);
}

void CSearchOriginDLg::OnPress(int direction) {
    CommLock::Guard hold(*g_hCommMutex);
    ShowSearchState("Origin Search Not Executed!");
    // The keep-alive poll sends the direction.
    m_hold->SetDirection(direction);
}

void CSearchOriginDLg::PollSearchStatus() {
    if (!m_hold->Held() || !m_bServoOn)
        return;
    // The search's reads and writes go through its hold.
    HeldExchanges pen(DriveResource::Function, DriveUsers::OriginSearch);
    uint16_t status = 0;
    const int result = ReadRegisters(kSearchStatus, 1, &status);
    if (result != 0) {
        // Judged as the read met it: the stop written in between makes an exchange of its own.
        const ExchangeFailure failure = LastExchangeFailure();
        m_hold->EndFromPoll();
        if (result == kHoldEnded)
            return;
        LinkErrorReport report = Site(MsgIcon::Warning);
        report.timeoutText = "Communication timeout(0x2030B8)!";
        report.failure = &failure;
        ReportLinkError(result, "0x20B8", report);
        return;
    }
    if (status == 1) {
        m_hold->Drop();
        PostWindowUpdate(this, [this] { ShowSearchState("Origin search compeleted!"); });
        StepResult failure = WriteStep(DriveReg::kCommand, 0, "0x111D", Site(MsgIcon::Warning));
        if (failure && failure->result == 138)
            m_hold->KeepPending(DriveReg::kCommand, 0);
        ReportStep(failure);
    } else if (status == 2) {
        // The motion is stopped before the box, and the box comes last: while it is open the lock is free
        // and the dialog may be closed.
        m_hold->Drop();
        StepResult failure = WriteStep(DriveReg::kCommand, 0, "0x111C", Site(MsgIcon::Warning));
        if (failure && failure->result == 138)
            m_hold->KeepPending(DriveReg::kCommand, 0);
        if (!failure)
            PostWindowUpdate(this, [this] { ShowSearchState("Origin Search not Excuted"); });
        {
            CommLock::UnlockAll release(*g_hCommMutex);
            ShowMessage("原点搜索出错!", MsgIcon::Warning);
        }
        ReportStep(failure);
    }
}

void CSearchOriginDLg::ShowSearchState(const QString& text) {
    m_strSearchState = text;
    m_stcSearchState->setText(text);
}

void CSearchOriginDLg::done(int result) {
    m_hold->End();
    {
        CommLock::Guard hold(*g_hCommMutex);
        g_bPollSearchOrigin = 0;
        // The command's hold of the function ends when the dialog has returned; an unanswered leave stays
        // owed to the drive.
        ReportStep(LeaveStep(DriveResource::Function, DriveUsers::OriginSearch, "0x1121",
                             SiteReport(MsgIcon::Error)));
    }
    TemplateDialog::done(result);
}
