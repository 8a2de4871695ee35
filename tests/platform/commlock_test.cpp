#include "platform/CommLock.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(CommLock, ReentersOnOneThreadAndExcludesOthers) {
    CommLock lock;
    lock.lock();
    lock.lock();
    EXPECT_EQ(lock.holdCount(), 2);

    std::atomic<bool> got{false};
    auto other = std::async(std::launch::async, [&] {
        CommLock::Guard g(lock);
        got = true;
    });
    EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
    lock.unlock();
    EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout) << "one release of two must keep it held";
    lock.unlock();
    other.get();
    EXPECT_TRUE(got);
    EXPECT_EQ(lock.holdCount(), 0);
}

TEST(CommLock, UnlockAllLetsAnotherThreadInAndRestoresDepth) {
    CommLock lock;
    lock.lock();
    lock.lock();
    lock.lock();
    std::promise<void> entered;
    std::promise<void> leave;
    std::future<void> otherDone;
    {
        CommLock::UnlockAll release(lock);
        EXPECT_EQ(lock.holdCount(), 0);
        otherDone = std::async(std::launch::async, [&] {
            CommLock::Guard g(lock);
            entered.set_value();
            leave.get_future().wait();
        });
        ASSERT_EQ(entered.get_future().wait_for(2s), std::future_status::ready);
        leave.set_value();
        // Leaving the scope waits until the other thread has let go.
    }
    otherDone.get();
    EXPECT_EQ(lock.holdCount(), 3);
    lock.unlock();
    lock.unlock();
    lock.unlock();
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}

TEST(CommLock, UnlockAllWithoutAHoldIsANoOp) {
    CommLock lock;
    { CommLock::UnlockAll release(lock); }
    EXPECT_EQ(lock.holdCount(), 0);
    auto f = std::async(std::launch::async, [&] { return lock.tryLock(); });
    EXPECT_TRUE(f.get()) << "a no-op scope must not leave the lock held";
}
