#include "tuning/CAutoTuningAutomaticDlg.h"

#include "platform/ui/Lamp.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/KeptLeaveWatch.h"
#include "tuning/AutoTuningConditions.h"
#include "tuning/AutoTuningHold.h"
#include "tuning/AutoTuningProgress.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/HoldEndedLine.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

std::atomic<uint64_t> g_nAutoTuningBlinkCount{0};
std::atomic<int> g_bAutoTuningApplyDone{0};

namespace {

using AutomaticD = CAutoTuningAutomaticDlg;
namespace P = AutoTuningProgress;

const DlgTemplate kAutoTuningAutomaticTemplate{
    AutomaticD::IDD,
    371,
    290,
    "Autotuning-Automatic Setting",
    {
        {AutomaticD::IDC_LAMP_WAITING, CtlKind::Button, 14, 7, 108, 31, "等待执行"},
        {AutomaticD::IDC_ARROW_WAITING, CtlKind::Button, 61, 38, 14, 12},
        {AutomaticD::IDC_LAMP_INERTIA, CtlKind::Button, 14, 50, 108, 31, "移动惯量设置"},
        {AutomaticD::IDC_ARROW_INERTIA, CtlKind::Button, 61, 81, 14, 12},
        {AutomaticD::IDC_LAMP_OSCILLATION, CtlKind::Button, 14, 93, 108, 31, "摆动水平测量"},
        {AutomaticD::IDC_ARROW_OSCILLATION, CtlKind::Button, 61, 124, 14, 12},
        {AutomaticD::IDC_LAMP_GAIN_SEARCH, CtlKind::Button, 14, 136, 108, 31, "增益搜索行为评估"},
        {AutomaticD::IDC_ARROW_GAIN_SEARCH, CtlKind::Button, 61, 167, 14, 12},
        {AutomaticD::IDC_LAMP_COMPLETE, CtlKind::Button, 14, 181, 108, 31, "调谐完成"},
        {AutomaticD::IDC_NOTCH_LAMP, CtlKind::Button, 16, 216, 15, 14},
        {AutomaticD::IDC_NOTCH_LABEL, CtlKind::Static, 38, 218, 64, 8, "Notch Filter"},
        {AutomaticD::IDC_ANTIRES_LAMP, CtlKind::Button, 16, 233, 15, 14},
        {AutomaticD::IDC_ANTIRES_LABEL, CtlKind::Static, 38, 236, 84, 8, "Anti-res Adj"},
        {AutomaticD::IDC_VIB_LAMP, CtlKind::Button, 16, 250, 15, 14},
        {AutomaticD::IDC_VIB_LABEL, CtlKind::Static, 38, 254, 64, 8, "Vib Suppress"},
        {AutomaticD::IDC_SERVO_GROUP, CtlKind::GroupBox, 126, 8, 238, 62, "Servo ON/OFF Operation"},
        {AutomaticD::IDC_SERVO_LAMP, CtlKind::Button, 143, 32, 15, 14},
        {AutomaticD::IDC_SERVO_TEXT, CtlKind::Static, 172, 33, 121, 14, "Static"},
        {AutomaticD::IDC_SERVO, CtlKind::Button, 298, 16, 61, 49, "Servo ON"},
        {AutomaticD::IDC_TUNING_GROUP, CtlKind::GroupBox, 126, 75, 238, 189, "Tuning"},
        {AutomaticD::IDC_GUIDANCE, CtlKind::Static, 132, 91, 164, 24,
         "Turn the Servo ON, input the reference from the host controller, and then click the Start button."},
        {AutomaticD::IDC_START, CtlKind::Button, 298, 86, 61, 49, "Start"},
        {AutomaticD::IDC_MODE_LABEL, CtlKind::Static, 142, 132, 67, 8, "Mode Selection"},
        {AutomaticD::IDC_MODE_TEXT, CtlKind::Static, 142, 148, 215, 13, "Static"},
        {AutomaticD::IDC_MECHANISM_LABEL, CtlKind::Static, 142, 168, 123, 8, "Mechanism Selection"},
        {AutomaticD::IDC_MECHANISM_TEXT, CtlKind::Static, 142, 185, 215, 13, "Static"},
        {AutomaticD::IDC_DISTANCE_LABEL, CtlKind::Static, 142, 207, 111, 8, "Distance"},
        {AutomaticD::IDC_DISTANCE, CtlKind::Static, 142, 221, 73, 13, "Static"},
        {AutomaticD::IDC_DISTANCE_UNIT, CtlKind::Static, 222, 223, 84, 8, "(Reference Units)"},
        {AutomaticD::IDC_CONVERTED, CtlKind::Static, 142, 244, 73, 13, "Static"},
        {AutomaticD::IDC_CONVERTED_UNIT, CtlKind::Static, 222, 246, 55, 8, "(Rotation)"},
        {AutomaticD::IDC_PRECAUTION, CtlKind::Button, 16, 269, 63, 14, "Precaution"},
        {AutomaticD::IDC_BACK, CtlKind::Button, 130, 269, 50, 14, "Back"},
        {AutomaticD::IDC_FINISH, CtlKind::Button, 187, 269, 50, 14, "Finish"},
        {AutomaticD::IDC_CANCEL, CtlKind::Button, 248, 269, 50, 14, "Cancel"},
    },
};

std::string ServoOnText() {
    return TrText("伺服打开", "Servo ON");
}
std::string ServoOffText() {
    return TrText("伺服关闭", "Servo OFF");
}
std::string StartText() {
    return TrText("开始调谐", "Start Tuning");
}
std::string StopText() {
    return TrText("停止调谐", "Stop Tuning");
}

std::string ModeText(int mode) {
    switch (mode) {
    case 1:
        return TrText("1:标准", "1:Standard");
    case 2:
        return TrText("2:位置", "2:For position");
    default:
        return TrText("3:位置(不超过限定值)", "3:For position especially to prevent overshooting");
    }
}

std::string MechanismText(int mechanism) {
    switch (mechanism) {
    case 1:
        return TrText("1:传送带机构", "1:Belt mechanism");
    case 2:
        return TrText("2:滚珠丝杆或线性电机", "2:Ball screw mechanism or linear motor");
    default:
        return TrText("3:多刚体", "3:Rigid model");
    }
}

const char* kServoOnRefusal = "This function can not be executed.\n"
                              "The following are possible causes.\n"
                              "\n"
                              "The servo is ON\n"
                              "An alarm has occurred\n"
                              "The main power is OFF\n"
                              "Hardware baseblocked\n"
                              "\n"
                              "Check the above causes, remove the cause found,\n"
                              "and re-execute the function.";

const char* kServoOffRefusal = "This function cannot be executed under the following conditions.\n"
                               "The servo is off.\n"
                               "\n"
                               "Turn on the servo, and execute again.";

const char* kFailureText = "调谐失败.原因：调谐中无法再降低增益、定位完成后10秒内未输出/COIN信号";

// A silent exchange: a lost link still reaches the link-lost handling, nothing is shown. A drive that
// answers without taking the request keeps the link: the caller stops the run and says the refusal.
bool Silent(int rc) {
    if (LosesLink(rc))
        NotifyLinkLost();
    return rc == 0;
}

// What the failed silent exchange leaves to say once the run is stopped: the drive's refusal, or nothing (a
// lost link is said by the link-lost handling).
std::string RefusalOfLast() {
    return LastFailureWasRefusal() ? RefusalText(LastExchangeFailure(), "", "") : std::string();
}

// With no hold of the exchange lock while the box is up.
void AutomaticSay(const std::string& refusal) {
    if (!refusal.empty())
        ShowMessageUnlocked(refusal, MsgIcon::Warning);
}

void ClearSlot(CAutoTuningAutomaticDlg* dlg) {
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pAutoTuningAutomaticDlg == dlg)
        frame->m_pAutoTuningAutomaticDlg = nullptr;
}

} // namespace

CAutoTuningAutomaticDlg::CAutoTuningAutomaticDlg(QWidget* parent)
    : TuningDialog(kAutoTuningAutomaticTemplate, parent), m_nSavedGains(AutoTuningSets::MakeSavedSet()),
      m_functionHold(AutoTuningHold::Hold()) {
    m_bDestroyOnEnd = true;
    ItemAs<QLabel>(IDC_GUIDANCE)->setWordWrap(true);
    for (int lamp : {IDC_LAMP_WAITING, IDC_LAMP_INERTIA, IDC_LAMP_OSCILLATION, IDC_LAMP_GAIN_SEARCH,
                     IDC_LAMP_COMPLETE, IDC_NOTCH_LAMP, IDC_ANTIRES_LAMP, IDC_VIB_LAMP, IDC_SERVO_LAMP,
                     IDC_ARROW_WAITING, IDC_ARROW_INERTIA, IDC_ARROW_OSCILLATION, IDC_ARROW_GAIN_SEARCH})
        MakeLamp(ItemAs<QPushButton>(lamp));
    // The precautions have no window of their own: the button is drawn, greyed, rather than offered and dead.
    EnableItem(IDC_PRECAUTION, false);
    OnClicked(IDC_SERVO, [this] { OnServoOnOff(); });
    OnClicked(IDC_START, [this] { OnStartTuning(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    OnClicked(IDC_FINISH, [this] { OnFinish(); });
    OnClicked(IDC_BACK, [this] { OnBack(); });
    // Opened by the conditions dialog right after it wrote the conditions and read the saved set.
    m_drive = new DriveWindow(this, [this] { return ReloadConditions(); });
    // Back hands this window's conditions to a new conditions dialog, which would take them for the drive
    // the program is on.
    m_drive->Guard({Item(IDC_SERVO), Item(IDC_START), Item(IDC_FINISH), Item(IDC_BACK)});
    m_pendingLine = new PendingStopLine(this, &DriveUsers::AutoTuning);
    m_endedLine = new HoldEndedLine(this);
    // Once the hold ended the servo is off only when the kept leave has reached the drive.
    m_leave = new KeptLeaveWatch(this, DriveUsers::AutoTuning, [this](bool off) {
        SetItemText(IDC_SERVO_TEXT, off ? ServoOffText() : KeptLeaveWatch::UnknownText());
        TuningPictures::SetBitmap(Item(IDC_SERVO_LAMP), off ? 261 : 0);
    });
}

CAutoTuningAutomaticDlg::~CAutoTuningAutomaticDlg() {
    // Destroyed with the main window without having closed: leave the function and restore as any close
    // without Finish does.
    if (!IsWindowDestroyed()) {
        OnDestroy();
        ExchangeHold hold;
        g_bPollAutoTuning = 0;
        ClearSlot(this);
    }
}

void CAutoTuningAutomaticDlg::SetFace(int id, unsigned colorRef) {
    TuningPictures::SetFaceColor(Button(id), TuningPictures::FromColorRef(colorRef));
}

void CAutoTuningAutomaticDlg::OweSavedSet() {
    m_nSavedGains.Written(*m_drive, AutoTuningSets::RestoreWrites(m_bHostReference != 0),
                          &DriveUsers::AutoTuning);
}

bool CAutoTuningAutomaticDlg::OnInitDialog() {
    // Owed from the opening: the conditions may have written the default set, and every close but Finish's
    // puts the saved set back.
    OweSavedSet();
    // The hold the conditions took before their first write is this window's now: the owner's end of it is
    // heard here.
    if (m_functionHold.Current())
        WatchHold();
    if (!LoadXmlTexts(IDD))
        return false;
    CreateDefaultDlgFont(&m_font);
    for (int id : {IDC_START,
                   IDC_SERVO,
                   IDC_BACK,
                   IDC_FINISH,
                   IDC_CANCEL,
                   IDC_LAMP_WAITING,
                   IDC_LAMP_INERTIA,
                   IDC_LAMP_OSCILLATION,
                   IDC_LAMP_GAIN_SEARCH,
                   IDC_LAMP_COMPLETE,
                   IDC_PRECAUTION,
                   IDC_SERVO_TEXT,
                   IDC_MODE_LABEL,
                   IDC_MODE_TEXT,
                   IDC_MECHANISM_LABEL,
                   IDC_MECHANISM_TEXT,
                   IDC_DISTANCE_LABEL,
                   IDC_DISTANCE_UNIT,
                   IDC_CONVERTED_UNIT,
                   IDC_NOTCH_LABEL,
                   IDC_ANTIRES_LABEL,
                   IDC_VIB_LABEL})
        Item(id)->setFont(m_font);
    ArrangeControls();
    TuningPictures::SetBitmap(Item(IDC_SERVO_LAMP), 261);
    SetItemText(IDC_SERVO_TEXT, ServoOnText());
    TuningPictures::SetBitmap(Item(IDC_SERVO), 266);
    SetItemText(IDC_START, StartText());
    TuningPictures::SetBitmap(Item(IDC_START), 325);
    if (!m_bHostReference)
        EnableItem(IDC_START, false);
    SetFace(IDC_LAMP_WAITING, m_bHostReference ? P::kGreen : P::kDarkGrey);
    for (int id : {IDC_LAMP_INERTIA, IDC_LAMP_OSCILLATION, IDC_LAMP_GAIN_SEARCH, IDC_LAMP_COMPLETE,
                   IDC_ARROW_WAITING, IDC_ARROW_INERTIA, IDC_ARROW_OSCILLATION, IDC_ARROW_GAIN_SEARCH})
        SetFace(id, P::kDarkGrey);
    ShowConditions();
    for (int id : {IDC_NOTCH_LAMP, IDC_ANTIRES_LAMP, IDC_VIB_LAMP})
        TuningPictures::SetBitmap(Item(id), 261);
    EnableItem(IDC_FINISH, false);
    return true;
}

void CAutoTuningAutomaticDlg::ShowConditions() {
    SetItemText(IDC_CONVERTED, Format("%.2f", m_fMoveDistance));
    m_nRunCommand = m_fMoveDistance > 0.0f ? 2 : 3;
    SetItemText(IDC_MODE_TEXT, ModeText(m_nTuningMode));
    SetItemText(IDC_MECHANISM_TEXT, MechanismText(m_nMechanism));
    SetItemText(IDC_DISTANCE, std::to_string(static_cast<long long>(m_nMoveDistance) * 1000));
}

bool CAutoTuningAutomaticDlg::ReloadConditions() {
    AutoTuningConditions conditions;
    if (!conditions.ReloadInto(*this))
        return false;
    if (!m_bHostReference)
        m_fMoveDistance = conditions.Distance();
    ShowConditions();
    return true;
}

void CAutoTuningAutomaticDlg::EntryFailed(int rc) {
    m_bInFunction = false;
    DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::AutoTuning, rc);
    m_functionHold.ConfirmLeave();
}

void CAutoTuningAutomaticDlg::LeftFunction() {
    m_bInFunction = false;
    DriveOwner::SetLeave(DriveResource::Function, DriveUsers::AutoTuning, {});
}

bool CAutoTuningAutomaticDlg::StartedFrom(const CAutoTuningDlg& conditions) const {
    if (conditions.m_bHostReference != m_bHostReference || conditions.m_nTuningMode != m_nTuningMode ||
        conditions.m_nMechanism != m_nMechanism ||
        (conditions.m_bDefaultParams != 0) != (m_bDefaultParams != 0))
        return false;
    return m_bHostReference ||
           (conditions.m_nLoadMoveSel == m_nLoadMoveSel && conditions.m_nMoveDistance == m_nMoveDistance);
}

void CAutoTuningAutomaticDlg::ArrangeControls() {
    auto moveBy = [this](int id, int dx, int dy) { Item(id)->move(Item(id)->x() + dx, Item(id)->y() + dy); };
    if (m_nLoadMoveSel == 1 || m_bHostReference == 1) {
        ShowItem(IDC_LAMP_INERTIA, false);
        ShowItem(IDC_ARROW_INERTIA, false);
        const int dy = Item(IDC_LAMP_OSCILLATION)->y() - Item(IDC_LAMP_INERTIA)->y();
        for (int id : {IDC_LAMP_OSCILLATION, IDC_LAMP_GAIN_SEARCH, IDC_LAMP_COMPLETE, IDC_ARROW_OSCILLATION,
                       IDC_ARROW_GAIN_SEARCH})
            moveBy(id, 0, -dy);
    }
    if (!m_bHostReference) {
        ShowItem(IDC_GUIDANCE, false);
        return;
    }
    for (int id : {IDC_SERVO_GROUP, IDC_SERVO_TEXT, IDC_SERVO_LAMP, IDC_SERVO, IDC_DISTANCE,
                   IDC_DISTANCE_UNIT, IDC_CONVERTED_UNIT, IDC_DISTANCE_LABEL, IDC_CONVERTED})
        ShowItem(id, false);
    QWidget* servoGroup = Item(IDC_SERVO_GROUP);
    QWidget* tuningGroup = Item(IDC_TUNING_GROUP);
    const int bottom = tuningGroup->geometry().bottom();
    tuningGroup->setGeometry(tuningGroup->x(), servoGroup->y(), tuningGroup->width(),
                             bottom - servoGroup->y() + 1);
    QWidget* guidance = Item(IDC_GUIDANCE);
    guidance->setGeometry(guidance->x() + 20, guidance->y() - servoGroup->height() + 20,
                          guidance->width() + 20, guidance->height() + 20);
    const int dy = Item(IDC_CONVERTED)->y() - Item(IDC_MECHANISM_TEXT)->y();
    for (int id : {IDC_MODE_LABEL, IDC_MODE_TEXT, IDC_MECHANISM_LABEL, IDC_MECHANISM_TEXT})
        moveBy(id, 0, dy);
}

void CAutoTuningAutomaticDlg::OnServoOnOff() {
    if (!m_bServoOn) {
        if (!LinkUpOrSaid("伺服未打开", "the servo was not switched on", "按伺服打开", "press Servo ON") ||
            !m_drive->MayAct())
            return;
        if (!AutoTuningHold::Take())
            return;
        m_bEverHeld = true;
        m_bInFunction = true;
        m_leave->Stop();
        // The close's leave, kept for this drive if the owner ends the hold.
        SetRunLeave(false);
        WatchHold();
        {
            ExchangeHold hold;
            HeldExchanges pen(m_pen);
            DriveExchange ex({.icon = MsgIcon::None});
            if (!(ex.Write(0x2000, 0, 0x1037) && ex.Wait(50) && ex.Write(0x2000, 0x1201, 0x1038) &&
                  ex.Wait(200))) {
                // The function was not entered: owed only when an entry reached the drive unanswered.
                EntryFailed(ex.result());
                return;
            }
            const int rc = WriteRegister(0x2001, 4);
            if (rc != 0) {
                if (rc == EMBBADEXC)
                    ShowMessageUnlocked(kServoOnRefusal, MsgIcon::Error);
                else
                    ReportLinkError(rc, Tag(0x1039).text, {.icon = MsgIcon::Error});
                // Not switched on: the function entered on the way is left again before the drive is given
                // back.
                if (g_bConnected && WriteRegister(0x2000, 0) == 0)
                    LeftFunction();
                return;
            }
        }
        SetItemText(IDC_SERVO, ServoOffText());
        TuningPictures::SetBitmap(Item(IDC_SERVO), 267);
        TuningPictures::SetBitmap(Item(IDC_SERVO_LAMP), 260);
        m_bServoOn = 1;
        EnableItem(IDC_START, true);
        SetFace(IDC_LAMP_WAITING, P::kGreen);
        return;
    }
    const bool wasRunning = m_bRunning != 0;
    {
        ExchangeHold hold;
        // A run in progress ends with the servo: its poll would otherwise send the run command again once the
        // servo is back on, and the motor would start without Start.
        g_bPollAutoTuning = 0;
        m_bRunning = 0;
        m_nStep = 0;
        HeldExchanges pen(m_pen);
        DriveExchange ex({.icon = MsgIcon::None});
        const bool left = ex.Write(0x2001, 0, 0x1035) && ex.Write(0x2000, 0, 0x1036);
        if (left)
            LeftFunction();
        if (wasRunning) {
            ShowStopped();
            EnableItem(IDC_START, !left);
        }
        if (!left)
            return;
    }
    SetItemText(IDC_SERVO, ServoOnText());
    TuningPictures::SetBitmap(Item(IDC_SERVO), 266);
    SetItemText(IDC_SERVO_TEXT, ServoOffText());
    m_bServoOn = 0;
    TuningPictures::SetBitmap(Item(IDC_SERVO_LAMP), 261);
    EnableItem(IDC_START, false);
    SetFace(IDC_LAMP_WAITING, P::kDarkGrey);
}

void CAutoTuningAutomaticDlg::ShowStopped() {
    SetItemText(IDC_START, StartText());
    TuningPictures::SetBitmap(Item(IDC_START), 325);
    EnableItem(IDC_START, false);
    EnableItem(IDC_BACK, false);
    for (int id : {IDC_LAMP_INERTIA, IDC_LAMP_OSCILLATION, IDC_LAMP_GAIN_SEARCH, IDC_LAMP_COMPLETE,
                   IDC_ARROW_WAITING, IDC_ARROW_INERTIA, IDC_ARROW_OSCILLATION, IDC_ARROW_GAIN_SEARCH})
        SetFace(id, P::kDarkGrey);
}

void CAutoTuningAutomaticDlg::OnStartTuning() {
    if (!m_bRunning) {
        // The run goes over the distance the window shows, this drive's of this session.
        if (!LinkUpOrSaid("调谐未开始", "tuning was not started", "按开始调谐", "press Start Tuning") ||
            !m_drive->MayAct())
            return;
        if (!m_bHostReference) {
            const AutoTuningMath::DistanceLimit limit =
                AutoTuningMath::LimitFor(m_nMotorKind, g_nServoSoftVersion);
            if (!AutoTuningMath::DistancePasses(m_fMoveDistance, limit.limit)) {
                ShowMessage(TrText(limit.chinese, limit.english));
                return;
            }
        }
    }
    g_nAutoTuningBlinkCount = 0;
    g_bAutoTuningApplyDone = 0;
    if (!m_bRunning) {
        {
            ExchangeHold hold;
            HeldExchanges pen(m_pen);
            // A run changes the drive's gains: owed again from here once a Disconnect has put them back.
            OweSavedSet();
            if (!m_bHostReference) {
                if (!Silent(WriteRegister(0x2008, 3))) {
                    AutomaticSay(RefusalOfLast());
                    return;
                }
                // From the run command on the run's stop comes before the leave: the owner keeps both for
                // this drive if the link goes or another drive is connected.
                SetRunLeave(true);
                if (!Silent(WriteRegister(0x2001, m_nRunCommand))) {
                    const std::string refusal = RefusalOfLast();
                    // The drive may have started on a command whose reply was lost: stopped now when it
                    // answers, otherwise the stop stays in the leave.
                    if (g_bConnected && WriteRunStop())
                        SetRunLeave(false);
                    AutomaticSay(refusal);
                    return;
                }
            } else {
                if (!AutoTuningHold::Take())
                    return;
                m_bEverHeld = true;
                m_leave->Stop();
                // A host-reference run keeps the drive in a tuning mode rather than a function.
                DriveOwner::SetLeave(DriveResource::Function, DriveUsers::AutoTuning,
                                     {{0x2005, 0}, {0x2004, 0}});
                m_bInFunction = true;
                WatchHold();
                HeldExchanges held(m_pen);
                DriveExchange ex({.icon = MsgIcon::Warning});
                uint32_t status = 0;
                if (!ex.Read32(0xE110, status, 0x2012)) {
                    // Nothing was entered.
                    LeftFunction();
                    return;
                }
                if (!(status & 0x10000)) {
                    LeftFunction();
                    ShowMessageUnlocked(kServoOffRefusal, MsgIcon::Warning);
                    return;
                }
                if (!ex.Write(0x2004, 0x1202, 0x103A)) {
                    EntryFailed(ex.result());
                    return;
                }
            }
            m_bRunning = 1;
            m_nStep = 1;
            g_bPollAutoTuning = 1;
        }
        SetItemText(IDC_START, StopText());
        TuningPictures::SetBitmap(Item(IDC_START), 295);
        EnableItem(IDC_BACK, false);
        if (m_bHostReference)
            ShowItem(IDC_GUIDANCE, false);
        return;
    }
    {
        ExchangeHold hold;
        HeldExchanges pen(m_pen);
        if (!m_bHostReference) {
            // A stop that did not go through is said, never taken for done: it stays in the hold's leave,
            // which the owner keeps for the drive when the link is gone.
            DriveExchange ex({.icon = MsgIcon::Warning});
            if (!(ex.Write(0x2008, 1, 0x2008) && ex.Write(0x2001, 4, 0x2001)))
                return;
            SetRunLeave(false);
        } else {
            DriveExchange ex({.icon = MsgIcon::Warning});
            if (!(ex.Write(0x2005, 0, 0x103C) && ex.Write(0x2004, 0, 0x103D)))
                return;
            LeftFunction();
        }
        g_bPollAutoTuning = 0;
        m_bRunning = 0;
        m_nStep = 0;
    }
    ShowStopped();
}

void CAutoTuningAutomaticDlg::RunStopped() {
    m_bRunning = 0;
    m_nStep = 0;
    g_bPollAutoTuning = 0;
    if (m_bHostReference)
        LeftFunction();
    else
        SetRunLeave(false);
    PostToWidget(this, [](CAutoTuningAutomaticDlg& dlg) { dlg.ShowStopped(); });
}

void CAutoTuningAutomaticDlg::SetRunLeave(bool runGoing) {
    // A host-reference run leaves through its tuning mode, set when it takes the function.
    if (m_bHostReference)
        return;
    if (runGoing)
        DriveOwner::SetLeave(DriveResource::Function, DriveUsers::AutoTuning,
                             {{0x2008, 1}, {0x2001, 4}, {0x2000, 0}, {0x2008, 1}});
    else
        DriveOwner::SetLeave(DriveResource::Function, DriveUsers::AutoTuning, {{0x2000, 0}, {0x2008, 1}});
}

bool CAutoTuningAutomaticDlg::WriteRunStop() {
    if (m_bHostReference)
        return Silent(WriteRegister(0x2005, 0)) && Silent(WriteRegister(0x2004, 0));
    return Silent(WriteRegister(0x2008, 1)) && Silent(WriteRegister(0x2001, 4));
}

void CAutoTuningAutomaticDlg::EndRunAfterFailedWrite() {
    g_bPollAutoTuning = 0;
    if (g_bConnected && WriteRunStop()) {
        RunStopped();
        return;
    }
    // With the link gone the owner has ended the hold, keeping the run's stop for the drive, and the window
    // hears it. A drive that refuses the stop as well keeps the run: Stop stays on offer and says why.
}

void CAutoTuningAutomaticDlg::PollTuningStatus() {
    // The run's reads and writes go to the run's drive, in its session, or nowhere.
    HeldExchanges pen(m_pen);
    ++g_nAutoTuningBlinkCount;
    uint16_t notch = 0, antiRes = 0, vib = 0, status = 0;
    // Host-reference runs read the function registers as well, so that their lamps show what the tuning
    // switched on.
    if (!(Silent(ReadRegisters(0x1408, 1, &notch)) && Silent(ReadRegisters(0x1160, 1, &antiRes)) &&
          Silent(ReadRegisters(0x1140, 1, &vib)) && Silent(ReadRegisters(0x2094, 1, &status)))) {
        // The polling ends. A lost link has ended the hold too: the owner keeps the run's stop for the drive
        // and the window hears it; nothing polls again until a new Start. A drive that answered without the
        // values (a refusal, a garbled reply) is still running: the run is stopped, then a refusal said.
        g_bPollAutoTuning = 0;
        if (LastFailureHadReply()) {
            const std::string refusal = RefusalOfLast();
            EndRunAfterFailedWrite();
            AutomaticSay(refusal);
        }
        return;
    }
    m_nNotchSelect = notch;
    m_nAntiResSelect = antiRes;
    m_nVibSuppSelect = vib;
    m_nTuningStatus = status;
    if (m_bHostReference && (status & 0xFF) == P::kStatusWaitApply && !g_bAutoTuningApplyDone) {
        if (!Silent(WriteRegister(0x2005, 1))) {
            const std::string refusal = RefusalOfLast();
            EndRunAfterFailedWrite();
            AutomaticSay(refusal);
            return;
        }
        g_bAutoTuningApplyDone = 1;
    }

    const P::PollView view = P::Evaluate(m_nTuningStatus, m_nStep, InertiaStep(), g_nAutoTuningBlinkCount);
    const bool notchOn = P::NotchLampOn(m_nNotchSelect);
    const bool antiResOn = P::AntiResLampOn(m_nAntiResSelect);
    const bool vibOn = P::VibSuppLampOn(m_nVibSuppSelect);
    m_nStep = view.step;
    const bool host = m_bHostReference != 0;
    if (view.completed) {
        g_bPollAutoTuning = 0;
        // The drive ended the run itself: nothing is left to stop.
        SetRunLeave(false);
        m_nVibSuppSelect = m_nNotchSelect = m_nAntiResSelect = 0;
        if (!host)
            g_nAutoTuningBlinkCount = 0;
    }
    PostToWidget(this, [view, notchOn, antiResOn, vibOn, host](CAutoTuningAutomaticDlg& dlg) {
        // Posted before a Stop (or Servo OFF) that the window has shown since: the stopped lamps stay.
        if (!dlg.m_bRunning)
            return;
        if (notchOn)
            TuningPictures::SetBitmap(dlg.Item(IDC_NOTCH_LAMP), 260);
        if (antiResOn)
            TuningPictures::SetBitmap(dlg.Item(IDC_ANTIRES_LAMP), 260);
        if (vibOn)
            TuningPictures::SetBitmap(dlg.Item(IDC_VIB_LAMP), 260);
        for (const auto& [id, colour] : view.faces)
            dlg.SetFace(id, colour);
        if (!view.completed)
            return;
        dlg.EnableItem(IDC_FINISH, true);
        TuningPictures::SetBitmap(dlg.Item(IDC_START), 325);
        dlg.SetItemText(IDC_START, StartText());
        dlg.EnableItem(IDC_START, false);
        if (!host) {
            TuningPictures::SetBitmap(dlg.Item(IDC_SERVO), 266);
            dlg.EnableItem(IDC_SERVO, false);
            dlg.SetItemText(IDC_SERVO, ServoOnText());
            TuningPictures::SetBitmap(dlg.Item(IDC_SERVO_LAMP), 261);
            dlg.SetItemText(IDC_SERVO_TEXT, ServoOffText());
        }
    });

    // The run command goes out at every poll of a drive-moved run, the one that saw the end included.
    if (!host && !Silent(WriteRegister(0x2001, m_nRunCommand)) && !view.completed) {
        const std::string refusal = RefusalOfLast();
        EndRunAfterFailedWrite();
        AutomaticSay(refusal);
    }
    // Last, with nothing of this window touched after it: the window may close while the box is open.
    if (view.failed)
        ShowMessageUnlocked(kFailureText, MsgIcon::None);
}

void CAutoTuningAutomaticDlg::OnFinish() {
    {
        ExchangeHold hold;
        HeldExchanges pen(m_pen);
        DriveExchange ex({.icon = MsgIcon::Warning});
        const bool ok = m_bHostReference
                            ? ex.Write(0x2005, 7, 0x105D) && ex.Wait(20) && ex.Write(0x2004, 0, 0x105E)
                            : ex.Write(0x2001, 7, 0x105A) && ex.Wait(2000) && ex.Write(0x2000, 0, 0x105B) &&
                                  ex.Write(0x2008, 1, 0x105C);
        if (!ok)
            return;
        g_bPollAutoTuning = 0;
        m_functionHold.ConfirmLeave();
    }
    // The drive stored the result: it is the engineer's now, and nothing is put back.
    m_nSavedGains.Settle();
    m_bFinished = 1;
    DestroyWindow();
}

void CAutoTuningAutomaticDlg::OnBack() {
    // The new conditions dialog takes this window's conditions as the drive's of this session.
    if (!m_drive->MayAct())
        return;
    BaseCancel();
    FrameServices* frame = GetMainFrame();
    // Back to the conditions this run was opened from, while they exist: a second conditions window would
    // read and owe a second saved set at its Next.
    CAutoTuningDlg* conditions = m_openedBy ? m_openedBy.data() : frame ? frame->m_pAutoTuningDlg : nullptr;
    if (conditions) {
        conditions->show();
    } else {
        // The conditions dialog outlives this window: it belongs to the main window.
        conditions = new CAutoTuningDlg(frame ? frame->FrameWindow() : nullptr);
        if (frame)
            FrameServices::SetSlot(frame->m_pAutoTuningDlg, conditions);
        AutoTuningConditions::HandOver(*this, *conditions);
        conditions->CreateModeless(nullptr);
    }
    // The close leaves the function and puts the saved set back; what the drive refused of it stays owed,
    // and goes on with the conditions, whose next Next reads it no more.
    DestroyWindow();
    if (DriveWindow* drive = DriveWindow::Of(conditions))
        m_nSavedGains.HandTo(conditions->m_nSavedGains, *drive,
                             AutoTuningSets::RestoreWrites(conditions->m_bHostReference != 0),
                             &DriveUsers::AutoTuning);
}

void CAutoTuningAutomaticDlg::OnCancelButton() {
    OnCancel();
}

void CAutoTuningAutomaticDlg::OnDestroy() {
    {
        ExchangeHold hold;
        g_bPollAutoTuning = 0;
        ClearSlot(this);
        if (m_bFinished)
            return;
        // Leave first; the saved set goes back after.
        LeaveFunction();
    }
    // Not owed once a Disconnect put it back and no run has entered the function since.
    if (m_nSavedGains.Owed())
        m_nSavedGains.PutBack(*m_drive, AutoTuningSets::RestoreWrites(m_bHostReference != 0),
                              &DriveUsers::AutoTuning);
}

bool CAutoTuningAutomaticDlg::LeaveFunction() {
    ExchangeHold hold;
    g_bPollAutoTuning = 0;
    if (DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning) && !m_bInFunction) {
        // Held with nothing entered (the conditions' writes, or a function left already): the function ends
        // here, owing nothing.
        m_functionHold.ConfirmLeave();
    }
    if (DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning)) {
        // A host-reference run left running would stay in the tuning mode: stopped as Stop does, first.
        std::vector<DriveWrite> leave;
        if (m_bHostReference && m_bRunning)
            leave = {{0x2005, 0}, {0x2004, 0}};
        leave.push_back({0x2000, 0});
        leave.push_back({0x2008, 1});
        DriveOwner::SetLeave(DriveResource::Function, DriveUsers::AutoTuning, std::move(leave));
        // Written, or kept by the owner for the hold's drive whatever the failure.
        const int result = DriveOwner::WriteLeave(DriveResource::Function, DriveUsers::AutoTuning);
        m_functionHold.ConfirmLeave();
        m_bInFunction = false;
        m_bRunning = 0;
        DriveExchange::Report(result, Tag(0x1040), {.icon = MsgIcon::Warning},
                              DriveExchange::LinkRule::Common);
        return result == 0;
    }
    // Nothing held: the function was never entered or was left (Servo OFF), or the owner ended the hold and
    // keeps its leave for the drive. Nothing is owed; the close's function writes go only where they find
    // the drive as the window last read it, and only from a window that entered the function: one that never
    // did writes nothing of it (another feature may hold it now).
    if (!m_bEverHeld || !m_drive->OnItsDrive() || !m_drive->ValuesCurrent())
        return true;
    bool left = true;
    const auto step = [&left](int addr, int value, int tag) {
        DriveExchange ex({.icon = MsgIcon::Warning});
        left = ex.Write(addr, value, tag) && left;
    };
    step(0x2000, 0, 0x1040);
    step(0x2008, 1, 0x1041);
    if (left)
        m_bRunning = 0;
    return left;
}

void CAutoTuningAutomaticDlg::WatchHold() {
    m_pen = m_functionHold.Pen();
    m_endedLine->Clear();
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::AutoTuning, this,
                             [this] { OnHoldEnded(); });
}

void CAutoTuningAutomaticDlg::OnHoldEnded() {
    // The owner keeps the run's stop and the leave for the drive; the window tells that the run stopped and
    // the servo is off, and nothing polls or runs again without a new command.
    m_functionHold.ConfirmLeave();
    m_bInFunction = false;
    bool wasRunning = false;
    bool resultLost = false;
    {
        ExchangeHold hold;
        g_bPollAutoTuning = 0;
        wasRunning = m_bRunning && (m_nTuningStatus & 0xFF) != P::kStatusComplete;
        // A completed run whose result Finish did not store: the drive left the function without it. Not
        // running any more, a completion the poll posted before is not shown over this.
        resultLost = m_bRunning && !wasRunning;
        if (m_bRunning) {
            m_bRunning = 0;
            m_nStep = 0;
        }
    }
    if (IsWindowDestroyed())
        return;
    if (resultLost)
        m_endedLine->Show(DriveUsers::AutoTuning, [this] {
            // What became of the gains from before the run, as it stands: a Disconnect puts them back at
            // once, a lost link leaves them owed until this window closes.
            return QString::fromUtf8(
                m_nSavedGains.Owed()
                    ? TrText(" 调谐结果未保存（未按完成），调谐前的增益将在关闭此窗口时写回。",
                             " Its result was not kept (Finish was not clicked); the gains from before it go "
                             "back "
                             "to the drive when this window closes.")
                : m_nSavedGains.LastPutBackWhole()
                    ? TrText(" 调谐结果未保存（未按完成），调谐前的增益已写回驱动器。",
                             " Its result was not kept (Finish was not clicked), and the gains from before "
                             "it are "
                             "back on the drive.")
                    : TrText(
                          " 调谐结果未保存（未按完成），调谐前的增益未能全部写回（见提示框）。",
                          " Its result was not kept (Finish was not clicked), and the gains from before it "
                          "were not all put back (as the box said)."));
        });
    else
        m_endedLine->Show(DriveUsers::AutoTuning);
    m_pendingLine->Update();
    if (wasRunning)
        ShowStopped();
    m_bServoOn = 0;
    SetItemText(IDC_SERVO, ServoOnText());
    TuningPictures::SetBitmap(Item(IDC_SERVO), 266);
    m_leave->Follow();
    if (!m_bHostReference) {
        EnableItem(IDC_START, false);
        // Not waiting for execution any more: the servo is off.
        SetFace(IDC_LAMP_WAITING, P::kDarkGrey);
    }
    // A completed run's result is stored by Finish while the drive is still in the function; with the
    // function left it can no longer be, so Finish is not offered. The lamps still show how the run ended.
    EnableItem(IDC_FINISH, false);
}

void CAutoTuningAutomaticDlg::PostNcDestroy() {
    {
        ExchangeHold hold;
        g_bPollAutoTuning = 0;
        ClearSlot(this);
    }
    deleteLater();
}
