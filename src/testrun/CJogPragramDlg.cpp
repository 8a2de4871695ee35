#include "testrun/CJogPragramDlg.h"

#include "platform/MessageSink.h"
#include "setup/DriveSteps.h"
#include "setup/LeadingInt.h"
#include "setup/ServoSequence.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "testrun/CJogProgramPicture.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/ProgramJogReads.h"
#include "uitext/DlgTexts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <optional>

namespace {
constexpr int kPicture = 1484;
constexpr int kSpeedScale = 1486;
constexpr int kTimeScroll = 1487;
constexpr int kTimeScale = 1490;
constexpr int kTotalTime = 1493;
constexpr int kTotalTravel = 1495;
constexpr int kPageFrame = 1504;
constexpr int kJogPragramRunButton = 1505;
constexpr int kJogPragramSpeedUnit = 1712;
constexpr uint16_t kJogPragramFunctionProgramJog = 0x1004;
constexpr int kProgramStatus = 0x2031;

const DlgTemplate kJogPragramTemplate{
    CJogPragramDlg::IDD,
    596,
    373,
    "Jog Program Axis#00",
    {
        {kSpeedScale, CtlKind::DropList, 15, 17, 48, 70},
        {kJogPragramSpeedUnit, CtlKind::Static, 66, 19, 90, 8, "(min-1/div)"},
        {1489, CtlKind::Custom, 16, 35, 13, 227, "",
         [](QWidget* p) { return new QScrollBar(Qt::Vertical, p); }},
        {kPicture, CtlKind::Custom, 34, 35, 291, 227, "",
         [](QWidget* p) { return new CJogProgramPicture(p); }},
        {kTimeScroll, CtlKind::Custom, 34, 271, 291, 13, "",
         [](QWidget* p) { return new QScrollBar(Qt::Horizontal, p); }},
        {kTimeScale, CtlKind::DropList, 231, 286, 48, 76},
        {-1, CtlKind::Static, 282, 288, 40, 8, "(ms/div)"},
        {1491, CtlKind::GroupBox, 34, 303, 291, 58, "Running information"},
        {1492, CtlKind::Static, 42, 318, 180, 8, "Total time ( ms ) :"},
        {kTotalTime, CtlKind::Static, 225, 318, 90, 8},
        {1494, CtlKind::Static, 42, 338, 180, 8, "The total amount of movements (reference units) :"},
        {kTotalTravel, CtlKind::Static, 225, 338, 90, 8},
        {kPageFrame, CtlKind::Picture, 340, 7, 249, 312},
        {kJogPragramRunButton, CtlKind::Button, 460, 339, 129, 18},
    }};
} // namespace

CJogPragramDlg::CJogPragramDlg(QWidget* parent)
    : TemplateDialog(kJogPragramTemplate, parent), m_runPage(nullptr), m_condPage(nullptr),
      m_btnRun(itemAs<QPushButton>(kJogPragramRunButton)), m_stcTotalTime(itemAs<QLabel>(kTotalTime)),
      m_stcTotalTravel(itemAs<QLabel>(kTotalTravel)),
      m_picture(qobject_cast<CJogProgramPicture*>(item(kPicture))),
      m_cboSpeedScale(itemAs<QComboBox>(kSpeedScale)), m_cboTimeScale(itemAs<QComboBox>(kTimeScale)),
      m_scrTime(qobject_cast<QScrollBar*>(item(kTimeScroll))) {
    item(kPageFrame)->hide();
    connect(m_btnRun, &QPushButton::clicked, this, &CJogPragramDlg::OnRunButton);
    connect(m_cboSpeedScale, &QComboBox::activated, this, &CJogPragramDlg::OnSpeedScaleChange);
    connect(m_cboTimeScale, &QComboBox::activated, this, &CJogPragramDlg::OnTimeScaleChange);
    connect(m_scrTime, &QScrollBar::actionTriggered, this,
            [this](int action) { OnHScroll(action, m_scrTime->sliderPosition()); });
    // The leave the owner keeps for the drive is kept under program JOG's name.
    m_pendingLine = new PendingStopLine(this, &DriveUsers::ProgramJog);
    m_drive = new DriveWindow(this, [this] { return ReloadConditions(); });
}

CJogPragramDlg::~CJogPragramDlg() {
    if (m_bOpened && !m_bClosed)
        Leave();
}

bool CJogPragramDlg::OnInitDialog() {
    m_bOpened = true;
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    const QRect place = item(kPageFrame)->geometry();
    m_condPage = new CJogProgramRunParaDlg(this, this);
    m_condPage->TakeValues(*this);
    m_condPage->EnsureInit();
    m_condPage->setGeometry(place);
    m_condPage->show();
    m_runPage = new CJogProgramRunDlg(this, this);
    m_runPage->EnsureInit();
    m_runPage->setGeometry(place);
    m_runPage->hide();

    m_btnRun->setEnabled(false);
    m_btnRun->setText(QString::fromUtf8(Tr("运行", "Run")));
    m_drive->Guard({m_btnRun, m_condPage->item(CJogProgramRunParaDlg::IDC_APPLY), m_runPage->m_btnServo,
                    m_runPage->m_btnRun});
    itemAs<QLabel>(kJogPragramSpeedUnit)->setText(m_nMotorKind == 4 ? "(mm/s)(1-10000)" : "(min-1)(1-10000)");
    m_stcTotalTime->clear();
    m_stcTotalTravel->clear();
    m_scrTime->setPageStep(1);
    m_scrTime->setRange(0, 0);
    m_scrTime->setValue(0);
    m_picture->InitLayout();

    if (!SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    CreateDefaultDlgFont(&m_font);
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnRun, m_cboSpeedScale, m_cboTimeScale})
        w->setFont(m_font);
    return true;
}

void CJogPragramDlg::TakeReads(const ProgramJogReads& r) {
    m_nTravel = static_cast<int>(r.travel);
    m_nSpeed = r.speed;
    m_nAccTime = r.accTime;
    m_nWaitTime = r.waitTime;
    m_nMoveCount = r.moveCount;
    m_nPattern = r.pattern;
    m_nMaxSpeedMantissa = r.mantissa;
    m_nMaxSpeedExponent = r.exponent;
    m_nGearNumerator = static_cast<int>(r.gearNumerator);
    m_nGearDenominator = static_cast<int>(r.gearDenominator);
    m_nPulsesPerUnit = static_cast<int>(r.pulsesPerUnit);
    m_nMotorKind = r.motorKind;
    m_nRegC02A = static_cast<int>(r.regC02A);
    if (!m_condPage)
        return;
    // Read again: the page shows what the drive holds now, and a profile drawn before is drawn from it.
    m_condPage->TakeValues(*this);
    m_condPage->ShowValues();
    itemAs<QLabel>(kJogPragramSpeedUnit)->setText(m_nMotorKind == 4 ? "(mm/s)(1-10000)" : "(min-1)(1-10000)");
    if (m_bProfileShown)
        ShowConditions(m_nPattern, m_nTravel, m_nSpeed, m_nAccTime, m_nWaitTime, m_nMoveCount);
}

void CJogPragramDlg::ShowAgain(const ProgramJogReads& r) {
    m_drive->HandedRead([this, &r] { TakeReads(r); });
    show();
    raise();
    activateWindow();
}

bool CJogPragramDlg::ReloadConditions() {
    ProgramJogReads r;
    {
        CommLock::Guard hold(*g_hCommMutex);
        StepResult failure = ReadProgramJogMaxSpeed(&r);
        if (!failure)
            failure = ReadProgramJogConditions(&r);
        if (!failure)
            failure = ReadProgramJogScaling(&r);
        if (failure) {
            ReportStep(failure);
            return false;
        }
    }
    TakeReads(r);
    return true;
}

void CJogPragramDlg::ShowConditions(int pattern, int travel, int speed, int accTime, int waitTime,
                                    int moveCount) {
    m_nPattern = pattern;
    m_nTravel = travel;
    m_nSpeed = m_nMotorKind == 8 ? speed / 10 : speed;
    m_nAccTime = accTime;
    m_nWaitTime = waitTime;
    m_nMoveCount = moveCount;
    m_bProfileShown = true;
    BuildSpeedProfile();
    m_cboSpeedScale->setCurrentIndex(0);
    m_cboTimeScale->setCurrentIndex(0);
    m_scrTime->setRange(0, 0);
    m_scrTime->setValue(0);
    m_picture->SetProfileColour(moveCount != 0 ? QColor(255, 0, 0) : QColor(255, 255, 0));
    m_stcTotalTime->setText(QString::number(m_nTotalTime));
    m_stcTotalTravel->setText(QString::number(travel));
}

void CJogPragramDlg::BuildSpeedProfile() {
    JogProgramConditions c;
    c.travel = m_nTravel;
    c.speed = m_nSpeed;
    c.accTime = m_nAccTime;
    c.waitTime = m_nWaitTime;
    c.moveCount = m_nMoveCount;
    c.pattern = m_nPattern;
    c.gearNumerator = static_cast<uint32_t>(m_nGearNumerator);
    c.gearDenominator = static_cast<uint32_t>(m_nGearDenominator);
    c.pulsesPerUnit = static_cast<uint32_t>(m_nPulsesPerUnit);
    c.motorKind = m_nMotorKind;
    JogProgramProfile profile;
    const bool drawn = BuildJogProgramProfile(c, &profile);
    m_nRunCommand = profile.runCommand;
    m_nTotalTime = profile.totalTime;
    m_picture->SetProfile(profile.times, profile.speeds);
    if (!drawn)
        ShowMessage(
            Tr("电子齿轮比或编码器分辨率读出为0，无法绘制程序JOG速度曲线。",
               "The program JOG profile cannot be drawn: the electronic gear or the encoder resolution "
               "reads 0."),
            MsgIcon::Warning);
}

void CJogPragramDlg::OnRunButton() {
    if (m_bRunPageShown) {
        m_bRunPageShown = 0;
        SwitchPage(0);
        m_btnRun->setEnabled(false);
        return;
    }
    // With no link up, or while another feature keeps the drive in its function, the run is refused before
    // anything is written.
    if (m_drive->RefusedWithNoLink("程序JOG未进入运行", "program JOG was not entered", "按运行", "press Run") ||
        !DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::ProgramJog))
        return;
    CommLock::Guard hold(*g_hCommMutex);
    const HeldExchanges pen(DriveResource::Function, DriveUsers::ProgramJog);
    bool entered = false;
    // An entry that failed gives the function back at once, so the other features are not refused for a
    // program that never ran.
    if (auto failure = EnterFunction(kJogPragramFunctionProgramJog, {"0x10FB", SiteReport(MsgIcon::Error)},
                                     {"0x207F", SiteReport(MsgIcon::Error)}, &entered)) {
        DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::ProgramJog, failure->result);
        ReportStep(failure);
        return;
    }
    if (!entered) {
        DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::ProgramJog, 0);
        CommLock::UnlockAll release(*g_hCommMutex);
        ShowMessage("Jog Program 操作失败，停止操作(0x2080)!", MsgIcon::Error);
        return;
    }
    WatchHold();
    m_bRunPageShown = 1;
    SwitchPage(1);
}

void CJogPragramDlg::WatchHold() {
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::ProgramJog, this,
                             [this] { OnHoldEnded(); });
}

void CJogPragramDlg::OnHoldEnded() {
    {
        CommLock::Guard hold(*g_hCommMutex);
        g_bPollJogProgram = 0;
    }
    if (m_bClosed || !m_runPage)
        return;
    m_runPage->m_bRunning = 0;
    m_runPage->m_bServoOn = 0;
    m_runPage->ShowStopped();
    m_pendingLine->Update();
}

void CJogPragramDlg::SwitchPage(int page) {
    m_condPage->setVisible(page == 0);
    m_runPage->setVisible(page == 1);
    m_btnRun->setText(QString::fromUtf8(page == 0 ? Tr("运行", "Run")
                                                  : Tr("重新设定运行条件", "Run Conditions re-setting")));
}

void CJogPragramDlg::ResetTimeScale() {
    m_cboTimeScale->setCurrentIndex(0);
    m_nTimeStep = 0;
    m_picture->SetTimeScale(0);
    UpdateTimeScroll();
}

void CJogPragramDlg::OnTimeScaleChange(int index) {
    m_nTimeStep = index <= 0 ? 0 : LeadingInt(m_cboTimeScale->itemText(index));
    m_picture->SetTimeScale(m_nTimeStep);
    UpdateTimeScroll();
}

void CJogPragramDlg::UpdateTimeScroll() {
    const JogProgramAxes axes = m_picture->Axes();
    if (axes.times.empty() || axes.timeTicks.empty())
        return;
    const int total = static_cast<int>(std::trunc(axes.times.back() + 0.5));
    const int lastTick = static_cast<int>(axes.timeTicks.back());
    if (lastTick >= total) {
        m_scrTime->setRange(0, 0);
        m_scrTime->setValue(0);
    } else if (m_nTimeStep > 0) {
        m_scrTime->setRange(0, static_cast<int>(std::trunc(double(total) / m_nTimeStep + 0.5)) - 9);
        m_scrTime->setValue(0);
    }
}

void CJogPragramDlg::OnHScroll(int action, int position) {
    // In the automatic scale the ticks span the whole profile and there is nothing to scroll: a step of 0
    // would put every tick at 0.
    if (m_nTimeStep <= 0)
        return;
    int value = m_scrTime->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        value = std::max(value - 1, m_scrTime->minimum());
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        value = std::min(value + 1, m_scrTime->maximum());
        break;
    case QAbstractSlider::SliderMove:
        value = position;
        break;
    default:
        return;
    }
    m_scrTime->setSliderPosition(value);
    m_picture->ScrollTime(value, m_nTimeStep);
}

void CJogPragramDlg::OnSpeedScaleChange(int index) {
    m_picture->SetSpeedScale(index <= 0 ? 0 : LeadingInt(m_cboSpeedScale->itemText(index)));
}

void CJogPragramDlg::PollProgramRun() {
    // The run's exchanges go to the drive the run was started on, in its link session, or nowhere.
    HeldExchanges pen(DriveResource::Function, DriveUsers::ProgramJog);
    if (m_nPollCount == 0) {
        m_nPollCount = 1;
        uint16_t status = 0;
        const LinkErrorReport warn = SiteReport(MsgIcon::Warning);
        StepResult failure = WriteStep(DriveReg::kCommand, m_nRunCommand, "0x10F8", warn);
        if (!failure)
            failure = ReadStep(kProgramStatus, 1, &status, "0x207E", warn);
        if (failure) {
            // The run command is no longer re-sent; the drive must not run on by itself, so the program
            // is stopped now or, with the link gone, as soon as it is back.
            g_bPollJogProgram = 0;
            m_runPage->m_bRunning = 0;
            m_runPage->m_bServoOn = 0;
            // Written, or kept by the owner for the drive once the link is back.
            LeaveFunction("0x10FF", MsgIcon::None);
            PostWindowUpdate(m_runPage, [page = m_runPage] { page->ShowStopped(); });
            ReportStep(failure);
            return;
        }
        if (status == 2) {
            g_bPollJogProgram = 0;
            m_runPage->m_bRunning = 0;
            PostWindowUpdate(m_runPage, [page = m_runPage] { page->ShowRunEnded(); });
            ReportStep(WriteStep(DriveReg::kCommand, 0, "0x10F9", warn));
            return;
        }
    } else {
        const int before = m_nPollCount;
        m_nPollCount = before > 5 ? 0 : before + 1;
    }
    if (m_nMoveCount == 0 && m_picture->CursorTime() >= m_nTotalTime)
        m_picture->SetCursorTime(0);
    m_picture->AdvanceTimeCursor();
}

StepResult CJogPragramDlg::LeaveFunction(const std::string& tag, MsgIcon icon) {
    // Only while program JOG holds the function; the hold ends, its leave written or kept for the drive.
    return LeaveStep(DriveResource::Function, DriveUsers::ProgramJog, tag, SiteReport(icon));
}

void CJogPragramDlg::done(int result) {
    if (m_bClosed)
        return;
    m_bClosed = true;
    g_bPollJogProgram = 0;
    TemplateDialog::done(result);
    Leave();
    deleteLater();
}

void CJogPragramDlg::Leave() {
    m_bClosed = true;
    {
        CommLock::Guard hold(*g_hCommMutex);
        g_bPollJogProgram = 0;
        // The dialog is going: whatever becomes of the write, the function is no longer its (a leave that
        // did not reach the drive stays owed to it).
        StepResult failure = LeaveFunction("0x10FA", MsgIcon::Error);
        ReportStep(failure);
    }
    CommLock::Guard hold(*g_hCommMutex);
    g_bPollJogProgram = 0;
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pJogProgramDlg == this)
        frame->m_pJogProgramDlg = nullptr;
}

void CJogPragramDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    TemplateDialog::keyPressEvent(e);
}
