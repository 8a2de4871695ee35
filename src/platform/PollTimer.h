#pragma once
// The periodic poll tick: one thread that wakes every period (sleep_until on a steady clock, so the rhythm
// does not drift) and runs the callback on that thread. A tick never starts inside another; a tick that
// overruns makes the next one start at once and the rhythm restarts from there, without a burst of
// catch-up ticks.
//
// stop() only signals: it never waits for a callback, because a callback may itself be waiting for the
// thread that calls stop(). The thread is joined by shutdown() (or the destructor), at exit.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PollTimer {
public:
    using Callback = std::function<void()>;

    explicit PollTimer(std::chrono::microseconds period = std::chrono::milliseconds(10));
    ~PollTimer();
    PollTimer(const PollTimer&) = delete;
    PollTimer& operator=(const PollTimer&) = delete;

    // Starts ticking (again) with this callback. Safe while a stopped tick is still finishing: the new
    // callback is used from the next tick on.
    void start(Callback callback);
    void stop();
    bool isRunning() const { return m_running.load(); }
    // Stops and joins the thread. Must not be called from a callback or while a callback waits for the
    // caller.
    void shutdown();

    std::chrono::microseconds period() const { return m_period; }

private:
    void run();

    const std::chrono::microseconds m_period;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Callback m_callback;
    std::uint64_t m_generation = 0;
    std::thread m_thread;
};
