// The connection dialog against the simulated drive: a family drive at 1, a foreign drive at 2, nothing at 3.
#include "AppTestDir.h"
#include "common/ChildProcess.h"
#include "common/LayoutCheck.h"
#include "app/CLoginDlg.h"
#include "app/LoginConfig.h"
#include "drivesim/DriveSim.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/DriveConnection.h"
#include "shell/PortAccess.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class LoginSim : public AppTestDir {
protected:
    void TearDown() override {
        CloseModbusContext();
        g_bConnected = 0;
        DriveConnection::Reset();
        AppTestDir::TearDown();
    }
    // As start-up does after the dialog: the link opened to the port and address chosen, and the drive taken.
    void takeChosenDrive(const CLoginDlg& dlg) {
        g_strComPort = dlg.GetPortText();
        g_nBaudRate = std::atoi(dlg.GetBaudText().c_str());
        g_nSlaveAddr = dlg.GetSlaveAddr();
        std::string err;
        ASSERT_EQ(OpenModbusLink(err), 1) << err;
        ASSERT_EQ(DriveConnection::Take(), DriveConnection::Result::Connected);
    }
    void SetUp() override {
        AppTestDir::SetUp();
        std::string err;
        ASSERT_NE(m_sim.addSlave(1, Profile("kd2-01a"), err), nullptr) << err;
        ASSERT_NE(m_sim.addSlave(2, Profile("foreign"), err), nullptr) << err;
        ASSERT_TRUE(m_sim.start(err)) << err;
        writeServoTypes();
        m_config = "com:" + m_sim.portPath() + ";bps:1;slave0:1;slave1:3;offline:0";
        write("config.set", m_config);
        // Far in the past, so any rewrite shows in the time stamp.
        std::filesystem::last_write_time(path("config.set"), std::filesystem::file_time_type::clock::now() -
                                                                 std::chrono::hours(24));
        m_stamp = std::filesystem::last_write_time(path("config.set"));
    }

    void open(CLoginDlg& dlg) {
        dlg.m_comPorts = {"/dev/ttyS-none", m_sim.portPath()};
        dlg.EnsureInit();
    }
    QPushButton* button(CLoginDlg& dlg, int id) { return dlg.itemAs<QPushButton>(id); }
    QTreeWidget* list(CLoginDlg& dlg) { return dlg.itemAs<QTreeWidget>(CLoginDlg::IDC_RESULTS); }
    void clickRow(CLoginDlg& dlg, int row) {
        QTreeWidget* l = list(dlg);
        const QRect r = l->visualItemRect(l->topLevelItem(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Scans addresses 3..247 (all silent but the first) and calls `interrupt` once, as soon as the probe of
    // address 4 is on the bus. Returns the highest address asked once `interrupt` had returned (0 when it was
    // never called): the scan may finish that address, and begins no further one. Each silent address waits
    // 0.8 s on the bus, so the stop almost always comes during address 4; one that comes later, on a busy
    // machine, is held to the same rule.
    int ScanInterruptedFromAddress4(CLoginDlg& dlg, const std::function<void()>& interrupt) {
        dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS)->setText("3");
        dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->setText("247");
        QTimer watcher;
        int askedAtStop = 0;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (askedAtStop != 0 || HighestSlaveAsked() < 4)
                return;
            interrupt();
            askedAtStop = HighestSlaveAsked();
        });
        watcher.start(20);
        dlg.OnScan();
        watcher.stop();
        return askedAtStop;
    }
    int HighestSlaveAsked() {
        int highest = 0;
        for (const SimRequest& r : m_sim.log())
            highest = std::max(highest, r.slave);
        return highest;
    }
    bool configUntouched() const { return std::filesystem::last_write_time(path("config.set")) == m_stamp; }

    DriveSim m_sim;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
    std::string m_config;
    std::filesystem::file_time_type m_stamp;
};

} // namespace

TEST_F(LoginSim, ScanListsTheFamilyDriveOnlyAndConnectBuildsTheTitle) {
    CLoginDlg dlg;
    open(dlg);
    EXPECT_EQ(dlg.itemAs<QComboBox>(CLoginDlg::IDC_PORT)->currentText().toStdString(), m_sim.portPath());
    EXPECT_EQ(dlg.itemAs<QComboBox>(CLoginDlg::IDC_BAUD)->currentText(), "19200");
    dlg.OnScan();

    ASSERT_EQ(list(dlg)->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list(dlg)->topLevelItem(0);
    EXPECT_EQ(row->text(0), "1");
    EXPECT_EQ(row->text(1), "KD2-01A");
    EXPECT_EQ(row->text(2), "KM-01A30B-A24");
    EXPECT_EQ(row->text(3), "");
    EXPECT_EQ(row->text(4), "AXIS-1");
    // The foreign drive at 2 disabled both buttons; the scan closed its context and left no link behind.
    EXPECT_FALSE(button(dlg, CLoginDlg::IDC_CONNECT)->isEnabled());
    EXPECT_FALSE(button(dlg, CLoginDlg::IDC_OFFLINE)->isEnabled());
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_TRUE(m_messages.texts().empty());

    // Five reads per answering address, in order; the silent address 3 was tried three times. A read the
    // drive answered and the program sent again at once was answered after the scan's response timeout (a
    // loaded machine may answer that late): it counts once.
    std::vector<std::pair<int, int>> reads;
    const std::vector<SimRequest> log = m_sim.log();
    for (size_t i = 0; i < log.size(); ++i)
        if (i == 0 || log[i - 1].outcome != SimRequest::Outcome::Answered ||
            log[i - 1].slave != log[i].slave || log[i - 1].address != log[i].address)
            reads.push_back({log[i].slave, log[i].address});
    const std::vector<std::pair<int, int>> expected = {
        {1, 0xC800}, {1, 0xC811}, {1, 0xC000}, {1, 0x3000}, {1, 0xC700}, {2, 0xC800}, {2, 0xC811},
        {2, 0xC000}, {2, 0x3000}, {2, 0xC700}, {3, 0xC800}, {3, 0xC800}, {3, 0xC800}};
    EXPECT_EQ(reads, expected);

    clickRow(dlg, 0);
    EXPECT_TRUE(button(dlg, CLoginDlg::IDC_CONNECT)->isEnabled());
    EXPECT_FALSE(button(dlg, CLoginDlg::IDC_OFFLINE)->isEnabled());

    const std::string titleBefore = g_strWindowTitle;
    dlg.OnConnect();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetSlaveAddr(), 1);
    EXPECT_EQ(dlg.GetPortText(), m_sim.portPath());
    EXPECT_EQ(dlg.GetBaudText(), "19200");
    EXPECT_EQ(g_bOnlineMode.load(), 1);
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_TRUE(configUntouched());
    // The names the dialog read are the main window's once the link takes that drive, not before.
    EXPECT_EQ(g_strWindowTitle, titleBefore);
    takeChosenDrive(dlg);
    EXPECT_EQ(g_strWindowTitle, "Lumeto+: KD2-01A  AxisNo: 1  Motor: KM-01A30B-A24  Name: AXIS-1");
    EXPECT_EQ(g_strDriveLabel, "KD2-01A KM-01A30B-A24 No.1");
    EXPECT_EQ(g_strServoTypeText, "KD2-01A");
}

TEST_F(LoginSim, ReversedRangeIsSwappedAndEmptyFieldsAreLeftOut) {
    m_sim.slave(1)->setText(0xC811, 11, "");
    m_sim.slave(1)->setText(0x3000, 16, "");
    CLoginDlg dlg;
    open(dlg);
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS)->setText("2");
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->setText("1");
    dlg.OnScan();
    ASSERT_EQ(list(dlg)->topLevelItemCount(), 1);
    std::set<int> slaves;
    for (const SimRequest& r : m_sim.log())
        slaves.insert(r.slave);
    EXPECT_EQ(slaves, (std::set<int>{1, 2})); // 2..1 taken as 1..2
    clickRow(dlg, 0);
    dlg.OnConnect();
    takeChosenDrive(dlg);
    EXPECT_EQ(g_strWindowTitle, "Lumeto+: KD2-01A  AxisNo: 1");
    // The changed range is remembered.
    EXPECT_EQ(read("config.set"), "com:" + m_sim.portPath() + ";bps:1;slave0:2;slave1:1;offline:0");
}

TEST_F(LoginSim, ConnectWithoutRowOrToAnotherDriveTypeIsRefused) {
    CLoginDlg dlg;
    open(dlg);
    dlg.OnConnect();
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Please select the servo to be connected, then click Connect."});
    dlg.OnScan();
    clickRow(dlg, 0);

    // Later connections compare against the type the definitions were loaded for.
    g_nServoId = 0x0204;
    g_strWindowTitle = "Lumeto+: W2-04A  AxisNo: 1";
    m_messages.clear();
    dlg.OnConnect();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Connection servo type has changed, Please restart Lumeto.");
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(g_strWindowTitle, "Lumeto+: W2-04A  AxisNo: 1"); // nothing of the refused drive is kept
    EXPECT_EQ(g_strDriveLabel, "");
    EXPECT_EQ(g_bOnlineMode.load(), 0);
    EXPECT_TRUE(configUntouched());
}

TEST_F(LoginSim, TypeComboChangesOnlyTheOfflineChoice) {
    g_strLanguage = "Chinese";
    CLoginDlg dlg;
    open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "连接");
    auto* type = dlg.itemAs<QComboBox>(CLoginDlg::IDC_TYPE);
    ASSERT_EQ(type->count(), 3);
    type->setCurrentIndex(1);
    EXPECT_EQ(dlg.GetOfflineServoId(), 516);
    EXPECT_EQ(g_nServoId, 0);

    // Browsing the types before a scan does not make the family drive "another type".
    dlg.OnScan();
    clickRow(dlg, 0);
    dlg.OnConnect();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(LoginSim, OfflineAtStartUpSetsTheTypeAndLaterRefusesAnotherOne) {
    {
        CLoginDlg dlg;
        open(dlg);
        dlg.itemAs<QComboBox>(CLoginDlg::IDC_TYPE)->setCurrentIndex(2);
        dlg.OnOffline();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(g_nServoId, 1040);
        EXPECT_EQ(g_bOnlineMode.load(), 0);
        EXPECT_EQ(g_strWindowTitle, "Lumeto+: KD4-10D  Offline");
        EXPECT_EQ(read("config.set"), "com:" + m_sim.portPath() + ";bps:1;slave0:1;slave1:3;offline:2");
    }
    CLoginDlg again;
    open(again);
    EXPECT_EQ(again.itemAs<QComboBox>(CLoginDlg::IDC_TYPE)->currentIndex(), 2);
    again.itemAs<QComboBox>(CLoginDlg::IDC_TYPE)->setCurrentIndex(0);
    again.OnOffline();
    EXPECT_EQ(again.result(), 0);
    EXPECT_EQ(g_nServoId, 1040);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Connection servo type has changed, Please restart Lumeto."});
}

// Choices that cannot be remembered (a folder stands where config.set goes, which stops root too) are said,
// in the interface's language, and the connection goes ahead.
TEST_F(LoginSim, ChoicesThatCannotBeWrittenAreSaidAndTheConnectionGoesOn) {
    std::filesystem::remove(path("config.set"));
    std::filesystem::create_directory(path("config.set"));
    const struct {
        const char* language;
        std::string message;
    } cases[] = {
        {"English", "The connection settings could not be saved: the file " + path("config.set") +
                        " cannot be written. They will not be remembered at the next start."},
        {"Chinese", "连接设置无法保存：文件" + path("config.set") + "无法写入，下次启动时不会记住这些设置。"},
    };
    for (const auto& c : cases) {
        g_strLanguage = c.language;
        g_nServoId = 0;
        m_messages.clear();
        CLoginDlg dlg;
        open(dlg);
        dlg.itemAs<QComboBox>(CLoginDlg::IDC_TYPE)->setCurrentIndex(2);
        dlg.OnOffline();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.language;
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
    }
    g_strLanguage = "English";
}

namespace {
QString ScanStatus(CLoginDlg& dlg) {
    return dlg.item(CLoginDlg::IDC_SCAN_STATUS)->property("text").toString();
}
} // namespace

// A first run: no config.set, so the range shows the first slave address, 1..1, and the scan finds the
// drive there.
TEST_F(LoginSim, FirstRunWithoutConfigFindsTheDriveAtSlaveOne) {
    std::filesystem::remove(path("config.set"));
    CLoginDlg dlg;
    dlg.m_comPorts = {m_sim.portPath()};
    dlg.EnsureInit();
    EXPECT_EQ(dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS)->text(), "1");
    EXPECT_EQ(dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->text(), "1");
    dlg.OnScan();
    ASSERT_EQ(list(dlg)->topLevelItemCount(), 1);
    EXPECT_EQ(list(dlg)->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(list(dlg)->topLevelItem(0)->text(1), "KD2-01A");
    EXPECT_EQ(ScanStatus(dlg), "");
    for (const SimRequest& r : m_sim.log())
        EXPECT_EQ(r.slave, 1);
    // The drive model block is read whole.
    ASSERT_FALSE(m_sim.log().empty());
    EXPECT_EQ(m_sim.log().front().address, 0xC800);
    EXPECT_EQ(m_sim.log().front().count, 16);

    clickRow(dlg, 0);
    dlg.OnConnect();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(read("config.set"), "com:" + m_sim.portPath() + ";bps:0;slave0:1;slave1:1;offline:0");
    // Written through a temporary file that is renamed over the old one: nothing else is left beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ServoType.xml", "config.set"}));
}

// A config.set far too large to be connection settings is not read: the dialog says so, opens with the
// defaults, and the first scan and Connect still find the drive and replace the file.
TEST_F(LoginSim, FarTooLargeConfigIsNotReadAndIsReplaced) {
    write("config.set", m_config + std::string(LoginConfig::kMaxBytes, ';'));
    CLoginDlg dlg;
    dlg.m_comPorts = {m_sim.portPath()};
    dlg.EnsureInit();
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0], path("config.set") +
                                         "\nThe file is far too large for connection settings and was not read; "
                                         "the defaults are used.");
    EXPECT_EQ(dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->text(), "1"); // the first slave address
    dlg.OnScan();
    ASSERT_EQ(list(dlg)->topLevelItemCount(), 1);
    clickRow(dlg, 0);
    dlg.OnConnect();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(read("config.set"), "com:" + m_sim.portPath() + ";bps:0;slave0:1;slave1:1;offline:0");
}

struct EmptyScanCase {
    const char* language;
    bool portOpens;
    const char* status;
};

class LoginEmptyScan : public LoginSim, public testing::WithParamInterface<EmptyScanCase> {};

// A scan that lists nothing says why, in the dialog and in the interface's language.
TEST_P(LoginEmptyScan, SaysSoInTheDialog) {
    const auto& c = GetParam();
    g_strLanguage = c.language;
    CLoginDlg dlg;
    dlg.m_comPorts = {c.portOpens ? m_sim.portPath() : "/nonexistent/ttyLUMETO"};
    dlg.EnsureInit();
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS)->setText("3");
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->setText("3");
    dlg.OnScan();
    EXPECT_EQ(list(dlg)->topLevelItemCount(), 0);
    EXPECT_EQ(ScanStatus(dlg).toStdString(), c.status);
    EXPECT_EQ(TextFitFault(*dlg.item(CLoginDlg::IDC_SCAN_STATUS)), "");
    EXPECT_TRUE(m_messages.texts().empty());
    // A scan that finds a drive clears the message again.
    dlg.itemAs<QComboBox>(CLoginDlg::IDC_PORT)->clear();
    dlg.itemAs<QComboBox>(CLoginDlg::IDC_PORT)->addItem(QString::fromStdString(m_sim.portPath()));
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS)->setText("1");
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->setText("1");
    dlg.OnScan();
    EXPECT_EQ(list(dlg)->topLevelItemCount(), 1);
    EXPECT_EQ(ScanStatus(dlg), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginEmptyScan,
    testing::Values(
        EmptyScanCase{"English", true,
                      "No servo drive found. Check the port, the baud rate and the slave address range."},
        EmptyScanCase{"Chinese", true, "未找到伺服，请检查串口、波特率和从站地址范围。"},
        EmptyScanCase{"English", false, "Cannot open the port: No such file or directory"},
        EmptyScanCase{"Chinese", false, "串口打开失败: No such file or directory"}),
    [](const auto& info) {
        return std::string(info.param.language) + (info.param.portOpens ? "NoDrive" : "NoPort");
    });

// A long scan of silent addresses stops before the next address once Stop is pressed.
TEST_F(LoginSim, StopEndsALongScanWithinOneAddress) {
    CLoginDlg dlg;
    open(dlg);
    QPushButton* scan = button(dlg, CLoginDlg::IDC_SCAN);
    const auto start = std::chrono::steady_clock::now();
    const int askedAtStop = ScanInterruptedFromAddress4(dlg, [&] {
        EXPECT_EQ(scan->text(), "Stop");
        QTest::mouseClick(scan, Qt::LeftButton);
    });
    ASSERT_GE(askedAtStop, 4);
    EXPECT_EQ(HighestSlaveAsked(), askedAtStop); // the address in progress is finished, no further one is begun
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(scan->text(), "Serach");
    EXPECT_TRUE(scan->isEnabled());
    EXPECT_EQ(
        ScanStatus(dlg).toStdString(),
        "Search stopped. No servo drive found. Check the port, the baud rate and the slave address range.");
    // The whole status shows under the progress bar.
    EXPECT_EQ(TextFitFault(*dlg.item(CLoginDlg::IDC_SCAN_STATUS)), "");
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_bConnected.load(), 0);
}

// The range holds the addresses a slave can have (1..247): a stored range outside it is shown corrected, the
// spin buttons stop at its ends, and a typed address outside it is refused before the bus is touched.
TEST_F(LoginSim, SlaveRangeIsKeptToTheAddressesASlaveCanHave) {
    write("config.set", "com:" + m_sim.portPath() + ";bps:1;slave0:300;slave1:-7;offline:0");
    CLoginDlg dlg;
    open(dlg);
    auto* first = dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS);
    auto* last = dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS);
    EXPECT_EQ(first->text(), "247");
    EXPECT_EQ(last->text(), "1");
    auto* firstSpin = FindChildById(&dlg, CLoginDlg::IDC_FIRST_SPIN);
    auto* lastSpin = FindChildById(&dlg, CLoginDlg::IDC_LAST_SPIN);
    ASSERT_NE(firstSpin, nullptr);
    ASSERT_NE(lastSpin, nullptr);
    // The up arrow counts up, the down arrow down; neither leaves the range.
    const auto firstArrows = firstSpin->findChildren<QToolButton*>();
    const auto lastArrows = lastSpin->findChildren<QToolButton*>();
    ASSERT_EQ(firstArrows.size(), 2);
    ASSERT_EQ(lastArrows.size(), 2);
    QTest::mouseClick(firstArrows[0], Qt::LeftButton);
    QTest::mouseClick(lastArrows[1], Qt::LeftButton);
    EXPECT_EQ(first->text(), "247");
    EXPECT_EQ(last->text(), "1");

    for (auto [from, to] : {std::pair{"0", "3"}, {"1", "248"}, {"-7", "1"}, {"1", "x"}, {"", "1"}}) {
        first->setText(from);
        last->setText(to);
        m_messages.clear();
        dlg.OnScan();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The slave address must be between 1 and 247."})
            << from << ".." << to;
        EXPECT_TRUE(m_sim.log().empty()) << from << ".." << to;
    }
    g_strLanguage = "Chinese";
    m_messages.clear();
    dlg.OnScan();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"从站地址必须在1到247之间!"});
    EXPECT_TRUE(m_sim.log().empty());
}

// Esc stops a long scan as Stop does, sent to the dialog's window as the window system sends a key.
TEST_F(LoginSim, EscStopsALongScanAsStopDoes) {
    CLoginDlg dlg;
    open(dlg);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const int askedAtStop =
        ScanInterruptedFromAddress4(dlg, [&] { QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape); });
    ASSERT_GE(askedAtStop, 4);
    EXPECT_EQ(HighestSlaveAsked(), askedAtStop);
    EXPECT_TRUE(dlg.isVisible()) << "Esc stopped the scan, it did not close the dialog";
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(ScanStatus(dlg).left(15), "Search stopped.");
    // With no scan running, Esc closes the dialog as usual.
    QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

// A port this user may not open is met first in the scan: the status says so, and the remedy (the group to
// join) shows at once, in the interface's language. The real open of a pty with no permission bits, by this
// test binary started again as "nobody" (root ignores the bits).
TEST_F(LoginSim, ScanOfAPortThisUserMayNotOpenShowsTheRemedy) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot follow a child that changes its user";
#endif
    const std::string pty = m_sim.ptyPath();
    ASSERT_EQ(::chmod(pty.c_str(), 0), 0);
    for (const char* language : {"English", "Chinese"}) {
        g_strLanguage = language; // the remedy the program itself would show, to compare with
        const ChildRun child = RunTestInChild("LoginAsAnotherUser.DISABLED_ScansOnePort",
                                              {{"LUMETO_CHILD_PTY", pty}, {"LUMETO_CHILD_LANGUAGE", language}},
                                              /*asNobody=*/true);
        ASSERT_TRUE(child.passed()) << child.describe() << "; it wrote: " << child.output;
        std::vector<std::string> parts;
        for (size_t at = 0; at < child.output.size();) {
            const size_t end = child.output.find('\0', at);
            parts.push_back(child.output.substr(at, end - at));
            at = end + 1;
        }
        const bool english = std::string(language) == "English";
        const std::string headline = english ? "Cannot open the port" : "串口打开失败";
        ASSERT_EQ(parts.size(), 2u) << testing::PrintToString(parts);
        EXPECT_EQ(parts[0], headline + ": Permission denied");
        // The same remedy as the failure to open the link after the dialog names.
        EXPECT_EQ(parts[1], PortOpenFailureText(headline, pty, EACCES));
        EXPECT_NE(parts[1].find("usermod -aG"), std::string::npos) << parts[1];
        EXPECT_NE(parts[1].find(english ? "log in again" : "重新登录"), std::string::npos) << parts[1];
    }
    ::chmod(pty.c_str(), 0620);
}

// The child of the test above: a fresh process of this binary, already "nobody", scans the one port it
// was given and writes the scan's status and each message, each ended by a NUL.
namespace {
class LoginAsAnotherUser : public AppTestDir {
protected:
    void SetUp() override {
        AppTestDir::SetUp();
        writeServoTypes();
    }
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
};
} // namespace

TEST_F(LoginAsAnotherUser, DISABLED_ScansOnePort) {
    if (!IsTestChild())
        GTEST_SKIP() << "runs only as the child of ScanOfAPortThisUserMayNotOpenShowsTheRemedy";
    g_strLanguage = ChildRoleValue("LUMETO_CHILD_LANGUAGE");
    CLoginDlg dlg;
    dlg.m_comPorts = {ChildRoleValue("LUMETO_CHILD_PTY")};
    dlg.EnsureInit();
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS)->setText("1");
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->setText("1");
    dlg.OnScan();
    std::string out = ScanStatus(dlg).toStdString() + '\0';
    for (const std::string& text : m_messages.texts())
        out += text + '\0';
    WriteChildResult(out);
}

// The port list follows the machine: once a second the dialog lists the ports again and, when their number
// changed (an adapter plugged in), offers the new list from its first port and forgets the scan's rows.
// A change of names with the same count goes unnoticed.
TEST_F(LoginSim, PortTimerTakesANewPortListWhenItsLengthChanges) {
    ::setenv("LUMETO_EXTRA_PORTS", m_sim.portPath().c_str(), 1);
    std::vector<std::string> ports;
    std::string err;
    ASSERT_TRUE(EnumSerialPorts(ports, err)) << err;
    CLoginDlg dlg;
    dlg.m_comPorts = ports;
    dlg.EnsureInit();
    auto* combo = dlg.itemAs<QComboBox>(CLoginDlg::IDC_PORT);
    combo->setCurrentIndex(0);
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_FIRST_ADDRESS)->setText("1");
    dlg.itemAs<QLineEdit>(CLoginDlg::IDC_LAST_ADDRESS)->setText("1");
    dlg.OnScan();
    ASSERT_EQ(list(dlg)->topLevelItemCount(), 1);
    clickRow(dlg, 0);
    ASSERT_TRUE(button(dlg, CLoginDlg::IDC_CONNECT)->isEnabled());

    const std::string plugged = "/tmp/lumeto-plugged-" + std::to_string(::getpid());
    ::setenv("LUMETO_EXTRA_PORTS", (plugged + ":" + m_sim.portPath()).c_str(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->count() == static_cast<int>(ports.size()) + 1; }, 3000));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText().toStdString(), plugged);
    EXPECT_EQ(list(dlg)->topLevelItemCount(), 0);
    EXPECT_FALSE(button(dlg, CLoginDlg::IDC_CONNECT)->isEnabled());

    ::setenv("LUMETO_EXTRA_PORTS", ("/tmp/lumeto-other:" + m_sim.portPath()).c_str(), 1);
    QTest::qWait(1500);
    EXPECT_EQ(combo->itemText(0).toStdString(), plugged);
    ::unsetenv("LUMETO_EXTRA_PORTS");
}
