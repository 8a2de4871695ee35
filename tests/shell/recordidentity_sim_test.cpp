// The identity a saved recording carries, read from the simulated drive over a pseudo-terminal: what is
// read, in which order, and what a failed read leaves.
#include "common/SimLink.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "platform/MessageSink.h"
#include "shell/RecordIdentity.h"

#include <gtest/gtest.h>

namespace {

class RecordIdentitySim : public ::testing::Test {
protected:
    void SetUp() override {
        AddStillDrive(m_sim, m_drive);
        ASSERT_FALSE(HasFatalFailure());
        m_drive->setText(0xC800, 8, "KD2-01A");
        m_drive->set(0xC000, 0x0101);
        m_drive->setText(0xC811, 11, "KM-01A30B-A24");
        OpenLinkOnSim(m_sim);
        m_sim.clearLog();
    }
    void TearDown() override {
        CloseModbusContext();
        g_bConnected = 0;
    }
    std::vector<std::pair<int, int>> Reads() const {
        std::vector<std::pair<int, int>> out;
        for (const SimRequest& r : m_sim.log())
            out.emplace_back(r.address, r.count);
        return out;
    }

    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
};

TEST_F(RecordIdentitySim, ReadsModelCodeAndMotorInThisOrder) {
    RecordIdentity identity;
    ASSERT_TRUE(ReadRecordIdentity(identity));
    EXPECT_EQ(identity.servoType, "KD2-01A");
    EXPECT_EQ(identity.servoId, 0x0101);
    EXPECT_EQ(identity.motorType, "KM-01A30B-A24");
    const std::vector<std::pair<int, int>> expected = {{0xC800, 8}, {0xC000, 1}, {0xC811, 11}};
    EXPECT_EQ(Reads(), expected);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(RecordIdentitySim, AFailedReadIsReportedWithItsTagAndEndsTheReading) {
    const struct {
        int failing; // index of the read the drive refuses
        const char* message;
    } cases[] = {
        {0, "The operation is not supported(0x20CB)"},
        {1, "The operation is not supported(0x20CC)"},
        {2, "The operation is not supported(0x20CD)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        std::vector<SimFault> faults(c.failing, SimFault::none());
        faults.push_back(SimFault::exception(12)); // unknown to the master: "not supported"
        m_sim.queueFaults(1, faults);
        m_sim.clearLog();
        m_messages.clear();
        RecordIdentity identity{"before", 7, "before"};
        EXPECT_FALSE(ReadRecordIdentity(identity));
        EXPECT_EQ(identity.servoType, "before");
        EXPECT_EQ(identity.servoId, 7);
        EXPECT_EQ(identity.motorType, "before");
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Reads().size(), static_cast<size_t>(c.failing + 1)); // nothing read after the failure
    }
}

} // namespace
