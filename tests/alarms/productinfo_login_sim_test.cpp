// The product information and the advanced-user login against the simulated drive: the ten reads with their
// formats, a read that fails, and the login's one register write.
#include "AlarmSimFixture.h"
#include "app/AdvancedUserLogin.h"
#include "monitor/CProductInfoDlg.h"
#include "monitor/ProductInfoReader.h"

#include <QLabel>
#include <map>

namespace {

class ProductInfoSimTest : public AlarmSimFixture {
protected:
    std::string field(CProductInfoDlg& dlg, int id) { return dlg.itemAs<QLabel>(id)->text().toStdString(); }
};

TEST_F(ProductInfoSimTest, TenReadsInOrderFillEveryField) {
    CProductInfoDlg dlg;
    EXPECT_TRUE(dlg.EnsureInit());
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(dlg.windowTitle(), "Product Information");
    EXPECT_EQ(field(dlg, kFieldDriveModel), "KD2-01A");
    EXPECT_EQ(field(dlg, kFieldSoftwareVersion), "0213");
    EXPECT_EQ(field(dlg, kFieldSpecialSpec), "Standard");
    EXPECT_EQ(field(dlg, kFieldDriveSerial), "KD2A24060117");
    EXPECT_EQ(field(dlg, kFieldFpgaVersion), "0105");
    EXPECT_EQ(field(dlg, kFieldMotorModel), "KM-01A30B-A24");
    EXPECT_EQ(field(dlg, kFieldResolution), "16777216 pulse/rotate");
    EXPECT_EQ(field(dlg, kFieldEncoderType), "Abs");
    EXPECT_EQ(field(dlg, kFieldEncoderVersion), "0003");
    EXPECT_EQ(field(dlg, kFieldMotorSerial), "M24050012");

    std::vector<std::pair<int, int>> reads;
    for (const SimRequest& r : requests(10))
        reads.emplace_back(r.address, r.count);
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{0xC800, 8},
                                                       {0xC005, 2},
                                                       {0xC808, 8},
                                                       {0xC002, 1},
                                                       {0xC811, 11},
                                                       {0xE705, 2},
                                                       {0xC022, 2},
                                                       {0xC00D, 1},
                                                       {0xC00E, 1},
                                                       {0xC81C, 8}}));
}

TEST_F(ProductInfoSimTest, ALinearScaleInChineseAndANonStandardSpecification) {
    m_drive->set(0xE705, 0x0400);
    m_drive->set(0xC005, 0x0001);
    m_drive->set(0xC00D, 0x00FF);
    std::map<int, std::string> fields;
    CommLock::Guard guard(m_lock);
    EXPECT_TRUE(ReadProductInfo(false, [&](ProductInfoField f, const std::string& t) { fields[f] = t; }));
    EXPECT_EQ(fields[kFieldResolution], "100 nm");
    EXPECT_EQ(fields.count(kFieldSpecialSpec), 0u);
    EXPECT_EQ(fields[kFieldEncoderType], "相对");
    EXPECT_EQ(m_sim.log()[6].address, 0xC02A);
}

TEST_F(ProductInfoSimTest, AFailedReadStopsTheReadingWithItsMessage) {
    struct Case {
        int failingRead; // index among the ten
        SimFault fault;
        std::string message;
    };
    const Case cases[] = {
        {2, SimFault::exception(12), "The operation is not supported"},
        {3, SimFault::exception(12), "The operation is not supported(0x20AD)"},
        {6, SimFault::exception(20), "The operation is not supported(0x20AF)"},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        m_sim.clearLog();
        std::vector<SimFault> faults(c.failingRead, SimFault::none());
        faults.push_back(c.fault);
        m_sim.queueFaults(1, faults);
        CProductInfoDlg dlg;
        EXPECT_FALSE(dlg.EnsureInit());
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(requests(c.failingRead + 1).size(), static_cast<size_t>(c.failingRead + 1));
        EXPECT_EQ(field(dlg, kFieldDriveModel), "KD2-01A");
        EXPECT_EQ(field(dlg, kFieldMotorSerial), ""); // never reached
        EXPECT_EQ(m_lock.holdCount(), 0);
    }
}

TEST_F(ProductInfoSimTest, ALostLinkEndsTheReadingWithoutABoxOnceDisconnected) {
    m_sim.queueFaults(1, {SimFault::noReply(), SimFault::noReply(), SimFault::noReply()});
    CProductInfoDlg dlg;
    EXPECT_FALSE(dlg.EnsureInit());
    EXPECT_EQ(m_lost.count, 1);
    EXPECT_TRUE(m_messages.texts().empty()); // the link-lost handling cleared the connected flag
    EXPECT_EQ(field(dlg, kFieldDriveModel), "");
}

class AdvancedLoginSimTest : public AlarmSimFixture {};

TEST_F(AdvancedLoginSimTest, OnlineAGoodPasswordWritesTheLevelRegisterOnce) {
    EXPECT_EQ(ApplyAdvancedUserLogin("QUORINTALE"), LoginOutcome::Close);
    EXPECT_EQ(g_nUserLevel, 1);
    const auto log = requests(1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].function, 6);
    EXPECT_EQ(log[0].address, 0x2003);
    EXPECT_EQ(log[0].values, std::vector<uint16_t>{0x10});
    EXPECT_EQ(m_lock.holdCount(), 0);
}

TEST_F(AdvancedLoginSimTest, OfflineEmptyAndWrongPasswordsWriteNothing) {
    g_bOnlineMode = 0;
    EXPECT_EQ(ApplyAdvancedUserLogin("pelvast@905"), LoginOutcome::Close);
    EXPECT_EQ(g_nUserLevel, 2);
    g_bOnlineMode = 1;
    EXPECT_EQ(ApplyAdvancedUserLogin("not it"), LoginOutcome::Stay);
    EXPECT_EQ(g_nUserLevel, 0); // the level falls back although only the wrong password is reported
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Wrong Password");
    EXPECT_EQ(m_messages.messages()[0].caption, "Warning");
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
    g_strLanguage = "Chinese";
    EXPECT_EQ(ApplyAdvancedUserLogin("x"), LoginOutcome::Stay);
    EXPECT_EQ(m_messages.texts().back(), "密码错误!");
    EXPECT_EQ(ApplyAdvancedUserLogin(""), LoginOutcome::Close); // logging out
    EXPECT_EQ(g_nUserLevel, 0);
    EXPECT_EQ(m_messages.texts().size(), 2u);
    EXPECT_TRUE(requests().empty());
}

TEST_F(AdvancedLoginSimTest, ADriveThatDoesNotAnswerKeepsTheDialogOpenWithTheNewLevel) {
    m_sim.setFault(1, SimFault::noReply());
    EXPECT_EQ(ApplyAdvancedUserLogin("zolan"), LoginOutcome::Stay);
    EXPECT_EQ(g_nUserLevel, 1);
    EXPECT_EQ(m_lost.count, 1);
    EXPECT_TRUE(m_messages.texts().empty());
}

} // namespace
