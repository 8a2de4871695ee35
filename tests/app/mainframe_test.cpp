// The main window offline: menus of one language, the toolbar, the status pane, four equal quarters, and
// commands without a handler staying disabled.
#include "AppTestDir.h"
#include "app/CMainFrame.h"
#include "app/MainMenu.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "platform/MessageSink.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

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
    // Offline: nothing is attached yet, so everything is disabled.
    for (const MenuDef& m : MainMenuTable())
        for (const MenuItemDef& item : m.items)
            if (item.id) {
                EXPECT_FALSE(frame.GetCommandAction(item.id)->isEnabled()) << item.id;
            }
    int runs = 0;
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
