#include "platform/PollTimer.h"

#include <pthread.h>

PollTimer::PollTimer(std::chrono::microseconds period) : m_period(period) {}

PollTimer::~PollTimer() {
    shutdown();
}

void PollTimer::start(Callback callback) {
    std::lock_guard lk(m_mutex);
    m_callback = std::move(callback);
    ++m_generation;
    m_running = true;
    if (!m_thread.joinable() && !m_quit)
        m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
}

void PollTimer::stop() {
    m_running = false;
    m_wake.notify_all();
}

void PollTimer::shutdown() {
    {
        std::lock_guard lk(m_mutex);
        m_quit = true;
        m_running = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void PollTimer::run() {
    pthread_setname_np(pthread_self(), "lumeto-poll");
    using clock = std::chrono::steady_clock;
    std::uint64_t generation = 0;
    auto next = clock::now();
    std::unique_lock lk(m_mutex);
    while (!m_quit) {
        if (!m_running) {
            m_wake.wait(lk, [this] { return m_running || m_quit; });
            continue;
        }
        if (generation != m_generation) {
            generation = m_generation;
            next = clock::now() + m_period;
        }
        // Wake early only for stop or quit; a restart keeps this wait.
        if (m_wake.wait_until(lk, next, [this] { return !m_running || m_quit; }))
            continue;
        Callback cb = m_callback;
        lk.unlock();
        cb();
        lk.lock();
        next += m_period;
        const auto now = clock::now();
        if (next < now)
            next = now;
    }
}
