#pragma once
// The shipped trace signal definitions (English), loaded into the feedback manager for a test.

#include "common/TestPaths.h"
#include "model/CDataFeedbackManager.h"
#include "model/DefinitionLoaders.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

inline void LoadShippedTraceDefinitions() {
    CDataFeedbackManager::DeleteInstance();
    std::ifstream f(SourceDir() + "/data/Database/src/KD_Trace_EN.xml", std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    std::string err;
    ASSERT_EQ(model::LoadTraceText(text.str(), err), 1) << err;
}
