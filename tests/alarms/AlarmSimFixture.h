#pragma once
// A simulated KD2-01A on a real pseudo-terminal with the link open, the exchange lock, a link-lost target
// that does what the main frame does (clears the connected flag), recorded messages, the shipped English
// interface texts and two alarm definitions. The drive's request log is the evidence.

#include "common/SimLink.h"
#include "common/StopOnFailedSetUp.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CVemraAlarmManager.h"
#include "platform/CommLock.h"
#include "platform/MessageSink.h"
#include "shell/Globals.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <gtest/gtest.h>
#include <memory>

class LinkLostRecorder : public ILinkLostTarget {
public:
    void OnLinkLost() override {
        ++count;
        g_bConnected = 0;
    }
    int count = 0;
};

class AlarmSimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StartDrive();
        StopIfSetUpFailed();
    }
    void StartDrive() {
        ConnectToStillDrive(m_sim, m_drive);
        StopIfSetUpFailed();
        std::string err;
        g_bOnlineMode = 1;
        g_hCommMutex = &m_lock;
        SetLinkLostTarget(&m_lost);
        MessageSink::install(&m_messages);
        g_strLanguage = "English";
        ASSERT_TRUE(LoadShippedDocuments("English", m_docs, err)) << err;
        m_texts = std::make_unique<ScopedUiDocuments>(m_docs.interfaceDoc, m_docs.specialDoc);

        CVemraAlarmManager* alarms = CVemraAlarmManager::CreateInstance();
        alarms->ClearAlarms();
        CVemraAlarm overload;
        overload.ID = 0x710;
        overload.Des = "Overload (instantaneous)";
        overload.Causes = {"Wrong motor wiring", "Machine collision", "Brake applied"};
        overload.Investigations = {"Check the wiring", "Check the machine"};
        overload.Corrections = {"Correct the wiring"};
        alarms->AddAlarm(overload.ID, overload, err);
        CVemraAlarm encoder;
        encoder.ID = 0xA10;
        encoder.Des = "Encoder communication error";
        encoder.Causes = {"Encoder cable broken"};
        encoder.Investigations = {"Check the encoder cable"};
        encoder.Corrections = {"Replace the encoder cable"};
        alarms->AddAlarm(encoder.ID, encoder, err);
    }

    void TearDown() override {
        CloseModbusContext();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        g_bPollAlarmDisplay = 0;
        g_nUserLevel = 0;
        SetLinkLostTarget(nullptr);
        g_hCommMutex = nullptr;
        MessageSink::install(nullptr);
        CVemraAlarmManager::DeleteInstance();
    }

    // The requests so far, once at least n have been logged.
    std::vector<SimRequest> requests(size_t atLeast = 0) {
        m_sim.waitForRequests(atLeast, std::chrono::seconds(2));
        return m_sim.log();
    }

    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
    CommLock m_lock;
    LinkLostRecorder m_lost;
    RecordingMessageSink m_messages;
    ShippedDocuments m_docs;
    std::unique_ptr<ScopedUiDocuments> m_texts;
};
