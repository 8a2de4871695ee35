#pragma once
// The process-wide trace signal definitions and the drive's two scale words for the scale codes.

#include "model/CDataFeedback.h"
#include "model/CIOFeedback.h"

#include <atomic>
#include <map>
#include <vector>

class CDataFeedbackManager {
public:
    virtual ~CDataFeedbackManager() = default;

    static CDataFeedbackManager* CreateInstance();
    static CDataFeedbackManager* GetInstance();
    static void DeleteInstance();

    std::vector<CDataFeedback> m_vecDataFeedbacks;   // file order
    std::map<int, CDataFeedback> m_mapDataFeedbacks; // the first data signal of each address
    std::vector<CIOFeedback> m_vecIOFeedbacks;
    std::map<int, CIOFeedback> m_mapIOFeedbacks;

    // Set from registers 0xE701 and 0xE702 when a trace dialog opens; read while samples are scaled on
    // the poll thread.
    std::atomic<int> m_nScaleA{1};
    std::atomic<int> m_nScaleB{1};

private:
    CDataFeedbackManager() = default;

    static std::atomic<CDataFeedbackManager*> m_pInstance;
};
