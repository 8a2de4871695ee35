// The link as the engineer lives it, against the simulated drive: the status panel's and the monitor views'
// reads, a drive that falls silent, Online Connect, Disconnect, and the USB serial adapter pulled out and
// plugged in again.
#include "ProgramOnSim.h"
#include "app/MainMenu.h"
#include "monitor/CInputSignalFormView.h"
#include "monitor/CMotionFormView.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "monitor/MonitorPanelModel.h"
#include "monitor/PanelLamp.h"

#include <QStyle>
#include <QStyleOptionViewItem>

namespace {
// The bus scan's reads of one address.
const std::set<int> kScanAddresses = {0xC800, 0xC811, 0xC000, 0x3000, 0xC700};

PanelLamp* StatusButton(CMainFrame* frame) {
    return qobject_cast<PanelLamp*>(FindChildById(frame->m_pMonitorDlg, kPanelStatusButton));
}
} // namespace

TEST_F(ProgramOnSim, DriveAlarmShowsOnThePanelInRed) {
    ASSERT_NO_FATAL_FAILURE(start());
    PanelLamp* status = StatusButton(m_frame);
    ASSERT_NE(status, nullptr);
    // The drive reports the alarm state and the alarm code.
    m_sim->slave(1)->set(0xE51B, 1);
    m_sim->slave(1)->set(0xE50A, 0x810);
    ASSERT_TRUE(waitFor([&] { return status->text() == "A.810:Encoder Backup Alarm"; }));
    EXPECT_EQ(status->face(), QColor(255, 0, 0));
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(ProgramOnSim, PanelReadsRunOnlyWhileThePanelIsShown) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (int address : kPanelAddresses)
        EXPECT_TRUE(waitForRequestAt({address}, 0)) << std::hex << address;

    windowOf(m_frame->m_pMonitorDlg)->close();
    EXPECT_FALSE(m_frame->m_pMonitorDlg->isVisible());
    FrameServices::WaitForTickEnd(); // a tick that began before the close may still read
    const size_t closedAt = m_sim->log().size();
    ASSERT_TRUE(waitTicks(250));
    EXPECT_FALSE(anyAt(requestsFrom(closedAt), kPanelAddresses));

    ASSERT_TRUE(runMenuCommand(ID_SYSTEM_MONITOR));
    EXPECT_TRUE(m_frame->m_pMonitorDlg->isVisible());
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, closedAt));
    EXPECT_TRUE(m_messages.texts().empty());
}

// The monitor views poll for the program, not for a window: a row ticked through the view's window shows the
// value read from the connected drive.
TEST_F(ProgramOnSim, EachMonitorViewShowsWhatItReadsFromTheConnectedDrive) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    for (CMonitorFormView* view : std::initializer_list<CMonitorFormView*>{
             m_frame->m_pStatusView, m_frame->m_pMotionView, m_frame->m_pInputView, m_frame->m_pOutputView}) {
        SCOPED_TRACE(view->dialogId());
        QTreeWidget* list = view->list();
        ASSERT_GT(list->topLevelItemCount(), 0);
        QTreeWidgetItem* row = list->topLevelItem(0);
        ASSERT_EQ(row->text(view->valueColumn()), "-");
        // The row's tick box, clicked where the window shows it.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(list->model()->index(0, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect tick =
            list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        clickThroughWindow(list->viewport(), tick.center());
        ASSERT_EQ(row->checkState(0), Qt::Checked);
        EXPECT_TRUE(waitFor([&] { return row->text(view->valueColumn()) != "-"; }))
            << "the view read nothing from the drive";
    }
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

TEST_F(ProgramOnSim, SilentDriveDropsTheLinkQuietlyAndPollingStops) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    m_sim->setFault(1, SimFault::noReply());
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
    FrameServices::WaitForTickEnd();
    EXPECT_TRUE(waitFor([this] { return m_frame->StatusPane()->text() == "Disconnected"; }));

    const size_t lostAt = m_sim->log().size();
    idle(std::chrono::milliseconds(1500));
    EXPECT_EQ(m_sim->log().size(), lostAt);
    // The failed read was tried three times, and no box: the link-lost handling came first.
    const std::vector<SimRequest> log = m_sim->log();
    ASSERT_GE(log.size(), 3u);
    for (size_t i = log.size() - 3; i < log.size(); ++i)
        EXPECT_EQ(log[i].outcome, SimRequest::Outcome::NoReply);
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(StatusButton(m_frame)->text(), "TimeOut Error(Communication Error)");
    EXPECT_NE(m_frame->m_nPollTimerId, 0u); // the timer keeps running; its ticks return at once
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_ONLINE_CONNECT));
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_DISCONNECT));
}

TEST_F(ProgramOnSim, OnlineConnectHoldsThePollsBackWhileTheScanRuns) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->setFault(1, SimFault::noReply());
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
    m_sim->clearFault(1);

    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    // The scan probed three addresses (two silent ones take their time) and nothing else used the bus.
    const std::vector<SimRequest> log = m_sim->log();
    ASSERT_GT(m_scanEnd, m_scanStart);
    std::set<int> slaves;
    for (size_t i = m_scanStart; i < m_scanEnd; ++i) {
        EXPECT_EQ(kScanAddresses.count(log[i].address), 1u) << std::hex << log[i].address;
        slaves.insert(log[i].slave);
    }
    EXPECT_EQ(slaves, (std::set<int>{1, 2, 3}));
    // Then the link opened on drive 1 with the model-code read, and polling resumed.
    ASSERT_GT(log.size(), m_scanEnd);
    EXPECT_EQ(log[m_scanEnd].address, 0xC000);
    EXPECT_EQ(log[m_scanEnd].slave, 1);
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_EQ(g_nServoId, 0x0101);
    EXPECT_NE(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(m_frame->windowTitle(), "Lumeto+: KD2-01A  AxisNo: 1  Motor: KM-01A30B-A24  Name: AXIS-1");
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, m_scanEnd));
    EXPECT_TRUE(waitFor([this] { return m_frame->StatusPane()->text() == "Connected"; }));
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(ProgramOnSim, DisconnectGoesOfflineStopsTheTimerAndClosesTheLink) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_bOnlineMode.load(), 0);
    EXPECT_EQ(g_bConnected.load(), 0);
    FrameServices::WaitForTickEnd();
    const size_t at = m_sim->log().size();
    EXPECT_TRUE(waitFor([this] { return m_frame->StatusPane()->text() == "Offline"; }));
    idle(std::chrono::milliseconds(300));
    EXPECT_EQ(m_sim->log().size(), at);
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_ONLINE_CONNECT));
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_DISCONNECT));

    // A device event offline changes nothing.
    DeviceWatcher::fakeRemoval(kAdapterName);
    EXPECT_EQ(g_nRemovedUsbVid, 0);
    EXPECT_TRUE(m_messages.texts().empty());
}

// After the engineer's Disconnect the panel shows no drive, as when the program starts offline: "OFF LINE"
// and every lamp unlit, though the drive it left still has its servo on; no reading made before the
// Disconnect lights a lamp again afterwards.
TEST_F(ProgramOnSim, DisconnectLeavesThePanelShowingNoDrive) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->slave(1)->set(0xE110, std::vector<uint16_t>{0x0001, 0x0001}); // ready, servo on
    const auto lamp = [this](int id) {
        return qobject_cast<PanelLamp*>(FindChildById(m_frame->m_pMonitorDlg, id));
    };
    const QColor on(0x00, 0xFF, 0x00), off(0xBE, 0xBE, 0xBE);
    ASSERT_TRUE(waitFor([&] {
        return lamp(kPanelServoOnLamp)->face() == on && lamp(kPanelReadyLamp)->face() == on;
    })) << "the panel never showed the servo on";
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_EQ(g_bOnlineMode.load(), 0);
    idle(std::chrono::milliseconds(300));
    EXPECT_EQ(StatusButton(m_frame)->text(), "OFF LINE");
    for (int id :
         {kPanelServoOnLamp, kPanelReferenceLamp, kPanelReadyLamp, kPanelE130Lamp, kPanelCoincidenceLamp})
        EXPECT_EQ(lamp(id)->face(), off) << "lamp " << id << " still shows the drive it left";
    EXPECT_EQ(m_sim->slave(1)->get(0xE111) & 1, 1) << "the drive's own servo was switched off";
    EXPECT_TRUE(m_messages.texts().empty());
}

// A communication timeout puts the panel's lamps out with its text: a lamp lit by the last reading before the
// drive fell silent does not stand for the drive's state any more.
TEST_F(ProgramOnSim, ATimeoutPutsThePanelsLampsOut) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->slave(1)->set(0xE110, std::vector<uint16_t>{0x0001, 0x0001}); // ready, servo on
    const auto lamp = [this](int id) {
        return qobject_cast<PanelLamp*>(FindChildById(m_frame->m_pMonitorDlg, id));
    };
    const QColor on(0x00, 0xFF, 0x00), off(0xBE, 0xBE, 0xBE);
    ASSERT_TRUE(waitFor([&] {
        return lamp(kPanelServoOnLamp)->face() == on && lamp(kPanelReadyLamp)->face() == on;
    })) << "the panel never showed the servo on";
    ASSERT_NO_FATAL_FAILURE(loseLink());
    ASSERT_TRUE(
        waitFor([this] { return StatusButton(m_frame)->text() == "TimeOut Error(Communication Error)"; }));
    for (int id :
         {kPanelServoOnLamp, kPanelReferenceLamp, kPanelReadyLamp, kPanelE130Lamp, kPanelCoincidenceLamp})
        EXPECT_EQ(lamp(id)->face(), off) << "lamp " << id << " still lit after the timeout";
}

// The drive answers the removal check as it will: with its code, a refusal or a garbled reply. Any answer
// says the link outlived the removal.
TEST_F(ProgramOnSim, AnotherDeviceRemovedWhileTheLinkWorksChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const SimFault& answer : {SimFault::none(), SimFault::exception(4), SimFault::badCrc()}) {
        SCOPED_TRACE(static_cast<int>(answer.kind));
        m_sim->setRegisterFault(1, 3, 0xC000, answer);
        const size_t at = m_sim->log().size();
        DeviceWatcher::fakeRemoval("/dev/ttyUSB3#USB#VID_1A86&PID_7523");
        m_sim->clearRegisterFaults(1);
        // The drive was asked and answered.
        ASSERT_FALSE(requestsFrom(at).empty());
        EXPECT_EQ(requestsFrom(at).back().address, 0xC000);
        EXPECT_EQ(g_bConnected.load(), 1);
        EXPECT_NE(m_frame->m_nPollTimerId, 0u);
        EXPECT_NE(GetModbusContext(), nullptr);
        EXPECT_EQ(g_nRemovedUsbVid, 0);
        EXPECT_FALSE(statusTextShown("Offline"));
    }
}

TEST_F(ProgramOnSim, PulledAdapterDropsTheLinkAndItsReturnReconnects) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The port's name is longer than any fixed buffer would have allowed.
    ASSERT_GT(g_strComPort.size(), 19u);
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));

    m_sim->pullAdapter();
    DeviceWatcher::fakeRemoval(kAdapterName);
    EXPECT_TRUE(statusTextShown("Offline"));
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(g_nRemovedUsbVid, 0x0403);
    EXPECT_EQ(g_nRemovedUsbPid, 0x6001);

    std::string err;
    ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
    const size_t pluggedAt = m_sim->log().size();
    // Another device arriving does not reconnect.
    DeviceWatcher::fakeArrival("/dev/ttyUSB3#USB#VID_1A86&PID_7523");
    idle(std::chrono::milliseconds(300));
    EXPECT_EQ(m_sim->log().size(), pluggedAt);

    DeviceWatcher::fakeArrival(kAdapterName);
    EXPECT_EQ(g_bConnected.load(), 0); // not at once: the adapter gets its moment
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    EXPECT_TRUE(statusTextShown("Online"));
    EXPECT_NE(m_frame->m_nPollTimerId, 0u);
    // The drive is asked what it is (its model code, model text and serial number) before any poll.
    const std::vector<SimRequest> after = requestsFrom(pluggedAt);
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0].address, 0xC000);
    EXPECT_EQ(after[1].address, 0xC800);
    EXPECT_EQ(after[2].address, 0xC808);
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, pluggedAt + 3));
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

// The drive refuses a register the status panel polls: its answer is said once, the link and the poll go on,
// and nothing is said again while it keeps refusing.
TEST_F(ProgramOnSim, APanelReadTheDriveRefusesIsSaidOnceAndKeepsTheLink) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_messages.clear();
    m_sim->setRegisterFault(1, 3, 0xE51B, SimFault::exception(2));
    ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }));
    const size_t from = m_sim->log().size();
    idle(std::chrono::milliseconds(1500));
    EXPECT_EQ(g_bConnected.load(), 1) << "a refusal took the program offline";
    ASSERT_EQ(m_messages.texts().size(), 1u) << testing::PrintToString(m_messages.texts());
    EXPECT_EQ(m_messages.texts()[0].rfind("The drive refused the request(0x208B): read register 0xE51B.", 0), 0u)
        << m_messages.texts()[0];
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, from)) << "the panel stopped polling";
    m_sim->clearRegisterFaults(1);
}

// The adapter comes back on a drive that does not answer what it is (still starting): it is neither taken for
// the drive before nor said to be of another type; the link stays down as after a failed connection.
TEST_F(ProgramOnSim, AdapterReturningOnADriveThatDoesNotSayWhatItIsLeavesTheLinkDown) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->pullAdapter();
    DeviceWatcher::fakeRemoval(kAdapterName);
    m_sim->setFault(1, SimFault::noReply());
    std::string err;
    ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
    DeviceWatcher::fakeArrival(kAdapterName);

    ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Modbus Communication connection failed"});
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    m_sim->clearFault(1);
}

TEST_F(ProgramOnSim, AdapterReturningWithAnotherDriveTypeLeavesTheLinkDown) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->pullAdapter();
    DeviceWatcher::fakeRemoval(kAdapterName);
    std::string err;
    ASSERT_NE(m_sim->addSlave(1, Profile("w2-04a"), err), nullptr) << err;
    ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
    DeviceWatcher::fakeArrival(kAdapterName);

    ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Connection servo type has changed, Please restart Lumeto."});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    EXPECT_FALSE(statusTextShown("Online"));
}

TEST_F(ProgramOnSim, ReconnectionWaitsForAnotherThreadsExchange) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->pullAdapter();
    DeviceWatcher::fakeRemoval(kAdapterName);
    std::string err;
    ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
    const size_t pluggedAt = m_sim->log().size();

    // A worker holds the lock across the moment the reconnection is due, as one inside a modal loop may.
    std::atomic<bool> holding{false};
    std::chrono::steady_clock::time_point released;
    std::thread worker([&] {
        CommLock::Guard guard(*g_hCommMutex);
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(CMainFrame::kReconnectDelayMs + 700));
        released = std::chrono::steady_clock::now();
    });
    ASSERT_TRUE(waitFor([&] { return holding.load(); }));
    DeviceWatcher::fakeArrival(kAdapterName);
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    worker.join();
    const std::vector<SimRequest> after = requestsFrom(pluggedAt);
    ASSERT_FALSE(after.empty());
    EXPECT_GE(after.front().time, released);
}

TEST_F(ProgramOnSim, AdapterWithoutFullUsbIdsIsNotReconnectedByItself) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->pullAdapter();
    // A name cut short after "VID_": no ids are read from beyond its end, none are stored.
    DeviceWatcher::fakeRemoval("/dev/ttyUSB0#USB#VID_04");
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(g_nRemovedUsbVid, 0);
    EXPECT_EQ(g_nRemovedUsbPid, 0);
    std::string err;
    ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
    const size_t pluggedAt = m_sim->log().size();
    // Without the ids of the device that dropped the link, no arrival counts as its return.
    DeviceWatcher::fakeArrival("/dev/ttyUSB0");
    DeviceWatcher::fakeArrival("/dev/ttyUSB0#USB#VID_04");
    idle(std::chrono::milliseconds(CMainFrame::kReconnectDelayMs + 500));
    EXPECT_EQ(m_sim->log().size(), pluggedAt);
    EXPECT_EQ(g_bConnected.load(), 0);
    // Online Connect is the way back.
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_ONLINE_CONNECT));
}

// Two drives on the bus: after a lost link, Online Connect's scan lists both and the link comes back on the
// drive the engineer clicks; the polls then ask that drive and no other.
TEST_F(ProgramOnTwoDrives, OnlineConnectReconnectsToTheDriveChosenInTheScan) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(g_nSlaveAddr, 1);
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    ASSERT_NO_FATAL_FAILURE(loseLink());

    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    std::set<int> scanned;
    const std::vector<SimRequest> log = m_sim->log();
    for (size_t i = m_scanStart; i < m_scanEnd; ++i)
        scanned.insert(log[i].slave);
    EXPECT_EQ(scanned, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(m_frame->windowTitle(), "Lumeto+: KD2-01A  AxisNo: 3  Motor: KM-01A30B-A24  Name: AXIS-1");
    const size_t at = m_sim->log().size();
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, at));
    ASSERT_TRUE(waitTicks(50));
    for (const SimRequest& r : requestsFrom(at))
        EXPECT_EQ(r.slave, 3) << std::hex << r.address;
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

namespace {
class AdapterDuringOnlineConnect : public ProgramOnSim {
protected:
    // Online Connect from the menu: Scan, the drive's row, then `meanwhile`, then Connect, each through the
    // dialog's window.
    void onlineConnectWith(const std::function<void()>& meanwhile) {
        DialogRunner::setHook([this, meanwhile](QDialog& d) {
            auto* login = dynamic_cast<CLoginDlg*>(&d);
            if (!login)
                return int(QDialog::Rejected);
            login->EnsureInit();
            QTimer::singleShot(0, login, [this, login, meanwhile] {
                clickThroughWindow(login->item(CLoginDlg::IDC_SCAN));
                auto* list = login->itemAs<QTreeWidget>(CLoginDlg::IDC_RESULTS);
                if (list->topLevelItemCount() > 0)
                    clickThroughWindow(list->viewport(),
                                       list->visualItemRect(list->topLevelItem(0)).center());
                meanwhile();
                clickThroughWindow(login->item(CLoginDlg::IDC_CONNECT));
                if (login->isVisible())
                    keyThroughWindow(login, Qt::Key_Escape);
            });
            return login->exec();
        });
        ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    }
};
} // namespace

// The adapter pulled while Online Connect's dialog is open: the scan owns the link then, so the removal is
// put off, and handled once the dialog has ended: no failure to open the port is reported, the program is
// online with the adapter removed, and plugging the same adapter back reconnects by itself.
TEST_F(AdapterDuringOnlineConnect, PulledAdapterIsHandledWhenTheDialogEndsAndItsReturnReconnects) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    ASSERT_NO_FATAL_FAILURE(loseLink());
    ASSERT_NO_FATAL_FAILURE(onlineConnectWith([this] {
        m_sim->pullAdapter();
        DeviceWatcher::fakeRemoval(kAdapterName);
        // Nothing is done while the dialog holds the link.
        EXPECT_EQ(g_nRemovedUsbVid, 0);
    }));
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
    EXPECT_EQ(g_bOnlineMode.load(), 1);
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_nRemovedUsbVid, 0x0403);
    EXPECT_EQ(g_nRemovedUsbPid, 0x6001);
    EXPECT_TRUE(statusTextShown("Offline"));

    std::string err;
    ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
    const size_t pluggedAt = m_sim->log().size();
    DeviceWatcher::fakeArrival(kAdapterName);
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    EXPECT_TRUE(statusTextShown("Online"));
    EXPECT_NE(m_frame->m_nPollTimerId, 0u);
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, pluggedAt + 1));
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

// Pulled and plugged back while the dialog is open: the link opens as chosen, nothing waits for a return.
TEST_F(AdapterDuringOnlineConnect, AdapterBackBeforeTheDialogEndsConnectsAsChosen) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loseLink());
    ASSERT_NO_FATAL_FAILURE(onlineConnectWith([this] {
        m_sim->pullAdapter();
        DeviceWatcher::fakeRemoval(kAdapterName);
        std::string err;
        EXPECT_TRUE(m_sim->plugAdapter(err)) << err;
        DeviceWatcher::fakeArrival(kAdapterName);
    }));
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_NE(m_frame->m_nPollTimerId, 0u);
    EXPECT_EQ(g_nRemovedUsbVid, 0);
    EXPECT_FALSE(statusTextShown("Offline"));
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

// Each of the frame's own polls names itself when the drive refuses its read with a code the library does
// not know, through the real poll thread: the tag in the not-supported message, with the exclamation icon,
// and the link stays up.
TEST_F(ProgramOnSim, FramePollsNameTheirTagWhenTheDriveRefusesTheRead) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    const std::pair<int, const char*> rows[] = {
        {0xE51B, "0x208B"}, {0xE51C, "0x2089"}, {0xE130, "0x2087"}, {0xE110, "0x2085"}, {0xC000, "0x208D"}};
    for (const auto& [address, tag] : rows) {
        m_messages.clear();
        m_sim->setRegisterFault(1, DriveSim::kAnyFunction, address, SimFault::exception(12));
        // The keep-alive reads once every 1000 ticks: bring its turn near.
        if (address == 0xC000)
            g_nPollTick = 990;
        ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); })) << tag;
        m_sim->clearRegisterFaults(1);
        EXPECT_EQ(m_messages.texts().front(), std::string("The operation is not supported(") + tag + ")");
        EXPECT_EQ(m_messages.messages().front().icon, MsgIcon::Warning) << tag;
        EXPECT_EQ(g_bConnected.load(), 1) << tag;
        FrameServices::WaitForTickEnd();
    }
}

// Each of the status panel's reads answered badly for a while, through the real poll thread: a garbled reply
// (a bad CRC) at every row, and a refusal of the current alarm while the drive reports the alarm state. The
// drive answered, so the link and the poll stay; each read's answer is said once, with its own tag (0xE130
// is read by two rows), and the alarm row of the frame, which shows only codes, says nothing.
TEST_F(ProgramOnSim, APanelReadAnsweredBadlyKeepsTheLinkAndIsSaidOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    const uint16_t driveState = m_sim->slave(1)->get(0xE51B);
    const struct {
        int address;
        bool alarmState; // 0xE51B reads 1: the panel reads the current alarm as well
        bool refused;    // an exception; otherwise a bad CRC
        std::set<std::string> tags;
    } rows[] = {
        {0xE50A, false, false, {}},         {0xE50A, true, false, {"0x20A7"}},
        {0xE50A, true, true, {"0x20A7"}},   {0xE51B, false, false, {"0x208B"}},
        {0xE51C, false, false, {"0x2089"}}, {0xE130, false, false, {"0x2087", "0x20A8"}},
        {0xE110, false, false, {"0x2085"}}, {0xC000, false, false, {"0x208D"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.address << (row.alarmState ? " alarm state" : "")
                                        << (row.refused ? " refused" : " garbled"));
        m_sim->slave(1)->set(0xE51B, row.alarmState ? 1 : driveState);
        FrameServices::WaitForTickEnd();
        m_messages.clear();
        const size_t from = m_sim->log().size();
        m_sim->setRegisterFault(1, 3, row.address, row.refused ? SimFault::exception(2) : SimFault::badCrc());
        // The keep-alive reads once every 1000 ticks: bring its turn near.
        if (row.address == 0xC000)
            g_nPollTick = 990;
        // Every read of the register for more than a panel cycle (a second or so; a loaded sanitizer run may
        // take several).
        const size_t answered = row.address == 0xC000 ? 1 : 3;
        EXPECT_TRUE(waitFor(
            [&] {
                size_t n = 0;
                for (const SimRequest& r : requestsFrom(from))
                    n += r.address == row.address && r.outcome != SimRequest::Outcome::Answered;
                return n >= answered;
            },
            std::chrono::seconds(20)));
        m_sim->clearRegisterFaults(1);
        FrameServices::WaitForTickEnd();
        idle(std::chrono::milliseconds(300));
        EXPECT_EQ(g_bConnected.load(), 1) << "an answer of the drive took the program offline";
        const std::vector<std::string> said = m_messages.texts();
        EXPECT_EQ(said.empty(), row.tags.empty()) << testing::PrintToString(said);
        std::set<std::string> tagsSaid;
        for (const std::string& text : said) {
            const size_t open = text.find('(');
            const std::string tag = text.substr(open + 1, 6);
            EXPECT_TRUE(row.tags.count(tag)) << text;
            EXPECT_TRUE(tagsSaid.insert(tag).second) << "said twice: " << text;
            if (row.refused) {
                EXPECT_EQ(text.rfind("The drive refused the request(0x20A7): read register 0xE50A.", 0), 0u)
                    << text;
            } else {
                EXPECT_EQ(text, "Communication timeout(" + tag + ")!");
            }
        }
    }
    m_sim->slave(1)->set(0xE51B, driveState);
    const size_t back = m_sim->log().size();
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, back)) << "the panel stopped polling";
}

// After a lost link, Online Connect's choice of the drive at 3, silent by the time Connect is clicked: the
// take fails, and the main window goes on naming the drive it had, not the one chosen. The choice is not one
// for the next road either: the link opened again without a choice, to another drive now at 3, names that
// drive as it said it.
TEST_F(ProgramOnTwoDrives, AChosenDriveThatIsNotTakenIsNotNamed) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave& drive = *m_sim->slave(3);
    drive.setText(0x3000, 16, "AXIS-3");
    const std::string before = m_frame->windowTitle().toStdString();
    ASSERT_EQ(before, "Lumeto+: KD2-01A  AxisNo: 1  Motor: KM-01A30B-A24  Name: AXIS-1");
    ASSERT_NO_FATAL_FAILURE(loseLink());
    m_connectTo = 3;
    m_beforeConnect = [this] { m_sim->setFault(3, SimFault::noReply()); };
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(m_frame->windowTitle().toStdString(), before);
    EXPECT_EQ(g_strDriveLabel, "KD2-01A KM-01A30B-A24 No.1");

    drive.setText(0xC808, 8, "KD2A99999999");
    drive.setText(0xC811, 11, "KM-TWIN-MOTOR");
    drive.setText(0x3000, 16, "AXIS-TWIN");
    m_sim->clearFault(3);
    ASSERT_NO_FATAL_FAILURE(reconnectWithoutAChoice());
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    EXPECT_EQ(g_nSlaveAddr, 3);
    EXPECT_TRUE(waitFor(
        [this] {
            return m_frame->windowTitle().toStdString() ==
                   "Lumeto+: KD2-01A  AxisNo: 3  Motor: KM-TWIN-MOTOR  Name: AXIS-TWIN";
        },
        std::chrono::seconds(3)))
        << m_frame->windowTitle().toStdString();
    EXPECT_EQ(g_strDriveLabel, "KD2-01A KM-TWIN-MOTOR No.3");
    EXPECT_TRUE(writesTo(1, 0).empty());
    EXPECT_TRUE(writesTo(3, 0).empty());
}
