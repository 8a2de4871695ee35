// The panel and the views against the simulated drive over a real pseudo-terminal: which registers they read
// and how often (the drive's request log), and what a silent drive does to them. The polls run on this (the
// GUI) thread, driven tick by tick through the scheduler, so no wall clock is involved.
#include "shell/Globals.h"
#include "shell/PollScheduler.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CVemraAlarmManager.h"
#include "model/DefinitionLoaders.h"
#include "monitor/CInputSignalFormView.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/CMotionFormView.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "monitor/MonitorTestItems.h"
#include "monitor/PanelLamp.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QTreeWidget>
#include <common/TestPaths.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Stands in for the main frame's link-lost handling: mark the panel.
class PanelLinkLost : public ILinkLostTarget {
public:
    explicit PanelLinkLost(CMonitorDlg& panel) : m_panel(panel) {}
    void OnLinkLost() override { m_panel.ShowLinkLost(); }

private:
    CMonitorDlg& m_panel;
};

class MonitorSimTest : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &lock;
        g_strLanguage = "English";
        MessageSink::install(&messages);
        std::string err;
        ASSERT_TRUE(LoadShippedDocuments("English", docs, err)) << err;
        scope = std::make_unique<ScopedUiDocuments>(docs.interfaceDoc, docs.specialDoc);
        drive = sim.addSlave(1, "kd2-01a", err);
        ASSERT_NE(drive, nullptr) << err;
        drive->freezeAll();
        ASSERT_TRUE(sim.start(err)) << err;
        g_strComPort = sim.portPath();
        g_nSlaveAddr = 1;
        ASSERT_EQ(OpenModbusLink(err), 1) << err;
        g_bOnlineMode = 1;
        SetLinkLostTarget(&linkLost);
        sim.clearLog();
    }
    void TearDown() override {
        SetLinkLostTarget(nullptr);
        CloseModbusContext();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        MessageSink::install(nullptr);
        scope.reset();
        CMainSampleDataManager::DeleteInstance();
        CVemraAlarmManager::DeleteInstance();
        g_hCommMutex = nullptr;
        g_strLanguage = "Chinese";
        g_nPollTick = 0;
    }

    // Reads of one address in the drive's log.
    int readsOf(int address) {
        int n = 0;
        for (const SimRequest& r : sim.log())
            if (r.function == 3 && r.address == address)
                ++n;
        return n;
    }

    PanelLamp* lamp(int id) { return panel.itemAs<PanelLamp>(id); }

    CommLock lock;
    RecordingMessageSink messages;
    ShippedDocuments docs;
    std::unique_ptr<ScopedUiDocuments> scope;
    DriveSim sim;
    SimSlave* drive = nullptr;
    CMonitorDlg panel;
    PanelLinkLost linkLost{panel};
};

} // namespace

TEST_F(MonitorSimTest, DriveInAlarmStateShowsTheAlarmReadFromTheDrive) {
    std::string err;
    ASSERT_EQ(model::LoadAlarmXml(BinDir(), "KD_Alarm_EN.dat", err), 1) << err;
    drive->set(0xE50A, 0x810);
    {
        CommLock::Guard guard(lock);
        panel.ShowDriveStatus(1);
    }
    ASSERT_EQ(sim.log().size(), 1u);
    EXPECT_EQ(sim.log()[0].address, 0xE50A);
    EXPECT_EQ(sim.log()[0].count, 1);
    EXPECT_EQ(lamp(kPanelStatusButton)->text(), "A.810:Encoder Backup Alarm");
    EXPECT_EQ(lamp(kPanelStatusButton)->face(), QColor(255, 0, 0));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(MonitorSimTest, ControlModeReadsTheCoincidencePair) {
    drive->set(0xE130, std::vector<uint16_t>{0x0002, 0x0000});
    {
        CommLock::Guard guard(lock);
        panel.ShowControlMode(0);
        panel.ShowControlMode(1);
        panel.ShowControlMode(2);
    }
    const auto log = sim.log();
    ASSERT_EQ(log.size(), 2u) << "torque mode reads nothing";
    EXPECT_EQ(log[0].address, 0xE130);
    EXPECT_EQ(log[0].count, 2);
    EXPECT_EQ(lamp(kPanelCoincidenceLamp)->text(), "Torque Coincidence");
    EXPECT_EQ(lamp(kPanelCoincidenceLamp)->face(), QColor(0xBE, 0xBE, 0xBE));

    {
        CommLock::Guard guard(lock);
        panel.ShowControlMode(0);
    }
    EXPECT_EQ(lamp(kPanelCoincidenceLamp)->text(), "Speed Coincidence");
    EXPECT_EQ(lamp(kPanelReferenceLamp)->text(), "Speed Reference");
    EXPECT_EQ(lamp(kPanelCoincidenceLamp)->face(), QColor(0, 255, 0));
}

TEST_F(MonitorSimTest, TickedRowsShareOneReadPerAddressEveryFiftyTicks) {
    FillMonitorTestItems();
    CStatusFormView view;
    view.OnInitialUpdate();
    PollScheduler scheduler{{[] { return g_bOnlineMode != 0; }, [] { return g_bConnected != 0; }}};
    scheduler.setRow(kRowStatusView, PollRow::OfProgram(nullptr, [&] { view.PollValues(); }));

    drive->set(0xE110, std::vector<uint16_t>{0x0005, 0x0001}); // low nibble 5, servo on
    drive->set(0xE000, 0xFFFF);                                // -1 as signed 16-bit
    QTreeWidget* list = view.list();
    const int value = view.valueColumn();

    g_nPollTick = 0;
    for (int i = 0; i < 100; ++i)
        scheduler.DispatchPolls();
    EXPECT_TRUE(sim.log().empty()) << "no row ticked, no exchange";

    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    g_nPollTick = 0;
    for (int i = 0; i < 100; ++i)
        scheduler.DispatchPolls();
    EXPECT_EQ(readsOf(0xE110), 2) << "two rows on one address: one read at tick 0 and one at tick 50";
    EXPECT_EQ(sim.log().size(), 2u);
    EXPECT_EQ(sim.log()[0].count, 2);
    EXPECT_EQ(list->topLevelItem(1)->text(value), "0101");
    EXPECT_EQ(list->topLevelItem(2)->text(value), "1");

    list->topLevelItem(3)->setCheckState(0, Qt::Checked);
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(1)->text(value), "-");
    sim.clearLog();
    g_nPollTick = 0;
    scheduler.DispatchPolls();
    EXPECT_EQ(readsOf(0xE110), 1);
    EXPECT_EQ(readsOf(0xE000), 1);
    EXPECT_EQ(list->topLevelItem(3)->text(value), "-1");
    EXPECT_EQ(list->topLevelItem(1)->text(value), "-") << "an unticked row stays as it is";
}

TEST_F(MonitorSimTest, ViewPollMeetingASilentDriveTakesTheLinkLostPath) {
    FillMonitorTestItems();
    CStatusFormView view;
    view.OnInitialUpdate();
    PollScheduler scheduler{{[] { return g_bOnlineMode != 0; }, [] { return g_bConnected != 0; }}};
    scheduler.setRow(kRowStatusView, PollRow::OfProgram(nullptr, [&] { view.PollValues(); }));
    int laterRows = 0;
    scheduler.setRow(kRowMotionView, {nullptr, [&] { ++laterRows; }});
    view.list()->topLevelItem(3)->setCheckState(0, Qt::Checked);
    view.list()->topLevelItem(4)->setCheckState(0, Qt::Checked);

    sim.setFault(1, SimFault::noReply());
    g_nPollTick = 0;
    {
        CommLock::Guard guard(lock);
        scheduler.DispatchPolls();
    }
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_EQ(lamp(kPanelStatusButton)->text(), "TimeOut Error(Communication Error)");
    EXPECT_EQ(readsOf(0xE000), 3) << "three attempts, then the poll ends";
    EXPECT_EQ(readsOf(0xE002), 0) << "the rest of the poll is dropped";
    EXPECT_EQ(laterRows, 0) << "the rows after the lost link do not run";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{}) << "the views fail silently";
    EXPECT_EQ(view.list()->topLevelItem(3)->text(view.valueColumn()), "-");

    sim.clearFault(1);
    sim.clearLog();
    g_nPollTick = 0;
    scheduler.DispatchPolls();
    EXPECT_TRUE(sim.log().empty()) << "no polling until reconnected";
}

// The shipped monitor items: every view fills its rows, and with every row ticked one poll reads each
// distinct address of its set once.
TEST_F(MonitorSimTest, ShippedItemSetsReadEachAddressOnce) {
    using model::MonitorView;
    std::string err;
    const std::pair<MonitorView, const char*> files[] = {{MonitorView::Status, "KD_Status_EN.dat"},
                                                         {MonitorView::Motion, "KD_Motion_EN.dat"},
                                                         {MonitorView::Input, "KD_Input_EN.dat"},
                                                         {MonitorView::Output, "KD_Output_EN.dat"}};
    for (auto [view, file] : files)
        ASSERT_EQ(model::LoadMonitorXml(view, BinDir(), file, err), 1) << err;
    const CMainSampleDataManager* items = CMainSampleDataManager::GetInstance();
    CStatusFormView status;
    CMotionFormView motion;
    CInputSignalFormView input;
    COutSignalFormView output;
    const std::pair<CMonitorFormView*, const CSampleDataToControlBMap*> views[] = {
        {&status, &items->m_status},
        {&motion, &items->m_motion},
        {&input, &items->m_input},
        {&output, &items->m_output}};
    for (auto [view, set] : views) {
        view->OnInitialUpdate();
        ASSERT_EQ(view->list()->topLevelItemCount(), static_cast<int>(set->m_vecItems.size()));
        for (int row = 0; row < view->list()->topLevelItemCount(); ++row)
            view->list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
        sim.clearLog();
        {
            CommLock::Guard guard(lock);
            view->PollValues();
        }
        std::map<int, int> reads;
        for (const SimRequest& r : sim.log())
            ++reads[r.address];
        EXPECT_EQ(reads.size(), set->m_mapAddress.size()) << view->dialogId();
        for (auto [address, n] : reads)
            EXPECT_EQ(n, 1) << std::hex << address;
        for (int row = 0; row < view->list()->topLevelItemCount(); ++row)
            EXPECT_NE(view->list()->topLevelItem(row)->text(view->valueColumn()), "-") << row;
    }
    EXPECT_EQ(g_bConnected, 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}
