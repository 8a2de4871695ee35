#include "platform/PollTimer.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Waits (at most a few seconds, for a loaded machine) until the counter reaches n.
bool WaitFor(const std::atomic<int>& counter, int n) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (counter.load() < n) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
} // namespace

TEST(PollTimer, TicksUntilStoppedAndRestarts) {
    PollTimer timer;
    std::atomic<int> ticks{0};
    const auto t0 = std::chrono::steady_clock::now();
    timer.start([&] { ++ticks; });
    ASSERT_TRUE(WaitFor(ticks, 10));
    // A 10 ms period: ten ticks can never come sooner than 100 ms after the start.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 95ms);
    timer.stop();
    const int atStop = ticks.load();
    std::this_thread::sleep_for(60ms);
    EXPECT_LE(ticks.load(), atStop + 1) << "no ticks after stop";

    std::atomic<int> second{0};
    timer.start([&] { ++second; });
    EXPECT_TRUE(WaitFor(second, 4));
    timer.shutdown();
}

TEST(PollTimer, StopReturnsWhileACallbackIsBlocked) {
    PollTimer timer;
    std::promise<void> inCallback;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    std::atomic<bool> first{true};
    timer.start([&] {
        if (first.exchange(false)) {
            inCallback.set_value();
            releaseFuture.wait();
        }
    });
    ASSERT_EQ(inCallback.get_future().wait_for(2s), std::future_status::ready);
    // The callback stays blocked until stop has returned: a stop that waited for it would never return, so
    // it runs on a thread of its own and is given as long as a loaded machine may take.
    auto stopped = std::async(std::launch::async, [&] { timer.stop(); });
    const bool returned = stopped.wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(returned) << "stop waited for the blocked callback";
    EXPECT_FALSE(timer.isRunning());
    release.set_value();
    stopped.wait();
    timer.shutdown();
}

TEST(PollTimer, ATickNeverStartsInsideAnother) {
    PollTimer timer;
    std::atomic<int> inside{0};
    std::atomic<int> overlap{0};
    std::atomic<int> ticks{0};
    timer.start([&] {
        if (inside.fetch_add(1) != 0)
            ++overlap;
        std::this_thread::sleep_for(15ms); // longer than the period
        inside.fetch_sub(1);
        ++ticks;
    });
    EXPECT_TRUE(WaitFor(ticks, 5));
    timer.shutdown();
    EXPECT_EQ(overlap.load(), 0);
}
