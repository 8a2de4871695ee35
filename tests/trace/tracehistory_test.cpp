// The capture history: at most ten entries, oldest dropped first, deletion of several rows at once.
#include "trace/TraceHistory.h"

#include <gtest/gtest.h>

namespace {

TraceCaptureData Capture(int n) {
    TraceCaptureData c;
    c.stamp = "stamp" + std::to_string(n);
    c.data[0] = {n};
    return c;
}

} // namespace

TEST(TraceHistoryTest, KeepsTheLastTenOldestFirst) {
    TraceHistory h;
    for (int n = 1; n <= 11; ++n) {
        TraceSettings s;
        s.SamplingCycle = n;
        h.Append(Capture(n), s);
    }
    ASSERT_EQ(h.size(), 10);
    EXPECT_EQ(h.at(0).time, "stamp2");
    EXPECT_EQ(h.at(0).settings.SamplingCycle, 2);
    EXPECT_EQ(h.at(9).capture.data[0], std::vector<int>{11});
}

TEST(TraceHistoryTest, RemovesTheGivenRowsAndSkipsRowsThatAreNotThere) {
    TraceHistory h;
    for (int n = 1; n <= 5; ++n)
        h.Append(Capture(n), {});
    h.Remove({0, 2, 7});
    EXPECT_EQ(h.times(), (std::vector<std::string>{"stamp2", "stamp4", "stamp5"}));
}
