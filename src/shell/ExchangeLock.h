#pragma once
// The exchange lock around window calls and handlers. Window calls and message boxes from code that may hold
// the lock (a poll inside a tick, a GUI handler around an exchange) are made with every hold of this thread
// released and taken back after, so a GUI handler waiting for the lock can finish and the call cannot wait
// on it. Without a lock (before start-up made it) everything here runs as it is.

#include "link/ModbusLink.h"
#include "platform/MessageSink.h"

#include <functional>
#include <optional>
#include <string>

// Runs fn on the GUI thread and waits for it; called on the GUI thread it runs fn at once, holds kept.
void CallGuiUnlocked(const std::function<void()>& fn);
int ShowMessageUnlocked(const std::string& text, MsgIcon icon);

// Holds the exchange lock for a scope (nothing before start-up has made it).
class ExchangeHold {
public:
    ExchangeHold();
    ~ExchangeHold();
    ExchangeHold(const ExchangeHold&) = delete;
    ExchangeHold& operator=(const ExchangeHold&) = delete;

private:
    CommLock* m_lock;
};

// Runs fn holding the exchange lock.
template <class F> auto UnderExchangeLock(F&& fn) {
    std::optional<CommLock::Guard> hold;
    if (g_hCommMutex)
        hold.emplace(*g_hCommMutex);
    return fn();
}
