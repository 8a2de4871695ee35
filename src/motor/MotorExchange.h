#pragma once
// How the motor installation uses the exchange lock: a scope that holds it around a handler's exchanges, and
// window calls from code that may hold it (a poll inside a tick, a handler around its exchanges), made with
// every hold of this thread released and taken back after, so a GUI handler waiting for the lock can finish
// and the call cannot wait on it. Before start-up has made the lock, all of them run as they are.

#include "platform/MessageSink.h"

#include <functional>
#include <string>

class CommLock;

class ExchangeHold {
public:
    ExchangeHold();
    ~ExchangeHold();
    ExchangeHold(const ExchangeHold&) = delete;
    ExchangeHold& operator=(const ExchangeHold&) = delete;

private:
    CommLock* m_lock;
};

int ShowMessageUnlocked(const std::string& text, MsgIcon icon);
// Runs fn on the GUI thread and waits for it; on the GUI thread it runs at once, holds kept.
void CallGuiUnlocked(const std::function<void()>& fn);
