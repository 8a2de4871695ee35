// Every dialog, page and tab of the program, opened offline in each language as the picture tool opens
// them: each text shows whole inside its control, and no two shown controls overlap.
#include "common/LayoutCheck.h"
#include "common/TestPaths.h"
#include "platform/MessageSink.h"
#include "shots/DialogCatalog.h"

#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Offline, a command's reads fail: every question is answered with Cancel so nothing is retried.
class CancellingSink : public MessageSink {
public:
    int show(const Message&) override { return IDCANCEL; }
};

class DialogFit : public testing::TestWithParam<const char*> {};

TEST_P(DialogFit, EveryTextFitsItsControlAndNoControlsOverlap) {
    CancellingSink sink;
    ScopedMessageSink scoped(sink);
    LayoutCheck check;
    ASSERT_TRUE(VisitEveryDialog(BinDir(), GetParam(),
                                 [&](QWidget& window, const QString& name) { CheckLayout(window, name, check); }));
    std::printf("%s: %d windows, %d controls measured, %zu faults\n", GetParam(), check.windows, check.controls,
                check.faults.size());
    // Every dialog of the catalog was reached, not just the frame.
    EXPECT_GT(check.windows, 80);
    std::string all;
    for (const std::string& f : check.faults)
        all += f + "\n";
    EXPECT_TRUE(check.faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogFit, testing::Values("Chinese", "English"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
