#include "platform/CommLock.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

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

// Handing the lock to another thread moves every hold at once: a thread already waiting for the lock wakes
// holding them (plus its own take), and a third thread trying all the while never gets in.
TEST(CommLock, PassToHandsEveryHoldToTheOtherThreadAtOnce) {
    CommLock lock;
    EXPECT_FALSE(lock.passTo(std::this_thread::get_id())) << "nothing to hand without a hold";
    lock.lock();
    lock.lock();

    std::atomic<bool> stop{false};
    std::atomic<int> thirdGotIn{0};
    std::thread third([&] {
        while (!stop)
            if (lock.tryLock()) {
                ++thirdGotIn;
                lock.unlock();
            }
    });
    std::promise<std::thread::id> waiting;
    std::atomic<int> depthInside{0};
    std::thread receiver([&] {
        waiting.set_value(std::this_thread::get_id());
        lock.lock(); // waits: the lock is held by the main thread
        depthInside = lock.holdCount();
        stop = true;
        third.join();
        lock.unlock();
        lock.unlock();
        lock.unlock();
    });
    const std::thread::id receiverId = waiting.get_future().get();
    std::this_thread::sleep_for(50ms); // let it wait inside lock()
    EXPECT_TRUE(lock.passTo(receiverId));
    EXPECT_EQ(lock.holdCount(), 0);
    receiver.join();
    EXPECT_EQ(depthInside.load(), 3);
    EXPECT_EQ(thirdGotIn.load(), 0);
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}
