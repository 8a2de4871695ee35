#pragma once
// What the tuning and vibration dialogs need around them in a test: a main frame of our own (its window,
// command registry, scheduler and slots), the shipped parameter definitions and English interface texts, a
// recording message sink, scripted modal dialogs, recorded pauses and, for the tests against the simulated
// drive, a KD2-01A on a real pseudo-terminal with the link open. The drive's request log is the evidence.

#include "common/PumpEvents.h"
#include "common/SimLink.h"
#include "common/StopOnFailedSetUp.h"
#include "common/TestPaths.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "model/DefinitionLoaders.h"
#include "platform/CommLock.h"
#include "platform/MessageSink.h"
#include "platform/PollTimer.h"
#include "platform/ui/DialogRunner.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningFeature.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The main frame as the tuning features see it.
class FakeFrame : public FrameServices, public ILinkLostTarget {
public:
    FakeFrame() : m_scheduler({[] { return g_bOnlineMode != 0; }, [] { return g_bConnected != 0; }}) {
        m_window.resize(800, 600);
    }
    QWidget* FrameWindow() override { return &m_window; }
    void SetCommandHandler(int id, std::function<void()> handler) override {
        m_commands[id] = std::move(handler);
    }
    void StartPollTimer() override {}
    void StopPollTimer() override {}
    void OnLinkLost() override {
        ++m_linkLost;
        g_bConnected = 0;
    }
    PollScheduler& Scheduler() override { return m_scheduler; }

    bool HasCommand(int id) const { return m_commands.count(id) && m_commands.at(id); }
    void Command(int id) { m_commands.at(id)(); }

    QWidget m_window;
    PollScheduler m_scheduler;
    std::map<int, std::function<void()>> m_commands;
    int m_linkLost = 0;
};

class TuningFixture : public testing::Test {
protected:
    void SetUp() override {
        LoadDefinitions();
        StopIfSetUpFailed();
    }
    void LoadDefinitions() {
        g_hCommMutex = &m_lock;
        PendingStops::Reset();
        SetMainFrame(&m_frame);
        SetLinkLostTarget(&m_frame);
        MessageSink::install(&m_messages);
        g_strLanguage = "English";
        g_nUserLevel = 2;
        g_nServoSoftVersion = 0;
        std::string err;
        CKorvexParaManger::DeleteInstance();
        std::ifstream f(SourceDir() + "/data/Database/src/KD_Parameter_EN.xml", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        ASSERT_EQ(model::LoadParameterText(ss.str(), err), 1) << err;
        ASSERT_TRUE(LoadShippedDocuments("English", m_docs, err)) << err;
        m_texts = std::make_unique<ScopedUiDocuments>(m_docs.interfaceDoc, m_docs.specialDoc);
        DialogRunner::setHook([this](QDialog& d) {
            m_modals.push_back(d.metaObject()->className());
            if (m_script.empty())
                return int(QDialog::Rejected);
            auto step = std::move(m_script.front());
            m_script.pop_front();
            return step(d);
        });
        SetTuningSleepHook([this](int ms) { m_sleeps.push_back(ms); });
    }

    void TearDown() override {
        StopPolling();
        // Modeless windows still open go now, while the frame and the link they reach still exist.
        QApplication::processEvents();
        for (QWidget* w : m_frame.m_window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete w;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DialogRunner::setHook({});
        SetTuningSleepHook({});
        CloseModbusContext();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        for (auto* flag :
             {&g_bPollTuningCondition, &g_bPollAutoTuning, &g_bPollCustomTuning, &g_bPollCustomTuningRun,
              &g_bPollAntiResonance, &g_bPollVibSuppression, &g_bPollEasyFFTMeasure, &g_bPollEasyFFTStatus})
            *flag = 0;
        PendingStops::Reset();
        SetLinkLostTarget(nullptr);
        SetMainFrame(nullptr);
        g_hCommMutex = nullptr;
        MessageSink::install(nullptr);
        m_texts.reset();
        CKorvexParaManger::DeleteInstance();
    }

    // A KD2-01A on the simulated line, the link open, online mode; the log starts empty.
    void Connect() {
        StartDrive();
        StopIfSetUpFailed();
    }
    void StartDrive() {
        ConnectToStillDrive(m_sim, m_drive);
        StopIfSetUpFailed();
        if (m_waitLongForAnswers)
            WaitLongForAnswers();
        g_bOnlineMode = 1;
        m_sim.clearLog();
    }
    SimSlave& Drive() { return *m_drive; }
    // Set before connecting by the tests whose drive never falls silent and that count the requests it saw:
    // an answer a loaded machine gives late neither fails a command nor makes the link send it again.
    bool m_waitLongForAnswers = false;

    // Connected, the tuning feature on the frame, and its tuning window opened by its command on a drive
    // with the tuning-less function set.
    void OpenTuningWindow() {
        Connect();
        RegisterTuningFeature(m_frame);
        Drive().set(0x170, 0x1400);
        ScriptResult(QDialog::Accepted);
        m_frame.Command(32891);
        ASSERT_NE(m_frame.m_pTuningAxis2Dlg, nullptr);
    }

    // The next modal dialog runs this instead of its modal loop (dialogs without a script end with Cancel).
    void Script(std::function<int(QDialog&)> step) { m_script.push_back(std::move(step)); }
    void ScriptResult(int result) {
        Script([result](QDialog&) { return result; });
    }
    template <class T> void ScriptAs(std::function<int(T&)> step) {
        Script([step](QDialog& d) {
            auto* dlg = dynamic_cast<T*>(&d);
            EXPECT_NE(dlg, nullptr) << "unexpected dialog " << d.metaObject()->className();
            return dlg ? step(*dlg) : int(QDialog::Rejected);
        });
    }

    // One request as the tests compare it: "R 0x0170 1", "W 0x0170 = 5120", "W 0x0140 = 256 500 ...".
    static std::string Describe(const SimRequest& r) {
        char head[32];
        if (r.function == 3) {
            std::snprintf(head, sizeof head, "R 0x%04X %d", r.address, r.count);
            return head;
        }
        std::snprintf(head, sizeof head, "W 0x%04X =", r.address);
        std::string out = head;
        for (uint16_t v : r.values)
            out += " " + std::to_string(v);
        return out;
    }
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        for (const SimRequest& r : m_sim.log())
            out.push_back(Describe(r));
        return out;
    }
    std::vector<std::string> Writes() {
        std::vector<std::string> out;
        for (const SimRequest& r : m_sim.log())
            if (r.function != 3)
                out.push_back(Describe(r));
        return out;
    }

    // Runs the scheduler on a thread of its own, as the poll timer does, until StopPolling.
    void StartPolling() {
        m_timer.start([this] { m_frame.Scheduler().TickUnderLock(m_lock); });
    }
    void StopPolling() {
        m_timer.stop();
        m_frame.Scheduler().Halt([] { QApplication::processEvents(); });
        m_timer.shutdown();
    }
    // Calls a poll as the scheduler does, holding the lock, then lets its window updates arrive.
    template <class F> void PollOnce(F&& poll) {
        {
            CommLock::Guard hold(m_lock);
            poll();
        }
        QApplication::processEvents();
    }

    CommLock m_lock;
    FakeFrame m_frame;
    RecordingMessageSink m_messages;
    ShippedDocuments m_docs;
    std::unique_ptr<ScopedUiDocuments> m_texts;
    std::deque<std::function<int(QDialog&)>> m_script;
    std::vector<std::string> m_modals;
    std::vector<int> m_sleeps;
    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
    PollTimer m_timer;
};
