// A unit test of the pending stops and of the drive owner's hand-over to them, against the simulated drives
// (slaves 1 and 3) over their pseudo-terminal. The link's state is set by hand (the connected flag, the slave
// the context addresses) as the program's roads leave it: this proves what the unit does in each state, not
// that a road reaches that state. The roads themselves (a link lost and brought back through Online Connect,
// another row noticing first, Disconnect, another drive, a refused or garbled stop) are proven through the
// whole program in tests/e2e (motionroads_e2e_test.cpp, leaves_e2e_test.cpp, refused_leaves_e2e_test.cpp and
// the window road tables). Here: stops kept while the link is down, written oldest first once it is back and
// only to their own drive, never while the poll is held for a scan or without the lock, dropped once the
// drive has taken them, kept and shown when it refuses them, kept (with the rest) when the drive stays
// silent.
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "platform/MessageSink.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"
#include "shell/PollScheduler.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

class LostLinkTarget : public ILinkLostTarget {
public:
    void OnLinkLost() override {
        ++count;
        g_bConnected = 0;
    }
    int count = 0;
};

class PendingStopsUnit : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &m_lock;
        PendingStops::Reset();
        DriveOwner::Reset();
        SetLinkLostTarget(&m_target);
        std::string err;
        m_drive = m_sim.addSlave(1, "kd2-01a", err);
        ASSERT_NE(m_drive, nullptr) << err;
        m_drive3 = m_sim.addSlave(3, "kd2-01a", err);
        ASSERT_NE(m_drive3, nullptr) << err;
        ASSERT_TRUE(m_sim.start(err)) << err;
        g_strComPort = m_sim.portPath();
        g_nSlaveAddr = 1;
        ASSERT_EQ(OpenModbusLink(err), 1) << err;
        m_sim.clearLog();
    }
    void TearDown() override {
        PendingStops::Reset();
        DriveOwner::Reset();
        g_nSlaveAddr = 1;
        SetLinkLostTarget(nullptr);
        CloseModbusContext();
        g_bConnected = 0;
    }
    // Writes as "register=value" (slave 1) or "slave:register=value" (any other slave).
    std::vector<std::string> Writes() const {
        std::vector<std::string> out;
        for (const SimRequest& r : m_sim.log())
            if (r.function == 6)
                out.push_back((r.slave == 1 ? std::string() : std::to_string(r.slave) + ":") +
                              std::to_string(r.address) + "=" +
                              (r.values.empty() ? std::string("!") : std::to_string(r.values[0])));
        return out;
    }
    bool Flush() {
        CommLock::Guard hold(m_lock);
        return PendingStops::Flush();
    }

    // Talks to another drive on the same bus, as Online Connect leaves the link after choosing it.
    void ConnectTo(int slave) {
        g_nSlaveAddr = slave;
        modbus_set_slave(GetModbusContext(), slave);
    }

    CommLock m_lock;
    LostLinkTarget m_target;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
    SimSlave* m_drive3 = nullptr;
    int m_ownerA = 0;
    int m_ownerB = 0;
};

} // namespace

TEST_F(PendingStopsUnit, KeptWhileTheLinkIsDownAndWrittenInOrderWhenItIsBack) {
    PendingStops::Add(&m_ownerA, 0x2001, 0);
    PendingStops::Add(&m_ownerA, 0x2001, 0); // the same stop twice is one stop
    PendingStops::Add(&m_ownerB, 0x2000, 0);
    EXPECT_TRUE(PendingStops::Pending(&m_ownerA));
    EXPECT_TRUE(PendingStops::Pending(&m_ownerB));

    g_bConnected = 0;
    EXPECT_FALSE(Flush());
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(PendingStops::Any());

    g_bConnected = 1;
    m_drive->set(0x2000, 0x1002);
    m_drive->set(0x2001, 2);
    EXPECT_TRUE(Flush());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"8193=0", "8192=0"}));
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_EQ(m_drive->get(0x2000), 0);
    m_sim.clearLog();
    EXPECT_TRUE(Flush());
    EXPECT_TRUE(Writes().empty()) << "each is written once";
}

TEST_F(PendingStopsUnit, ARefusedStopIsShownAndKeptWhileTheNextGoesOn) {
    g_strLanguage = "English";
    PendingStops::Add(&m_ownerA, 0x2001, 0);
    PendingStops::Add(&m_ownerB, 0x2000, 0);
    m_sim.queueFaults(1, {SimFault::exception(4)});
    EXPECT_FALSE(Flush());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"8193=!", "8192=0"}));
    EXPECT_TRUE(PendingStops::Pending(&m_ownerA)) << "a refusal is not a delivery";
    EXPECT_FALSE(PendingStops::Pending(&m_ownerB));
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find("The drive at address 1 refused the stop (0x2001 := 0)"),
              std::string::npos)
        << m_messages.texts()[0];
    EXPECT_EQ(g_bConnected, 1) << "the line works";

    // Sent again a moment later, not at every flush; shown once.
    m_sim.clearLog();
    m_sim.queueFaults(1, {SimFault::exception(4)});
    EXPECT_FALSE(Flush());
    EXPECT_TRUE(Writes().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_FALSE(Flush());
    EXPECT_EQ(Writes(), std::vector<std::string>{"8193=!"});
    EXPECT_EQ(m_messages.texts().size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_TRUE(Flush());
    EXPECT_FALSE(PendingStops::Any());

    g_strLanguage = "Chinese";
    m_messages.clear();
    PendingStops::Add(&m_ownerA, 0x2000, 0);
    m_sim.queueFaults(1, {SimFault::exception(4)});
    EXPECT_FALSE(Flush());
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find("地址为1的驱动器拒绝了停止命令(0x2000 := 0)"), std::string::npos);
}

TEST_F(PendingStopsUnit, ASilentDriveKeepsThemAll) {
    PendingStops::Add(&m_ownerA, 0x2001, 0);
    PendingStops::Add(&m_ownerB, 0x2000, 0);
    m_sim.setFault(1, SimFault::noReply());
    EXPECT_FALSE(Flush());
    EXPECT_EQ(m_target.count, 1);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(PendingStops::Pending(&m_ownerA));
    EXPECT_TRUE(PendingStops::Pending(&m_ownerB));
    for (const std::string& w : Writes())
        EXPECT_NE(w.rfind("8192", 0), 0u) << "nothing after the stop that did not arrive";
    m_sim.clearFault(1);
    g_bConnected = 1;
    m_sim.clearLog();
    EXPECT_TRUE(Flush());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"8193=0", "8192=0"}));
}

TEST_F(PendingStopsUnit, WrittenOnlyToTheirOwnDriveAndKeptWhileAnotherIsConnected) {
    ConnectTo(3);
    PendingStops::Add(&m_ownerA, 0x2001, 0); // kept for the drive at 3
    ConnectTo(1);
    PendingStops::Add(&m_ownerB, 0x2000, 0); // kept for the drive at 1
    EXPECT_TRUE(Flush()) << "nothing is left for the drive the program talks to";
    EXPECT_EQ(Writes(), std::vector<std::string>{"8192=0"});
    EXPECT_TRUE(PendingStops::Pending(&m_ownerA)) << "not dropped for another drive";

    m_sim.clearLog();
    ConnectTo(3);
    EXPECT_TRUE(Flush());
    EXPECT_EQ(Writes(), std::vector<std::string>{"3:8193=0"});
    EXPECT_FALSE(PendingStops::Any());
}

TEST_F(PendingStopsUnit, NothingIsWrittenWhileThePollIsHeldOrWithoutTheLock) {
    PendingStops::Add(&m_ownerA, 0x2001, 0);
    {
        // A bus scan or a link opening has the bus; the connected flag says nothing then.
        PollHold scan;
        EXPECT_FALSE(Flush());
        {
            CommLock::Guard hold(m_lock);
            EXPECT_EQ(PendingStops::WriteOrKeep(&m_ownerB, 0x2001, 0), kLinkFailed);
        }
    }
    EXPECT_FALSE(PendingStops::Flush()) << "without the lock";
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(PendingStops::Pending(&m_ownerB)) << "the stop that could not go waits with the others";

    // The first hold of the lock writes them, before whatever the holder does.
    {
        CommLock::Guard hold(m_lock);
        EXPECT_FALSE(PendingStops::Any());
    }
    EXPECT_EQ(Writes(), (std::vector<std::string>{"8193=0", "8193=0"})) << "each owner's stop, oldest first";
}

TEST_F(PendingStopsUnit, AHoldEndedWithoutItsLeaveLeavesItPendingForItsOwnDrive) {
    using namespace DriveUsers;
    const auto F = DriveResource::Function;
    ConnectTo(3);
    ASSERT_TRUE(DriveOwner::TryTake(F, Jog));
    EXPECT_EQ(DriveOwner::HoldSlave(F), 3);
    m_drive3->set(0x2000, 0x1002);
    g_bConnected = 0; // the flag as a lost link leaves it; the hold is given up without its leave
    DriveOwner::Give(F, Jog);
    EXPECT_EQ(DriveOwner::Holder(F), nullptr);
    EXPECT_TRUE(PendingStops::Pending(&Jog));

    g_bConnected = 1; // up again, on the drive at 1 (the roads to it are the whole program's: tests/e2e)
    ConnectTo(1);
    Flush();
    EXPECT_TRUE(Writes().empty());
    ConnectTo(3);
    EXPECT_TRUE(Flush());
    EXPECT_EQ(Writes(), std::vector<std::string>{"3:8192=0"});
    EXPECT_EQ(m_drive3->get(0x2000), 0);

    // Only the holder writes its leave; a written or confirmed leave owes nothing.
    m_sim.clearLog();
    ASSERT_TRUE(DriveOwner::TryTake(F, ProgramJog));
    {
        CommLock::Guard hold(m_lock);
        EXPECT_EQ(DriveOwner::WriteLeave(F, Jog), 0);
        EXPECT_TRUE(Writes().empty()) << "JOG does not hold the function";
        EXPECT_EQ(DriveOwner::WriteLeave(F, ProgramJog), 0);
    }
    EXPECT_EQ(Writes(), std::vector<std::string>{"3:8192=0"});
    EXPECT_EQ(DriveOwner::Holder(F), nullptr);
    ASSERT_TRUE(DriveOwner::TryTake(F, OriginSearch));
    DriveOwner::ConfirmLeave(F, OriginSearch);
    DriveOwner::Give(F, OriginSearch);
    EXPECT_FALSE(PendingStops::Any());

    // A tuning mode leaves through its own registers.
    m_sim.clearLog();
    ASSERT_TRUE(DriveOwner::TryTake(F, CustomTuning));
    DriveOwner::SetLeave(F, CustomTuning, {{0x2005, 0}, {0x2004, 0}});
    DriveOwner::Give(F, CustomTuning);
    EXPECT_TRUE(Flush());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"3:8197=0", "3:8196=0"}));
}

// A leave is one sequence: a run's stop and the function's leave both write 0x2008, and both writes are
// kept, in order, whether the owner ends the hold or the leave's first write times out. The same leave kept
// again while it is pending is not kept twice.
TEST_F(PendingStopsUnit, ALeaveThatWritesARegisterTwiceIsKeptWhole) {
    using namespace DriveUsers;
    const auto F = DriveResource::Function;
    const std::vector<DriveWrite> leave{{0x2008, 1}, {0x2001, 4}, {0x2000, 0}, {0x2008, 1}};
    const std::vector<std::string> written{"8200=1", "8193=4", "8192=0", "8200=1"};
    for (const bool timedOut : {false, true}) {
        SCOPED_TRACE(timedOut ? "the leave's first write timed out" : "the owner ended the hold");
        ASSERT_TRUE(DriveOwner::TryTake(F, AutoTuning));
        DriveOwner::SetLeave(F, AutoTuning, leave);
        if (timedOut) {
            m_sim.setRegisterFault(1, 6, 0x2008, SimFault::noReply());
            CommLock::Guard hold(m_lock);
            EXPECT_EQ(DriveOwner::WriteLeave(F, AutoTuning), kLinkFailed);
            m_sim.clearRegisterFaults(1);
        } else {
            CommLock::Guard hold(m_lock);
            DriveOwner::EndAllHolds();
        }
        // Taken and ended once more with the same leave before the first one went.
        ASSERT_TRUE(DriveOwner::TryTake(F, AutoTuning));
        DriveOwner::SetLeave(F, AutoTuning, leave);
        DriveOwner::Give(F, AutoTuning);
        g_bConnected = 1;
        m_sim.clearLog();
        EXPECT_TRUE(Flush());
        EXPECT_EQ(Writes(), written);
        EXPECT_FALSE(PendingStops::Any());
    }
}

TEST_F(PendingStopsUnit, AFailedEntryGivesTheFunctionBackOwingALeaveOnlyWhenTheDriveMayHaveTakenIt) {
    using namespace DriveUsers;
    const auto F = DriveResource::Function;
    ASSERT_TRUE(DriveOwner::TryTake(F, ProgramJog));
    DriveOwner::EntryFailed(F, ProgramJog, EMBBADEXC);
    EXPECT_EQ(DriveOwner::Holder(F), nullptr);
    EXPECT_FALSE(PendingStops::Any());
    // The entries go as program JOG makes them: through its hold.
    const auto entry = [] {
        HeldExchanges pen(F, ProgramJog);
        return WriteRegister(0x2000, 0x1004);
    };
    ASSERT_TRUE(DriveOwner::TryTake(F, ProgramJog));
    m_sim.queueFaults(1, {SimFault::exception(4)}); // a standard exception comes back as 138
    ASSERT_EQ(entry(), kLinkFailed);
    DriveOwner::EntryFailed(F, ProgramJog, kLinkFailed);
    EXPECT_EQ(DriveOwner::Holder(F), nullptr);
    EXPECT_FALSE(PendingStops::Any());
    ASSERT_TRUE(DriveOwner::TryTake(F, ProgramJog));
    DriveOwner::EntryFailed(F, ProgramJog, 0); // answered, but the drive shows another function
    EXPECT_FALSE(PendingStops::Any());
    ASSERT_TRUE(DriveOwner::TryTake(F, ProgramJog));
    g_bConnected = 0; // the entry is tried while the link is down: it never reaches the line
    ASSERT_EQ(entry(), kLinkFailed);
    DriveOwner::EntryFailed(F, ProgramJog, kLinkFailed);
    EXPECT_EQ(DriveOwner::Holder(F), nullptr);
    EXPECT_FALSE(PendingStops::Any());
    g_bConnected = 1;
    ASSERT_TRUE(DriveOwner::TryTake(F, ProgramJog));
    m_sim.setFault(1, SimFault::noReply()); // the entry went out and no answer came: the drive may have it
    ASSERT_EQ(entry(), kLinkFailed);
    DriveOwner::EntryFailed(F, ProgramJog, kLinkFailed);
    EXPECT_EQ(DriveOwner::Holder(F), nullptr);
    EXPECT_TRUE(PendingStops::Pending(&ProgramJog));
    m_sim.clearFault(1);
}

// A tick whose pending stop meets a silent drive loses the link there; the rows after it see the link gone,
// but the alarm display's row runs in that tick as it does in any tick that lost the link.
TEST_F(PendingStopsUnit, ATickWhoseFlushLosesTheLinkStillRunsTheAlarmDisplaysRow) {
    std::vector<int> called;
    PollScheduler scheduler{{[] { return true; }, [] { return g_bConnected.load() != 0; }}};
    for (int n = 1; n <= PollScheduler::kRowCount; ++n)
        scheduler.setRow(n, {nullptr, [&called, n] { called.push_back(n); }});
    g_nPollTick = 0;
    PendingStops::Add(&m_ownerA, 0x2001, 0);
    m_sim.setFault(1, SimFault::noReply());
    scheduler.TickUnderLock(m_lock);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_EQ(called, std::vector<int>{kRowAlarmDisplay});
    EXPECT_TRUE(PendingStops::Pending(&m_ownerA));
    g_nPollTick = 0;
}
