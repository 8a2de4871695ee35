#pragma once
// Window calls from code that may hold the exchange lock (a poll inside a tick, a handler around its
// exchanges): made with every hold of this thread released and taken back after, so a GUI handler waiting
// for the lock can finish and the call cannot wait on it.

#include "platform/MessageSink.h"

#include <functional>
#include <string>

int ShowMessageUnlocked(const std::string& text, MsgIcon icon);
// Runs fn on the GUI thread and waits for it; on the GUI thread it runs at once, holds kept.
void CallGuiUnlocked(const std::function<void()>& fn);
