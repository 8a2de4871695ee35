// Online Connect and the automatic reconnection against the simulated drive: every ending of the
// connection dialog, every failure of opening the link, an adapter pulled while the scan runs, and the
// keep-alive read of the drive model code.
#include "ProgramOnSim.h"
#include "app/MainMenu.h"
#include "monitor/MonitorPanelModel.h"
#include "monitor/PanelLamp.h"
#include "shell/PendingStops.h"

#include <QTimer>
#include <memory>

namespace {

PanelLamp* StatusLamp(CMainFrame* frame) {
    return qobject_cast<PanelLamp*>(FindChildById(frame->m_pMonitorDlg, kPanelStatusButton));
}

// One drive on the bus and a scan of address 1 only, so each Online Connect is quick.
class OnlineConnect : public ProgramOnSim {
protected:
    OnlineConnect() { m_lastScanAddress = 1; }

    // Starts the program online, then lets the drive fall silent until the link is lost, as it is when the
    // engineer reaches for Online Connect.
    void startAndLoseTheLink() {
        ASSERT_NO_FATAL_FAILURE(start());
        m_sim->setFault(1, SimFault::noReply());
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
        FrameServices::WaitForTickEnd();
        m_sim->clearFault(1);
        m_messages.clear();
    }
    // The connection dialog as the engineer would end it: the script gets the dialog after it opened.
    void scriptDialog(std::function<int(CLoginDlg&)> script) {
        DialogRunner::setHook([script = std::move(script)](QDialog& d) {
            auto* login = dynamic_cast<CLoginDlg*>(&d);
            if (!login)
                return int(QDialog::Rejected);
            return script(*login);
        });
    }
    // Runs `then` once, from the dialog's own event loop, as soon as the scan has asked address 2 (silent here):
    // the adapter or another device goes while the scan waits on it. The returned timer lives as long as the
    // dialog's script.
    std::unique_ptr<QTimer> onceTheScanAsksAddress2(bool& done, std::function<void()> then) {
        auto watcher = std::make_unique<QTimer>();
        QObject::connect(watcher.get(), &QTimer::timeout, [this, &done, then = std::move(then)] {
            if (done)
                return;
            for (const SimRequest& r : m_sim->log())
                if (r.slave == 2) {
                    then();
                    done = true;
                    return;
                }
        });
        watcher->start(5);
        return watcher;
    }
    // Scan and Connect on the first drive found; then `after` runs (to script the drive's next answers).
    int scanAndConnect(CLoginDlg& dlg, const std::function<void()>& after = {}) {
        dlg.EnsureInit();
        return execWithScript(dlg, [&] {
            clickThroughWindow(dlg.item(CLoginDlg::IDC_SCAN));
            auto* list = dlg.itemAs<QTreeWidget>(CLoginDlg::IDC_RESULTS);
            if (list->topLevelItemCount() > 0) {
                ClickRowThroughWindow(list, list->topLevelItem(0));
                clickThroughWindow(dlg.item(CLoginDlg::IDC_CONNECT));
            }
            if (after)
                after();
            m_afterDialog = m_sim->log().size();
        });
    }
    size_t m_afterDialog = 0;
};

} // namespace

struct OpenFailureCase {
    const char* name;
    // How the dialog ends (the port it leaves) and what the drive does after it.
    enum { NoPort, MissingPort, DriveSilent, DriveRefuses, DriveUnknownException } how;
    std::vector<std::string> messages;
    MsgIcon icon;
    bool contextLeft;
};

class OnlineConnectFailure : public OnlineConnect, public testing::WithParamInterface<OpenFailureCase> {};

// Each road of opening the link after the dialog's OK that fails: its message (or the link-lost handling's
// silence) and a link left down.
TEST_P(OnlineConnectFailure, ShowsItsMessageAndLeavesTheLinkDown) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    const std::string missing = path("no-such-port");
    scriptDialog([&](CLoginDlg& dlg) {
        switch (c.how) {
        case OpenFailureCase::NoPort:
        case OpenFailureCase::MissingPort:
            // The engineer confirmed a port that is no longer there (or none at all): the port list is read
            // from the machine as the dialog opens, so no input can make a listed port vanish; it is set
            // instead.
            dlg.m_comPorts = c.how == OpenFailureCase::NoPort ? std::vector<std::string>{}
                                                              : std::vector<std::string>{missing};
            dlg.EnsureInit();
            g_bOnlineMode = 1;
            return int(QDialog::Accepted);
        case OpenFailureCase::DriveSilent:
            return scanAndConnect(dlg, [this] { m_sim->setFault(1, SimFault::noReply()); });
        case OpenFailureCase::DriveRefuses:
            return scanAndConnect(dlg, [this] { m_sim->setFault(1, SimFault::exception(2)); });
        default:
            return scanAndConnect(dlg, [this] { m_sim->setFault(1, SimFault::exception(0x0C)); });
        }
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));

    std::vector<std::string> expected = c.messages;
    for (std::string& text : expected)
        if (text.find("{missing}") != std::string::npos)
            text.replace(text.find("{missing}"), 9, missing);
    EXPECT_EQ(m_messages.texts(), expected);
    for (const auto& m : m_messages.messages())
        EXPECT_EQ(m.icon, c.icon);
    EXPECT_EQ(GetModbusContext() != nullptr, c.contextLeft);
    if (c.how == OpenFailureCase::DriveSilent || c.how == OpenFailureCase::DriveRefuses) {
        // The drive gave no model code, so the program is not connected to it: the panel says so.
        EXPECT_EQ(g_bConnected.load(), 0);
        EXPECT_EQ(StatusLamp(m_frame)->text(), "TimeOut Error(Communication Error)");
    }
    if (c.how == OpenFailureCase::NoPort || c.how == OpenFailureCase::MissingPort) {
        EXPECT_EQ(g_bConnected.load(), 0);
    }
    if (c.how >= OpenFailureCase::DriveSilent) {
        // The model code was asked for on the chosen drive right after the dialog.
        const auto after = requestsFrom(m_afterDialog);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front().address, 0xC000);
    }
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_ONLINE_CONNECT) || g_bConnected.load() == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, OnlineConnectFailure,
    testing::Values(
        OpenFailureCase{
            "NoContext", OpenFailureCase::NoPort, {"初始化Modbus串口失败!"}, MsgIcon::Warning, false},
        OpenFailureCase{"PortDoesNotOpen",
                        OpenFailureCase::MissingPort,
                        {"COM串口连接失败\n{missing}: No such file or directory"},
                        MsgIcon::Error,
                        false},
        OpenFailureCase{"ModelCodeTimesOut", OpenFailureCase::DriveSilent, {}, MsgIcon::Error, true},
        // The drive answered: its refusal is said, not taken for a silence.
        OpenFailureCase{"ModelCodeStandardException",
                        OpenFailureCase::DriveRefuses,
                        {"The drive refused the request(0x2083): read register 0xC000.\nException code 2: "
                         "illegal data address."},
                        MsgIcon::Error,
                        true},
        OpenFailureCase{"ModelCodeUnknownException",
                        OpenFailureCase::DriveUnknownException,
                        {"The operation is not supported(0x2083)"},
                        MsgIcon::Error,
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

struct GarbledIdentityCase {
    const char* name;
    int address; // the identity read the drive garbles
    int times;   // how many of its answers in a row
};

class OnlineConnectGarbled : public OnlineConnect, public testing::WithParamInterface<GarbledIdentityCase> {};

// The drive garbles its answer to one of the reads that say what it is, right after the dialog's Connect:
// once, and the read asked once more connects; twice, and the link stays down as for a drive that does not
// answer (the panel says so, no box), with nothing asked after the second garbled answer.
TEST_P(OnlineConnectGarbled, OneGarbledIdentityAnswerIsAskedOnceMore) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    DialogRunner::setHook([this, &c](QDialog& d) {
        auto* login = dynamic_cast<CLoginDlg*>(&d);
        if (!login)
            return int(QDialog::Rejected);
        const int result = connectThroughWindow(*login);
        // The scan asks some of the same registers: the faults meet the connection's reads only.
        m_sim->queueRegisterFaults(1, 3, c.address, std::vector<SimFault>(c.times, SimFault::badCrc()));
        m_afterDialog = m_sim->log().size();
        return result;
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    const bool connects = c.times == 1;
    if (connects)
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    EXPECT_EQ(g_bConnected.load(), connects ? 1 : 0);
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());

    std::vector<int> expected;
    for (int address : {0xC000, 0xC800, 0xC808}) {
        expected.push_back(address);
        if (address == c.address) {
            expected.push_back(address);
            if (!connects)
                break;
        }
    }
    std::vector<int> asked;
    for (const SimRequest& r : requestsFrom(m_afterDialog))
        if (r.function == 3 && (r.address == 0xC000 || r.address == 0xC800 || r.address == 0xC808))
            asked.push_back(r.address);
    if (connects) {
        EXPECT_TRUE(waitForRequestAt(kPanelAddresses, m_afterDialog)) << "the panel does not poll the drive";
        EXPECT_EQ(PendingStops::ConnectedIdentity(), "257|KD2-01A|KD2A24060117");
        // The keep-alive may have asked the model code again by now.
        asked.resize(std::min(asked.size(), expected.size()));
    } else {
        EXPECT_EQ(StatusLamp(m_frame)->text(), "TimeOut Error(Communication Error)");
        idle(std::chrono::milliseconds(300));
        EXPECT_FALSE(anyAt(requestsFrom(m_afterDialog), kPanelAddresses))
            << "the panel polls a drive not taken";
        asked.clear();
        for (const SimRequest& r : requestsFrom(m_afterDialog))
            asked.push_back(r.address);
    }
    EXPECT_EQ(asked, expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, OnlineConnectGarbled,
                         testing::Values(GarbledIdentityCase{"ModelCodeOnce", 0xC000, 1},
                                         GarbledIdentityCase{"ModelTextOnce", 0xC800, 1},
                                         GarbledIdentityCase{"SerialNumberOnce", 0xC808, 1},
                                         GarbledIdentityCase{"ModelCodeTwice", 0xC000, 2},
                                         GarbledIdentityCase{"ModelTextTwice", 0xC800, 2},
                                         GarbledIdentityCase{"SerialNumberTwice", 0xC808, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancel after a lost link: the dialog changed nothing, so the link opens again on the settings it had.
TEST_F(OnlineConnect, CancelReopensTheLinkWithTheOldSettings) {
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    const std::string port = g_strComPort;
    size_t before = 0;
    scriptDialog([&](CLoginDlg& dlg) {
        dlg.EnsureInit();
        return execWithScript(dlg, [&] {
            before = m_sim->log().size();
            keyThroughWindow(&dlg, Qt::Key_Escape);
        });
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    EXPECT_EQ(g_strComPort, port);
    EXPECT_EQ(g_bOnlineMode.load(), 1);
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_NE(m_frame->m_nPollTimerId, 0u);
    const auto after = requestsFrom(before);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front().address, 0xC000);
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, before + 1));
    EXPECT_TRUE(m_messages.texts().empty());
}

// Cancel after a lost link while a drive of another type took the address: the link opens again on the old
// settings, the drive says what it is, and it is refused as the dialog refuses it; the link stays down.
TEST_F(OnlineConnect, CancelRefusesADriveOfAnotherTypeAtTheOldAddress) {
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    std::string err;
    ASSERT_NE(m_sim->addSlave(1, Profile("w2-04a"), err), nullptr) << err;
    size_t before = 0;
    scriptDialog([&](CLoginDlg& dlg) {
        dlg.EnsureInit();
        return execWithScript(dlg, [&] {
            before = m_sim->log().size();
            keyThroughWindow(&dlg, Qt::Key_Escape);
        });
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Connection servo type has changed, Please restart Lumeto."});
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_nServoId, 0x0101);
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_ONLINE_CONNECT));
    for (const SimRequest& r : requestsFrom(before))
        EXPECT_EQ(r.function, 3) << "written to a drive of another type";
    idle(std::chrono::milliseconds(300));
    EXPECT_FALSE(anyAt(requestsFrom(before), kPanelAddresses)) << "the panel polls a drive not taken";
}

// Offline: no link is opened, the timer runs (its ticks do nothing offline) and the caption says Offline.
TEST_F(OnlineConnect, OfflineOpensNoLink) {
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    size_t before = 0;
    scriptDialog([&](CLoginDlg& dlg) {
        dlg.EnsureInit();
        return execWithScript(dlg, [&] {
            before = m_sim->log().size();
            clickThroughWindow(dlg.item(CLoginDlg::IDC_OFFLINE));
        });
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    EXPECT_EQ(g_bOnlineMode.load(), 0);
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_NE(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(m_frame->windowTitle(), "Lumeto+: KD2-01A  Offline");
    idle(std::chrono::milliseconds(300));
    EXPECT_TRUE(requestsFrom(before).empty());
    EXPECT_TRUE(waitFor([this] { return m_frame->StatusPane()->text() == "Offline"; }));
    EXPECT_TRUE(m_messages.texts().empty());
}

// The adapter returns but its port does not open: the reconnection says so and the link stays down.
TEST_F(OnlineConnect, ReconnectionToAPortThatDoesNotOpenSaysSo) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->pullAdapter();
    DeviceWatcher::fakeRemoval(kAdapterName);
    ASSERT_EQ(g_bConnected.load(), 0);
    // The same adapter is reported back, but its port is still missing.
    DeviceWatcher::fakeArrival(kAdapterName);
    ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Modbus Communication connection failed"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    EXPECT_FALSE(statusTextShown("Online"));
}

// The keep-alive reads the drive model code once every 1000 ticks, whatever else is shown.
TEST_F(OnlineConnect, KeepAliveReadsTheModelCodeEveryThousandTicks) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Ticks are run by hand from here, with the panel's reads out of the way.
    m_frame->StopPollTimer();
    FrameServices::WaitForTickEnd();
    m_frame->m_pMonitorDlg->m_bShown = false;
    g_nPollTick = 990;
    std::vector<long long> keepAliveTicks;
    for (int i = 0; i < 2020; ++i) {
        const long long tick = g_nPollTick.load();
        const size_t at = m_sim->log().size();
        m_frame->PollTimerProc();
        for (const SimRequest& r : requestsFrom(at))
            if (r.address == 0xC000)
                keepAliveTicks.push_back(tick);
    }
    EXPECT_EQ(keepAliveTicks, (std::vector<long long>{1000, 2000, 3000}));
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_TRUE(m_messages.texts().empty());
}

// The adapter is pulled while Online Connect's scan probes the bus: the removal leaves the scan's context
// alone (no read on it, no close under it), the scan ends, and the removal is handled once Online Connect
// has ended.
TEST_F(OnlineConnect, AdapterPulledDuringTheScanIsHandledAsARemovalWhenTheDialogEnds) {
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    // Addresses 2 and 3 are silent: the adapter goes while the scan waits on 2.
    write("config.set", "com:" + m_sim->portPath() + ";bps:1;slave0:1;slave1:3;offline:0");
    bool pulled = false;
    scriptDialog([&](CLoginDlg& dlg) {
        const auto watcher = onceTheScanAsksAddress2(pulled, [&] {
            m_sim->pullAdapter();
            DeviceWatcher::fakeRemoval(kAdapterName);
        });
        return scanAndConnect(dlg);
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    ASSERT_TRUE(pulled);
    // The drive at 1 was found before the adapter went; the link to it cannot open, which is the removal's
    // state once Online Connect has ended (the adapter's return reconnects), not a failure to report.
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(g_nRemovedUsbVid, 0x0403);
    EXPECT_EQ(g_nRemovedUsbPid, 0x6001);
}

// The link's adapter is pulled while Online Connect's scan probes, and another USB serial adapter is plugged in
// before the dialog ends, as the window system's port list shows them (the one gone, the other there). The
// dialog's port is still known as the pulled adapter's: the removal is the link's, said by no box, and the
// adapter's return reconnects.
TEST_F(OnlineConnect, AnotherPortArrivingAfterTheAdapterWentLeavesItsReturnToReconnect) {
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    write("config.set", "com:" + m_sim->portPath() + ";bps:1;slave0:1;slave1:3;offline:0");
    const std::string adapterPort = m_portLink + "#USB#VID_0403&PID_6001";
    const char* other = "/dev/ttyUSB3#USB#VID_1A86&PID_7523";
    bool pulled = false;
    DialogRunner::setHook([&](QDialog& d) {
        auto* login = dynamic_cast<CLoginDlg*>(&d);
        if (!login)
            return int(QDialog::Rejected);
        // Addresses 2 and 3 are silent: the adapter goes while the scan waits on 2.
        const auto watcher = onceTheScanAsksAddress2(pulled, [&] {
            m_sim->pullAdapter();
            ::setenv("LUMETO_EXTRA_PORTS", "", 1);
            DeviceWatcher::fakeRemoval(kAdapterName);
            ::setenv("LUMETO_EXTRA_PORTS", other, 1);
            DeviceWatcher::fakeArrival(other);
        });
        return connectThroughWindow(*login);
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    ASSERT_TRUE(pulled);
    ASSERT_EQ(g_nSlaveAddr, 1);
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(g_nRemovedUsbVid, 0x0403);
    EXPECT_EQ(g_nRemovedUsbPid, 0x6001);

    // The adapter is back: the link opens on it again and the panel's rows ask drive 1.
    std::string err;
    ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
    ::setenv("LUMETO_EXTRA_PORTS", (adapterPort + ":" + other).c_str(), 1);
    const size_t back = m_sim->log().size();
    DeviceWatcher::fakeArrival(kAdapterName);
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, back));
    for (const SimRequest& r : requestsFrom(back))
        EXPECT_EQ(r.slave, 1);
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

// Another USB serial device goes while Online Connect's scan probes: it is not the link's adapter (its ids
// are not those of the link's port), so the failure to open the link afterwards is reported as ever and the
// device's ids are not kept as the link's.
TEST_F(OnlineConnect, AnotherDeviceRemovedDuringTheScanHidesNoFailureAndIsNotTheLinks) {
    ASSERT_NO_FATAL_FAILURE(startAndLoseTheLink());
    write("config.set", "com:" + m_sim->portPath() + ";bps:1;slave0:1;slave1:3;offline:0");
    bool removed = false;
    scriptDialog([&](CLoginDlg& dlg) {
        const auto watcher = onceTheScanAsksAddress2(
            removed, [] { DeviceWatcher::fakeRemoval("/dev/ttyUSB3#USB#VID_1A86&PID_7523"); });
        // The drive found answers the link's first read with an exception code the library does not know.
        return scanAndConnect(dlg, [this] { m_sim->setFault(1, SimFault::exception(0x0C)); });
    });
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    ASSERT_TRUE(removed);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x2083)"});
    EXPECT_EQ(g_nRemovedUsbVid, 0);
    EXPECT_EQ(g_nRemovedUsbPid, 0);
    // The link stays open on the drive's port: it does not depend on the device that went.
    EXPECT_NE(GetModbusContext(), nullptr);
}
