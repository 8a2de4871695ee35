#pragma once
// The process-wide monitor items: one item set for each of the four monitor views.

#include "model/CSampleDataToControlBMap.h"

#include <atomic>

class CMainSampleDataManager {
public:
    virtual ~CMainSampleDataManager() = default;

    static CMainSampleDataManager* CreateInstance();
    static CMainSampleDataManager* GetInstance();
    static void DeleteInstance();

    CSampleDataToControlBMap m_status;
    CSampleDataToControlBMap m_motion;
    CSampleDataToControlBMap m_input;
    CSampleDataToControlBMap m_output;

private:
    CMainSampleDataManager() = default;

    static std::atomic<CMainSampleDataManager*> m_pInstance;
};
