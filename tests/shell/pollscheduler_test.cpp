#include "shell/Globals.h"
#include "shell/PollScheduler.h"
#include "platform/CommLock.h"
#include "platform/PollTimer.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A scheduler whose 28 rows record their number when called, with a link that a row can drop.
class SchedulerTest : public testing::Test {
protected:
    void SetUp() override {
        g_nPollTick = 0;
        for (int n = 1; n <= PollScheduler::kRowCount; ++n)
            scheduler.setRow(n, {nullptr, [this, n] { called.push_back(n); }});
    }
    void TearDown() override { g_nPollTick = 0; }

    std::vector<int> tickAt(long long tick) {
        g_nPollTick = tick;
        called.clear();
        scheduler.DispatchPolls();
        return called;
    }

    bool online = true;
    bool connected = true;
    std::vector<int> called;
    PollScheduler scheduler{{[this] { return online; }, [this] { return connected; }}};
};

std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(SchedulerTest, DueRowsRunInTableOrder) {
    const struct {
        long long tick;
        std::vector<int> rows;
    } cases[] = {
        {0, concat(range(1, 23), {28})},
        {100, concat({1, 2, 3}, range(7, 23))},
        {20, {1, 2, 3, 24}},
        {40, {1, 2, 3, 6, 25}},
        {60, {1, 2, 3, 4, 5, 26}},
        {80, {1, 2, 3, 6, 27}},
        {150, {2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {7, {}},
        {1020, {1, 2, 3, 4, 5, 24}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tickAt(c.tick), c.rows) << "tick " << c.tick;
}

TEST_F(SchedulerTest, ConditionDecidesAndCallAdvancesTick) {
    bool traceOpen = false;
    scheduler.setRow(kRowTrace, {[&] { return traceOpen; }, [this] { called.push_back(kRowTrace); }});
    EXPECT_EQ(tickAt(5), std::vector<int>{});
    EXPECT_EQ(g_nPollTick.load(), 6);
    traceOpen = true;
    EXPECT_EQ(tickAt(5), std::vector<int>{kRowTrace});

    scheduler.clearRow(kRowTrace);
    EXPECT_EQ(tickAt(5), std::vector<int>{});
}

TEST_F(SchedulerTest, LostLinkStopsLaterRowsButNotTheAlarmDisplay) {
    scheduler.setRow(kRowStatusView, {nullptr, [this] {
                                          called.push_back(kRowStatusView);
                                          connected = false;
                                      }});
    EXPECT_EQ(tickAt(0), concat(range(1, 11), {kRowAlarmDisplay}));
    EXPECT_EQ(g_nPollTick.load(), 1) << "the tick that lost the link still counts";
    EXPECT_EQ(tickAt(0), std::vector<int>{}) << "no tick while the link is down";
    EXPECT_EQ(g_nPollTick.load(), 0);
}

TEST_F(SchedulerTest, NoTickOfflineDisconnectedOrHeld) {
    online = false;
    EXPECT_EQ(tickAt(0), std::vector<int>{});
    online = true;
    connected = false;
    EXPECT_EQ(tickAt(0), std::vector<int>{});
    connected = true;
    {
        PollHold hold;
        EXPECT_EQ(tickAt(0), std::vector<int>{});
        EXPECT_EQ(g_nPollTick.load(), 0);
    }
    EXPECT_FALSE(tickAt(0).empty());
}

TEST_F(SchedulerTest, TickNumberWrapsAfterOneMillion) {
    // 1,000,000 and 0 follow each other: rows whose period divides 1,000,000 run in both.
    const std::vector<int> atMillion = concat(concat({1, 2, 3, 6}, range(7, 23)), {28});
    EXPECT_EQ(tickAt(PollScheduler::kTickWrap), atMillion);
    EXPECT_EQ(g_nPollTick.load(), 0);
    called.clear();
    scheduler.DispatchPolls();
    EXPECT_EQ(called, concat(range(1, 23), {28}));
    EXPECT_EQ(g_nPollTick.load(), 1);
    tickAt(PollScheduler::kTickWrap - 1);
    EXPECT_EQ(g_nPollTick.load(), PollScheduler::kTickWrap);
}

TEST_F(SchedulerTest, ATickCannotStartInsideAnother) {
    int innerRows = -1;
    scheduler.setRow(kRowRealtimeTrace, {nullptr, [&] {
                                             EXPECT_FALSE(scheduler.isIdle());
                                             const auto before = called.size();
                                             scheduler.DispatchPolls();
                                             innerRows = static_cast<int>(called.size() - before);
                                         }});
    tickAt(0);
    EXPECT_EQ(innerRows, 0);
    EXPECT_EQ(g_nPollTick.load(), 1);
    EXPECT_TRUE(scheduler.isIdle());
}

// The poll thread and a GUI-like thread share the lock: the scheduler runs each tick under it, the other
// thread changes a running flag under it and makes its own "exchanges". Run under ThreadSanitizer too.
TEST(SchedulerThreads, TicksHoldTheLockAndNeverOverlap) {
    g_nPollTick = 0;
    CommLock lock;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> rowCalls{0};
    std::atomic<int> flag{1};
    PollScheduler scheduler{{[] { return true; }, [] { return true; }}};
    for (int n = 1; n <= PollScheduler::kRowCount; ++n)
        scheduler.setRow(n, {[&] { return flag.load() != 0; },
                             [&] {
                                 if (!lock.heldByCurrentThread() || inside.fetch_add(1) != 0)
                                     ++overlaps;
                                 // Another thread may take the lock here, but no second tick may start.
                                 ++rowCalls;
                                 {
                                     // A window update made with every hold released.
                                     CommLock::UnlockAll unlocked(lock);
                                     std::this_thread::yield();
                                 }
                                 inside.fetch_sub(1);
                             }});
    PollTimer timer(std::chrono::milliseconds(1));
    timer.start([&] { scheduler.TickUnderLock(lock); });
    for (int i = 0; i < 200; ++i) {
        CommLock::Guard guard(lock);
        flag = i % 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    timer.shutdown();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(rowCalls.load(), 0);
    EXPECT_TRUE(scheduler.isIdle());
    g_nPollTick = 0;
}

// At exit a tick may be waiting for the GUI thread: Halt pumps until it is done, and afterwards no tick runs.
TEST(SchedulerThreads, HaltLetsAWaitingTickFinishAndStopsTheRest) {
    g_nPollTick = 0;
    std::atomic<bool> guiCallPending{false};
    std::atomic<bool> guiCallDone{false};
    std::atomic<int> rows{0};
    PollScheduler scheduler{{[] { return true; }, [] { return true; }}};
    scheduler.setRow(kRowAlarmCode, {nullptr, [&] {
                                         ++rows;
                                         guiCallPending = true;
                                         while (!guiCallDone) // a blocking hand-over to the GUI thread
                                             std::this_thread::yield();
                                     }});
    std::thread poll([&] { scheduler.DispatchPolls(); });
    while (!guiCallPending)
        std::this_thread::yield();
    int pumps = 0;
    scheduler.Halt([&] {
        ++pumps;
        guiCallDone = true;
    });
    EXPECT_GE(pumps, 1);
    EXPECT_TRUE(scheduler.isIdle());
    poll.join();
    g_nPollTick = 0;
    scheduler.DispatchPolls();
    EXPECT_EQ(rows.load(), 1);
    EXPECT_EQ(g_nPollTick.load(), 0);
}
