#pragma once
// An ASSERT in a fixture's set-up step only leaves that step: a derived fixture's SetUp, or a test body that
// called the step, would carry on with a drive, a link or documents that were never made. Each step ends with
// StopIfSetUpFailed(), which turns a fatal failure into an exception; GoogleTest reports it with the failure
// and ends the test (TearDown still runs).

#include <gtest/gtest.h>
#include <stdexcept>

struct SetUpFailed : std::runtime_error {
    SetUpFailed()
        : std::runtime_error("the fixture's set-up failed (see the failure above); the test stops") {}
};

inline void StopIfSetUpFailed() {
    if (::testing::Test::HasFatalFailure())
        throw SetUpFailed();
}
