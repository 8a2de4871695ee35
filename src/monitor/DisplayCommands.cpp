#include "monitor/DisplayCommands.h"

#include "app/shell/Globals.h"
#include "link/ModbusLink.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CProductInfoDlg.h"
#include "platform/ui/DialogRunner.h"

void RunDisplayAlarmCommand(CAlarmDisplayDlg*& slot) {
    CAlarmDisplayDlg dlg;
    {
        CommLock::Guard guard(*g_hCommMutex);
        slot = &dlg;
    }
    DialogRunner::run(dlg);
    CommLock::Guard guard(*g_hCommMutex);
    g_bPollAlarmDisplay = 0;
    slot = nullptr;
}

PollRow AlarmDisplayPollRow(CAlarmDisplayDlg* const& slot) {
    return PollRow{[&slot] { return slot != nullptr && g_bPollAlarmDisplay != 0; },
                   [&slot] { slot->PollCurrentAlarm(); }};
}

void RunProductInfoCommand() {
    CProductInfoDlg dlg;
    DialogRunner::run(dlg);
}
