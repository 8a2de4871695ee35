// Stops the link lost, against the simulated drive over its pseudo-terminal: kept while the link is down,
// written oldest first once it is back, dropped once the drive has answered them, kept (with the rest) when
// the drive stays silent.
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "shell/HoldToRun.h"

#include <gtest/gtest.h>
#include <string>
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

class PendingStopsSim : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &m_lock;
        PendingStops::Reset();
        SetLinkLostTarget(&m_target);
        std::string err;
        m_drive = m_sim.addSlave(1, "kd2-01a", err);
        ASSERT_NE(m_drive, nullptr) << err;
        ASSERT_TRUE(m_sim.start(err)) << err;
        g_strComPort = m_sim.portPath();
        g_nSlaveAddr = 1;
        ASSERT_EQ(OpenModbusLink(err), 1) << err;
        m_sim.clearLog();
    }
    void TearDown() override {
        PendingStops::Reset();
        SetLinkLostTarget(nullptr);
        CloseModbusContext();
        g_bConnected = 0;
    }
    std::vector<std::string> Writes() const {
        std::vector<std::string> out;
        for (const SimRequest& r : m_sim.log())
            if (r.function == 6)
                out.push_back(std::to_string(r.address) + "=" +
                              (r.values.empty() ? std::string("!") : std::to_string(r.values[0])));
        return out;
    }
    bool Flush() {
        CommLock::Guard hold(m_lock);
        return PendingStops::Flush();
    }

    CommLock m_lock;
    LostLinkTarget m_target;
    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
    int m_ownerA = 0;
    int m_ownerB = 0;
};

} // namespace

TEST_F(PendingStopsSim, KeptWhileTheLinkIsDownAndWrittenInOrderWhenItIsBack) {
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

TEST_F(PendingStopsSim, AnsweredStopsAreDoneASilentDriveKeepsThemAll) {
    PendingStops::Add(&m_ownerA, 0x2001, 0);
    PendingStops::Add(&m_ownerB, 0x2000, 0);
    // The drive refuses the first with an exception reply: it was delivered, the next goes on.
    m_sim.queueFaults(1, {SimFault::exception(12)});
    EXPECT_TRUE(Flush());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"8193=!", "8192=0"}));
    EXPECT_FALSE(PendingStops::Any());

    // A silent drive: the first is kept, the second not even tried, and the link is marked lost.
    PendingStops::Add(&m_ownerA, 0x2001, 0);
    PendingStops::Add(&m_ownerB, 0x2000, 0);
    m_sim.clearLog();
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
