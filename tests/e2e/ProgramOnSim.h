#pragma once
// The whole program against the simulated drive: a private copy of the program folder's data, the real
// start-up (connection dialog scripted through the DialogRunner hook: scan, pick the first drive, Connect),
// the real main frame with its poll timer, and the device watcher on its fake source.

#include "app/AppTestDir.h"
#include "app/CKorvexUIApp.h"
#include "app/CLoginDlg.h"
#include "app/CMainFrame.h"
#include "common/StopOnFailedSetUp.h"
#include "common/TestPaths.h"
#include "drivesim/DriveSim.h"
#include "monitor/CMonitorDlg.h"
#include "platform/DeviceWatcher.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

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
        // Offered in the port list as the program offers the simulator's port.
        ::setenv("LUMETO_EXTRA_PORTS", m_portLink.c_str(), 1);
        std::string err;
        ASSERT_NE(m_sim->addSlave(1, Profile("kd2-01a"), err), nullptr) << err;
        ASSERT_TRUE(m_sim->start(err)) << err;
        // Address 1 answers, 2 and 3 stay silent: the scan takes a while.
        write("config.set", "com:" + m_sim->portPath() +
                                ";bps:1;slave0:1;slave1:" + std::to_string(m_lastScanAddress) + ";offline:0");
        DialogRunner::setHook([this](QDialog& d) {
            auto* login = dynamic_cast<CLoginDlg*>(&d);
            if (!login)
                return int(QDialog::Rejected);
            login->EnsureInit();
            m_scanStart = m_sim->log().size();
            login->OnScan();
            m_scanEnd = m_sim->log().size();
            auto* list = login->itemAs<QTreeWidget>(CLoginDlg::IDC_RESULTS);
            if (list->topLevelItemCount() > 0) {
                list->setCurrentItem(list->topLevelItem(0));
                login->OnConnect();
            }
            return login->result();
        });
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

    // Starts the program online on drive 1; the frame exists afterwards and the poll timer runs.
    void start() {
        CKorvexUIApp::Services services = CKorvexUIApp::DefaultServices();
        services.showSplash = {};
        services.instanceLockPath = path("instance.lock");
        m_app = std::make_unique<CKorvexUIApp>(services);
        ASSERT_TRUE(m_app->InitInstance()) << ::testing::PrintToString(m_messages.texts());
        m_frame = m_app->GetMainWnd();
        QObject::connect(m_frame, &CMainFrame::statusTextChanged,
                         [this](const QString& text) { m_statusTexts.push_back(text.toStdString()); });
        ASSERT_EQ(g_bConnected.load(), 1);
    }

    // Runs the GUI thread's events until the condition holds; false after the time limit.
    template <class Cond>
    static bool waitFor(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs the GUI thread's events for a while (to see that nothing happens).
    static void idle(std::chrono::milliseconds span) {
        waitFor([] { return false; }, span);
    }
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

    std::string m_portLink;
    int m_lastScanAddress = 3;
    std::unique_ptr<DriveSim> m_sim;
    std::unique_ptr<CKorvexUIApp> m_app;
    CMainFrame* m_frame = nullptr;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
    std::vector<std::string> m_statusTexts;
    size_t m_scanStart = 0;
    size_t m_scanEnd = 0;
};
