#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "platform/MessageSink.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

class DriveOwnerTest : public testing::Test {
protected:
    void SetUp() override { DriveOwner::Reset(); }
    void TearDown() override {
        DriveOwner::Reset();
        g_strLanguage = "Chinese";
    }
    RecordingMessageSink sink;
    ScopedMessageSink scoped{sink};
};

TEST_F(DriveOwnerTest, ASecondUserIsRefusedWithTheHoldersNameUntilTheFirstGivesBack) {
    struct Case {
        const char* language;
        DriveResource resource;
        const char* expected;
    };
    const Case cases[] = {
        {"English", DriveResource::Function, "The drive is in use by JOG operation. End it first, then try again."},
        {"Chinese", DriveResource::Function, "驱动器正在执行JOG运行，请先结束该功能后再试。"},
        {"English", DriveResource::TraceBlock,
         "The drive's trace block is in use by JOG operation. End it first, then try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DriveOwner::Reset();
        sink.clear();
        g_strLanguage = c.language;
        ASSERT_TRUE(DriveOwner::TakeOrRefuse(c.resource, DriveUsers::Jog));
        EXPECT_TRUE(DriveOwner::TryTake(c.resource, DriveUsers::Jog)) << "the holder may ask again";
        EXPECT_FALSE(DriveOwner::TakeOrRefuse(c.resource, DriveUsers::ProgramJog));
        ASSERT_EQ(sink.texts().size(), 1u);
        EXPECT_EQ(sink.texts()[0], c.expected);
        EXPECT_TRUE(DriveOwner::Holds(c.resource, DriveUsers::Jog));

        DriveOwner::Give(c.resource, DriveUsers::ProgramJog); // not the holder: nothing changes
        EXPECT_TRUE(DriveOwner::Holds(c.resource, DriveUsers::Jog));
        DriveOwner::Give(c.resource, DriveUsers::Jog);
        EXPECT_EQ(DriveOwner::Holder(c.resource), nullptr);
        EXPECT_TRUE(DriveOwner::TryTake(c.resource, DriveUsers::ProgramJog));
    }
}

TEST_F(DriveOwnerTest, TheTwoResourcesAreHeldApart) {
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Identification));
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::TraceBlock, DriveUsers::Identification));
    EXPECT_FALSE(DriveOwner::TryTake(DriveResource::TraceBlock, DriveUsers::RealtimeTrace));
    DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Identification);
    EXPECT_TRUE(DriveOwner::TryTake(DriveResource::TraceBlock, DriveUsers::RealtimeTrace));
    EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::Identification));
}

TEST_F(DriveOwnerTest, AHoldGivesBackWhenItGoesAndARefusedHoldOwnsNothing) {
    {
        DriveHold hold(DriveResource::Function, DriveUsers::EasyFft);
        ASSERT_TRUE(hold.ok());
        DriveHold refused(DriveResource::Function, DriveUsers::AutoTuning);
        EXPECT_FALSE(refused.ok());
        DriveHold moved(std::move(hold));
        EXPECT_FALSE(hold.ok());
        EXPECT_TRUE(moved.ok());
    }
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_EQ(sink.texts().size(), 1u);
}

TEST_F(DriveOwnerTest, TheRefusalBoxIsShownWithTheExchangeLockReleased) {
    CommLock lock;
    CommLock* saved = g_hCommMutex;
    g_hCommMutex = &lock;
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
    std::atomic<bool> otherGotLock{false};
    struct ProbeSink : MessageSink {
        CommLock* lock;
        std::atomic<bool>* got;
        int show(const Message&) override {
            std::thread([this] {
                CommLock::Guard g(*lock);
                *got = true;
            }).join();
            return IDOK;
        }
    } probe;
    probe.lock = &lock;
    probe.got = &otherGotLock;
    MessageSink::install(&probe);
    {
        CommLock::Guard held(lock);
        EXPECT_FALSE(DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::OriginSearch));
    }
    MessageSink::install(&sink);
    g_hCommMutex = saved;
    EXPECT_TRUE(otherGotLock);
}

TEST_F(DriveOwnerTest, ConcurrentRequestsGiveTheResourceToExactlyOne) {
    const DriveUser* users[] = {&DriveUsers::Jog, &DriveUsers::OriginSearch, &DriveUsers::ProgramJog,
                                &DriveUsers::EasyFft};
    for (int round = 0; round < 200; ++round) {
        DriveOwner::Reset();
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (const DriveUser* user : users)
            threads.emplace_back([&, user] { winners += DriveOwner::TryTake(DriveResource::Function, *user); });
        for (auto& t : threads)
            t.join();
        ASSERT_EQ(winners, 1);
    }
}

} // namespace

// The debug check behind rule 3: a box shown while the showing thread holds the exchange lock is counted and
// handed to the test's handler; a box shown with every hold released is not.
TEST(MessageSinkLockCheck, ABoxShownWhileThisThreadHoldsTheExchangeLockIsCaught) {
    static std::vector<std::string> caught;
    CommLock lock;
    CommLock* saved = g_hCommMutex;
    g_hCommMutex = &lock;
    RecordingMessageSink sink;
    ScopedMessageSink scoped(sink);
    MessageSink::resetLockViolations();
    MessageSink::setLockViolationHandler([](const Message& m) { caught.push_back(m.text); });
    ShowMessage("free");
    {
        CommLock::Guard held(lock);
        CommLock::Guard again(lock);
        ShowMessage("held");
        CommLock::UnlockAll released(lock);
        ShowMessage("released");
    }
    std::thread([&] {
        CommLock::Guard other(lock);
        ShowMessage("held by its own thread");
    }).join();
    MessageSink::setLockViolationHandler(nullptr);
    g_hCommMutex = saved;
    EXPECT_EQ(MessageSink::lockViolations(), 2);
    EXPECT_EQ(caught, (std::vector<std::string>{"held", "held by its own thread"}));
    EXPECT_EQ(sink.texts().size(), 4u) << "the box is still shown";
    MessageSink::resetLockViolations();
}
