#include "tuning/TuningHandOver.h"

#include <deque>
#include <mutex>

namespace {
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
