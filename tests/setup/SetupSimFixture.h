#pragma once
// What the test run and setup dialogs need around them in a test against the simulated drive: a KD2-01A on
// a real pseudo-terminal with the link open and online, the exchange lock, the shipped interface texts
// (English unless a test says otherwise), a recording message sink, scripted modal dialogs, and a stand-in
// main frame with a poll scheduler the test ticks by hand. The drive's request log is the evidence.

#include "common/FrameRegistration.h"
#include "common/PumpEvents.h"
#include "common/ShippedParameters.h"
#include "common/ShippedTexts.h"
#include "common/SimLink.h"
#include "common/StopOnFailedSetUp.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "platform/MessageSink.h"
#include "platform/PollTimer.h"
#include "platform/ui/DialogRunner.h"
#include "setup/DriveSteps.h"
#include "shell/DriveOwner.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

// The main frame as the features see it: commands by id, the scheduler, and counts of what was asked of it.
class FakeFrame : public FrameServices, public ILinkLostTarget {
public:
    FakeFrame()
        : m_scheduler({[] { return g_bOnlineMode.load() != 0; }, [] { return g_bConnected.load() != 0; }}) {}

    QWidget* FrameWindow() override { return &m_window; }
    void SetCommandHandler(int id, std::function<void()> handler) override {
        m_handlers[id] = std::move(handler);
    }
    void StartPollTimer() override { ++m_nTimerStarts; }
    void StopPollTimer() override { ++m_nTimerStops; }
    void OnLinkLost() override {
        ++m_nLinkLost;
        g_bConnected = 0;
    }
    PollScheduler& Scheduler() override { return m_scheduler; }

    bool HasCommand(int id) const { return m_handlers.count(id) != 0; }
    void Run(int id) { m_handlers.at(id)(); }
    // One tick of the scheduler at this tick number, as the poll timer runs it.
    void Tick(long long tick) {
        g_nPollTick = tick;
        m_scheduler.TickUnderLock(*g_hCommMutex);
    }

    int m_nTimerStarts = 0;
    int m_nTimerStops = 0;
    int m_nLinkLost = 0;

private:
    QWidget m_window;
    std::map<int, std::function<void()>> m_handlers;
    PollScheduler m_scheduler;
    FrameRegistration m_registration{this};
};

class SetupSimFixture : public testing::Test {
protected:
    void SetUp() override {
        StartDrive();
        StopIfSetUpFailed();
    }
    void StartDrive() {
        static CommLock lock;
        g_hCommMutex = &lock;
        DriveOwner::Reset();
        PendingStops::Reset();
        g_strLanguage = "English";
        UseLanguage("English");
        LoadShippedParameters();
        StopIfSetUpFailed();
        m_frame = std::make_unique<FakeFrame>();
        // Every modal dialog ends with OK unless a test says otherwise.
        DialogRunner::setHook([this](QDialog& d) { return m_answer ? m_answer(d) : int(QDialog::Accepted); });
        ConnectToStillDrive(m_sim, m_drive);
        StopIfSetUpFailed();
        g_bOnlineMode = 1;
        m_sim.clearLog();
    }
    void TearDown() override {
        StopPolling();
        DialogRunner::setHook({});
        SetDriveWaitHook({});
        m_frame.reset();
        CloseModbusContext();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        g_nPollTick = 0;
        m_docs.reset();
        CKorvexParaManger::DeleteInstance();
        g_strLanguage = "Chinese";
    }

    void UseLanguage(const std::string& language) {
        LoadLanguage(language);
        StopIfSetUpFailed();
    }
    void LoadLanguage(const std::string& language) { UseShippedTexts(language, m_docs); }

    // The requests of the log as (function, address, values) lines, oldest first.
    std::vector<SimRequest> Log() const { return m_sim.log(); }
    std::vector<SimRequest> Writes() const {
        std::vector<SimRequest> out;
        for (const SimRequest& r : m_sim.log())
            if (r.function == 6 || r.function == 16)
                out.push_back(r);
        return out;
    }
    // Writes of one register (function 6) and their values, in order.
    std::vector<int> WritesTo(int address) const {
        std::vector<int> out;
        for (const SimRequest& r : Writes())
            if (r.address == address && r.function == 6 && !r.values.empty())
                out.push_back(r.values.at(0));
        return out;
    }
    int ReadsOf(int address) const {
        int n = 0;
        for (const SimRequest& r : m_sim.log())
            if (r.function == 3 && r.address == address)
                ++n;
        return n;
    }
    // The log as short text, e.g. "W2000=1002 R2000 RE705x2" ("W2000!" for a refused write), for asserting
    // on order.
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        char buf[64];
        for (const SimRequest& r : m_sim.log()) {
            if (r.function == 3)
                std::snprintf(buf, sizeof buf, r.count == 1 ? "R%X" : "R%Xx%d", r.address, r.count);
            else if (r.function == 6 && r.values.empty()) // refused: nothing was written
                std::snprintf(buf, sizeof buf, "W%X!", r.address);
            else if (r.function == 6)
                std::snprintf(buf, sizeof buf, "W%X=%X", r.address, r.values.at(0));
            else
                std::snprintf(buf, sizeof buf, "W%Xx%d", r.address, r.count);
            out.push_back(buf);
        }
        return out;
    }
    // Runs the scheduler on a thread of its own, as the poll timer does, until StopPolling.
    void StartPolling() {
        m_timer.start([this] { m_frame->Scheduler().TickUnderLock(*g_hCommMutex); });
    }
    void StopPolling() {
        if (!m_timer.isRunning())
            return;
        m_timer.stop();
        m_frame->Scheduler().Halt([] { QCoreApplication::processEvents(); });
        m_timer.shutdown();
    }
    void ServoOn(bool on) {
        const uint16_t bits = m_drive->get(0xE111);
        m_drive->set(0xE111, static_cast<uint16_t>(on ? bits | 1 : bits & ~1));
    }

    std::unique_ptr<ScopedUiDocuments> m_docs;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scopedSink{m_messages};
    std::function<int(QDialog&)> m_answer;
    std::unique_ptr<FakeFrame> m_frame;
    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
    PollTimer m_timer;
};
