#include "monitor/DisplayCommands.h"

#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CProductInfoDlg.h"
#include "platform/ui/DialogRunner.h"

void RunDisplayAlarmCommand(CAlarmDisplayDlg*& slot) {
    CAlarmDisplayDlg dlg;
    FrameServices::ModalSlot<CAlarmDisplayDlg> inSlot(slot, &dlg);
    DialogRunner::run(dlg);
}

PollRow AlarmDisplayPollRow(CAlarmDisplayDlg* const& slot) {
    return PollRow{[&slot] { return slot != nullptr && g_bPollAlarmDisplay != 0; },
                   [&slot] { slot->PollCurrentAlarm(); }};
}

void RunProductInfoCommand() {
    CProductInfoDlg dlg;
    DialogRunner::run(dlg);
}
