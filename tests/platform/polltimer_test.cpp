#include "platform/PollTimer.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(PollTimer, TicksUntilStoppedAndRestarts) {
    PollTimer timer;
    std::atomic<int> ticks{0};
    timer.start([&] { ++ticks; });
    std::this_thread::sleep_for(200ms);
    timer.stop();
    const int atStop = ticks.load();
    EXPECT_GE(atStop, 10);
    EXPECT_LE(atStop, 22);
    std::this_thread::sleep_for(60ms);
    EXPECT_LE(ticks.load(), atStop + 1) << "no ticks after stop";

    std::atomic<int> second{0};
    timer.start([&] { ++second; });
    std::this_thread::sleep_for(100ms);
    timer.shutdown();
    EXPECT_GE(second.load(), 4);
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
    const auto t0 = std::chrono::steady_clock::now();
    timer.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 20ms);
    EXPECT_FALSE(timer.isRunning());
    release.set_value();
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
    std::this_thread::sleep_for(150ms);
    timer.shutdown();
    EXPECT_EQ(overlap.load(), 0);
    EXPECT_GE(ticks.load(), 5);
}
