#include "monitor/DisplayCommands.h"

#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CProductInfoDlg.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"

void RunDisplayAlarmCommand(CAlarmDisplayDlg*& slot) {
    CAlarmDisplayDlg dlg;
    FrameServices::ModalSlot<CAlarmDisplayDlg> inSlot(slot, &dlg);
    DialogRunner::run(dlg);
}

PollRow AlarmDisplayPollRow(CAlarmDisplayDlg* const& slot) {
    // The row reads for the window: the alarms it shows are its drive's.
    return PollRow{[&slot] { return slot != nullptr && g_bPollAlarmDisplay != 0; },
                   [&slot] { slot->PollCurrentAlarm(); }, [&slot] { return DriveWindow::Of(slot); }};
}

void RunProductInfoCommand() {
    CProductInfoDlg dlg;
    DialogRunner::run(dlg);
}
