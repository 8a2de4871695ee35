#include "testrun/CJogProgramRunDlg.h"

#include "platform/MessageSink.h"
#include "platform/ui/Lamp.h"
#include "setup/DriveSteps.h"
#include "setup/ServoSequence.h"
#include "setup/SetupBitmaps.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/KeptLeaveWatch.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramPicture.h"
#include "uitext/DlgTexts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kServoLamp = 1514;
constexpr int kJogProgramRunServoState = 1515;
constexpr int kJogProgramRunServoButton = 1516;
constexpr int kRunLamp = 1518;
constexpr int kRunState = 1519;
constexpr int kJogProgramRunRunButton = 1520;
constexpr uint16_t kJogProgramRunFunctionProgramJog = 0x1004;

const DlgTemplate kJogProgramRunTemplate{CJogProgramRunDlg::IDD,
                            249,
                            312,
                            "",
                            {
                                {1513, CtlKind::GroupBox, 5, 5, 239, 75, "Servo ON/OFF Operation"},
                                {kServoLamp, CtlKind::Button, 15, 35, 14, 14},
                                {kJogProgramRunServoState, CtlKind::Static, 35, 36, 90, 12},
                                {kJogProgramRunServoButton, CtlKind::Button, 162, 16, 72, 54},
                                {1517, CtlKind::GroupBox, 5, 85, 239, 75, "Run"},
                                {kRunLamp, CtlKind::Button, 15, 115, 14, 14},
                                {kRunState, CtlKind::Static, 35, 116, 90, 12},
                                {kJogProgramRunRunButton, CtlKind::Button, 162, 96, 72, 54},
                                {-1, CtlKind::Static, 12, 175, 130, 8, "Progress Time"},
                                {-1, CtlKind::Static, 150, 175, 80, 8, "0(sec)"},
                                {-1, CtlKind::Static, 12, 190, 130, 8, "The number of forward movements"},
                                {-1, CtlKind::Static, 150, 190, 80, 8, "0/1(times)"},
                                {-1, CtlKind::Static, 12, 205, 130, 8, "The number of reverse movements"},
                                {-1, CtlKind::Static, 150, 205, 80, 8, "0/0(times)"},
                            }};

QString T(const char* chinese, const char* english) {
    return QString::fromUtf8(Tr(chinese, english));
}
} // namespace

CJogProgramRunDlg::CJogProgramRunDlg(CJogPragramDlg* owner, QWidget* parent)
    : TemplateDialog(kJogProgramRunTemplate, parent), m_btnServo(itemAs<QPushButton>(kJogProgramRunServoButton)),
      m_btnServoLamp(itemAs<QPushButton>(kServoLamp)), m_stcServoState(itemAs<QLabel>(kJogProgramRunServoState)),
      m_btnRun(itemAs<QPushButton>(kJogProgramRunRunButton)), m_btnRunLamp(itemAs<QPushButton>(kRunLamp)),
      m_stcRunState(itemAs<QLabel>(kRunState)), m_pOwner(owner) {
    setWindowFlags(Qt::Widget);
    for (QPushButton* lamp : {m_btnServoLamp, m_btnRunLamp})
        MakeLamp(lamp);
    connect(m_btnServo, &QPushButton::clicked, this, &CJogProgramRunDlg::OnServoOnOff);
    connect(m_btnRun, &QPushButton::clicked, this, &CJogProgramRunDlg::OnRunStop);
    m_leave = new KeptLeaveWatch(this, DriveUsers::ProgramJog, [this](bool off) { ShowServoLeft(off); });
}

bool CJogProgramRunDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Warning);
        return false;
    }
    CreateDefaultDlgFont(&m_font);
    m_btnServo->setFont(m_font);
    m_btnRun->setFont(m_font);
    ShowServo(false);
    m_btnRun->setText(T("执行", "Execute"));
    SetBitmap(m_btnRun, Bmp::kProgramRun);
    m_btnRun->setEnabled(false);
    SetBitmap(m_btnRunLamp, Bmp::kLampGrey);
    m_stcRunState->setText(T("停止", "Stopping"));
    return true;
}

void CJogProgramRunDlg::ShowServo(bool on) {
    m_leave->Stop();
    SetBitmap(m_btnServo, on ? Bmp::kMotorOn : Bmp::kMotorOff);
    m_btnServo->setText(on ? T("伺服关闭", "Servo OFF") : T("伺服打开", "Servo On"));
    SetBitmap(m_btnServoLamp, on ? Bmp::kLampGreen : Bmp::kLampGrey);
    m_stcServoState->setText(on ? T("伺服打开", "Serve ON") : T("伺服关闭", "Servo OFF"));
    m_btnRun->setEnabled(on);
}

void CJogProgramRunDlg::ShowServoLeft(bool off) {
    // No lamp for a state the page does not know.
    SetBitmap(m_btnServoLamp, off ? Bmp::kLampGrey : 0);
    m_stcServoState->setText(off ? T("伺服关闭", "Servo OFF")
                                 : QString::fromUtf8(KeptLeaveWatch::UnknownText()));
}

void CJogProgramRunDlg::OnServoOnOff() {
    // Read once: the run poll may clear it meanwhile, and the owner taken must go with the branch taken.
    const bool servoOn = m_bServoOn != 0;
    // Servo on enters program JOG again: refused with no link up, or while another feature keeps the drive
    // in its function.
    if (!servoOn &&
        (m_pOwner->Drive()->RefusedWithNoLink("伺服未打开", "the servo was not switched on", "按伺服打开",
                                              "press Servo On") ||
         !DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::ProgramJog)))
        return;
    CommLock::Guard hold(*g_hCommMutex);
    const LinkErrorReport none = SiteReport(MsgIcon::None);
    if (!servoOn) {
        const HeldExchanges pen(DriveResource::Function, DriveUsers::ProgramJog);
        ServoOnPlan plan;
        plan.enter = true;
        plan.function = kJogProgramRunFunctionProgramJog;
        plan.enterSite = {"0x10FC", none};
        plan.commandSite = {"0x10FD", none};
        plan.statusSite = {"0x2081", none};
        ServoOnEnd end = ServoOnEnd::Off;
        if (auto failure = RunServoOn(plan, &end)) {
            if (failure->tag == plan.enterSite.tag)
                DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::ProgramJog, failure->result);
            ReportStep(failure);
            return;
        }
        m_bServoOn = end == ServoOnEnd::On;
        ShowServo(m_bServoOn != 0);
        m_pOwner->WatchHold();
        if (!m_bServoOn) {
            CommLock::UnlockAll release(*g_hCommMutex);
            ShowMessage(std::string("This function cannot be executed.\n") +
                            "The following are possible causes:\n\n" + "The servo is ON.\n" +
                            "An alarm has occured.\n" + "The main power is OFF.\n" + "Overtravelled.\n" +
                            "Hardwire baseblocked\n\n" + "Check if any above causes exists.\n" +
                            "Remove the cause found, and re-execute the function.",
                        MsgIcon::Warning);
        }
        return;
    }
    // The leave reached the drive or is kept for it: either way the drive is no longer this page's.
    StepResult failure = m_pOwner->LeaveFunction("0x10FE", MsgIcon::None);
    m_bServoOn = 0;
    ShowServo(false);
    m_leave->Follow();
    m_pOwner->m_pendingLine->Update();
    ReportStep(failure);
}

void CJogProgramRunDlg::OnRunStop() {
    // Read once: a run the poll ends meanwhile must not turn this Stop into an Execute nobody confirmed.
    const bool running = m_bRunning != 0;
    // The run command follows the pattern shown, and the drive runs the conditions the window shows.
    if (!running && (m_pOwner->Drive()->RefusedWithNoLink("程序JOG未执行", "program JOG was not executed",
                                                          "按执行", "press Execute") ||
                     !m_pOwner->Drive()->MayAct()))
        return;
    if (!running && ShowMessage("Please check the safety near an operation part.\nExecute?",
                                MsgIcon::Question, MsgButtons::YesNo) != IDYES)
        return;
    m_pOwner->m_picture->SetCursorTime(0);
    if (!running) {
        m_bRunning = 1;
        SetBitmap(m_btnRun, Bmp::kProgramStop);
        m_btnRun->setText(T("停止", "Stop"));
        SetBitmap(m_btnRunLamp, Bmp::kLampGreen);
        m_stcRunState->setText(T("运行", "Running"));
        m_btnServo->setEnabled(false);
        m_pOwner->ResetTimeScale();
        CommLock::Guard hold(*g_hCommMutex);
        m_pOwner->m_nPollCount = 0;
        g_bPollJogProgram = 1;
        return;
    }
    // The poll stops re-sending the run command before the stop is written; a stop that fails leaves the
    // page running, so Stop stays on offer.
    CommLock::Guard hold(*g_hCommMutex);
    g_bPollJogProgram = 0;
    // Written, or kept for the drive (shown by the pending line): the run is over either way.
    StepResult failure = m_pOwner->LeaveFunction("0x10FF", MsgIcon::Warning);
    m_bRunning = 0;
    m_bServoOn = 0;
    ShowStopped();
    m_pOwner->m_pendingLine->Update();
    ReportStep(failure);
}

void CJogProgramRunDlg::ShowStopped() {
    ShowServo(false);
    m_leave->Follow();
    m_btnServo->setEnabled(true);
    ShowRunEnded();
    m_btnRun->setEnabled(false);
}

void CJogProgramRunDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->ignore();
        return;
    }
    TemplateDialog::keyPressEvent(e);
}

void CJogProgramRunDlg::ShowRunEnded() {
    m_btnRun->setText(T("执行", "Execute"));
    SetBitmap(m_btnRun, Bmp::kProgramRun);
    SetBitmap(m_btnRunLamp, Bmp::kLampGrey);
    m_stcRunState->setText(T("停止", "Stopping"));
    m_btnServo->setEnabled(true);
}
