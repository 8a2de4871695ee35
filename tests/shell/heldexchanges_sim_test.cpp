// The pen, against the simulated drives (slaves 1 and 3) over their pseudo-terminal: an exchange made under a
// hold whose session ended or whose drive is not the connected one never reaches the line, whichever thread
// makes it; the owner ends every hold at once, keeps each leave for its own drive and tells each holder once,
// on the GUI thread; a leave the drive refuses (a standard exception or an unknown code) is kept and shown,
// and the hold is over all the same; a pen still writes after its holder left, on its drive in its session.
#include "common/PumpEvents.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "platform/MessageSink.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QObject>
#include <QThread>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class HeldExchangesSim : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &m_lock;
        PendingStops::Reset();
        DriveOwner::Reset();
        std::string err;
        ASSERT_NE(m_sim.addSlave(1, "kd2-01a", err), nullptr) << err;
        ASSERT_NE(m_sim.addSlave(3, "kd2-01a", err), nullptr) << err;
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
        CloseModbusContext();
        g_bConnected = 0;
    }
    size_t Requests(int slave) const {
        size_t n = 0;
        for (const SimRequest& r : m_sim.log())
            n += r.slave == slave ? 1 : 0;
        return n;
    }
    void ConnectTo(int slave) {
        g_nSlaveAddr = slave;
        modbus_set_slave(GetModbusContext(), slave);
    }
    // Takes the function for JOG with its leave and a notice counted on the GUI thread.
    void TakeJog() {
        ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
        DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::Jog, &m_receiver, [this] {
            ++m_notices;
            m_noticeOnGui = QThread::currentThread() == m_receiver.thread();
        });
    }

    CommLock m_lock;
    DriveSim m_sim;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
    QObject m_receiver;
    int m_notices = 0;
    bool m_noticeOnGui = false;
};

TEST_F(HeldExchangesSim, UnderAnEndedHoldNothingReachesTheLineFromTheGuiOrThePollThread) {
    TakeJog();
    const DrivePen pen = DriveOwner::Pen(DriveResource::Function, DriveUsers::Jog);
    {
        // Current: the exchange goes out.
        CommLock::Guard hold(m_lock);
        HeldExchanges held(pen);
        EXPECT_TRUE(held.ok());
        EXPECT_EQ(WriteRegister(0x2001, 2), 0);
    }
    ASSERT_EQ(Requests(1), 1u);
    {
        // The link is lost (a row noticed): every hold ends here.
        CommLock::Guard hold(m_lock);
        DriveOwner::EndAllHolds();
    }
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Jog)) << "the leave is kept for the drive";
    {
        CommLock::Guard hold(m_lock);
        HeldExchanges held(pen);
        EXPECT_FALSE(held.ok());
        uint16_t v = 0;
        EXPECT_EQ(WriteRegister(0x2001, 2), kHoldEnded);
        EXPECT_EQ(ReadRegisters(0x2031, 1, &v), kHoldEnded);
        const uint16_t two[2] = {1, 2};
        EXPECT_EQ(WriteRegisters(0x2001, 2, two), kHoldEnded);
        // Not a lost link, and not an answer.
        EXPECT_FALSE(LastFailureHadReply());
    }
    // The poll thread, as a run poll makes its exchanges: under the feature's hold, which is gone.
    int pollResult = 0;
    std::thread poll([&] {
        CommLock::Guard hold(m_lock);
        HeldExchanges held(DriveResource::Function, DriveUsers::Jog);
        pollResult = WriteRegister(0x2001, 3);
    });
    poll.join();
    EXPECT_EQ(pollResult, kHoldEnded);
    // Only the pending leave went out: the flush on the first lock of each thread, outside any pen.
    for (const SimRequest& r : m_sim.log())
        EXPECT_FALSE(r.address == 0x2001 && r.values == std::vector<uint16_t>{3})
            << "the run command went out";
    EXPECT_FALSE(PendingStops::Any()) << "the kept leave reached its drive once the lock was taken";

    EXPECT_TRUE(PumpUntil([&] { return m_notices > 0; }, 2s));
    PumpFor(100ms);
    EXPECT_EQ(m_notices, 1) << "the holder hears it once";
    EXPECT_TRUE(m_noticeOnGui);
}

TEST_F(HeldExchangesSim, AnotherDriveEndsTheHoldAndGetsNothing) {
    TakeJog();
    const DrivePen pen = DriveOwner::Pen(DriveResource::Function, DriveUsers::Jog);
    // Online Connect chose drive 3 and nobody told the owner yet: the first exchange under the pen finds out.
    ConnectTo(3);
    m_sim.clearLog();
    std::thread poll([&] {
        CommLock::Guard hold(m_lock);
        HeldExchanges held(pen);
        EXPECT_EQ(WriteRegister(0x2001, 2), kHoldEnded);
    });
    poll.join();
    EXPECT_EQ(Requests(3), 0u) << "nothing reached the other drive";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Jog));
    // Back on drive 1 the leave is written there first, once.
    ConnectTo(1);
    { CommLock::Guard hold(m_lock); }
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_EQ(Requests(3), 0u);
    ASSERT_EQ(Requests(1), 1u);
    EXPECT_EQ(m_sim.log().back().address, 0x2000);
    EXPECT_TRUE(PumpUntil([&] { return m_notices == 1; }, 2s));

    // The link opening to another drive ends the session as well (the road Online Connect takes).
    TakeJog();
    ConnectTo(3);
    m_sim.clearLog();
    {
        CommLock::Guard hold(m_lock);
        DriveOwner::LinkOpened();
    }
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_EQ(Requests(3), 0u);
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Jog));
}

TEST_F(HeldExchangesSim, ARefusedLeaveIsKeptShownAndTheHoldIsOver) {
    // A standard exception (illegal data value) and a code outside the standard ones.
    for (const int code : {3, 20}) {
        SCOPED_TRACE(code);
        PendingStops::Reset();
        m_messages.clear();
        TakeJog();
        DriveOwner::SetLeave(DriveResource::Function, DriveUsers::Jog, {{0x2001, 0}, {0x2000, 0}});
        m_sim.setFault(1, SimFault::exception(code));
        int result = 0;
        {
            CommLock::Guard hold(m_lock);
            result = DriveOwner::WriteLeave(DriveResource::Function, DriveUsers::Jog);
        }
        EXPECT_NE(result, 0);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr)
            << "the hold ended with its leave kept";
        EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Jog));
        EXPECT_EQ(g_bConnected.load(), 1) << "an answer is not a lost link";
        EXPECT_TRUE(PumpUntil([&] { return !m_messages.texts().empty(); }, 2s)) << "the refusal is shown";
        // Once the drive takes it, both writes reach drive 1, in order.
        m_sim.clearFault(1);
        m_sim.clearLog();
        EXPECT_TRUE(PumpUntil(
            [&] {
                CommLock::Guard hold(m_lock);
                return !PendingStops::Any();
            },
            3s));
        ASSERT_EQ(m_sim.log().size(), 2u);
        EXPECT_EQ(m_sim.log()[0].address, 0x2001);
        EXPECT_EQ(m_sim.log()[1].address, 0x2000);
        EXPECT_EQ(m_notices, 0) << "the holder ended it itself: no notice";
    }
}

TEST_F(HeldExchangesSim, APenWritesAfterItsLeaveOnlyOnItsDriveInItsSession) {
    TakeJog();
    const DrivePen pen = DriveOwner::Pen(DriveResource::Function, DriveUsers::Jog);
    {
        CommLock::Guard hold(m_lock);
        EXPECT_EQ(DriveOwner::WriteLeave(DriveResource::Function, DriveUsers::Jog), 0);
        // The restore after the leave.
        HeldExchanges held(pen);
        EXPECT_TRUE(held.ok());
        EXPECT_EQ(WriteRegister(0x100, 123), 0);
    }
    EXPECT_EQ(Requests(1), 2u);
    {
        CommLock::Guard hold(m_lock);
        DriveOwner::EndAllHolds();
        HeldExchanges held(pen);
        EXPECT_FALSE(held.ok());
        EXPECT_EQ(WriteRegister(0x100, 123), kHoldEnded);
    }
    EXPECT_EQ(Requests(1), 2u);
    // No pen at all (the holder never held): refused as well.
    {
        CommLock::Guard hold(m_lock);
        HeldExchanges held(DriveResource::Function, DriveUsers::ProgramJog);
        EXPECT_EQ(WriteRegister(0x2000, 0x1004), kHoldEnded);
    }
    EXPECT_EQ(Requests(1), 2u);
}

} // namespace

// One function at a time, below the features: while JOG holds the function, a write to a function register
// made outside JOG's pen is refused before the wire, whoever makes it (no pen, another feature's pen), and
// the holder is named once the exchange is over; a parameter write and any read go out.
// The holder's own writes, a stop, the owner's flush and JOG's leave go out; after the leave nothing holds.
TEST_F(HeldExchangesSim, AHoldOfTheFunctionRefusesEveryOtherWriteToItsRegisters) {
    TakeJog();
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::TraceBlock, DriveUsers::Trace));
    const uint16_t block[3] = {0, 0x2006, 1};
    const struct {
        const char* what;
        std::function<int()> exchange;
        int result;
    } cases[] = {
        {"a reset's function code", [] { return WriteRegister(0x2000, 0x2006); }, kHoldEnded},
        {"its execute command", [] { return WriteRegister(0x2001, 1); }, kHoldEnded},
        {"a mode preparation", [] { return WriteRegister(0x2008, 10); }, kHoldEnded},
        {"a tuning mode", [] { return WriteRegister(0x2004, 0x1203); }, kHoldEnded},
        {"its apply command", [] { return WriteRegister(0x2005, 1); }, kHoldEnded},
        {"a block over the function register", [&block] { return WriteRegisters(0x1FFF, 3, block); },
         kHoldEnded},
        {"another feature's pen",
         [] {
             HeldExchanges trace(DriveResource::TraceBlock, DriveUsers::Trace);
             return WriteRegister(0x2001, 2);
         },
         kHoldEnded},
        {"a parameter", [] { return WriteRegister(0x0100, 500); }, 0},
        {"the trace block's own register", [] { return WriteRegister(0x2006, 0); }, 0},
        {"a read of the function register",
         [] {
             uint16_t v = 0;
             return ReadRegisters(0x2000, 1, &v);
         },
         0},
        {"JOG's own command under its pen",
         [] {
             HeldExchanges jog(DriveResource::Function, DriveUsers::Jog);
             return WriteRegister(0x2001, 2);
         },
         0},
        {"a stop", [this] { return PendingStops::WriteOrKeep(&m_receiver, 0x2001, 0); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim.clearLog();
        CommLock::Guard hold(m_lock);
        EXPECT_EQ(c.exchange(), c.result);
        EXPECT_EQ(Requests(1), c.result == 0 ? 1u : 0u) << "on the wire";
    }
    EXPECT_TRUE(PumpUntil([this] { return !m_messages.texts().empty(); }, 2s));
    PumpFor(100ms);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{DriveOwner::RefusalText(DriveResource::Function, DriveUsers::Jog)})
        << "the holder is named once, not once per refused write";

    // The owner's own: a kept write flushed to its drive, and the holder's leave.
    PendingStops::Add(&m_receiver, 0x2000, 0);
    m_sim.clearLog();
    {
        CommLock::Guard hold(m_lock);
        EXPECT_TRUE(PendingStops::Flush());
        EXPECT_EQ(DriveOwner::WriteLeave(DriveResource::Function, DriveUsers::Jog), 0);
    }
    EXPECT_EQ(Requests(1), 2u);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    // Nobody holds the function: the same write goes out.
    {
        CommLock::Guard hold(m_lock);
        EXPECT_EQ(WriteRegister(0x2000, 0x2006), 0);
    }
    DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Trace);
}

// Each holder told of its end names what ended its own hold: a hold ended by a lost link whose holder hears
// of it only after the program's Disconnect ended another hold still says the link was lost, and the other
// one says Disconnect.
TEST_F(HeldExchangesSim, EachHolderHearsWhatEndedItsOwnHold) {
    std::vector<std::pair<std::string, bool>> heard;
    TakeJog();
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::Jog, &m_receiver,
                             [&heard] { heard.emplace_back("jog", DriveOwner::LastEndWasClose()); });
    {
        // A row notices the lost link: JOG's notice waits for the GUI thread's loop.
        CommLock::Guard hold(m_lock);
        DriveOwner::EndAllHolds();
    }
    // The link is back before the GUI thread ran its events; origin search holds and Disconnect ends it.
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::OriginSearch));
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::OriginSearch, &m_receiver,
                             [&heard] { heard.emplace_back("origin", DriveOwner::LastEndWasClose()); });
    DriveOwner::EndAllHoldsBeforeClose();
    EXPECT_TRUE(PumpUntil([&] { return heard.size() == 2; }, 2s));
    const std::vector<std::pair<std::string, bool>> expected = {{"origin", true}, {"jog", false}};
    EXPECT_EQ(heard, expected);
}
