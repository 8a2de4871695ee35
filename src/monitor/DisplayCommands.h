#pragma once
// The main frame's Display Alarm and Product Info commands, and the scheduler row of the alarm display, as
// the frame wires them:
//   frame->SetCommandHandler(32868, [frame] { RunDisplayAlarmCommand(frame->m_pAlarmDisplayDlg); });
//   frame->SetCommandHandler(32874, [] { RunProductInfoCommand(); });
//   frame->Scheduler().setRow(kRowAlarmDisplay, AlarmDisplayPollRow(frame->m_pAlarmDisplayDlg));

#include "shell/PollScheduler.h"

class CAlarmDisplayDlg;

// Runs the alarm display modally (no parent). The frame's slot is set to it just before the modal loop and
// cleared under the exchange lock when the loop returns, so no tick is inside the display's poll while the
// dialog goes away (the dialog itself clears g_bPollAlarmDisplay when it closes). GUI thread.
void RunDisplayAlarmCommand(CAlarmDisplayDlg*& slot);

// The alarm display's row: polls for the display's window while the slot is set and g_bPollAlarmDisplay is
// set. The slot is read where it lives (the frame's member), on every tick.
PollRow AlarmDisplayPollRow(CAlarmDisplayDlg* const& slot);

// Runs the product information modally (no parent). GUI thread.
void RunProductInfoCommand();
