// Programming the trace control block: the registers, values and order of the arming sequence for a table
// of trigger and channel settings, and the encodings of the pre-trigger and the trigger levels.
#include "trace/TraceBlock.h"
#include "trace/TraceDefinitions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

using Words = std::vector<uint16_t>;

class TraceBlockTest : public testing::Test {
protected:
    void SetUp() override { LoadShippedTraceDefinitions(); }
    void TearDown() override { CDataFeedbackManager::DeleteInstance(); }
};

// The values each register got; 0x2006 is written three times and left out.
std::map<int, Words> ByRegister(const std::vector<TraceBlockWrite>& writes) {
    std::map<int, Words> out;
    for (const TraceBlockWrite& w : writes)
        if (w.address != TraceReg::kFunction)
            out[w.address] = w.values;
    return out;
}

} // namespace

TEST_F(TraceBlockTest, StartWritesTheTwentySixStepsInOrderWithTheirTags) {
    const std::vector<TraceBlockWrite> expected{
        {0x2006, {0}, "0x1149", MsgIcon::None},       {0x2100, {3}, "0x114A", MsgIcon::Error},
        {0x2101, {3}, "0x114B", MsgIcon::Error},      {0x2103, {1}, "0x114C", MsgIcon::Error},
        {0x210A, {1024}, "0x114D", MsgIcon::Error},   {0x2120, {0}, "0x114E", MsgIcon::Error},
        {0x2130, {0}, "0x114F", MsgIcon::Error},      {0x2140, {0}, "0x1150", MsgIcon::Error},
        {0x2150, {0}, "0x1151", MsgIcon::Error},      {0x2121, {0}, "0x1152", MsgIcon::Error},
        {0x2131, {0}, "0x1153", MsgIcon::Error},      {0x2141, {0}, "0x1154", MsgIcon::Error},
        {0x2151, {0}, "0x1155", MsgIcon::Error},      {0x2122, {0}, "0x1156", MsgIcon::Error},
        {0x2132, {0}, "0x1157", MsgIcon::Error},      {0x2142, {0}, "0x1158", MsgIcon::Error},
        {0x2152, {0}, "0x1159", MsgIcon::Error},      {0x2200, {0}, "0x115A", MsgIcon::Error},
        {0x2201, {0}, "0x115B", MsgIcon::Error},      {0x2202, {0, 0}, "0x0016", MsgIcon::Error},
        {0x2208, {0}, "0x115C", MsgIcon::Error},      {0x2209, {0}, "0x115D", MsgIcon::Error},
        {0x220A, {0, 0}, "0x0017", MsgIcon::Error},   {0x2006, {0}, "0x115E", MsgIcon::Error},
        {0x2006, {0x2000}, "0x115F", MsgIcon::Error}, {0x2007, {1}, "0x1160", MsgIcon::Error},
    };
    EXPECT_EQ(TraceArmSequence(TraceSettings{}, 0, 0, TraceArmKind::Start), expected);
}

TEST_F(TraceBlockTest, RearmIsStartFromItsSecondStepWithItsOwnTags) {
    TraceSettings s;
    s.SamplingCycle = 3;
    s.TraceData2 = 3;
    s.TraceIO1 = 0x29;
    s.TriggerA = 0x1011;
    const auto start = TraceArmSequence(s, 7, -2, TraceArmKind::Start);
    const auto rearm = TraceArmSequence(s, 7, -2, TraceArmKind::Rearm);
    ASSERT_EQ(rearm.size(), start.size() - 1);
    std::vector<std::string> tags;
    for (size_t i = 0; i < rearm.size(); ++i) {
        EXPECT_EQ(rearm[i].address, start[i + 1].address) << i;
        EXPECT_EQ(rearm[i].values, start[i + 1].values) << i;
        tags.push_back(rearm[i].tag);
        // The first two sites report without an icon, the rest with the error icon.
        EXPECT_EQ(rearm[i].icon, i < 2 ? MsgIcon::None : MsgIcon::Error) << rearm[i].tag;
    }
    const std::vector<std::string> expected{
        "0x1131", "0x1132", "0x1133", "0x1134", "0x1135", "0x1136", "0x1137", "0x1138", "0x1139",
        "0x113A", "0x113B", "0x113C", "0x113D", "0x113E", "0x113F", "0x1140", "0x1141", "0x1142",
        "0x0014", "0x1143", "0x1144", "0x0015", "0x1145", "0x1146", "0x1147"};
    EXPECT_EQ(tags, expected);
}

TEST_F(TraceBlockTest, ChannelAndTriggerSettingsReachTheirRegisters) {
    const ScaleWords words{32768, 16384}; // speed signals: factor 2
    struct Case {
        const char* name;
        TraceSettings s;
        std::map<int, Words> expected;
    };
    const Case cases[] = {
        {"16-bit, trigger A on Data1 (factor 2), trigger B unused but its level still written",
         {1, 0, 0x01, 0x03, 0x06, 0x29, 0x46, 0, 10, 0, 0x001F, 100, 0x1F, 0, 5, 0},
         {{0x2101, {3}},
          {0x2103, {1}},
          {0x2130, {0x01}},
          {0x2131, {0x03}},
          {0x2132, {0x06}},
          {0x2150, {0x29}},
          {0x2151, {0x46}},
          {0x2152, {0}},
          {0x2200, {100}},
          {0x2201, {0x001F}},
          {0x2202, {50, 0}},
          {0x2208, {0}},
          {0x2209, {0}},
          {0x220A, {5, 0}}}},
        {"high precision, IO trigger scaled by Data3, pre-trigger 100 percent",
         {8, 1, 0x81, 0x82, 0x83, 1, 2, 3, 100, 2, 0x101F, 100, 0x1F, 0x022F, -7, 0x2F},
         {{0x2101, {4}},
          {0x2103, {8}},
          {0x2200, {500}},
          {0x2201, {0x101F}},
          {0x2202, {0x9000, 0x0001}},
          {0x2208, {2}},
          {0x2209, {0x022F}},
          {0x220A, {0xE400, 0xFFFF}}}},
        {"trigger on channel code 2 with Data3 unused: factor 1, not Data1's",
         {2, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x025F, 100, 0x5F, 0, -1, 0},
         {{0x2130, {0x01}},
          {0x2132, {0}},
          {0x2201, {0x025F}},
          {0x2202, {100, 0}},
          {0x220A, {0xFFFF, 0xFFFF}}}},
    };
    for (const Case& c : cases) {
        const bool wide = c.s.HighPrecision != 0;
        const int levelA =
            TraceEncodeLevel(c.s.TriggerA_Level, wide, TraceTriggerFactor(c.s, c.s.TriggerA, words));
        const int levelB =
            TraceEncodeLevel(c.s.TriggerB_Level, wide, TraceTriggerFactor(c.s, c.s.TriggerB, words));
        const auto regs = ByRegister(TraceArmSequence(c.s, levelA, levelB, TraceArmKind::Start));
        for (const auto& [address, values] : c.expected)
            EXPECT_EQ(regs.at(address), values) << c.name << " register " << std::hex << address;
    }
}

TEST_F(TraceBlockTest, LevelEncodingTruncatesTowardZeroAndScalesHighPrecisionBy1024) {
    struct Case {
        int level;
        bool wide;
        double factor;
        int expected;
    } const cases[] = {
        {-1, false, 1, -1},   {100, true, 1, 102400}, {100, false, 2.5, 40},
        {-7, false, 2, -3},   {0, true, 1, 0},        {3, true, 1.0 / 1024, 3 * 1024 * 1024},
        {100, false, 0, 100}, // a factor of 0 would divide by zero: the level goes unscaled
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceEncodeLevel(c.level, c.wide, c.factor), c.expected) << c.level << " / " << c.factor;
}

TEST_F(TraceBlockTest, ALevelFitsWhenItsEncodingFitsTwoRegisters) {
    const struct {
        int level;
        bool wide;
        double factor;
        bool fits;
    } cases[] = {
        {2097151, true, 1, true},        {2097152, true, 1, false}, // x 1024 against 2^31
        {-2097152, true, 1, true},       {-2097153, true, 1, false},     {2147483647, false, 1, true},
        {1073741824, false, 0.5, false}, {1073741823, false, 0.5, true}, {2147483647, false, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TraceLevelFits(c.level, c.wide, c.factor), c.fits) << c.level << " / " << c.factor;
        if (c.fits) { // what fits is encoded exactly, not clamped
            EXPECT_EQ(TraceEncodeLevel(c.level, c.wide, c.factor),
                      static_cast<long long>(
                          std::trunc(c.level * (c.wide ? 1024.0 : 1.0) / (c.factor ? c.factor : 1))));
        }
    }
}

TEST_F(TraceBlockTest, PreTriggerIsTenOrFiveSamplesPerPercent) {
    for (int p = 0; p <= 100; ++p) {
        EXPECT_EQ(TracePreTriggerSamples(p, false), p * 10) << p;
        EXPECT_EQ(TracePreTriggerSamples(p, true), p * 5) << p;
    }
}
