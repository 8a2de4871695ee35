#include "model/CMainSampleDataManager.h"

#include <new>

std::atomic<CMainSampleDataManager*> CMainSampleDataManager::m_pInstance{nullptr};

CMainSampleDataManager* CMainSampleDataManager::CreateInstance() {
    if (!m_pInstance)
        m_pInstance = new (std::nothrow) CMainSampleDataManager();
    return m_pInstance;
}

CMainSampleDataManager* CMainSampleDataManager::GetInstance() {
    return m_pInstance;
}

void CMainSampleDataManager::DeleteInstance() {
    delete m_pInstance.exchange(nullptr);
}
