#include "shell/LinkLoss.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Recursive: a watch may stop itself (or another) from inside its notice.
std::recursive_mutex g_watchMutex;
std::vector<LinkLossWatch*> g_watches;

} // namespace

LinkLossWatch::LinkLossWatch(std::function<void()> onLost) : m_onLost(std::move(onLost)) {
    std::lock_guard lock(g_watchMutex);
    g_watches.push_back(this);
    m_registered = true;
}

void LinkLossWatch::Stop() {
    std::lock_guard lock(g_watchMutex);
    if (!m_registered)
        return;
    g_watches.erase(std::remove(g_watches.begin(), g_watches.end(), this), g_watches.end());
    m_registered = false;
}

void LinkLoss::Notify() {
    std::lock_guard lock(g_watchMutex);
    // A copy: a notice may stop watches. One that was stopped meanwhile is not called.
    const std::vector<LinkLossWatch*> watches = g_watches;
    for (LinkLossWatch* w : watches)
        if (std::find(g_watches.begin(), g_watches.end(), w) != g_watches.end() && w->m_onLost)
            w->m_onLost();
}
