// What one poll takes of the drive's rings, how a packed word decodes, and when the drive has overwritten
// words the reader had not taken yet.
#include "rttrace/RtRing.h"

#include <gtest/gtest.h>

namespace {

struct TakeCase {
    int read, write;
    int count, registers, nextRead;
};

class PlanTake : public testing::TestWithParam<TakeCase> {};

TEST_P(PlanTake, TakesAtMostFiftyAndStopsAtTheRingsEnd) {
    const TakeCase c = GetParam();
    const RtRing::Take t = RtRing::PlanTake(c.read, c.write);
    EXPECT_EQ(t.count, c.count);
    EXPECT_EQ(t.registers, c.registers);
    EXPECT_EQ(t.nextRead, c.nextRead);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanTake,
                         testing::Values(TakeCase{0, 0, 0, 50,
                                                  0}, // nothing new: the window is read all the same
                                         TakeCase{100, 130, 30, 50, 130}, // plain
                                         TakeCase{0, 200, 50, 50, 50},    // behind: fifty now, the rest later
                                         TakeCase{1000, 10, 24, 24, 0}, // wrapped: up to the end, then from 0
                                         TakeCase{990, 20, 34, 34, 0},  //
                                         TakeCase{960, 5, 50, 50, 1010}, // wrapped and behind
                                         TakeCase{1000, 1023, 23, 24, 1023}, TakeCase{1023, 0, 1, 1, 0}));

TEST(RtRing, TheNextPollContinuesWhereTheLastStopped) {
    // Read index 1000, write index 10: positions 1000..1023 first, then 0..9.
    RtRing::Take first = RtRing::PlanTake(1000, 10);
    RtRing::Take second = RtRing::PlanTake(first.nextRead, 10);
    EXPECT_EQ(first.count + second.count, 34);
    EXPECT_EQ(second.nextRead, 10);
    EXPECT_EQ(RtRing::PlanTake(second.nextRead, 10).count, 0);
}

TEST(RtRing, DecodesFifteenBitSamplesAndTheIOBit) {
    const struct {
        uint16_t word;
        int value, bit;
    } cases[] = {{0x8001, 1, 1},     {0x4000, -16384, 0}, {0x7FFF, -1, 0},    {0xFFFF, -1, 1},
                 {0x3FFF, 16383, 0}, {0x0000, 0, 0},      {0xC000, -16384, 1}};
    for (const auto& c : cases) {
        const RtRing::PackedSample s = RtRing::Decode(c.word);
        EXPECT_EQ(s.value, c.value) << std::hex << c.word;
        EXPECT_EQ(s.bit, c.bit) << std::hex << c.word;
    }
}

TEST(RtRing, BacklogCountsAcrossTheWrap) {
    EXPECT_EQ(RtRing::Backlog(1000, 10), 34);
    EXPECT_EQ(RtRing::Backlog(5, 5), 0);
    EXPECT_EQ(RtRing::Backlog(0, 1023), 1023);
}

} // namespace

// The exact count written agrees with the ring positions, the clock's estimate only picks the lap. Below a
// ring nothing is lost and reading goes on where it was; after a lap the last kLength - kLapMargin words
// before the write index survive and are read from the new index.
TEST(RtRing, ALapKeepsTheWordsTheDriveHasNotOverwritten) {
    const struct {
        int read, write;
        double estimate;
        long long written, lost;
        int kept, next;
    } cases[] = {
        {8, 960, 3000, 3000, 3000 - 960, 960, 0},    // 30 s at 10 ms after the first eight samples
        {8, 960, 2800, 3000, 3000 - 960, 960, 0},    // the PC's clock 200 words off: the same lap
        {8, 960, 3300, 3000, 3000 - 960, 960, 0},
        {0, 0, 2048, 2048, 2048 - 960, 960, 64},     // whole laps: the write index came round to the read
        {1000, 10, 1100, 1058, 1058 - 960, 960, 74}, // across the end of the ring
        {500, 400, 1010, 924, 0, 924, 500},          // a near lap: everything is still there
        {8, 14, 1030, 1030, 1030 - 960, 960, 78},    // a lap of a few words is a lap
        {8, 8, 1024, 1024, 1024 - 960, 960, 72},     // exactly one ring
        {8, 908, 1040, 900, 0, 900, 8},              // the drive's clock slower than its period says
        {8, 1000, 1040, 992, 0, 992, 8},             // a full ring not yet overwritten keeps every word
        {8, 7, 1012, 1023, 0, 1023, 8},              // the fullest a ring gets without a lap
        {8, 20, 1090, 1036, 1036 - 960, 960, 84},    // the PC's clock fast by 5 %: still the same lap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.read << " " << c.write << " " << c.estimate);
        const RtRing::Lap lap = RtRing::PlanLap(c.read, c.write, c.estimate);
        EXPECT_EQ(lap.written, c.written);
        EXPECT_EQ(lap.lost, c.lost);
        EXPECT_EQ(lap.kept, c.kept);
        EXPECT_EQ(lap.readIndex, c.next);
        EXPECT_EQ(lap.lapped(), c.lost > 0);
        EXPECT_EQ(lap.lost + lap.kept, lap.written);
        EXPECT_EQ(RtRing::Backlog(lap.readIndex, c.write), lap.kept % RtRing::kLength);
    }
}
