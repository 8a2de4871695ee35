#include "motor/MotorExchange.h"

#include "link/ModbusLink.h"
#include "platform/GuiThread.h"

#include <optional>

ExchangeHold::ExchangeHold() : m_lock(g_hCommMutex) {
    if (m_lock)
        m_lock->lock();
}

ExchangeHold::~ExchangeHold() {
    if (m_lock)
        m_lock->unlock();
}

int ShowMessageUnlocked(const std::string& text, MsgIcon icon) {
    std::optional<CommLock::UnlockAll> release;
    if (g_hCommMutex)
        release.emplace(*g_hCommMutex);
    return ShowMessage(text, icon);
}

void CallGuiUnlocked(const std::function<void()>& fn) {
    if (GuiThread::isGuiThread()) {
        fn();
        return;
    }
    std::optional<CommLock::UnlockAll> release;
    if (g_hCommMutex)
        release.emplace(*g_hCommMutex);
    GuiThread::call(fn);
}
