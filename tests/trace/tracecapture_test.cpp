// Decoding a capture: where the window starts in the rings, how the samples of each format and data type
// are read, which channels get samples, and how the picture scales them by the signals' scale codes.
#include "trace/TraceCapture.h"
#include "trace/TraceDefinitions.h"
#include "trace/TracePictureModel.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TraceRings RingsCountingFrom(int first) {
    TraceRings rings;
    for (auto& r : rings) {
        r.resize(1024);
        for (int i = 0; i < 1024; ++i)
            r[i] = static_cast<uint16_t>(first + i);
    }
    return rings;
}

} // namespace

TEST(TraceCaptureTest, WindowStartsPreTriggerSamplesBeforeTheTrigger) {
    struct Case {
        int trigger, pri;
        bool wide;
        int start;
    } const cases[] = {
        {5, 10, false, 929},  {60, 10, true, 20},   {0, 0, false, 0},
        {50, 10, false, 974}, {300, 20, true, 400}, {511, 100, true, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceWindowStart(c.trigger, c.pri, c.wide), c.start) << c.trigger << "/" << c.pri;
}

TEST(TraceCaptureTest, SixteenBitWindowIsRotatedAndDecodedByDataType) {
    TraceSettings s;
    s.TraceData1 = 1;
    s.TraceData2 = 6;
    TraceRings rings = RingsCountingFrom(0);
    rings[0][974] = 0xFFFF;
    rings[1][974] = 0xFFFF;
    TraceCaptureData out;
    DecodeTraceRings(rings, 974, s, {0, 1, 0}, out);
    ASSERT_EQ(out.data[0].size(), 1000u);
    ASSERT_EQ(out.data[1].size(), 1000u);
    EXPECT_TRUE(out.data[2].empty()) << "Data3 is off";
    EXPECT_EQ(out.data[0][0], -1) << "DataType 0 is signed";
    EXPECT_EQ(out.data[1][0], 65535) << "any other DataType is unsigned";
    EXPECT_EQ(out.data[0][1], 975);
    EXPECT_EQ(out.data[0][49], 1023);
    EXPECT_EQ(out.data[0][50], 0) << "the window wraps to the ring's start";
    EXPECT_EQ(out.data[0][999], (974 + 999) % 1024) << "the last 24 registers are not used";
    for (const auto& io : out.io)
        EXPECT_TRUE(io.empty());
}

TEST(TraceCaptureTest, HighPrecisionPairsAreLowWordFirstAndSignedWhateverTheType) {
    TraceSettings s;
    s.HighPrecision = 1;
    s.TraceData1 = 0x81;
    s.TraceData3 = 0x83;
    s.TraceIO2 = 2;
    TraceRings rings = RingsCountingFrom(0);
    rings[0][400] = 0x0000;
    rings[0][401] = 0x8000;
    rings[0][402] = 0xFFFF;
    rings[0][403] = 0x0000;
    rings[3][400] = 0x0002; // IO2's bit in the pair's first register
    rings[3][401] = 0xFFFF; // the second register's bits mean nothing
    TraceCaptureData out;
    DecodeTraceRings(rings, 400, s, {5, 5, 5}, out);
    ASSERT_EQ(out.data[0].size(), 500u);
    EXPECT_EQ(out.data[2].size(), 500u);
    EXPECT_EQ(out.data[0][0], INT_MIN);
    EXPECT_EQ(out.data[0][1], 65535);
    ASSERT_EQ(out.io[1].size(), 500u);
    EXPECT_EQ(out.io[1][0], 1);
    EXPECT_TRUE(out.io[0].empty());
    EXPECT_TRUE(out.io[2].empty());
}

TEST(TraceCaptureTest, IoWordBitsGoToTheChannelsInUse) {
    TraceSettings s;
    s.TraceIO1 = 0x29;
    s.TraceIO3 = 0x46;
    TraceRings rings;
    rings[3].assign(1024, 0x0005);
    rings[3][1] = 0x0002;
    TraceCaptureData out;
    DecodeTraceRings(rings, 0, s, {}, out);
    ASSERT_EQ(out.io[0].size(), 1000u);
    EXPECT_TRUE(out.io[1].empty()) << "IO2 is off and gets no samples";
    EXPECT_EQ(out.io[0][0], 1);
    EXPECT_EQ(out.io[2][0], 1);
    EXPECT_EQ(out.io[0][1], 0);
    EXPECT_EQ(out.io[2][1], 0);
    for (const auto& d : out.data)
        EXPECT_TRUE(d.empty());
}

TEST(TraceCaptureTest, PictureScalesRawSamplesByTheScaleCodes) {
    LoadShippedTraceDefinitions();
    TracePictureModel pic;
    pic.m_scale = {32768, 8192}; // codes 10001: 2, 10003: 2 / 1024; 10002: 0.5
    struct Case {
        int address;
        int raw;
        double value;
    } const cases[] = {
        {0x01, 1000, 2000}, // Motor Speed, 10001
        {0x03, -300, -150}, // Torque Reference, 10002
        {0x81, 1024, 2},    // Motor Speed (High Precision), 10003
        {0x06, 141, 282},   // Main Circuit DC Voltage, factor 2
        {0x0F, 7, 70},      // q-axis current, factor 10
        {0x7E, 123, 123},   // no definition: factor 1
    };
    for (const Case& c : cases) {
        pic.m_nAddress[0] = c.address;
        pic.m_vecRaw[0] = {c.raw, c.raw};
        pic.RecalcCurves();
        ASSERT_EQ(pic.m_vecValues[0].size(), 2u);
        EXPECT_DOUBLE_EQ(pic.m_vecValues[0][0], c.value) << std::hex << c.address;
    }
    CDataFeedbackManager::DeleteInstance();
}
