#pragma once
// The process-wide trace signal definitions. They come from the program's files, never from a drive: a
// drive's scale words are kept with what they scale (ScaleWords).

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

private:
    CDataFeedbackManager() = default;

    static std::atomic<CDataFeedbackManager*> m_pInstance;
};
