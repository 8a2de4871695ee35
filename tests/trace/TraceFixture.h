#pragma once
// What every trace dialog test starts from: the exchange lock, English texts from the shipped files, the
// shipped trace definitions, messages recorded, and modal dialogs answered by m_answer (Cancel without one).

#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "platform/CommLock.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "trace/TraceDefinitions.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class TraceFixture : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &m_lock;
        DriveOwner::Reset();
        g_strLanguage = "English";
        g_nUserLevel = 0;
        MessageSink::install(&m_messages);
        std::string err;
        ASSERT_TRUE(LoadShippedDocuments("English", m_docs, err)) << err;
        m_scope = std::make_unique<ScopedUiDocuments>(m_docs.interfaceDoc, m_docs.specialDoc);
        LoadShippedTraceDefinitions();
        DialogRunner::setHook([this](QDialog& d) { return m_answer ? m_answer(d) : int(QDialog::Rejected); });
    }
    void TearDown() override {
        DialogRunner::setHook({});
        MessageSink::install(nullptr);
        m_scope.reset();
        CDataFeedbackManager::DeleteInstance();
        g_bPollTrace = 0;
        g_hCommMutex = nullptr;
        g_strLanguage = "Chinese";
    }

    CommLock m_lock;
    RecordingMessageSink m_messages;
    ShippedDocuments m_docs;
    std::unique_ptr<ScopedUiDocuments> m_scope;
    std::function<int(QDialog&)> m_answer;
};
