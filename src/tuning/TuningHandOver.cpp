#include "tuning/TuningHandOver.h"

#include "link/ModbusLink.h"

#include <deque>
#include <mutex>
#include <optional>

namespace {
template <class F> auto Unlocked(F&& fn) {
    std::optional<CommLock::UnlockAll> released;
    if (g_hCommMutex)
        released.emplace(*g_hCommMutex);
    return fn();
}
std::mutex g_updatesMutex;
std::deque<std::function<void()>> g_updates;

void RunQueuedUpdates() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(g_updatesMutex);
        due.swap(g_updates);
    }
    for (auto& fn : due)
        fn();
}
} // namespace

void PostUpdate(std::function<void()> fn) {
    {
        std::lock_guard lock(g_updatesMutex);
        g_updates.push_back(std::move(fn));
    }
    GuiThread::post(RunQueuedUpdates);
}

int ShowMessageUnlocked(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    return Unlocked([&] { return ShowMessage(text, icon, buttons); });
}

void CallGuiUnlocked(const std::function<void()>& fn) {
    if (GuiThread::isGuiThread())
        fn();
    else
        Unlocked([&] { GuiThread::call(fn); });
}
