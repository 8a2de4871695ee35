#include "setup/CAbsEncoderSetupDlg.h"

#include "model/CVemraAlarmManager.h"
#include "setup/AbsEncoderSetup.h"
#include "setup/CAbsEncoderVerifyDlg.h"
#include "setup/SetupBitmaps.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeSequence.h"
#include "shell/Globals.h"
#include "shell/LinkBack.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace {
constexpr int kAlarmEdit = 1218;
constexpr int kExecute = 1219;

const DlgTemplate kAbsEncoderSetupTemplate{
    CAbsEncoderSetupDlg::IDD,
    275,
    174,
    "",
    {
        {-1, CtlKind::Static, 17, 12, 250, 8, "Perform absolute setup the following circumstances:"},
        {-1, CtlKind::Static, 17, 24, 250, 8, "  1. At first start-up of the machine"},
        {-1, CtlKind::Static, 17, 36, 250, 8, "  2. When an \"Encoder backup alarm\" has been generated"},
        {-1, CtlKind::Static, 17, 48, 250, 16,
         "  3. After the zodavivov power has been turned OFF and the encoder cable removed"},
        {-1, CtlKind::Static, 17, 70, 250, 24,
         "Absolute encoder setup can only be performed with the Restart power after setup processing is "
         "complete."},
        {1217, CtlKind::Static, 17, 105, 40, 8, "Static"},
        {kAlarmEdit, CtlKind::ReadOnlyEdit, 59, 103, 201, 14},
        {kExecute, CtlKind::Button, 107, 121, 48, 43},
    }};
} // namespace

CAbsEncoderSetupDlg::CAbsEncoderSetupDlg(QWidget* parent)
    : TemplateDialog(kAbsEncoderSetupTemplate, parent), m_btnExecute(itemAs<QPushButton>(kExecute)),
      m_editAlarm(itemAs<QLineEdit>(kAlarmEdit)) {
    for (QLabel* label : findChildren<QLabel*>())
        label->setWordWrap(true);
    m_editAlarm->setEnabled(false);
    m_btnExecute->setFlat(true);
    connect(m_btnExecute, &QPushButton::clicked, this, &CAbsEncoderSetupDlg::OnExecute);
    m_drive = new DriveWindow(this, [this] { return ReadAlarm(); });
    m_drive->Guard({m_btnExecute});
}

bool CAbsEncoderSetupDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    CreateDefaultDlgFont(&m_font);
    m_font.setPointSizeF(m_font.pointSizeF() + 1);
    m_btnExecute->setFont(m_font);
    SetBitmap(m_btnExecute, Bmp::kToDrive);
    // Shown not read until it is: an alarm the opening could not read is read once the link is back.
    m_editAlarm->setText(QString::fromUtf8(Tr("未读取", "not read")));
    return m_drive->ReadOnOpening();
}

bool CAbsEncoderSetupDlg::ReadAlarm() {
    std::optional<CommLock::Guard> hold(std::in_place, *g_hCommMutex);
    uint16_t code = 0;
    if (auto failure = AbsEncoderSetup::ReadCurrentAlarm(&code)) {
        ReportStep(failure);
        // Only a lost link leaves the alarm shown old; one the drive answered without is shown not read.
        if (LosesLink(failure->result, failure->failure))
            return false;
        m_strAlarm = QString::fromUtf8(Tr("未读取", "not read"));
        m_editAlarm->setText(m_strAlarm);
        return true;
    }
    if (code != 0 && !CVemraAlarmManager::GetInstance()) {
        hold.reset();
        ShowMessage("报警管理器为空!", MsgIcon::Error);
        return false;
    }
    bool known = true;
    m_strAlarm = QString::fromStdString(AbsEncoderSetup::AlarmText(code, &known));
    hold.reset();
    if (!known)
        ShowMessage("报警管理器中未找到报警信息!", MsgIcon::Error);
    m_editAlarm->setText(m_strAlarm);
    return true;
}

void CAbsEncoderSetupDlg::OnExecute() {
    // A modal window: with the link down it opens it again to its drive and reads the alarm again. Not on
    // another drive; after the link came back, the alarm shown is read again first.
    if (!LinkBack::UpOrSaid(*m_drive, {}) || !m_drive->MayAct())
        return;
    CAbsEncoderVerifyDlg verify(this);
    if (TemplateDialog::RunModal(verify) != QDialog::Accepted)
        return;
    // The setup keeps the drive in its function until it ends: not while another feature holds it.
    DriveHold function(DriveResource::Function, DriveUsers::AbsEncoderSetup);
    if (!function.ok())
        return;
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool timedOut = false;
        StepResult failure;
        StepResult left;
        // The drive may take seconds to finish: the setup and its wait run off this thread with this hold,
        // so the windows keep painting meanwhile. A setup that failed after the function was entered, or
        // never finished, still leaves it first; the report comes after.
        // The sequence runs on another thread: its exchanges go through the hold there.
        const DrivePen held = function.Pen();
        RunExchangeSequence([&] {
            const HeldExchanges pen(held);
            failure = AbsEncoderSetup::Run(m_finishLimit, &timedOut);
            if (failure || timedOut)
                left = AbsEncoderSetup::Leave();
        });
        // The setup ended by itself or was left; a leave that failed stays owed to the drive.
        if (!left)
            function.ConfirmLeave();
        if (failure || left) {
            ReportStep(failure ? failure : left);
            return;
        }
        if (timedOut) {
            CommLock::UnlockAll release(*g_hCommMutex);
            ShowMessage(
                Tr("绝对编码器重置未在10秒内结束，请检查驱动器(0x2001)!",
                   "The absolute encoder setup did not finish within 10 s. Please check the drive(0x2001)!"),
                MsgIcon::Error);
            return;
        }
    }
    ShowMessage("绝对编码器重置完成!", MsgIcon::Warning);
}
