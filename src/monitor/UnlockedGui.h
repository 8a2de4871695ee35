#pragma once
// Window calls and message boxes made from code that may hold the exchange lock (a poll inside a tick, a
// GUI handler around an exchange): every hold of this thread is released for the call and taken back after,
// so a GUI handler waiting for the lock can finish and the call cannot wait on it.

#include "platform/MessageSink.h"

#include <functional>
#include <string>

// Runs fn on the GUI thread and waits for it; called on the GUI thread it runs fn at once, holds kept.
void CallGuiUnlocked(const std::function<void()>& fn);
int ShowMessageUnlocked(const std::string& text, MsgIcon icon);
