#pragma once
// A long exchange sequence started on the GUI thread (an alarm reset, an encoder EEPROM write, a reference
// download, a tuning wait) keeps the windows painting without letting any other handler run inside it.
//
// The sequence runs on a worker thread, and the GUI thread's holds of the exchange lock go with it: they
// are handed over at once (no other thread can take the lock in between) and handed back when it ends. The
// GUI thread meanwhile runs its events, so windows paint and the polls' window updates arrive, but it holds
// no lock, and nothing that could take the lock starts there before the caller's series has ended:
// - user input is dropped, not replayed later (a click made while the program was busy must not act on what
//   the window shows afterwards), except input to `allowInput` (a Cancel button, with its children) and to a
//   window that opened meanwhile (a poll's message box). The close box is such input: the window stays and
//   its close road does not run (shell/HeldInput.h, the rule the bus scan follows too);
// - timers do not fire; a timer fires again after its interval, so its handler runs after the sequence;
// - functions posted to the GUI thread from any other thread than the sequence's own (GuiThread::post, such
//   as a device arrival or removal) are held back and run from the event loop once the caller's series is
//   over (GuiThread::HoldPosts); the sequence's own posts, its window updates, run at once;
// - socket notifications wait.
//
// The sequence must not touch widgets (hand window updates over with GuiThread::post) and must release the
// lock around a message box (ReportLinkError, ShowMessageUnlocked do). Called off the GUI thread, or without
// an application object, it runs the sequence in place.

#include <functional>

class QWidget;

void RunExchangeSequence(const std::function<void()>& sequence, QWidget* allowInput = nullptr);
