#pragma once
// The main frame's Display Alarm and Product Info commands, and the scheduler row of the alarm display. The
// frame's handlers are one call each:
//   Display Alarm (32868): RunDisplayAlarmCommand(m_pAlarmDisplayDlg);
//   Product Info (32874):  RunProductInfoCommand();
//   scheduler row 22:      Scheduler().setRow(kRowAlarmDisplay, AlarmDisplayPollRow(m_pAlarmDisplayDlg));

#include "app/shell/PollScheduler.h"

class CAlarmDisplayDlg;

// Runs the alarm display modally (no parent). The frame's slot is set to it just before the modal loop and
// cleared with g_bPollAlarmDisplay when the loop returns, both under the exchange lock, so no tick is inside
// the display's poll while the dialog goes away. GUI thread.
void RunDisplayAlarmCommand(CAlarmDisplayDlg*& slot);

// The alarm display's row: polls while the slot is set and g_bPollAlarmDisplay is set. The slot is read
// where it lives (the frame's member), on every tick.
PollRow AlarmDisplayPollRow(CAlarmDisplayDlg* const& slot);

// Runs the product information modally (no parent). GUI thread.
void RunProductInfoCommand();
