#include "tuning/TuningHandOver.h"

#include "link/ModbusLink.h"

#include <optional>

namespace {
template <class F> auto Unlocked(F&& fn) {
    std::optional<CommLock::UnlockAll> released;
    if (g_hCommMutex)
        released.emplace(*g_hCommMutex);
    return fn();
}
} // namespace

int ShowMessageUnlocked(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    return Unlocked([&] { return ShowMessage(text, icon, buttons); });
}

void CallGuiUnlocked(const std::function<void()>& fn) {
    if (GuiThread::isGuiThread())
        fn();
    else
        Unlocked([&] { GuiThread::call(fn); });
}
