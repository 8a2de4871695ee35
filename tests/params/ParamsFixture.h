#pragma once
// What the parameter dialogs need around them in a test: the shipped parameter definitions, the shipped
// interface texts (English), a recording message sink, the exchange lock, scripted modal dialogs and, for
// the tests against the simulated drive, a KD2-01A on the line and the link open.

#include "common/DefinitionsFixture.h"
#include "common/StopOnFailedSetUp.h"
#include "common/TestPaths.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "model/DefinitionLoaders.h"
#include "params/CParaInitProgressDlg.h"
#include "params/CParaInitReadParaDlg.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/Globals.h"
#include "uitext/GridWidget.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QDialog>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

class ParamsFixture : public DefinitionsFixture {
protected:
    void LoadDefinitions() override {
        GridWidget::registerControlFactory();
        CKorvexParaManger::DeleteInstance();
        ASSERT_NO_FATAL_FAILURE(
            LoadShippedDefinitions("KD_Parameter_EN.xml", model::LoadParameterText, m_scopedDocs));
        g_bOnlineMode = 0;
        g_bConnected = 0;
        g_nServoId = 0x0101;
        // Every modal dialog ends with OK unless a test says otherwise.
        DialogRunner::setHook([this](QDialog& d) { return m_answer ? m_answer(d) : int(QDialog::Accepted); });
    }
    void TearDown() override {
        DialogRunner::setHook({});
        CloseModbusContext();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        m_scopedDocs.reset();
        CKorvexParaManger::DeleteInstance();
    }

    // A KD2-01A on the simulated line, the link open, online mode; the log starts empty.
    void Connect() {
        StartDrive();
        StopIfSetUpFailed();
    }
    void StartDrive() {
        std::string err;
        ASSERT_NE(m_sim.addSlave(1, "kd2-01a", err), nullptr) << err;
        ASSERT_TRUE(m_sim.start(err)) << err;
        g_strComPort = m_sim.portPath();
        ASSERT_TRUE(OpenModbusLink(err)) << err;
        g_bOnlineMode = 1;
        m_sim.clearLog();
    }
    // The initialisation's progress windows run as they open; every other box is answered OK, and each
    // caution box is counted in `cautions`.
    void RunInitialisationCountingCautions(int& cautions) {
        m_answer = [&cautions](QDialog& d) {
            if (dynamic_cast<CParaInitProgressDlg*>(&d) || dynamic_cast<CParaInitReadParaDlg*>(&d))
                return d.exec();
            cautions += std::string(d.metaObject()->className()) == "CParaInitCautionDlg";
            return int(QDialog::Accepted);
        };
    }
    SimSlave& Drive() { return *m_sim.slave(1); }
    static CKorvexPara& Para(const std::string& id) { return CKorvexParaManger::GetInstance()->FindPara(id); }

    std::unique_ptr<ScopedUiDocuments> m_scopedDocs;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scopedSink{m_messages};
    std::function<int(QDialog&)> m_answer;
    DriveSim m_sim;
};
