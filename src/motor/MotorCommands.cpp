#include "motor/MotorCommands.h"

#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CPolarityDetctDlg.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"

#include <QCoreApplication>

namespace {
constexpr int kCommandMotorParametersSetting = 32905;
} // namespace

void RunMotorInstallCommand(FrameServices& frame) {
    CMotorInstallGuideDlg dlg;
    {
        FrameServices::ModalSlot<CMotorInstallGuideDlg> inSlot(frame.m_pMotorInstallGuideDlg, &dlg);
        dlg.RunModal();
    }
    // A tick that entered the poll before the slot was cleared may still be handing an update to this
    // thread; it finishes while the events run.
    while (!frame.Scheduler().isIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void RegisterMotorFeature(FrameServices& frame) {
    frame.SetCommandHandler(kCommandMotorParametersSetting, [&frame] { RunMotorInstallCommand(frame); });
    // The wizard and the pole detection dialog poll at the same rhythm; the row calls whichever runs, acting
    // for its window (its drive).
    const auto wizardDue = [&frame] {
        return frame.m_pMotorInstallGuideDlg != nullptr && g_bPollMotorInstall != 0;
    };
    const auto poleDue = [] { return g_pPolarityDetectDlg != nullptr && g_bPollPolarityDetect != 0; };
    frame.Scheduler().setRow(
        kRowMotorInstall, PollRow{[=] { return wizardDue() || poleDue(); },
                                  [&frame, wizardDue, poleDue] {
                                      if (wizardDue())
                                          frame.m_pMotorInstallGuideDlg->PollDetection();
                                      if (poleDue()) {
                                          const DriveWindow::Scope acting(g_pPolarityDetectDlg->Drive());
                                          g_pPolarityDetectDlg->PollPoleDetection();
                                      }
                                  },
                                  [&frame, wizardDue]() -> DriveWindow* {
                                      return wizardDue() ? frame.m_pMotorInstallGuideDlg->Drive() : nullptr;
                                  }});
}
