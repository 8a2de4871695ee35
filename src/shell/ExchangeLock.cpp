#include "shell/ExchangeLock.h"

#include "platform/GuiThread.h"

namespace {
template <class F> auto unlocked(F&& fn) {
    std::optional<CommLock::UnlockAll> release;
    if (g_hCommMutex)
        release.emplace(*g_hCommMutex);
    return fn();
}
} // namespace

ExchangeHold::ExchangeHold() : m_lock(g_hCommMutex) {
    if (m_lock)
        m_lock->lock();
}

ExchangeHold::~ExchangeHold() {
    if (m_lock)
        m_lock->unlock();
}

void CallGuiUnlocked(const std::function<void()>& fn) {
    // On the GUI thread nothing is handed over, so a handler keeps its holds.
    if (GuiThread::isGuiThread())
        fn();
    else
        unlocked([&] { GuiThread::call(fn); });
}

int ShowMessageUnlocked(const std::string& text, MsgIcon icon) {
    return unlocked([&] { return ShowMessage(text, icon); });
}
