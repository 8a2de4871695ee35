#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "model/CVemraAlarmManager.h"
#include "monitor/CInputSignalFormView.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/CMotionFormView.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "monitor/MonitorTestItems.h"
#include "monitor/PanelLamp.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::unique_ptr<CMonitorFormView> makeView(int dialogId) {
    switch (dialogId) {
    case CStatusFormView::IDD:
        return std::make_unique<CStatusFormView>();
    case CMotionFormView::IDD:
        return std::make_unique<CMotionFormView>();
    case CInputSignalFormView::IDD:
        return std::make_unique<CInputSignalFormView>();
    default:
        return std::make_unique<COutSignalFormView>();
    }
}

const int kViewIds[] = {CStatusFormView::IDD, CMotionFormView::IDD, CInputSignalFormView::IDD,
                        COutSignalFormView::IDD};

// Pumps the GUI thread's events until done() holds or the time is up.
template <class F> bool pumpUntil(F done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class MonitorWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &lock;
        g_bConnected = 0;
        g_bOnlineMode = 0;
        g_strLanguage = "English";
        MessageSink::install(&messages);
        std::string err;
        ASSERT_TRUE(LoadShippedDocuments("English", docs, err)) << err;
        scope = std::make_unique<ScopedUiDocuments>(docs.interfaceDoc, docs.specialDoc);
    }
    void TearDown() override {
        scope.reset();
        MessageSink::install(nullptr);
        CMainSampleDataManager::DeleteInstance();
        CVemraAlarmManager::DeleteInstance();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        g_hCommMutex = nullptr;
        g_strLanguage = "Chinese";
    }

    PanelLamp* lamp(CMonitorDlg& dlg, int id) { return dlg.itemAs<PanelLamp>(id); }

    // A poll on its own thread that holds the lock as a tick does while it runs body; returned once it holds.
    std::thread StartPoll(std::function<void()> body) {
        std::atomic<bool> holding{false};
        std::thread poll([this, &holding, body = std::move(body)] {
            CommLock::Guard guard(lock);
            holding = true;
            body();
        });
        while (!holding)
            std::this_thread::yield();
        return poll;
    }
    // Takes the lock as a GUI handler does: true once the poll has let it go.
    bool TakeLock() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000)
            if (lock.tryLock())
                return true;
        return false;
    }

    CommLock lock;
    RecordingMessageSink messages;
    ShippedDocuments docs;
    std::unique_ptr<ScopedUiDocuments> scope;
};

} // namespace

TEST_F(MonitorWidgetTest, ShippedInterfaceFilesApplyToThePanelAndTheViews) {
    EXPECT_EQ(CheckShippedInterfaceFiles(
                  CMonitorDlg::IDD, [] { return std::make_unique<CMonitorDlg>(); }, SpecialUse::Fonts),
              "");
    for (int id : kViewIds)
        EXPECT_EQ(CheckShippedInterfaceFiles(id, [id] { return makeView(id); }), "") << id;
}

TEST_F(MonitorWidgetTest, PanelStartsOfflineWithOffLineOnTheAlarmFace) {
    CMonitorDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(dlg.windowTitle(), "System Monitor");
    EXPECT_EQ(lamp(dlg, kPanelStatusButton)->text(), "OFF LINE");
    EXPECT_EQ(lamp(dlg, kPanelStatusButton)->face(), QColor(255, 187, 119));
    EXPECT_EQ(lamp(dlg, kPanelServoOnLamp)->text(), "Servo ON");
    EXPECT_GT(lamp(dlg, kPanelStatusButton)->font().pixelSize(),
              lamp(dlg, kPanelServoOnLamp)->font().pixelSize())
        << "the status text takes its font from Special.xml";
    EXPECT_TRUE(messages.texts().empty());

    g_bOnlineMode = 1;
    CMonitorDlg online;
    ASSERT_TRUE(online.EnsureInit());
    EXPECT_EQ(lamp(online, kPanelStatusButton)->text(), "Drive Status");
}

TEST_F(MonitorWidgetTest, PanelWithoutItsInterfaceEntryReportsTheError) {
    scope.reset();
    ScopedUiDocuments none(nullptr, nullptr);
    CMonitorDlg dlg;
    EXPECT_FALSE(dlg.EnsureInit());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(lamp(dlg, kPanelStatusButton)->text(), "Drive Status") << "initialisation ends at the failure";
}

TEST_F(MonitorWidgetTest, CloseHidesAndPausesSystemMonitorBringsBack) {
    CMonitorDlg dlg;
    dlg.EnsureInit();
    dlg.ShowPanel();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.m_bShown);
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.m_bShown);
    dlg.ShowPanel();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.m_bShown);
    dlg.reject(); // Esc closes the same way
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.m_bShown);
}

TEST_F(MonitorWidgetTest, QuickButtonsAskForTheirCommandsBeforeTheClickReturns) {
    CMonitorDlg dlg;
    dlg.EnsureInit();
    std::vector<int> commands;
    QObject::connect(&dlg, &CMonitorDlg::commandRequested, [&](int id) { commands.push_back(id); });
    for (int id : {kPanelEditParameterButton, kPanelTuningButton, kPanelTraceButton, kPanelAlarmButton})
        dlg.itemAs<QPushButton>(id)->click();
    EXPECT_EQ(commands, (std::vector<int>{32866, 32891, 32886, 32868}));
}

TEST_F(MonitorWidgetTest, CheckBoxStateOutlivesThePanel) {
    g_bMonitorCheck = 1;
    {
        CMonitorDlg dlg;
        EXPECT_TRUE(dlg.m_bCheck);
        dlg.itemAs<QCheckBox>(kPanelCheck)->click();
        EXPECT_FALSE(dlg.m_bCheck);
        EXPECT_EQ(g_bMonitorCheck, 0);
    }
    CMonitorDlg again;
    EXPECT_FALSE(again.m_bCheck);
    EXPECT_FALSE(again.itemAs<QCheckBox>(kPanelCheck)->isChecked());
    g_bMonitorCheck = 1;
}

TEST_F(MonitorWidgetTest, DestroyingThePanelClearsTheConnectedFlag) {
    g_bConnected = 1;
    { CMonitorDlg dlg; }
    EXPECT_EQ(g_bConnected, 0);
}

TEST_F(MonitorWidgetTest, ToolTipFollowsTheStatusText) {
    CMonitorDlg dlg;
    dlg.EnsureInit();
    {
        CommLock::Guard guard(lock);
        dlg.ShowDriveStatus(7);
    }
    EXPECT_EQ(lamp(dlg, kPanelStatusButton)->text(), "Motor running(RUN)");
    EXPECT_TRUE(
        pumpUntil([&] { return lamp(dlg, kPanelStatusButton)->toolTip() == "Motor running(RUN)"; }, 4000));
}

// The poll thread hands its window update to the GUI thread with the lock released: a GUI handler waiting
// for the lock meanwhile gets it, and the poll gets its hold back before it returns.
TEST_F(MonitorWidgetTest, PollThreadUpdatesWithTheLockReleased) {
    CVemraAlarmManager* alarms = CVemraAlarmManager::CreateInstance();
    CVemraAlarm a;
    a.Des = "Encoder Backup Error";
    std::string err;
    alarms->AddAlarm(0x810, a, err);
    CMonitorDlg dlg;
    dlg.EnsureInit();
    g_bConnected = 1;

    std::atomic<int> holdsAfter{-1};
    std::atomic<int> connectedAfter{-1};
    std::thread poll = StartPoll([&] {
        dlg.ShowAlarm(0x810);
        dlg.ShowLinkLost();
        connectedAfter = g_bConnected.load();
        holdsAfter = lock.holdCount();
    });
    // A GUI handler that needs the lock: it must get it although the poll started with it held.
    ASSERT_TRUE(TakeLock()) << "the poll kept the lock while waiting for the GUI thread";
    lock.unlock();
    ASSERT_TRUE(pumpUntil([&] { return holdsAfter >= 0; }));
    poll.join();
    EXPECT_EQ(holdsAfter, 1);
    EXPECT_EQ(connectedAfter, 0);
    EXPECT_EQ(lamp(dlg, kPanelStatusButton)->text(), "TimeOut Error(Communication Error)");
    EXPECT_EQ(lamp(dlg, kPanelStatusButton)->face(), QColor(255, 187, 119));
}

// A poll hands its reading (the servo on) to the GUI thread with the lock released; Disconnect takes the lock
// meanwhile and shows the panel offline. The reading arrives after it and is not shown: the lamps stay unlit.
TEST_F(MonitorWidgetTest, AReadingHandedOverBeforeDisconnectIsNotShownAfterIt) {
    CMonitorDlg dlg;
    dlg.EnsureInit();
    g_bConnected = 1;
    std::atomic<bool> done{false};
    std::thread poll = StartPoll([&] {
        dlg.ShowStatusBits(0x0001, 0x0001); // ready, servo on
        done = true;
    });
    // The poll lets the lock go only to hand its reading over.
    ASSERT_TRUE(TakeLock());
    g_bConnected = 0;
    dlg.ShowDisconnected();
    lock.unlock();
    ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
    poll.join();
    const QColor off(0xBE, 0xBE, 0xBE);
    EXPECT_EQ(lamp(dlg, kPanelServoOnLamp)->face(), off) << "the reading from before Disconnect was shown";
    EXPECT_EQ(lamp(dlg, kPanelReadyLamp)->face(), off);
    EXPECT_EQ(lamp(dlg, kPanelStatusButton)->text(), "OFF LINE");
}

TEST_F(MonitorWidgetTest, ViewsFillOneRowPerItemWithTheirColumns) {
    FillMonitorTestItems();
    const struct {
        int id;
        int columns;
        const char* second; // column 2 before the value
    } cases[] = {{166, 3, nullptr}, {167, 4, "rpm"}, {168, 4, "/S-Low"}, {101, 4, "/S-Low"}};
    for (const auto& c : cases) {
        auto view = makeView(c.id);
        view->OnInitialUpdate();
        view->OnInitialUpdate(); // only the first call fills
        QTreeWidget* list = view->list();
        ASSERT_EQ(list->topLevelItemCount(), 5) << c.id;
        EXPECT_EQ(list->columnCount(), c.columns) << c.id;
        EXPECT_EQ(list->headerItem()->text(1), "Name");
        EXPECT_EQ(list->headerItem()->text(view->valueColumn()), "Value");
        QTreeWidgetItem* row1 = list->topLevelItem(1);
        EXPECT_EQ(row1->text(1), "Low");
        if (c.second) {
            EXPECT_EQ(row1->text(2), c.second) << c.id;
        }
        EXPECT_EQ(row1->text(view->valueColumn()), "-");
        EXPECT_EQ(row1->checkState(0), Qt::Unchecked);
    }
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(MonitorWidgetTest, UntickingPutsTheDashBackAndForeignRowsAreRefused) {
    FillMonitorTestItems();
    for (int id : kViewIds) {
        messages.clear();
        auto view = makeView(id);
        view->OnInitialUpdate();
        QTreeWidget* list = view->list();
        QTreeWidgetItem* row = list->topLevelItem(3);
        row->setCheckState(0, Qt::Checked);
        row->setText(view->valueColumn(), "123");
        row->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(row->text(view->valueColumn()), "-") << id;

        // A row the item set does not know (every view checks, not only the motion view).
        auto* foreign = new QTreeWidgetItem(list);
        foreign->setFlags(foreign->flags() | Qt::ItemIsUserCheckable);
        foreign->setCheckState(0, Qt::Checked);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"配置参数错误溢出，请查看配置文件!"}) << id;
    }
}

TEST_F(MonitorWidgetTest, ViewsWithoutItemManagerSaySo) {
    auto view = makeView(CStatusFormView::IDD);
    view->OnInitialUpdate();
    EXPECT_EQ(view->list()->topLevelItemCount(), 0);
    {
        CommLock::Guard guard(lock);
        view->PollValues();
    }
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"主参数管理器指针为空!", "主参数管理器指针为空!"}));
}
