#include "setup/CResetDlg.h"

#include "setup/DriveSteps.h"
#include "setup/SetupBitmaps.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/LinkBack.h"
#include "shell/RowWrites.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

int g_nResetTicks = 0;

namespace {
constexpr int kResetButton = 1209;
constexpr int kResetProgress = 1210;
constexpr uint16_t kFunctionSoftwareReset = 0x2006;

const DlgTemplate kResetTemplate{
    CResetDlg::IDD,
    251,
    149,
    "",
    {
        {-1, CtlKind::Static, 19, 22, 177, 8, "The software reset function will be excuted."},
        {-1, CtlKind::Static, 19, 32, 210, 21,
         "The zodavivov will stop responding for approximately 5 seconds afte the function begins."},
        {kResetButton, CtlKind::Button, 98, 60, 50, 45},
        {kResetProgress, CtlKind::Progress, 17, 118, 218, 14},
    }};
} // namespace

CResetDlg::CResetDlg(QWidget* parent, const DriveUser* openersOwn)
    : TemplateDialog(kResetTemplate, parent), m_btnReset(itemAs<QPushButton>(kResetButton)),
      m_progress(itemAs<QProgressBar>(kResetProgress)), m_openersOwn(openersOwn) {
    for (QLabel* label : findChildren<QLabel*>())
        label->setWordWrap(true);
    m_btnReset->setFlat(true);
    m_progress->setTextVisible(false);
    connect(m_btnReset, &QPushButton::clicked, this, &CResetDlg::OnReset);
    // The reset is a fixed command for the drive the dialog was opened for: on another drive it is not
    // offered and writes nothing.
    DriveWindow::Declare(this, DriveWindow::Reads::Nothing, {m_btnReset});
}

bool CResetDlg::MayRun() {
    // Refused before it opens, so that it never stands over the holder's own window.
    return DriveOwner::FunctionFreeOrRefuse(m_openersOwn);
}

bool CResetDlg::OnInitDialog() {
    std::string err;
    bool ok;
    {
        CommLock::Guard hold(*g_hCommMutex);
        ok = SetDlgCaptionFromXml(this, IDD, err) && SetDlgTextsFromXml(this, IDD, err);
        if (ok) {
            CreateDefaultDlgFont(&m_font);
            m_btnReset->setFont(m_font);
            SetBitmap(m_btnReset, Bmp::kPower);
            m_progress->setRange(0, 100);
            m_progress->setValue(0);
        }
    }
    if (!ok)
        ShowMessage(err, MsgIcon::Error);
    return ok;
}

void CResetDlg::OnReset() {
    // A modal window: with the link down (and no reset counting) it opens it again to its drive, says so and
    // resets on the next click; a failed write would say nothing on a link already down.
    if (DriveWindow* drive = DriveWindow::Of(this); drive && !IsCounting() && !LinkBack::UpOrSaid(*drive, {}))
        return;
    CommLock::Guard hold(*g_hCommMutex);
    const LinkErrorReport site = SiteReport(MsgIcon::None);
    StepResult failure = WriteStep(DriveReg::kFunction, kFunctionSoftwareReset, "0x1119", site);
    if (!failure) {
        failure = WriteStep(DriveReg::kCommand, 1, "0x111A", site);
        // In the reset function with the execute refused: the drive is taken out of it again, and the box says
        // where it is left. An execute whose answer never came or came garbled may have been taken: the drive
        // may be restarting, so nothing more is written.
        if (failure && RowWrites::NotTaken(failure->failure) && g_bConnected) {
            const bool left = WriteRegister(DriveReg::kFunction, 0) == 0;
            failure->report.more =
                left ? Tr("驱动器已退出软件复位功能，未复位。", "The drive left the software reset function again; "
                                                                "it was not reset.")
                     : Tr("驱动器可能仍处于软件复位功能中(0x2000)，请在驱动器应答后再次按复位或重新启动驱动器。",
                          "The drive may still be in the software reset function (0x2000): press Reset again "
                          "once the drive answers, or restart the drive.");
        } else if (failure && !RowWrites::NotTaken(failure->failure)) {
            failure->report.more = Tr("驱动器是否已接受复位命令未知：它可能正在重新启动。",
                                      "Whether the drive took the reset command is not known: it may be "
                                      "restarting.");
            failure->report.testConnected = false;
        }
    }
    if (failure) {
        ReportStep(failure);
        return;
    }
    // The drive is about to fall silent: no poll may try it meanwhile.
    if (FrameServices* frame = GetMainFrame()) {
        frame->StopPollTimer();
        frame->OnLinkLost();
    }
    CloseModbusContext();
    g_nResetTicks = 0;
    KillCountTimer();
    m_nTimerId = startTimer(kTickMs);
    m_progress->setValue(0);
}

void CResetDlg::OnTimer() {
    ++g_nResetTicks;
    if (g_nResetTicks < kTicks) {
        m_progress->setValue(2 * g_nResetTicks);
        return;
    }
    m_progress->setValue(100);
    KillCountTimer();
    g_nResetTicks = 0;
    accept();
}

void CResetDlg::timerEvent(QTimerEvent*) {
    OnTimer();
}

void CResetDlg::done(int result) {
    KillCountTimer();
    TemplateDialog::done(result);
}

void CResetDlg::KillCountTimer() {
    if (m_nTimerId != 0) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
}
