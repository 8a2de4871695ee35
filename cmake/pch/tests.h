// Precompiled once for every test program: the program's set and GoogleTest. QtTest stays out: its headers
// depend on each test program's own QT_TESTCASE_BUILDDIR, which would make one precompiled header invalid for
// all but one of them.
#include "program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
