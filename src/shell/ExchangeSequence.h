#pragma once
// A long exchange sequence started on the GUI thread (an alarm reset, an encoder EEPROM write, a reference
// download, a tuning wait) keeps the windows painting without letting any other handler run inside it.
//
// The sequence runs on a worker thread, and the GUI thread's holds of the exchange lock go with it: they
// are handed over at once (no other thread can take the lock in between) and handed back when it ends. The
// GUI thread meanwhile runs its events, so windows paint and the polls' window updates arrive, but it holds
// no lock, so nothing it runs can re-enter the sequence's lock or interleave an exchange with it: a handler
// that wants the lock waits for the sequence to end. User input (except to `allowInput`, such as a Cancel
// button, and to a window that opened meanwhile), timers and socket notifications are held back until the
// sequence has ended.
//
// The sequence must not touch widgets (hand window updates over with GuiThread::post) and must release the
// lock around a message box (ReportLinkError, ShowMessageUnlocked do). Called off the GUI thread, or without
// an application object, it runs the sequence in place.

#include <functional>

class QWidget;

void RunExchangeSequence(const std::function<void()>& sequence, QWidget* allowInput = nullptr);
