#pragma once
// What the realtime trace needs around it in a test: the shipped trace signal definitions and interface
// texts (English), a recording message sink, the exchange lock, scripted modal dialogs, a small main frame
// with a scheduler that the test ticks by hand, and a KD2-01A on the simulated line whose capture produces
// words only when the test advances it.

#include "common/DefinitionsFixture.h"
#include "common/FrameRegistration.h"
#include "common/SimLink.h"
#include "common/StopOnFailedSetUp.h"
#include "common/TestPaths.h"
#include "drivesim/DriveSim.h"
#include "drivesim/RealtimeBehaviours.h"
#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "model/DefinitionLoaders.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "rttrace/RealtimeGlobals.h"
#include "rttrace/RealtimeTraceFeature.h"
#include "rttrace/RtRing.h"
#include "shell/DriveOwner.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <atomic>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

// The frame as the realtime trace sees it: a window, a command registry, a scheduler ticked by hand and
// the link-lost handling (which clears the connected flag, as the frame's does once its panel exists).
class FakeFrame : public FrameServices, public ILinkLostTarget {
public:
    QWidget* FrameWindow() override { return &m_window; }
    void SetCommandHandler(int id, std::function<void()> handler) override {
        m_handlers[id] = std::move(handler);
    }
    void StartPollTimer() override {}
    void StopPollTimer() override {}
    void OnLinkLost() override {
        ++m_nLinkLost;
        if (m_bClearConnectedOnLinkLost)
            g_bConnected = 0;
    }
    PollScheduler& Scheduler() override { return m_scheduler; }

    void Command(int id) { m_handlers.at(id)(); }
    bool HasCommand(int id) const { return m_handlers.count(id) != 0; }

    // Runs ticks on a thread of their own, as the poll timer does, while this thread keeps the GUI events
    // going (the sampler posts its redraws there).
    void Tick(int ticks) {
        std::atomic<bool> done{false};
        std::thread poll([&] {
            for (int i = 0; i < ticks; ++i)
                m_scheduler.TickUnderLock(*g_hCommMutex);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        poll.join();
        QCoreApplication::processEvents();
    }
    // One realtime poll (the row runs every fourth tick).
    void Poll() { Tick(4); }

    QWidget m_window;
    std::map<int, std::function<void()>> m_handlers;
    PollScheduler m_scheduler{{[] { return g_bOnlineMode != 0; }, [] { return g_bConnected != 0; }}};
    int m_nLinkLost = 0;
    bool m_bClearConnectedOnLinkLost = true;
    FrameRegistration m_registration{this};
};

struct RealtimeChoice {
    int data1 = 0x01, data2 = 0x03, io1 = 0x01, io2 = 0x22;
    int period = 10;
    bool save = false;
    std::string folder;
    int redrawInterval = 1;
};

class RealtimeFixture : public DefinitionsFixture {
protected:
    void LoadDefinitions() override {
        ASSERT_NO_FATAL_FAILURE(
            LoadShippedDefinitions("KD_Trace_EN.xml", model::LoadTraceText, m_scopedDocs));
        g_nPollTick = 0;
        g_bPollRealtimeTrace = 0;
        DriveOwner::Reset();
        DialogRunner::setHook([this](QDialog& d) { return m_answer ? m_answer(d) : int(QDialog::Accepted); });
        RegisterRealtimeTraceFeature(m_frame);
    }
    void TearDown() override {
        if (m_frame.m_pRealtimeTraceDlg)
            delete m_frame.m_pRealtimeTraceDlg;
        QCoreApplication::processEvents();
        DialogRunner::setHook({});
        CloseModbusContext();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        g_bPollRealtimeTrace = 0;
        DriveOwner::Reset();
        PendingStops::Reset();
        m_scopedDocs.reset();
        model::DeleteDefinitionManagers();
    }

    // A KD2-01A on the simulated line, the link open, online mode, the capture's clock stopped; the log
    // starts empty.
    void Connect() {
        StartDrive();
        StopIfSetUpFailed();
    }
    void StartDrive() {
        std::string err;
        ASSERT_NE(m_sim.addSlave(1, "kd2-01a", err), nullptr) << err;
        m_capture = InstallRealtimeBehaviours(Drive());
        m_capture->setManualClock(true);
        ASSERT_TRUE(m_sim.start(err)) << err;
        g_strComPort = m_sim.portPath();
        ASSERT_TRUE(OpenModbusLink(err)) << err;
        g_bOnlineMode = 1;
        m_sim.clearLog();
    }
    SimSlave& Drive() { return *m_sim.slave(1); }

    // The Realtime Trace command; the window it opened.
    CRealtimeTraceDlg* Open() {
        m_frame.Command(32888);
        QCoreApplication::processEvents();
        return m_frame.m_pRealtimeTraceDlg;
    }

    // Runs the settings button with the settings dialog filled as the engineer would, ending with its OK.
    int Choose(CRealtimeTraceDlg* dlg, const RealtimeChoice& c) {
        int result = -1;
        m_answer = [&](QDialog& d) {
            auto* s = dynamic_cast<CRealtimeTraceSettingDlg*>(&d);
            if (!s)
                return int(QDialog::Accepted);
            const int addresses[] = {c.data1, c.data2, c.io1, c.io2};
            QComboBox* lists[] = {s->m_cmbData1, s->m_cmbData2, s->m_cmbIO1, s->m_cmbIO2};
            for (int i = 0; i < 4; ++i) {
                lists[i]->setCurrentIndex(lists[i]->findData(addresses[i]));
                s->OnSelchangeChannel(i);
            }
            s->m_editPeriod->setText(QString::number(c.period));
            if (c.save != s->m_bSaveToFile) {
                s->m_chkNoSave->setChecked(!c.save);
                s->OnBnClickedNoSave();
            }
            s->m_stcSaveDir->setText(QString::fromStdString(c.folder));
            s->OnRedrawSlider(c.redrawInterval);
            s->OnBnClickedOk();
            result = s->result();
            return result;
        };
        dlg->OnBnClickedSettings();
        m_answer = nullptr;
        return result;
    }

    std::vector<SimRequest> Requests(int function) const { return RequestsOf(m_sim, function); }

    // The value the sampler shows for a ring word of a channel scaled by 1.
    static float Expected(uint16_t word) { return static_cast<float>(RtRing::Decode(word).value); }

    std::unique_ptr<ScopedUiDocuments> m_scopedDocs;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scopedSink{m_messages};
    std::function<int(QDialog&)> m_answer;
    FakeFrame m_frame;
    DriveSim m_sim;
    std::shared_ptr<RealtimeCapture> m_capture;
};
