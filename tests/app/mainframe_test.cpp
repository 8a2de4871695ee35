// The main window offline: menus of one language, the toolbar, the status pane, four equal quarters, and
// commands without a handler staying disabled.
#include "AppTestDir.h"
#include "app/CMainFrame.h"
#include "app/MainMenu.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "monitor/MonitorPanelModel.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <mutex>
#include <set>
#include <thread>

namespace {

class MainFrame : public AppTestDir {
protected:
    void SetUp() override {
        AppTestDir::SetUp();
        g_hCommMutex = new CommLock;
    }
    void TearDown() override {
        delete g_hCommMutex;
        g_hCommMutex = nullptr;
        AppTestDir::TearDown();
    }
    static std::vector<std::string> MenuTitles(CMainFrame& f) {
        std::vector<std::string> titles;
        for (QAction* a : f.menuBar()->actions())
            titles.push_back(a->text().toStdString());
        return titles;
    }
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
};

} // namespace

TEST_F(MainFrame, EachLanguageShowsItsOwnTenMenus) {
    {
        g_strLanguage = "English";
        CMainFrame frame;
        EXPECT_EQ(MenuTitles(frame),
                  (std::vector<std::string>{"File", "Parameter", "Alarm", "Monitor", "Setting", "Test",
                                            "Trace", "Tuning", "Language", "Help"}));
        EXPECT_EQ(frame.GetCommandAction(ID_ONLINE_CONNECT)->text(), "Online Conntect...");
        EXPECT_EQ(frame.GetCommandAction(ID_SYSTEM_MONITOR)->toolTip(), "Systeom Monitor");
    }
    g_strLanguage = "Chinese";
    CMainFrame frame;
    EXPECT_EQ(MenuTitles(frame), (std::vector<std::string>{"文件", "参数设置", "报警", "监测", "设置",
                                                           "试运转", "跟踪", "调谐", "语言", "帮助"}));
    EXPECT_EQ(frame.GetCommandAction(ID_ADVANCED_USER)->toolTip(), "用户权限");
    EXPECT_EQ(frame.StatusPane()->text(), "在线");
}

TEST_F(MainFrame, ToolbarFollowsTheTableWithEighteenBySixteenPictures) {
    CMainFrame frame;
    auto* bar = frame.findChild<QToolBar*>("Standard");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iconSize(), QSize(18, 16));
    std::vector<int> ids;
    for (QAction* a : bar->actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(ids, ToolbarCommands());
    for (QAction* a : bar->actions())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
        }
}

TEST_F(MainFrame, CommandsNeedTheirRuleAndAHandler) {
    CMainFrame frame;
    frame.StopPollTimer(); // no link behind the flags below
    // The link commands by the link state.
    EXPECT_TRUE(frame.GetCommandAction(ID_ONLINE_CONNECT)->isEnabled());
    EXPECT_FALSE(frame.GetCommandAction(ID_DISCONNECT)->isEnabled());
    EXPECT_TRUE(frame.GetCommandAction(ID_SYSTEM_MONITOR)->isEnabled());
    g_bOnlineMode = 1;
    g_bConnected = 1;
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.GetCommandAction(ID_ONLINE_CONNECT)->isEnabled());
    EXPECT_TRUE(frame.GetCommandAction(ID_DISCONNECT)->isEnabled());
    g_bConnected = 0;
    EXPECT_TRUE(frame.IsCommandEnabled(ID_ONLINE_CONNECT));
    EXPECT_FALSE(frame.IsCommandEnabled(ID_DISCONNECT));
    g_bOnlineMode = 0;

    // A command without a handler stays disabled whatever its rule; a disabled one does not run.
    int runs = 0;
    frame.SetCommandHandler(ID_TRACE, {});
    EXPECT_FALSE(frame.GetCommandAction(ID_TRACE)->isEnabled());
    frame.SetCommandHandler(ID_TRACE, [&] { ++runs; });
    frame.SetCommandHandler(ID_JOG_OPERATION, [&] { ++runs; });
    EXPECT_TRUE(frame.GetCommandAction(ID_TRACE)->isEnabled());
    EXPECT_FALSE(frame.GetCommandAction(ID_JOG_OPERATION)->isEnabled()); // online only
    frame.GetCommandAction(ID_TRACE)->trigger();
    frame.RunCommand(ID_JOG_OPERATION);
    EXPECT_EQ(runs, 1);
    g_bOnlineMode = 1;
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.GetCommandAction(ID_JOG_OPERATION)->isEnabled());
    g_bOnlineMode = 0;
}

TEST_F(MainFrame, FourViewsShareTheClientAreaInQuarters) {
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    for (const QSize size : {QSize(1000, 700), QSize(1300, 900), QSize(801, 603)}) {
        frame.resize(size);
        QCoreApplication::processEvents();
        for (int r = 0; r < 2; ++r) {
            const int w0 = frame.Pane(r, 0)->width(), w1 = frame.Pane(r, 1)->width();
            EXPECT_LE(std::abs(w0 - w1), 8) << size.width();
        }
        EXPECT_LE(std::abs(frame.Pane(0, 0)->height() - frame.Pane(1, 0)->height()), 8) << size.height();
        EXPECT_EQ(frame.Pane(0, 0)->width(), frame.Pane(1, 0)->width());
    }
    EXPECT_EQ(frame.Pane(0, 0), frame.m_pStatusView);
    EXPECT_EQ(frame.Pane(1, 1), frame.m_pOutputView);
    EXPECT_EQ(frame.m_traceSettings[0], 1);
    EXPECT_EQ(frame.m_traceSettings[15], 0);
}

TEST_F(MainFrame, StatusTextFollowsTheLinkStateWithinOneSecond) {
    g_strLanguage = "English";
    CMainFrame frame;
    EXPECT_NE(frame.m_nPollTimerId, 0u);
    QEventLoop loop;
    QTimer::singleShot(1300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(frame.StatusPane()->text(), "Offline");
    g_bOnlineMode = 1;
    QTimer::singleShot(1100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(frame.StatusPane()->text(), "Disconnected");
    g_bOnlineMode = 0;
}

TEST_F(MainFrame, SystemMonitorShowsTheClosedPanelAgain) {
    CMainFrame frame;
    CMonitorDlg* panel = frame.m_pMonitorDlg;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->m_bShown);
    panel->close();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->m_bShown);
    EXPECT_TRUE(frame.IsCommandEnabled(ID_SYSTEM_MONITOR));
    frame.RunCommand(ID_SYSTEM_MONITOR);
    EXPECT_EQ(frame.m_pMonitorDlg, panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->m_bShown);
}

TEST_F(MainFrame, PanelQuickButtonsRunTheFramesCommandsWhenEnabled) {
    CMainFrame frame;
    std::vector<int> runs;
    for (int id : {ID_EDIT_PARAMETER, ID_TUNING, ID_TRACE, ID_DISPLAY_ALARM})
        frame.SetCommandHandler(id, [&runs, id] { runs.push_back(id); });
    for (int button : {kPanelEditParameterButton, kPanelTuningButton, kPanelTraceButton, kPanelAlarmButton}) {
        auto* b = qobject_cast<QPushButton*>(FindChildById(frame.m_pMonitorDlg, button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // Offline, Tuning and Display Alarm are disabled and do nothing.
    EXPECT_EQ(runs, (std::vector<int>{ID_EDIT_PARAMETER, ID_TRACE}));
}

namespace {
// A dialog that knows whether it still exists, for a poll that works inside one.
class ProbeDialog : public QDialog {
public:
    ProbeDialog() { live().insert(this); }
    ~ProbeDialog() override { live().erase(this); }
    static bool isLive(const void* p) {
        std::lock_guard lk(mutex());
        return live().count(p) != 0;
    }

private:
    static std::set<const void*>& live() { return s_live; }
    static std::mutex& mutex() { return s_mutex; }
    static inline std::set<const void*> s_live;
    static inline std::mutex s_mutex;
};
} // namespace

TEST_F(MainFrame, ClearingASlotWaitsForThePollInsideTheDialog) {
    CMainFrame frame;
    frame.StopPollTimer();
    for (int row = 1; row <= PollScheduler::kRowCount; ++row)
        frame.Scheduler().clearRow(row);
    QDialog* slot = nullptr;
    std::atomic<bool> inside{false};
    std::atomic<bool> done{false};
    bool liveAfterHandOver = false;
    // The poll hands a window update to the GUI thread with the lock released, as polls do.
    frame.Scheduler().setRow(kRowWireCheck, {[&] { return slot != nullptr; },
                                             [&] {
                                                 QDialog* dlg = slot;
                                                 inside = true;
                                                 {
                                                     CommLock::UnlockAll released(*g_hCommMutex);
                                                     GuiThread::call([dlg] {
                                                         if (ProbeDialog::isLive(dlg))
                                                             dlg->setWindowTitle("polled");
                                                     });
                                                 }
                                                 liveAfterHandOver = ProbeDialog::isLive(dlg);
                                                 done = true;
                                             }});
    g_bOnlineMode = 1;
    g_bConnected = 1;
    g_nPollTick = 0;
    std::thread tick;
    {
        ProbeDialog dlg;
        FrameServices::ModalSlot<QDialog> modal(slot, &dlg);
        tick = std::thread([&] { frame.PollTimerProc(); });
        while (!inside)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The modal loop ends here while the poll waits for this thread.
    }
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.join();
    EXPECT_TRUE(liveAfterHandOver);
    EXPECT_EQ(slot, nullptr);
    g_bConnected = 0;
    g_bOnlineMode = 0;
}

TEST_F(MainFrame, ASlotClearedInsideAPollsBoxDoesNotWaitForThatPoll) {
    CMainFrame frame;
    frame.StopPollTimer();
    for (int row = 1; row <= PollScheduler::kRowCount; ++row)
        frame.Scheduler().clearRow(row);
    QDialog* slot = nullptr;
    std::atomic<bool> done{false};
    bool clearedInsideTheBox = false;
    // The poll's box keeps the GUI thread in a nested loop; there another dialog's modal loop ends.
    frame.Scheduler().setRow(kRowAlarmCode, {{}, [&] {
                                                 CommLock::UnlockAll released(*g_hCommMutex);
                                                 GuiThread::call([&] {
                                                     ProbeDialog other;
                                                     {
                                                         FrameServices::ModalSlot<QDialog> modal(slot,
                                                                                                 &other);
                                                     }
                                                     clearedInsideTheBox = slot == nullptr;
                                                 });
                                                 done = true;
                                             }});
    g_bOnlineMode = 1;
    g_bConnected = 1;
    g_nPollTick = 0;
    std::thread tick([&] { frame.PollTimerProc(); });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.join();
    EXPECT_TRUE(clearedInsideTheBox);
    g_bConnected = 0;
    g_bOnlineMode = 0;
}
