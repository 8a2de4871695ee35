#pragma once
// A fixture whose set-up is one step with ASSERTs, LoadDefinitions(), taken under the tests' exchange lock
// (a failed step stops the test, see StopOnFailedSetUp.h), and the load of a shipped definition file that
// such a step begins with.

#include "common/FileBytes.h"
#include "common/ShippedTexts.h"
#include "common/StopOnFailedSetUp.h"
#include "common/TestPaths.h"
#include "link/ModbusLink.h"
#include "platform/CommLock.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class DefinitionsFixture : public testing::Test {
protected:
    void SetUp() override {
        static CommLock lock;
        g_hCommMutex = &lock;
        LoadDefinitions();
        StopIfSetUpFailed();
    }
    virtual void LoadDefinitions() = 0;
};

// The shipped definition file data/Database/src/<file> read through `load` (1 is success), the English
// interface texts applied for as long as `texts` holds them, and user level 2. A step with ASSERTs.
inline void LoadShippedDefinitions(const std::string& file, int (*load)(const std::string&, std::string&),
                                   std::unique_ptr<ScopedUiDocuments>& texts) {
    std::string err;
    ASSERT_EQ(load(ReadFileBytes(SourceDir() + "/data/Database/src/" + file), err), 1) << err;
    ASSERT_NO_FATAL_FAILURE(UseShippedTexts("English", texts));
    g_nUserLevel = 2;
}
