#include "setup/SetupCommands.h"

#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CAbsoluteEncoderWarningDlg.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CResetDlg.h"
#include "setup/CWarningDlg.h"
#include "setup/CWireCheckDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "setup/DriveSteps.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"

void RegisterSetupFeature(FrameServices& frame) {
    frame.SetCommandHandler(SetupCommand::kWireCheck, [&frame] { OnWireCheck(frame); });
    frame.SetCommandHandler(SetupCommand::kAxisName, [] { OnAxisName(); });
    frame.SetCommandHandler(SetupCommand::kSoftwareReset, [] { OnSoftwareReset(); });
    frame.SetCommandHandler(SetupCommand::kAbsoluteEncoderReset, [] { OnAbsoluteEncoderReset(); });
    frame.SetCommandHandler(SetupCommand::kWriteProtection, [] { OnWriteProtection(); });
    // The row reads for the wiring check's window: the signals it shows are its drive's.
    frame.Scheduler().setRow(kRowWireCheck,
                             PollRow{[&frame] { return frame.m_pWireCheckDlg && g_bPollWireCheck; },
                                     [&frame] { frame.m_pWireCheckDlg->PollSignals(); },
                                     [&frame] { return DriveWindow::Of(frame.m_pWireCheckDlg); }});
}

void OnWireCheck(FrameServices& frame) {
    CWireCheckDlg dlg;
    FrameServices::ModalSlot<CWireCheckDlg> slot(frame.m_pWireCheckDlg, &dlg);
    TemplateDialog::RunModal(dlg);
}

void OnAxisName() {
    CAxisNameSetUp dlg;
    TemplateDialog::RunModal(dlg);
}

void OnWriteProtection() {
    CWriteProtectDlg dlg;
    TemplateDialog::RunModal(dlg);
}

void OnSoftwareReset() {
    // A reset would throw the drive out of the function another feature keeps it in, mid-motion.
    if (!DriveOwner::FunctionFreeOrRefuse())
        return;
    {
        CWarningDlg warning;
        if (TemplateDialog::RunModal(warning) != QDialog::Accepted || FrameServices::CommandRefusedWithNoLink())
            return;
    }
    bool servoOn = false;
    {
        CommLock::Guard hold(*g_hCommMutex);
        if (auto failure = ReadServoOn("0x208E", &servoOn)) {
            ReportStep(failure);
            return;
        }
    }
    if (servoOn) {
        ShowMessage("禁止重置操作!");
        return;
    }
    CResetDlg dlg;
    TemplateDialog::RunModal(dlg);
}

void OnAbsoluteEncoderReset() {
    // The setup takes the function: while another feature keeps the drive in one, it is named first.
    if (!DriveOwner::FunctionFreeOrRefuse())
        return;
    {
        CAbsoluteEncoderWarningDlg warning;
        if (TemplateDialog::RunModal(warning) != QDialog::Accepted || FrameServices::CommandRefusedWithNoLink())
            return;
    }
    const char* refusal = nullptr;
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool servoOn = false;
        bool prohibited = false;
        if (auto failure = ReadServoOn("0x208F", &servoOn)) {
            ReportStep(failure);
            return;
        }
        if (servoOn) {
            refusal = "无法进行绝对编码器复位操作(0x2090)";
        } else if (auto failure = ReadWriteProhibited("0x2090", &prohibited)) {
            ReportStep(failure);
            return;
        } else if (prohibited) {
            refusal = "编码器进行写保护，请将其改为关闭状态!";
        }
    }
    if (refusal) {
        ShowMessage(refusal, MsgIcon::Error);
        return;
    }
    CAbsEncoderSetupDlg dlg;
    TemplateDialog::RunModal(dlg);
}
