#include "shell/LinkLoss.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

// Every open watch hears each notice; one that stopped, or went, hears none; one may stop itself or another
// from inside its notice.
TEST(LinkLossTest, EveryOpenWatchHearsTheNoticeAndAStoppedOneDoesNot) {
    int first = 0, second = 0, third = 0;
    LinkLossWatch a([&] { ++first; });
    auto b = std::make_unique<LinkLossWatch>([&] { ++second; });
    std::unique_ptr<LinkLossWatch> c;
    c = std::make_unique<LinkLossWatch>([&] {
        ++third;
        c->Stop();
    });
    LinkLoss::Notify();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);
    b.reset();
    LinkLoss::Notify();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1) << "a watch that went was called";
    EXPECT_EQ(third, 1) << "a watch that stopped itself was called again";
    a.Stop();
    LinkLoss::Notify();
    EXPECT_EQ(first, 2);
}

// A feature stops its watch first in its destructor: the stop waits for a notice being given on the poll
// thread, so the notice never runs on a feature that is being taken apart.
TEST(LinkLossTest, StoppingWaitsForANoticeOnAnotherThread) {
    std::atomic<bool> inside{false}, done{false};
    auto watch = std::make_unique<LinkLossWatch>([&] {
        inside = true;
        std::this_thread::sleep_for(100ms);
        done = true;
    });
    std::thread poll([] { LinkLoss::Notify(); });
    while (!inside)
        std::this_thread::yield();
    watch->Stop();
    EXPECT_TRUE(done) << "Stop returned while the notice still ran";
    poll.join();
}
