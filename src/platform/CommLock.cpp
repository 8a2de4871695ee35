#include "platform/CommLock.h"

#include <atomic>

namespace {
std::atomic<CommLock::FirstTakeHook> g_firstTakeHook{nullptr};
} // namespace

void CommLock::setFirstTakeHook(FirstTakeHook hook) {
    g_firstTakeHook = hook;
}

void CommLock::lock() {
    {
        std::unique_lock lk(m_mutex);
        const auto self = std::this_thread::get_id();
        if (m_count > 0 && m_owner == self) {
            ++m_count;
            return;
        }
        // Free, or handed to this thread while it waited (passTo): then this take adds to the holds it got.
        m_free.wait(lk, [&] { return m_count == 0 || m_owner == self; });
        m_owner = self;
        if (++m_count > 1)
            return;
    }
    if (FirstTakeHook hook = g_firstTakeHook.load())
        hook(*this);
}

bool CommLock::tryLock() {
    {
        std::lock_guard lk(m_mutex);
        const auto self = std::this_thread::get_id();
        if (m_count > 0 && m_owner != self)
            return false;
        m_owner = self;
        if (++m_count > 1)
            return true;
    }
    if (FirstTakeHook hook = g_firstTakeHook.load())
        hook(*this);
    return true;
}

void CommLock::unlock() {
    std::lock_guard lk(m_mutex);
    if (m_count == 0 || m_owner != std::this_thread::get_id())
        return; // not ours: releasing someone else's hold would break their exclusion
    if (--m_count == 0) {
        m_owner = {};
        m_free.notify_one();
    }
}

int CommLock::holdCount() const {
    std::lock_guard lk(m_mutex);
    return (m_count > 0 && m_owner == std::this_thread::get_id()) ? m_count : 0;
}

bool CommLock::heldByCurrentThread() const {
    return holdCount() > 0;
}

bool CommLock::passTo(std::thread::id thread) {
    std::lock_guard lk(m_mutex);
    if (m_count == 0 || m_owner != std::this_thread::get_id())
        return false;
    m_owner = thread;
    // The new owner may be waiting for the lock.
    m_free.notify_all();
    return true;
}

int CommLock::releaseAll() {
    std::lock_guard lk(m_mutex);
    if (m_count == 0 || m_owner != std::this_thread::get_id())
        return 0;
    const int depth = m_count;
    m_count = 0;
    m_owner = {};
    m_free.notify_one();
    return depth;
}

void CommLock::reacquire(int depth) {
    if (depth == 0)
        return;
    std::unique_lock lk(m_mutex);
    const auto self = std::this_thread::get_id();
    m_free.wait(lk, [&] { return m_count == 0 || m_owner == self; });
    m_owner = self;
    m_count += depth;
}

CommLock::UnlockAll::UnlockAll(CommLock& lock) : m_lock(lock), m_depth(lock.releaseAll()) {}

CommLock::UnlockAll::~UnlockAll() {
    m_lock.reacquire(m_depth);
}
