#include "motor/CPolarityDetctDlg.h"

#include "link/ModbusLink.h"
#include "motor/CMotorParaSettingDlg.h"
#include "motor/MotorDetection.h"
#include "motor/MotorDriveIo.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorWizardPage.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "uitext/DlgTexts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <chrono>
#include <thread>
#include <utility>

CPolarityDetctDlg* g_pPolarityDetectDlg = nullptr;
std::atomic<int> g_bPollPolarityDetect{0};
int g_bPoleDetectFn300 = 0;
uint16_t g_nPoleDetectDots = 0;
uint16_t g_wPolePnE01 = 0;
int g_nPoleDetectState = 0;

namespace {

constexpr const char* kPolarityDetctNoLoadWarning =
    "Waring!During motor setup there should be no load on motor.Verify will enable the drive and move the "
    "motor at 80% of the motor continuous current.";

DlgTemplate PolarityTemplate() {
    using D = CPolarityDetctDlg;
    return {D::IDD,
            230,
            110,
            "Polarity Detection",
            {
                {D::IDC_EXECUTE_LABEL, CtlKind::Static, 10, 12, 100, 10, "执行磁极检测"},
                {D::IDC_START, CtlKind::Button, 120, 8, 100, 16, "检测开始"},
                {D::IDC_STATUS, CtlKind::Edit, 10, 32, 210, 14},
                {D::IDC_OFFSET_LABEL, CtlKind::Static, 10, 60, 100, 10, "当前磁极偏置值:"},
                {D::IDC_OFFSET, CtlKind::Edit, 120, 58, 100, 14},
                {D::IDC_UPDATE, CtlKind::Button, 120, 84, 100, 16, "更新磁极偏置"},
            }};
}

// The motor installation's one pair of exchanges with their reports.
constexpr auto PolarityRead = &MotorDriveIo::ReadAndReport;
constexpr auto PolarityWrite = &MotorDriveIo::WriteAndReport;

} // namespace

CPolarityDetctDlg::CPolarityDetctDlg(QWidget* parent) : TemplateDialog(PolarityTemplate(), parent, DialogFont()) {
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(itemAs<QPushButton>(IDC_START), &QPushButton::clicked, this, [this] { OnStartDetection(); });
    connect(itemAs<QPushButton>(IDC_UPDATE), &QPushButton::clicked, this, [this] { OnUpdatePoleOffset(); });
    m_pendingLine = new PendingStopLine(this, &DriveUsers::MotorDetection);
    m_drive = new DriveWindow(this, [this] {
        if (!ReadDriveSettings())
            return false;
        ShowStartText();
        return true;
    });
    m_drive->Guard({item(IDC_START), item(IDC_UPDATE)});
}

CPolarityDetctDlg::~CPolarityDetctDlg() = default;

void CPolarityDetctDlg::EndRunOnLinkLoss() {
    if (!g_bPollPolarityDetect)
        return;
    // Nothing reaches the drive now. The detection does not go on once the link is back: its leave is kept
    // for the drive it was started on and written there before anything else.
    g_bPollPolarityDetect = 0;
    m_bRunCutOff = true;
    DriveOwner::Give(DriveResource::Function, DriveUsers::MotorDetection);
}

void CPolarityDetctDlg::EndAfterHoldEnded() {
    {
        // The poll may have found the hold ended first.
        const ExchangeHold hold;
        EndRunOnLinkLoss();
        if (!std::exchange(m_bRunCutOff, false))
            return;
    }
    SetWindowItemText(item(IDC_STATUS),
                      MotorTr("磁极检出中断：通讯中断", "Pole detection stopped: the link was lost"));
}

bool CPolarityDetctDlg::MayRun() {
    return DriveOwner::FunctionFreeOrRefuse();
}

int CPolarityDetctDlg::RunModal() {
    return TemplateDialog::RunModal(*this);
}

std::string CPolarityDetctDlg::RunningText(int dots) {
    const int k = dots > 6 ? 6 : dots;
    if (MotorChinese())
        return "磁极检出中" + std::string(static_cast<size_t>(k), '.');
    return "Pole detection in progress" +
           (k > 0 ? " " + std::string(static_cast<size_t>(k), '.') : std::string());
}

void CPolarityDetctDlg::ShowStatus(const std::string& text) {
    CallGuiUnlocked([this, text] { SetWindowItemText(item(IDC_STATUS), text); });
}

bool CPolarityDetctDlg::OnInitDialog() {
    item(IDC_UPDATE)->setEnabled(false);
    item(IDC_STATUS)->setEnabled(false);
    item(IDC_OFFSET)->setEnabled(false);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    SetWindowItemText(item(IDC_EXECUTE_LABEL), MotorTr("执行磁极检测", "Execute Polarity Detection"));
    SetWindowItemText(item(IDC_START), MotorTr("检测开始", "Start Detection"));
    SetWindowItemText(item(IDC_OFFSET_LABEL), MotorTr("当前磁极偏置值:", "Current Pole offset Setting:"));
    SetWindowItemText(item(IDC_UPDATE), MotorTr("更新磁极偏置", "Update Pole offset setting"));

    if (!ReadDriveSettings())
        return false;
    const ExchangeHold hold;
    if (!g_bPoleDetectFn300) {
        // The probe enters the inching function and leaves it at once. It holds the drive's function while it
        // does, so that it touches no function another feature keeps the drive in, reaches only this drive,
        // and its leave is kept for the drive should the link go between the two writes.
        if (!DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::MotorDetection)) {
            item(IDC_START)->setEnabled(false);
            SetWindowItemText(item(IDC_STATUS),
                              MotorTr("磁极检测条件不满足", "Polarity Detection can't be executed."));
            return true;
        }
        const HeldExchanges pen(DriveResource::Function, DriveUsers::MotorDetection);
        const int entry = WriteRegister(MotorDetection::kRegFunction, MotorDetection::kFunctionInching);
        const bool accepted = entry == 0;
        if (!accepted)
            DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::MotorDetection, entry);
        item(IDC_START)->setEnabled(accepted);
        SetWindowItemText(item(IDC_STATUS),
                          accepted ? MotorTr("磁极检测未开始", "Polarity Detection will be executed.")
                                   : MotorTr("磁极检测条件不满足", "Polarity Detection can't be executed."));
        // A leave that fails stays owed to this drive, said once; an entry that failed owes nothing here.
        if (MotorDetection::LeaveThroughHold("0x200D1", MsgIcon::Warning) != 0)
            return false;
    } else {
        SetWindowItemText(item(IDC_STATUS),
                          MotorTr("磁极检测未开始", "Polarity Detection will be executed."));
    }
    ShowStartText();
    return true;
}

bool CPolarityDetctDlg::ReadDriveSettings() {
    const ExchangeHold hold;
    uint16_t typeWords[2] = {}, kindWords[2] = {}, pnE[3] = {}, pnF14 = 0;
    if (!PolarityRead(0xC00E, 2, typeWords, "0x20AB", MsgIcon::Error) ||
        !PolarityRead(0xE705, 2, kindWords, "0x209C", MsgIcon::Error) ||
        !PolarityRead(0xE00, 3, pnE, "0x209C", MsgIcon::Error) ||
        !PolarityRead(0xF14, 1, &pnF14, "0x209C", MsgIcon::Error))
        return false;
    const int motorKind = (kindWords[0] >> 8) & 0xE;
    g_wPolePnE01 = pnE[1];
    const int userCode = g_wPolePnE01 >> 12;
    const int offset = userCode == 2 ? pnF14 : pnE[2];
    SetWindowItemText(item(IDC_OFFSET), std::to_string(offset));
    g_bPoleDetectFn300 = g_bW2Series == 1 && !(motorKind == 4 && (pnE[0] >> 12) == 1) ? 1 : 0;
    // Until a detection finds an offset, Update writes back the one the drive holds: never one nobody read or
    // detected.
    if (!m_bDetected) {
        m_nPoleAngle = offset;
        m_nPoleFlags = 0;
        item(IDC_UPDATE)->setEnabled(userCode != 0);
    }
    return true;
}

void CPolarityDetctDlg::ShowStartText() {
    SetWindowItemText(item(IDC_START), g_bPoleDetectFn300
                                           ? MotorTr("检测开始(Fn300)", "Start Detection(Fn300)")
                                           : MotorTr("检测开始(Fn080)", "Start Detection(Fn080)"));
}

void CPolarityDetctDlg::OnStartDetection() {
    if (!DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::MotorDetection))
        return;
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::MotorDetection, this,
                             [this] { EndAfterHoldEnded(); });
    item(IDC_UPDATE)->setEnabled(false);
    const ExchangeHold hold;
    m_bRunCutOff = false;
    const HeldExchanges pen(DriveResource::Function, DriveUsers::MotorDetection);
    // The checks enter no function: refused or failed, they owe the drive nothing.
    if (!MotorDetection::RunStartChecks()) {
        DriveOwner::ConfirmLeave(DriveResource::Function, DriveUsers::MotorDetection);
        return;
    }
    const bool drag = g_bPoleDetectFn300 != 0;
    if (drag) {
        ShowMessageUnlocked(kPolarityDetctNoLoadWarning, MsgIcon::None);
        m_nPoleFlags = 0;
    }
    // The entry: judged right after its exchange (an answer or no line at all owes nothing), then reported.
    const int entry = WriteRegister(MotorDetection::kRegFunction,
                                    drag ? MotorDetection::kFunctionDrag : MotorDetection::kFunctionInching);
    if (entry != 0) {
        DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::MotorDetection, entry);
        ReportLinkError(entry, drag ? "0x10FC1" : "0x10081",
                        {.icon = drag ? MsgIcon::None : MsgIcon::Warning});
        return;
    }
    bool started = true;
    if (drag) {
        started = PolarityWrite(MotorDetection::kRegDragOption1, 0x100, "0x10FC2", MsgIcon::None) &&
                  PolarityWrite(MotorDetection::kRegDragOption2, m_nPoleFlags, "0x10FC3", MsgIcon::None) &&
                  PolarityWrite(MotorDetection::kRegCommand, 4, "0x10FD4", MsgIcon::None);
        g_nPoleDetectState = 3;
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        started = PolarityWrite(MotorDetection::kRegCommand, 1, "0x10081", MsgIcon::Warning);
    }
    // Entered but not started: the function is left now, not when the window closes.
    if (!started) {
        MotorDetection::LeaveThroughHold(drag ? "0x10FC1" : "0x10081",
                                         drag ? MsgIcon::None : MsgIcon::Warning);
        return;
    }
    g_nPoleDetectDots = 0;
    g_bPollPolarityDetect = 1;
}

void CPolarityDetctDlg::PollPoleDetection() {
    // The run's exchanges go through its hold: after the owner ended it (the link lost, another drive)
    // nothing reaches the wire, and the run ends here with its leave kept for its drive.
    const HeldExchanges pen(DriveResource::Function, DriveUsers::MotorDetection);
    if (!DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection)) {
        EndRunOnLinkLoss();
        return;
    }
    g_nPoleDetectDots = g_nPoleDetectDots >= 8 ? 0 : g_nPoleDetectDots + 1;
    if (g_bPoleDetectFn300)
        PollFn300();
    else
        PollFn080();
    // The step lost the link: the owner ended the hold, and its notice says that the run was cut off. (A run
    // that left its function ended the hold itself.)
    if (g_bPollPolarityDetect && !DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection)) {
        g_bPollPolarityDetect = 0;
        m_bRunCutOff = true;
    }
}

void CPolarityDetctDlg::PollFn300() {
    switch (g_nPoleDetectState) {
    case 3: {
        uint16_t bits[2] = {};
        if (!PolarityRead(MotorDetection::kRegStatusBits, 2, bits, "0x20815", MsgIcon::None)) {
            g_nPoleDetectState = 11;
            return;
        }
        g_nPoleDetectState = (bits[1] & 1) ? 4 : 13;
        break;
    }
    case 4: {
        uint16_t words[3] = {};
        if (!PolarityRead(MotorDetection::kRegDragResult, 3, words, "0x209C6", MsgIcon::Error)) {
            g_nPoleDetectState = 11;
            return;
        }
        m_nPoleAngle = words[0];
        m_nDragStatus = words[1];
        m_nDragFlags = words[2];
        if (m_nDragStatus > 2)
            g_nPoleDetectState = 5;
        break;
    }
    case 5:
        if (m_nDragStatus == 3) {
            g_nPoleDetectState = 13;
        } else if ((m_nDragFlags & 0xFFF) == 0) {
            m_nPoleFlags = 0;
            g_nPoleDetectState = 10;
        } else if ((m_nDragFlags & 0xF00) == 0x200) {
            g_nPoleDetectState = 13;
        } else {
            m_nPoleFlags = 0;
            if (m_nDragFlags & 1) {
                m_nPoleFlags |= 1;
                m_nPoleAngle = 359 - m_nPoleAngle;
            }
            if ((m_nDragFlags & 0xF00) == 0x100)
                m_nPoleFlags |= 2;
            g_nPoleDetectState = 10;
        }
        break;
    case 10:
        g_nPoleDetectState = 12;
        m_bDetected = true;
        break;
    case 11:
        g_nPoleDetectState = 13;
        break;
    case 12:
    case 13:
        g_bPollPolarityDetect = 0;
        if (!PolarityWrite(MotorDetection::kRegCommand, 0, "0x10FE7", MsgIcon::None))
            return;
        break;
    default:
        break;
    }
    const int state = g_nPoleDetectState;
    const int dots = g_nPoleDetectDots;
    const int angle = m_nPoleAngle;
    CallGuiUnlocked([this, state, dots, angle] {
        if (state < 12) {
            if (dots < 7)
                SetWindowItemText(item(IDC_STATUS), RunningText(dots));
        } else if (state == 13) {
            SetWindowItemText(item(IDC_STATUS), MotorTr("磁极检出失败", "Pole detect failed"));
        } else {
            SetWindowItemText(item(IDC_STATUS), MotorTr("磁极检测完成：", "Pole detection completed：") +
                                                    std::to_string(angle));
            item(IDC_UPDATE)->setEnabled(true);
        }
    });
}

void CPolarityDetctDlg::PollFn080() {
    // The run ends here and leaves its function through the hold: a leave the drive refuses is kept for it,
    // shown and sent again; one the link loses goes once the link is back. Returns the leave's result.
    const auto end = [this] {
        g_bPollPolarityDetect = 0;
        // The owner ended the hold meanwhile (the link lost): its notice says that the run was cut off.
        if (!DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection)) {
            m_bRunCutOff = true;
            return kHoldEnded;
        }
        return MotorDetection::LeaveThroughHold("0x10081", MsgIcon::Warning);
    };
    uint16_t status = 0;
    if (!PolarityRead(MotorDetection::kRegInchStatus, 1, &status, "0x200D1", MsgIcon::Warning)) {
        end();
        return;
    }
    switch (status) {
    case 1: {
        ShowStatus(RunningText(g_nPoleDetectDots < 7 ? g_nPoleDetectDots : 6));
        uint16_t driveState = 0;
        if (!PolarityWrite(MotorDetection::kRegCommand, 1, "0x10081", MsgIcon::Warning) ||
            !PolarityRead(MotorDetection::kRegDriveState, 1, &driveState, "0x200D1", MsgIcon::Warning)) {
            end();
            return;
        }
        if (driveState == 8)
            return;
        if (const std::string refusal = MotorDetection::DriveStateRefusal(driveState); !refusal.empty())
            ShowMessageUnlocked(refusal, MsgIcon::Warning);
        end();
        return;
    }
    case 3:
        ShowStatus(MotorTr("磁极检出失败！", "pole detection failed."));
        if (end() == 0)
            ShowMessageUnlocked("Polarity detection failure.", MsgIcon::Warning);
        return;
    case 2: {
        uint16_t value = 0;
        if (!PolarityRead(MotorDetection::kRegInchAngle, 1, &value, "0x200D2", MsgIcon::Warning)) {
            end();
            return;
        }
        m_nPoleAngle = value / 10;
        m_bDetected = true;
        const int angle = m_nPoleAngle;
        CallGuiUnlocked([this, angle] {
            SetWindowItemText(item(IDC_STATUS), "磁极检出完成：" + std::to_string(angle));
            item(IDC_UPDATE)->setEnabled(true);
        });
        // The servo off, then the leave, whatever the servo off returned.
        PolarityWrite(MotorDetection::kRegCommand, 0, "0x10081", MsgIcon::Warning);
        end();
        return;
    }
    default:
        ShowStatus("磁极检出未开始");
        return;
    }
}

void CPolarityDetctDlg::OnUpdatePoleOffset() {
    // Where the offset goes was read from the drive: not on another drive, nor from an ended session.
    if (!m_drive->MayAct())
        return;
    const ExchangeHold hold;
    const bool user = (g_wPolePnE01 >> 12) == 2;
    if (g_bPoleDetectFn300) {
        if (user) {
            uint16_t f1c = 0;
            if (!PolarityRead(0xF1C, 1, &f1c, "0x209C", MsgIcon::Error) ||
                !PolarityWrite(0xF14, m_nPoleAngle, "0x10FE4", MsgIcon::None))
                return;
            if (!PolarityWrite(0xF1C, f1c ^ m_nPoleFlags, "0x10FE4", MsgIcon::None)) {
                g_nPoleDetectState = 11;
                return;
            }
            if (g_pMotorParaSettingDlg)
                g_pMotorParaSettingDlg->m_values.offsetAngle = m_nPoleAngle;
        } else if (!PolarityWrite(0xE02, m_nPoleAngle, "0x10FE4", MsgIcon::None)) {
            g_nPoleDetectState = 11;
            return;
        }
    } else {
        if (user) {
            if (!PolarityWrite(0xF14, m_nPoleAngle, "0x10FE4", MsgIcon::None))
                return;
            if (g_pMotorParaSettingDlg)
                g_pMotorParaSettingDlg->m_values.offsetAngle = m_nPoleAngle;
        } else if (!PolarityWrite(0xE02, m_nPoleAngle, "0x10FE4", MsgIcon::None)) {
            return;
        }
        uint16_t pn080 = 0;
        if (!PolarityRead(0x080, 1, &pn080, "0x209C", MsgIcon::Error) ||
            !PolarityWrite(0x080, pn080 & 0xFFF0, "0x10F7", MsgIcon::Error))
            return;
    }
    SetWindowItemText(item(IDC_OFFSET), std::to_string(m_nPoleAngle));
    ShowMessageUnlocked(MotorTr("磁极偏置参数成功更新.", "Pole offset parameter update completed."),
                        MsgIcon::None);
}

void CPolarityDetctDlg::keyPressEvent(QKeyEvent* event) {
    // Only the close box closes the dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TemplateDialog::keyPressEvent(event);
}

void CPolarityDetctDlg::closeEvent(QCloseEvent* event) {
    TemplateDialog::closeEvent(event);
    const ExchangeHold hold;
    // The function a detection entered and has not left yet (still running, or an Fn300 run that has only
    // switched the servo off) is left with the window: written, or kept for the drive it was entered on.
    g_bPollPolarityDetect = 0;
    MotorDetection::LeaveThroughHold("0x10FE7");
}
