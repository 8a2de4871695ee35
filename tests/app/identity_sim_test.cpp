// The drive identity the main window reads when it is built.
#include "AppTestDir.h"
#include "drivesim/DriveSim.h"
#include "platform/MessageSink.h"
#include "shell/DriveIdentity.h"

TEST(DriveIdentity, SeriesClassification) {
    struct Case {
        uint16_t first, second;
        bool modelIsW2;
        int expected;
    };
    const Case cases[] = {
        {0x0105, 0x0106, false, 1},                   // words differ: low four bits of the second word decide
        {0x0105, 0x0100, true, 0},                    // ... and the model text is not looked at
        {0x0105, 0x0105, true, 1},                    // words equal: the model text decides
        {0x0105, 0x0105, false, 0}, {0, 0, false, 0}, // a failed read leaves equal (zero) words
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyW2Series(c.first, c.second, c.modelIsW2), c.expected) << c.first << " " << c.second;
}

namespace {
class IdentitySim : public AppTestDir {
protected:
    void connectTo(const std::string& profile) {
        std::string err;
        ASSERT_NE(m_sim.addSlave(1, Profile(profile), err), nullptr) << err;
        ASSERT_TRUE(m_sim.start(err)) << err;
        g_strComPort = m_sim.portPath();
        ASSERT_TRUE(OpenModbusLink(err)) << err;
        m_sim.clearLog();
    }
    DriveSim m_sim;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
};
} // namespace

TEST_F(IdentitySim, ModelTextDecidesWhenTheSeriesWordsAreEqual) {
    ASSERT_NO_FATAL_FAILURE(connectTo("w2-04a"));
    m_sim.slave(1)->set(0xC002, {0x0105, 0x0105});
    m_sim.slave(1)->set(0xC00B, 0x1302);
    m_sim.slave(1)->set(0xC005, {0x0021, 0x0003});
    const DriveIdentity id = ReadDriveIdentity();
    EXPECT_EQ(id.w2Series, 1);
    EXPECT_EQ(id.voltageClass, 0x02);
    EXPECT_EQ(id.softVersion, 3 * 65536 + 0x21);
    std::vector<int> addresses;
    for (const SimRequest& r : m_sim.log())
        addresses.push_back(r.address);
    EXPECT_EQ(addresses, (std::vector<int>{0xC002, 0xC800, 0xC00B, 0xC005}));
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(IdentitySim, DifferentSeriesWordsSkipTheModelText) {
    ASSERT_NO_FATAL_FAILURE(connectTo("kd2-01a"));
    m_sim.slave(1)->set(0xC002, {0x0105, 0x0100});
    EXPECT_EQ(ReadDriveIdentity().w2Series, 0);
    for (const SimRequest& r : m_sim.log())
        EXPECT_NE(r.address, 0xC800);
}

TEST_F(IdentitySim, FailedReadGivesZeroForItsValueOnlyAndIsReported) {
    ASSERT_NO_FATAL_FAILURE(connectTo("w2-04a"));
    m_sim.slave(1)->set(0xC005, {0x0021, 0x0003});
    // The voltage class read meets a standard exception: the drive's refusal, named, not a timeout.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::exception(2)});
    const DriveIdentity id = ReadDriveIdentity();
    EXPECT_EQ(id.w2Series, 1);
    EXPECT_EQ(id.voltageClass, 0); // not the model text's first byte left in the buffer
    EXPECT_EQ(id.softVersion, 3 * 65536 + 0x21);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text,
              "The drive refused the request(0xC00B): read register 0xC00B.\nException code 2: illegal data "
              "address.");
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
}

TEST_F(IdentitySim, OfflineAllZeroWithoutMessageOrRequest) {
    std::string err;
    ASSERT_NE(m_sim.addSlave(1, Profile("w2-04a"), err), nullptr) << err;
    ASSERT_TRUE(m_sim.start(err)) << err;
    const DriveIdentity id = ReadDriveIdentity();
    EXPECT_EQ(id.w2Series, 0);
    EXPECT_EQ(id.voltageClass, 0);
    EXPECT_EQ(id.softVersion, 0);
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_TRUE(m_sim.log().empty());
}
