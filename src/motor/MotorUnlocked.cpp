#include "motor/MotorUnlocked.h"

#include "link/ModbusLink.h"
#include "platform/GuiThread.h"

#include <optional>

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
