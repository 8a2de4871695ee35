#include "testrun/TestRunCommands.h"

#include "setup/CJogOperationWarningDlg.h"
#include "setup/CJogPragramWarningDlg.h"
#include "setup/CSearchOrigWarningDlg.h"
#include "setup/DriveSteps.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CSearchOriginDLg.h"
#include "testrun/JogProgramProfile.h"
#include "testrun/ProgramJogReads.h"

namespace {

// The command's safety warning confirmed, with the link still up (it may have gone while the warning was
// open: then that is said).
template <class Warning> bool Confirmed() {
    Warning warning;
    return TemplateDialog::RunModal(warning) == QDialog::Accepted &&
           !FrameServices::CommandRefusedWithNoLink();
}

// A refusal ends the command with its box, shown without the lock.
void TestRunRefuse(const std::string& text, MsgIcon icon) {
    CommLock::UnlockAll release(*g_hCommMutex);
    ShowMessage(text, icon);
}

// Another feature keeps the drive in its function: the command is refused with the message naming it
// before anything is written.
bool HeldByAnother(const DriveUser& user) {
    return !DriveOwner::FunctionFreeOrRefuse(&user);
}

// The command's window is still open for another drive: the command sends nothing to the connected one
// (its mode write included); the window comes forward and says whose it is.
template <class Dialog> bool OpenForAnotherDrive(Dialog* dlg) {
    return dlg && DriveWindow::ShownForAnotherDrive(dlg->Drive(), dlg);
}

} // namespace

void RegisterTestRunFeature(FrameServices& frame) {
    frame.SetCommandHandler(TestRunCommand::kSearchOrigin, [&frame] { OnSearchOrigin(frame); });
    frame.SetCommandHandler(TestRunCommand::kJogOperation, [&frame] { OnJogOperation(frame); });
    frame.SetCommandHandler(TestRunCommand::kJogProgram, [&frame] { OnJogProgram(frame); });
    PollScheduler& s = frame.Scheduler();
    // Each row acts for its window: its exchanges go to the window's drive or nowhere.
    auto program = [&frame] { return frame.m_pJogProgramDlg->Drive(); };
    s.setRow(kRowJogProgram, PollRow{[&frame] { return frame.m_pJogProgramDlg && g_bPollJogProgram; },
                                     [&frame] { frame.m_pJogProgramDlg->PollProgramRun(); }, program});
    auto origin = [&frame] { return frame.m_pSearchOriginDlg && g_bPollSearchOrigin; };
    auto originDrive = [&frame] { return frame.m_pSearchOriginDlg->Drive(); };
    s.setRow(kRowSearchOrigin,
             PollRow{origin, [&frame] { frame.m_pSearchOriginDlg->PollSearchStatus(); }, originDrive});
    s.setRow(kRowSearchOriginKeepAlive,
             PollRow{origin, [&frame] { frame.m_pSearchOriginDlg->PollJogKeepAlive(); }, originDrive});
    auto jog = [&frame] { return frame.m_pJogOperationDlg && g_bPollJogOperation; };
    auto jogDrive = [&frame] { return frame.m_pJogOperationDlg->Drive(); };
    s.setRow(kRowJogOperation,
             PollRow{jog, [&frame] { frame.m_pJogOperationDlg->PollJogStatus(); }, jogDrive});
    s.setRow(kRowJogKeepAlive,
             PollRow{jog, [&frame] { frame.m_pJogOperationDlg->PollJogKeepAlive(); }, jogDrive});
}

void OnSearchOrigin(FrameServices& frame) {
    if (HeldByAnother(DriveUsers::OriginSearch) || !Confirmed<CSearchOrigWarningDlg>())
        return;
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool servoOn = false;
        bool prohibited = false;
        if (auto failure = ReadServoOn("0x2091", &servoOn)) {
            ReportStep(failure);
            return;
        }
        if (servoOn) {
            TestRunRefuse("Servo On Now.\r\nTurn Serve Off for Search operation", MsgIcon::Error);
            return;
        }
        if (auto failure = ReadWriteProhibited("0x2092", &prohibited)) {
            ReportStep(failure);
            return;
        }
        if (prohibited) {
            TestRunRefuse(
                "Can not excute because the Writing Prohibition setting is ON.\r\nPlease change the setting",
                MsgIcon::Error);
            return;
        }
    }
    // The dialog takes the drive out of any function as it opens and keeps it in the search until it closes.
    DriveHold function(DriveResource::Function, DriveUsers::OriginSearch);
    if (!function.ok())
        return;
    CSearchOriginDLg dlg;
    FrameServices::ModalSlot<CSearchOriginDLg> slot(frame.m_pSearchOriginDlg, &dlg);
    // An opening that failed has said why: a window whose Forward and Reverse cannot run is not shown; it
    // leaves as it would on its close.
    if (!dlg.EnsureInit()) {
        dlg.reject();
        return;
    }
    TemplateDialog::RunModal(dlg);
}

void OnJogOperation(FrameServices& frame) {
    if (OpenForAnotherDrive(frame.m_pJogOperationDlg) || HeldByAnother(DriveUsers::Jog) ||
        !Confirmed<CJogOperationWarningDlg>())
        return;
    // The mode write (0x2008) is JOG's first write: it goes under JOG's hold.
    FirstWritesHold function(DriveUsers::Jog);
    if (!function.ok())
        return;
    // Chosen again while its window is open: what the window works from (its speed), read in a link session
    // that has ended, is read again before the mode write, without a word (the window shows it), so that the
    // window's first click acts.
    if (CJogOperationDlg* open = frame.m_pJogOperationDlg; open && open->Drive()) {
        const DriveWindow::Scope acting(open->Drive(), true);
        if (!open->Drive()->CurrentOrReadAgain())
            return;
    }
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool servoOn = false;
        bool prohibited = false;
        if (auto failure = ReadServoOn("0x2096", &servoOn)) {
            ReportStep(failure);
            return;
        }
        if (auto failure = ReadWriteProhibited("0x2097", &prohibited)) {
            ReportStep(failure);
            return;
        }
        if (prohibited) {
            TestRunRefuse(
                "Can not execute because Write Prohibition setting is ON.\nPlease change the setting to OFF.",
                MsgIcon::Warning);
            return;
        }
        // Under JOG's hold: the window's while it is open, the command's own otherwise.
        const auto pen = PenIfHeld(DriveResource::Function, DriveUsers::Jog);
        if (auto failure = WriteStep(DriveReg::kMode, 10, "0x1105", SiteReport(MsgIcon::Error))) {
            ReportStep(failure);
            return;
        }
    }
    if (frame.m_pJogOperationDlg)
        return;
    // The dialog enters JOG as it opens; it gives the function back when the drive leaves it.
    function.KeepForWindow();
    auto* dlg = new CJogOperationDlg(frame.FrameWindow());
    FrameServices::SetSlot(frame.m_pJogOperationDlg, dlg);
    // An opening that failed has said why: a window whose Forward and Reverse cannot run is not shown; it
    // leaves the function it may have entered and gives it back.
    if (!dlg->EnsureInit()) {
        dlg->reject();
        return;
    }
    dlg->show();
}

void OnJogProgram(FrameServices& frame) {
    if (OpenForAnotherDrive(frame.m_pJogProgramDlg) || HeldByAnother(DriveUsers::ProgramJog) ||
        !Confirmed<CJogPragramWarningDlg>())
        return;
    // The window takes the function at its Run; the command's mode write goes under a hold of its own.
    FirstWritesHold function(DriveUsers::ProgramJog);
    if (!function.ok())
        return;
    ProgramJogReads r;
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool servoOn = false;
        bool prohibited = false;
        if (auto failure = ReadServoOn("0x2098", &servoOn)) {
            ReportStep(failure);
            return;
        }
        if (auto failure = ReadWriteProhibited("0x2099", &prohibited)) {
            ReportStep(failure);
            return;
        }
        if (prohibited) {
            TestRunRefuse("Can not execute because the Writing Prohibition Setting is ON\nPlease change the setting "
                   "to OFF.",
                   MsgIcon::Error);
            return;
        }
        StepResult failure = ReadProgramJogMaxSpeed(&r);
        if (!failure) {
            const auto pen = PenIfHeld(DriveResource::Function, DriveUsers::ProgramJog);
            failure = WriteStep(DriveReg::kMode, 3, "0x1106", SiteReport(MsgIcon::Error));
        }
        if (!failure)
            failure = ReadProgramJogConditions(&r);
        if (failure) {
            ReportStep(failure);
            return;
        }
        const long long maxSpeed = MaxMotorSpeed(r.mantissa, r.exponent);
        if (r.speed > (r.motorKind == 8 ? 10 * maxSpeed : maxSpeed)) {
            TestRunRefuse(std::string("The large value than the motor maximum speed is setup\n") +
                       "Program Jogging movement speed.\n\n" +
                       "Different operation from the set-up operation condition is\n" + "considered.\n\n\n" +
                       "Please check the setting.",
                   MsgIcon::Error);
            return;
        }
        if (auto scaling = ReadProgramJogScaling(&r)) {
            ReportStep(scaling);
            return;
        }
    }
    if (frame.m_pJogProgramDlg) {
        frame.m_pJogProgramDlg->ShowAgain(r);
        return;
    }
    auto* dlg = new CJogPragramDlg(frame.FrameWindow());
    FrameServices::SetSlot(frame.m_pJogProgramDlg, dlg);
    dlg->TakeReads(r);
    dlg->EnsureInit();
    dlg->show();
}
