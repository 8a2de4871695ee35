#include "motor/WizardDetections.h"

#include "link/ModbusLink.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/MotorDetection.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorValueText.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"

#include <QComboBox>
#include <optional>


void WizardDetections::StopDetections() {
    const ExchangeHold hold;
    g_bPollMotorInstall = 0;
    const bool phase = m_page5->m_bRunning || m_bPhaseWasRunning;
    const bool pole = m_page6->m_bRunning || m_bPoleWasRunning;
    m_page5->m_bRunning = 0;
    m_page6->m_bRunning = 0;
    if (phase || pole) {
        // No poll follows to leave the function the drive is still in. A poll inside its hand-over finds the
        // run ended and left when it comes back. A leave that does not reach the drive (refused, whatever the
        // code, or the link gone) is kept for the drive the hold was taken on.
        LeaveDetectionFunction();
        m_bPhaseWasRunning = m_bPoleWasRunning = 0;
        m_page5->SetItemText(CMotorInstallSub5Dlg::IDC_START, MotorTr("启动", "Start"));
        m_page6->SetItemText(CMotorInstallSub6Dlg::IDC_START, MotorTr("启动", "Start"));
    }
    GiveDriveIfIdle();
}

void WizardDetections::EndRuns(bool phase, bool pole) {
    // Run state changes only under the lock: the poll reads it while it holds the lock.
    const ExchangeHold hold;
    if (phase)
        m_page5->m_bRunning = 0;
    if (pole)
        m_page6->m_bRunning = 0;
}

void WizardDetections::PollDetection() {
    CMotorInstallSub5Dlg& p5 = *m_page5;
    CMotorInstallSub6Dlg& p6 = *m_page6;
    PollDetectionHalf(
        p5.m_bRunning, m_bPhaseWasRunning, p5.m_run.state,
        [&p5] { MotorDetection::RunDragDetection(p5.m_run); }, [this](bool left) { return PhaseView(left); });
    PollDetectionHalf(
        p6.m_bRunning, m_bPoleWasRunning, p6.m_run.state,
        [&p6] {
            if (p6.m_nMethod == 0)
                MotorDetection::RunInchingDetection(p6.m_run.state, p6.m_nInchAngle, p6.m_run.alarmCode);
            else
                MotorDetection::RunDragDetection(p6.m_run);
        },
        [this](bool left) { return PoleView(left); });
    GiveDriveIfIdle();
}

void WizardDetections::LeaveDetectionFunction() {
    MotorDetection::LeaveThroughHold("0x10FE7");
}

void WizardDetections::EndRunsOnLinkLoss() {
    if (!m_page5->m_bRunning && !m_page6->m_bRunning && !m_bPhaseWasRunning && !m_bPoleWasRunning)
        return;
    // Nothing reaches the drive now. The run does not go on once the link is back: its leave is kept for
    // the drive it was started on and written there before anything else.
    ++m_nRunsCutOff;
    const bool phase = m_page5->m_bRunning || m_bPhaseWasRunning;
    const bool pole = m_page6->m_bRunning || m_bPoleWasRunning;
    m_page5->m_bRunning = 0;
    m_page6->m_bRunning = 0;
    m_bPhaseWasRunning = m_bPoleWasRunning = 0;
    DriveOwner::Give(DriveResource::Function, DriveUsers::MotorDetection);
    // The page of the run that was cut off says so, in place of its "in progress".
    QMetaObject::invokeMethod(
        m_page5,
        [this, phase, pole] {
            m_page5->SetItemText(CMotorInstallSub5Dlg::IDC_START, MotorTr("启动", "Start"));
            m_page6->SetItemText(CMotorInstallSub6Dlg::IDC_START, MotorTr("启动", "Start"));
            if (phase)
                m_page5->SetItemText(
                    CMotorInstallSub5Dlg::IDC_STATUS,
                    MotorTr("检出中断：通讯中断", "Phase detection stopped: the link was lost"));
            if (pole)
                m_page6->SetItemText(
                    CMotorInstallSub6Dlg::IDC_STATUS,
                    MotorTr("磁极检出中断：通讯中断", "Pole detection stopped: the link was lost"));
        },
        Qt::QueuedConnection);
}

void WizardDetections::GiveDriveIfIdle() {
    // Idle: every run has left its function (a run's record stays until its leave was answered), and no Start
    // is taking the function for a run it has not yet handed over.
    if (!m_page5->m_bRunning && !m_page6->m_bRunning && !m_bPhaseWasRunning && !m_bPoleWasRunning &&
        !m_page5->m_bStarting && !m_page6->m_bStarting)
        DriveOwner::ConfirmLeave(DriveResource::Function, DriveUsers::MotorDetection);
}

void WizardDetections::PollDetectionHalf(std::atomic<int>& running, int& wasRunning, int& state,
                                         const std::function<void()>& step,
                                         const std::function<std::function<void()>(bool left)>& view) {
    if (!running) {
        // A run stopped from its page (or by a page change) is left here; the record stays until it is.
        if (wasRunning) {
            LeaveDetectionFunction();
            wasRunning = 0;
        } else {
            state = 0;
        }
        return;
    }
    const int cutOff = m_nRunsCutOff;
    {
        // The run's exchanges go through its hold: after the owner ended it (the link lost, another drive)
        // nothing reaches the wire, and the run ends here with its leave kept for its drive.
        const HeldExchanges pen(DriveResource::Function, DriveUsers::MotorDetection);
        if (!DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection)) {
            EndRunsOnLinkLoss();
            return;
        }
        step();
    }
    // The step lost the link: the owner ended the hold, the run is over and its leave kept. (A run that left
    // its function ended the hold itself.)
    const auto cutOffMeanwhile = [&state] {
        return state != MotorDetection::kLeft &&
               !DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection);
    };
    if (cutOffMeanwhile())
        EndRunsOnLinkLoss();
    if (m_nRunsCutOff != cutOff)
        return;
    ++m_nBlinkCount;
    const bool left = state == MotorDetection::kLeft;
    if (left)
        running = 0;
    CallGuiUnlocked(view(left));
    // Another row lost the link meanwhile: the same.
    if (cutOffMeanwhile())
        EndRunsOnLinkLoss();
    if (m_nRunsCutOff != cutOff)
        return;
    // The lock was released for the hand-over: a Cancel, Next or Back handled meanwhile may have ended the
    // run. The record says "running" until the run has actually left the function, and a run ended that way
    // is left now, as no later poll may come.
    wasRunning = left ? 0 : 1;
    if (wasRunning && (!running || !g_bPollMotorInstall)) {
        LeaveDetectionFunction();
        wasRunning = 0;
    }
    // The link went during the hand-over: the run ends with its leave kept for its drive.
    if (wasRunning && !g_bConnected)
        EndRunsOnLinkLoss();
}

std::function<void()> WizardDetections::PhaseView(bool left) {
    CMotorInstallSub5Dlg& p = *m_page5;
    const DragRecord& r = p.m_run;
    const bool w2 = g_bW2Series == 1;
    std::optional<std::string> status;
    int uvw = -2;
    int abz = -2;
    if (r.state < MotorDetection::kSucceeded) {
        status = MotorTr("检出中", "Phase detection in progress");
    } else if (r.state == MotorDetection::kFailed) {
        status = MotorTr("检测失败", "Phase sequence detection failed");
    } else if (r.state == MotorDetection::kSucceeded) {
        status = MotorTr("UVW相位检测成功完成.", "Phase sequence detection succeeded.");
        p.m_bDone = 1;
        uint16_t f1c = 0;
        const int rc = ReadRegisters(0x0F1C, 1, &f1c);
        ReportLinkError(rc, "0x0F1C001", {.icon = MsgIcon::Error});
        const int bits = rc == 0 ? f1c & 3 : 0;
        if (w2) {
            uvw = ((bits >> 1) & 1) ^ ((r.flags >> 8) & 1);
            abz = (bits & 1) ^ (r.flags & 1);
        } else {
            uvw = (bits & 1) ^ (r.flags & 1);
        }
    } else if (r.state == MotorDetection::kStopped) {
        status = MotorDetection::AlarmText(r.alarmCode);
    }
    std::string direction;
    if (r.state > 6) {
        const int d = (r.flags & 1) ^ (r.optionWord1 & 1);
        direction = d ? MotorTr("负向", "Reverse") : MotorTr("正向", "Forward");
        p.m_nDirection = d;
    }
    const bool blank = r.state < MotorDetection::kSucceeded && (m_nBlinkCount & 1);
    return [&p, status, uvw, abz, left, direction, blank] {
        using P5 = CMotorInstallSub5Dlg;
        if (status)
            p.SetItemText(P5::IDC_STATUS, *status);
        if (uvw >= 0)
            p.UvwBox()->setCurrentIndex(uvw);
        if (abz >= 0)
            p.AbzBox()->setCurrentIndex(abz);
        if (left)
            p.SetItemText(P5::IDC_START, MotorTr("启动", "Start"));
        p.SetItemText(P5::IDC_DIRECTION, direction);
        if (blank) {
            p.SetItemText(P5::IDC_STATUS, "");
            p.SetItemText(P5::IDC_DIRECTION, "");
        }
    };
}

std::function<void()> WizardDetections::PoleView(bool left) {
    CMotorInstallSub6Dlg& p = *m_page6;
    const DragRecord& r = p.m_run;
    const int angle = p.m_nMethod == 0 ? p.m_nInchAngle : r.angle;
    std::optional<std::string> status;
    bool succeeded = false;
    if (r.state < MotorDetection::kSucceeded) {
        status = MotorTr("磁极检出中", "Pole detection in progress");
    } else if (r.state == MotorDetection::kFailed) {
        status = MotorTr("磁极检出失败", "Pole detect failed");
    } else if (r.state == MotorDetection::kSucceeded) {
        status = MotorTr("磁极检出完成：", "Pole detect succeeded：") + MotorText::Int(angle);
        succeeded = true;
        p.m_bDone = 1;
        p.m_nResultAngle = angle;
    } else if (r.state == MotorDetection::kStopped) {
        status = MotorDetection::AlarmText(r.alarmCode);
    }
    const bool blank = r.state < MotorDetection::kSucceeded && (m_nBlinkCount & 1);
    return [this, &p, status, succeeded, left, blank] {
        using P6 = CMotorInstallSub6Dlg;
        // The detected angle is the one the download then keeps; Pn080 goes back to its opening value.
        if (succeeded)
            *m_motorUnchanged = 1;
        if (status)
            p.SetItemText(P6::IDC_STATUS, *status);
        if (left)
            p.SetItemText(P6::IDC_START, MotorTr("启动", "Start"));
        if (blank)
            p.SetItemText(P6::IDC_STATUS, "");
    };
}
