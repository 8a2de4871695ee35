#pragma once
// The whole program against the simulated drive: a private copy of the program folder's data, the real
// start-up, the real main frame with its poll rows on the real poll thread, and the device watcher on its
// fake source. The connection dialog is run modally and worked through its window as an engineer works it:
// Scan clicked, the wanted drive's row clicked, Connect clicked, each as input the window system delivers.
//
// The one harness for whole-program tests: several drives on one bus (m_drives), the link lost by the drive
// (loseLink) and brought back through the menu's Online Connect (reconnectTo, or reconnectWithoutAChoice with
// its dialog closed), input through the window (clickThroughWindow, doubleClickThroughWindow,
// pressThroughWindow, keyThroughWindow, clickRowCheckThroughWindow) and menu commands (runMenuCommand).

#include "app/AppTestDir.h"
#include "app/CKorvexUIApp.h"
#include "app/CLoginDlg.h"
#include "app/CMainFrame.h"
#include "app/MainMenu.h"
#include "common/PumpEvents.h"
#include "common/StopOnFailedSetUp.h"
#include "common/TestPaths.h"
#include "common/WindowInput.h"
#include "drivesim/DriveSim.h"
#include "monitor/CMonitorDlg.h"
#include "platform/DeviceWatcher.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CAxisNameUpdDlg.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <utility>

// The toolkit's entry for what the window system reports (the platform plugins call it); its header is not
// installed, so the one call the tests make is declared here as the toolkit exports it.
class QWindowSystemInterface {
public:
    struct SynchronousDelivery {};
    template <typename Delivery> static bool handleCloseEvent(QWindow* window);
};

// A USB serial adapter as the watcher names it.
inline const char* kAdapterName = "/dev/ttyUSB0#USB#VID_0403&PID_6001";

// The registers the status panel's rows read.
inline const std::set<int> kPanelAddresses = {0xE50A, 0xE51B, 0xE51C, 0xE130, 0xE110};

class ProgramOnSim : public AppTestDir {
protected:
    void SetUp() override {
        AppTestDir::SetUp();
        StartDrive();
        StopIfSetUpFailed();
    }
    void StartDrive() {
        namespace fs = std::filesystem;
        for (const char* file : {"Config.xml", "ServoType.xml", "InterfaceSetting.xml",
                                 "InterfaceChinese.xml", "InterfaceEnglish.xml", "Special.xml"})
            fs::copy_file(fs::path(BinDir()) / file, m_dir / file);
        fs::copy(fs::path(BinDir()) / "Database", m_dir / "Database", fs::copy_options::recursive);
        write("lan.set", "English");

        DeviceWatcher::setDefaultSource(DeviceWatcher::Source::Fake);
        // A stable name for the adapter's port, longer than fixed name buffers used to allow but short enough
        // for the one line of config.set.
        m_portLink = "/tmp/lumeto-e2e-" + std::to_string(::getpid()) + "-adapter";
        m_sim = std::make_unique<DriveSim>(DriveSim::Options{m_portLink});
        // Offered in the port list as the program offers the simulator's port, as the port of the USB adapter
        // kAdapterName names.
        ::setenv("LUMETO_EXTRA_PORTS", (m_portLink + "#USB#VID_0403&PID_6001").c_str(), 1);
        std::string err;
        for (int address : m_drives)
            ASSERT_NE(m_sim->addSlave(address, Profile("kd2-01a"), err), nullptr) << err;
        ASSERT_TRUE(m_sim->start(err)) << err;
        // The addresses between and after the drives stay silent: the scan takes a while.
        write("config.set", "com:" + m_sim->portPath() +
                                ";bps:1;slave0:1;slave1:" + std::to_string(m_lastScanAddress) + ";offline:0");
        DialogRunner::setHook([this](QDialog& d) {
            auto* login = dynamic_cast<CLoginDlg*>(&d);
            if (!login) {
                if (m_workedDialog)
                    if (const std::optional<int> result = m_workedDialog(d))
                        return *result;
                return m_answerDialog ? m_answerDialog(d) : int(QDialog::Rejected);
            }
            return connectThroughWindow(*login);
        });
    }

    // The connection dialog, run modally: Scan, the row of drive m_connectTo (0: the first found), Connect,
    // each clicked through the dialog's window; Esc when no such drive was found, and at once when the dialog
    // is to be closed without a choice.
    int connectThroughWindow(CLoginDlg& login) {
        login.EnsureInit();
        QTimer::singleShot(0, &login, [this, &login] {
            if (m_closeWithoutAChoice) {
                keyThroughWindow(&login, Qt::Key_Escape);
                return;
            }
            if (std::exchange(m_offline, false)) {
                clickThroughWindow(login.item(CLoginDlg::IDC_OFFLINE));
                return;
            }
            m_scanStart = m_sim->log().size();
            clickThroughWindow(login.item(CLoginDlg::IDC_SCAN));
            m_scanEnd = m_sim->log().size();
            auto* list = login.itemAs<QTreeWidget>(CLoginDlg::IDC_RESULTS);
            QTreeWidgetItem* row = nullptr;
            for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
                if (m_connectTo == 0 || list->topLevelItem(i)->text(0).toInt() == m_connectTo)
                    row = list->topLevelItem(i);
            if (!row) {
                keyThroughWindow(&login, Qt::Key_Escape);
                return;
            }
            list->scrollToItem(row);
            clickThroughWindow(list->viewport(), list->visualItemRect(row).center());
            if (m_beforeConnect)
                std::exchange(m_beforeConnect, {})();
            clickThroughWindow(login.item(CLoginDlg::IDC_CONNECT));
            if (m_afterConnectClick)
                m_afterConnectClick();
            // A refused drive leaves the dialog open with its message: the engineer gives up.
            if (login.isVisible())
                keyThroughWindow(&login, Qt::Key_Escape);
        });
        // A dialog the script could not end fails the test instead of hanging it.
        QTimer::singleShot(std::chrono::seconds(60), &login, [&login] {
            ADD_FAILURE() << "the connection dialog was still open after a minute";
            login.done(QDialog::Rejected);
        });
        return login.exec();
    }

    void TearDown() override {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        DialogRunner::setHook({});
        DeviceWatcher::setDefaultSource(DeviceWatcher::Source::System);
        ::unsetenv("LUMETO_EXTRA_PORTS");
        m_sim.reset();
        g_nRemovedUsbVid = g_nRemovedUsbPid = g_nArrivedUsbVid = g_nArrivedUsbPid = 0;
        AppTestDir::TearDown();
    }

    // Starts the program offline, as the connection dialog's Offline does with the drive type config.set
    // names: no link is open afterwards.
    void startOffline() {
        m_offline = true;
        launch();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(g_bOnlineMode.load(), 0);
        ASSERT_EQ(g_bConnected.load(), 0);
    }

    // Starts the program online on drive 1; the frame exists afterwards and the poll timer runs.
    void start() {
        launch();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(g_bConnected.load(), 1);
    }
    void launch() {
        CKorvexUIApp::Services services = CKorvexUIApp::DefaultServices();
        services.showSplash = {};
        services.instanceLockPath = path("instance.lock");
        m_app = std::make_unique<CKorvexUIApp>(services);
        ASSERT_TRUE(m_app->InitInstance()) << ::testing::PrintToString(m_messages.texts());
        m_frame = m_app->GetMainWnd();
        QObject::connect(m_frame, &CMainFrame::statusTextChanged,
                         [this](const QString& text) { m_statusTexts.push_back(text.toStdString()); });
    }

    // Runs the GUI thread's events until what must come has come; false after the time limit or
    // kMustComeWithin, whichever is later (common/PumpEvents.h).
    template <class Cond>
    static bool waitFor(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return PumpUntil(cond, limit);
    }
    // Runs the GUI thread's events until the condition holds, which it may never do; false after exactly the
    // limit.
    template <class Cond> static bool waitAtMost(Cond cond, std::chrono::milliseconds limit) {
        return PumpAtMost(cond, limit);
    }
    // Runs the GUI thread's events for a while (to see that nothing happens).
    static void idle(std::chrono::milliseconds span) { PumpFor(span); }
    // Waits until the scheduler has run this many more ticks.
    static bool waitTicks(long long n) {
        const long long first = g_nPollTick.load();
        return waitFor([&] { return g_nPollTick.load() >= first + n || g_nPollTick.load() < first; });
    }

    std::vector<SimRequest> requestsFrom(size_t index) const {
        std::vector<SimRequest> log = m_sim->log();
        if (index >= log.size())
            return {};
        return {log.begin() + static_cast<long>(index), log.end()};
    }
    static bool anyAt(const std::vector<SimRequest>& requests, const std::set<int>& addresses) {
        return std::any_of(requests.begin(), requests.end(),
                           [&](const SimRequest& r) { return addresses.count(r.address) != 0; });
    }
    // Waits for a request at one of the addresses at or after the log index.
    bool waitForRequestAt(const std::set<int>& addresses, size_t from) const {
        return waitFor([&] { return anyAt(requestsFrom(from), addresses); });
    }
    bool statusTextShown(const std::string& text) const {
        return std::find(m_statusTexts.begin(), m_statusTexts.end(), text) != m_statusTexts.end();
    }

    // Input as the window system delivers it (common/WindowInput.h): to the widget's top-level window at the
    // widget's point, so modality, event filters and focus apply as they do for a real click or key.
    static QPoint windowPoint(QWidget* w, QPoint pos) { return WindowPoint(w, pos); }
    static QWindow* windowOf(QWidget* w) { return WindowOf(w); }
    static void clickThroughWindow(QWidget* w, std::optional<QPoint> pos = {}) { ClickThroughWindow(w, pos); }
    static void doubleClickThroughWindow(QWidget* w, QPoint pos) { DoubleClickThroughWindow(w, pos); }
    static void pressThroughWindow(QWidget* w) {
        QTest::mousePress(windowOf(w), Qt::LeftButton, {}, windowPoint(w, w->rect().center()));
    }
    static void releaseThroughWindow(QWidget* w) {
        QTest::mouseRelease(windowOf(w), Qt::LeftButton, {}, windowPoint(w, w->rect().center()));
    }
    // A click on the check box a list row draws in its first column, where the list's style puts it.
    static void clickRowCheckThroughWindow(QTreeWidget* list, QTreeWidgetItem* row) {
        TickThroughWindow(list, row);
    }
    static void keyThroughWindow(QWidget* w, Qt::Key key) { KeyThroughWindow(w, key); }
    static void typeThroughWindow(QWidget* edit, const std::string& text) { TypeThroughWindow(edit, text); }
    static void typeKeysThroughWindow(QWidget* edit, const std::string& text) {
        TypeKeysThroughWindow(edit, text);
    }
    static int execWithScript(QDialog& dialog, const std::function<void()>& script) {
        return ExecWithScript(dialog, script);
    }

    // The close box of the widget's window, as the window system reports a press of it: the request goes
    // through the toolkit as a platform delivers it, so a window a modal one blocks does not get it. True
    // when a window took it (and closes).
    static bool closeRequestThroughWindowSystem(QWidget* w) {
        return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            windowOf(w));
    }
    // The toolbar's button of a main frame's command, clicked through the frame's window.
    void clickToolbarCommand(int id) {
        QAction* action = m_frame->GetCommandAction(id);
        QWidget* button = nullptr;
        for (QToolBar* bar : m_frame->findChildren<QToolBar*>())
            if (!button)
                button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << "the command has no toolbar button";
        clickThroughWindow(button);
    }

    // The dialog of type T that `open` runs modally, worked through its window by `script` inside its modal
    // loop (rejected after if the script left it open); false if no such dialog ran.
    template <class T>
    bool workDialog(const std::function<void()>& open, const std::function<void(T&)>& script) {
        bool ran = false;
        m_workedDialog = [&](QDialog& d) -> std::optional<int> {
            auto* t = dynamic_cast<T*>(&d);
            if (!t)
                return std::nullopt;
            ran = true;
            return execWithScript(*t, [t, &script] { script(*t); });
        };
        open();
        m_workedDialog = {};
        return ran;
    }
    // The axis name as the engineer gives it: the row double-clicked, the name typed into the entry that
    // opens, OK; then the row's box clicked to choose it for Write.
    bool typeAxisName(CAxisNameSetUp& d, const std::string& name) {
        QTreeWidgetItem* row = d.m_list->topLevelItem(0);
        const bool typed = workDialog<CAxisNameUpdDlg>([&] { DoubleClickRowThroughWindow(d.m_list, row); },
                                                       [&name](CAxisNameUpdDlg& edit) {
                                                           TypeThroughWindow(edit.m_edit, name);
                                                           ClickThroughWindow(edit.item(1203)); // OK
                                                       });
        return typed && d.m_list->topLevelItem(0)->text(2).toStdString() == name;
    }
    static bool tickAxisNameRow(CAxisNameSetUp& d) {
        QTreeWidgetItem* row = d.m_list->topLevelItem(0);
        if (row->checkState(0) != Qt::Checked)
            TickThroughWindow(d.m_list, row);
        return row->checkState(0) == Qt::Checked;
    }

    // A command chosen from the main frame's menu bar as a person does: its top-level entry clicked, then the
    // item; false if the item is not in the menu bar, hidden, or stays disabled. The enabled states follow
    // the frame's status timer, so a command is waited for a moment.
    bool runMenuCommand(int id) {
        QAction* action = m_frame->GetCommandAction(id);
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != m_frame) {
            // A modal window holds the menu bar from a person, yet the road tables take the link's roads
            // (Disconnect, Online Connect) under one: the item is checked in the menu bar and triggered past
            // it.
            if (!MenuBarEntryOffering(m_frame->menuBar(), action))
                return false;
            action->trigger();
            return true;
        }
        return ChooseMenuItemThroughWindow(m_frame->menuBar(), action);
    }

    // A command's toolbar button clicked; false if it is not on the toolbar or is disabled.
    bool runToolbarCommand(int id) {
        QAction* action = m_frame->GetCommandAction(id);
        auto* bar = m_frame->findChild<QToolBar*>("Standard");
        QWidget* button = bar && action ? bar->widgetForAction(action) : nullptr;
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        clickThroughWindow(button);
        return true;
    }

    // Every drive on the bus falls silent until the program has noticed; then they answer again.
    void loseLink() {
        for (int address : m_drives)
            m_sim->setFault(address, SimFault::noReply());
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
        FrameServices::WaitForTickEnd();
        for (int address : m_drives)
            m_sim->clearFault(address);
    }
    // Online Connect from the menu, its scan, and Connect on the drive at `slave`; the link is up after it.
    void reconnectTo(int slave) {
        m_connectTo = slave;
        ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
        ASSERT_EQ(g_nSlaveAddr, slave);
    }

    // Online Connect from the menu, its dialog closed without a choice (Esc): the program opens the link
    // again on the settings it had, to whatever drive answers there now.
    void reconnectWithoutAChoice() {
        m_closeWithoutAChoice = true;
        const bool ran = runMenuCommand(ID_ONLINE_CONNECT);
        m_closeWithoutAChoice = false;
        ASSERT_TRUE(ran);
    }

    // The writes (functions 6 and 16) that reached one drive since the log index.
    std::vector<SimRequest> writesTo(int slave, size_t from) const {
        std::vector<SimRequest> writes;
        for (const SimRequest& r : requestsFrom(from))
            if (r.slave == slave && (r.function == 6 || r.function == 16))
                writes.push_back(r);
        return writes;
    }

    std::string m_portLink;
    // The drives on the bus, each a drive of the same type; the program connects to m_connectTo (0: the first
    // the scan lists).
    std::vector<int> m_drives = {1};
    int m_connectTo = 0;
    // The connection dialog is closed without a choice (reconnectWithoutAChoice).
    bool m_closeWithoutAChoice = false;
    // The next connection dialog is left with Offline (startOffline).
    bool m_offline = false;
    // Runs once Connect was clicked, before the program opens the link: a machine slow to get there.
    std::function<void()> m_afterConnectClick;
    // Runs once in the next connection dialog, between the click on the drive's row and Connect (the drive
    // chosen changes as the engineer reaches for Connect).
    std::function<void()> m_beforeConnect;
    int m_lastScanAddress = 3;
    // Every other dialog the program runs modally (a command's safety warning, a modal feature dialog): its
    // result, or the dialog run by the test (exec with a script); empty: rejected at once.
    std::function<int(QDialog&)> m_answerDialog;
    // Asked first, while workDialog runs the dialog it works.
    std::function<std::optional<int>(QDialog&)> m_workedDialog;
    std::unique_ptr<DriveSim> m_sim;
    std::unique_ptr<CKorvexUIApp> m_app;
    CMainFrame* m_frame = nullptr;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
    std::vector<std::string> m_statusTexts;
    size_t m_scanStart = 0;
    size_t m_scanEnd = 0;
};

// Two drives of one type on the bus, at 1 and 3 (2 is silent); the program starts on drive 1.
class ProgramOnTwoDrives : public ProgramOnSim {
protected:
    ProgramOnTwoDrives() {
        m_drives = {1, 3};
        m_lastScanAddress = 3;
    }
};
