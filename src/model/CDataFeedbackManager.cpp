#include "model/CDataFeedbackManager.h"

#include <new>

std::atomic<CDataFeedbackManager*> CDataFeedbackManager::m_pInstance{nullptr};

CDataFeedbackManager* CDataFeedbackManager::CreateInstance() {
    if (!m_pInstance)
        m_pInstance = new (std::nothrow) CDataFeedbackManager();
    return m_pInstance;
}

CDataFeedbackManager* CDataFeedbackManager::GetInstance() {
    return m_pInstance;
}

void CDataFeedbackManager::DeleteInstance() {
    delete m_pInstance.exchange(nullptr);
}
