#include "tuning/TuningFeature.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningAxisDlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningLessDlg.h"
#include "tuning/CTuningPowerDlg.h"
#include "tuning/CTuningWarningDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningText.h"

namespace {
constexpr int kCommandTuningLessLevel = 32880;
constexpr int kCommandTuning = 32891;
} // namespace

void RunTuningCommand(FrameServices& frame) {
    // The tuning window open for another drive is that drive's: named before anything is asked or read here.
    if (CTuningAxis2Dlg* open = frame.m_pTuningAxis2Dlg;
        open && DriveWindow::ShownForAnotherDrive(open->Drive(), open))
        return;
    CTuningWarningDlg warning;
    if (warning.DoModal() != IDOK || FrameServices::CommandRefusedWithNoLink())
        return;
    uint16_t pn170 = 0, pn103 = 0;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::None});
        if (!(ex.Read(0x170, pn170, 0x20A5) && ex.Read(0x103, pn103, 0x20A6)))
            return;
    }
    // The drive and link session Pn170 was read in: the tuning-less switch below is computed from it and goes
    // to that drive in that session or nowhere.
    const DrivePen readFrom = DriveOwner::ConnectedPen();
    if ((pn170 & 0x000F) == 1) {
        // Switching the tuning-less function off is the tuning's first write, and changes how a motor that
        // another feature runs is controlled: while one holds the drive it is refused before the prompt.
        if (!DriveOwner::FunctionFreeOrRefuse())
            return;
        CTuningAxisDlg prompt;
        prompt.m_strCurrent = TrText("1:使能Tuning-less调整", "1:Enable Tuning-less Function");
        prompt.m_strChanged = TrText("0:禁止Tuning-less调整", "0:Disable Tuning-less Function");
        // The link may have gone while the prompt was open: its OK says so rather than write into nothing.
        if (prompt.DoModal() != IDOK || prompt.m_nChange != 1 || FrameServices::CommandRefusedWithNoLink())
            return;
        if (!DriveOwner::PenCurrent(readFrom)) {
            ShowMessageUnlocked(
                Tr("此提示打开期间（读取Pn170之后），程序重新连接了驱动器。未写入任何内容：请重新选择调谐。",
                   "The program connected to the drive again while this prompt was open, after Pn170 was "
                   "read. Nothing was written: choose Tuning again."),
                MsgIcon::Warning);
            return;
        }
        {
            ExchangeHold hold;
            const HeldExchanges pen(readFrom);
            DriveExchange ex({.icon = MsgIcon::None});
            if (!ex.Write(0x170, pn170 & 0xFFF0, 0x1107))
                return;
        }
        CTuningPowerDlg notice;
        notice.DoModal();
        return;
    }
    if (frame.m_pTuningAxis2Dlg) {
        frame.m_pTuningAxis2Dlg->ShowAgain(pn103);
        return;
    }
    auto* window = new CTuningAxis2Dlg(frame.FrameWindow());
    FrameServices::SetSlot(frame.m_pTuningAxis2Dlg, window);
    window->CreateModeless(frame.FrameWindow());
}

void RunTuningLessLevelCommand() {
    // The level window keeps the drive in the tuning-less level mode while it is open.
    DriveHold function(DriveResource::Function, DriveUsers::TuningLess);
    if (!function.ok())
        return;
    DriveOwner::SetLeave(DriveResource::Function, DriveUsers::TuningLess, {{0x2004, 0}});
    CTuningLessDlg dlg;
    dlg.DoModal();
    // A mode the window could not leave stays owed to the drive.
    if (!dlg.ModeEntered())
        function.ConfirmLeave();
}

PollRow TuningConditionPollRow(FrameServices& frame) {
    return PollRow{
        [&frame] { return frame.m_pTuningConditionDlg != nullptr && g_bPollTuningCondition != 0; },
        [&frame] { frame.m_pTuningConditionDlg->PollIdentification(); },
        [&frame] { return frame.m_pTuningConditionDlg ? frame.m_pTuningConditionDlg->Drive() : nullptr; }};
}

PollRow AutoTuningPollRow(FrameServices& frame) {
    return PollRow{[&frame] { return frame.m_pAutoTuningAutomaticDlg != nullptr && g_bPollAutoTuning != 0; },
                   [&frame] { frame.m_pAutoTuningAutomaticDlg->PollTuningStatus(); },
                   [&frame] {
                       return frame.m_pAutoTuningAutomaticDlg ? frame.m_pAutoTuningAutomaticDlg->Drive()
                                                              : nullptr;
                   }};
}

void RegisterTuningFeature(FrameServices& frame) {
    frame.SetCommandHandler(kCommandTuning, [&frame] { RunTuningCommand(frame); });
    frame.SetCommandHandler(kCommandTuningLessLevel, [] { RunTuningLessLevelCommand(); });
    frame.Scheduler().setRow(kRowTuningCondition, TuningConditionPollRow(frame));
    frame.Scheduler().setRow(kRowAutoTuning, AutoTuningPollRow(frame));
}
