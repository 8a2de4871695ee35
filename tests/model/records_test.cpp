// The definition managers and the pure helpers: lookups, alarm texts, scaling, pixel conversions, bit fields.

#include "model/AlarmText.h"
#include "model/CDataFeedbackManager.h"
#include "model/CKorvexParaManger.h"
#include "model/CVemraAlarmManager.h"
#include "model/DefinitionLoaders.h"
#include "model/FeedbackScaling.h"
#include "model/SampleValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class Managers : public ::testing::Test {
protected:
    void TearDown() override { model::DeleteDefinitionManagers(); }
};

void ExpectDefaultRecord(const CKorvexPara& p) {
    EXPECT_EQ(p.id, "");
    EXPECT_EQ(p.ParameterName, "");
    EXPECT_EQ(p.InputValue, "");
    EXPECT_EQ(p.ParameterLen, 2);
    EXPECT_EQ(p.ReadWrite, 1);
    EXPECT_EQ(p.Role, 0);
    EXPECT_TRUE(p.SubParas.empty());
}

} // namespace

using ParaManager = Managers;

TEST_F(ParaManager, MissesYieldFreshDefaultsAndLookupIsCaseSensitive) {
    CKorvexParaManger::ClearParas(); // no instance yet: nothing happens
    EXPECT_EQ(CKorvexParaManger::GetInstance(), nullptr);
    CKorvexParaManger* m = CKorvexParaManger::CreateInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CKorvexParaManger::CreateInstance(), m);
    ExpectDefaultRecord(m->FindPara("Pn100")); // empty manager

    CKorvexPara p("Pn10A");
    p.ParameterLen = 4;
    p.Role = 2;
    m->m_vecParas.push_back(p);
    EXPECT_EQ(m->FindPara("Pn10A").ParameterLen, 4);
    ExpectDefaultRecord(m->FindPara("pn10a"));

    // A caller writing into the miss record changes no definition, and the next miss is clean again.
    CKorvexPara& miss = m->FindPara("Pn999");
    miss.id = "Pn10A";
    miss.ParameterLen = 4;
    miss.InputValue = "1234H";
    ExpectDefaultRecord(m->FindPara("Pn998"));
    ExpectDefaultRecord(m->FindParaConst("Pn998"));
    EXPECT_EQ(m->FindParaConst("Pn10A").Role, 2);

    CKorvexParaManger::ClearParas();
    EXPECT_TRUE(m->m_vecParas.empty());
    CKorvexParaManger::DeleteInstance();
    EXPECT_EQ(CKorvexParaManger::GetInstance(), nullptr);
    CKorvexParaManger::DeleteInstance(); // twice is harmless
}

TEST(ParaNumber, RegistersOfAParameter) {
    CKorvexPara gear("Pn20E");
    gear.ParameterLen = 4;
    EXPECT_EQ(gear.InputValue, "0000H");
    EXPECT_EQ(gear.RegisterAddress(), 0x20E);
    EXPECT_EQ(gear.RegisterCount(), 2);
    const std::uint16_t regs[2] = {0x1234, 0x0001};
    EXPECT_EQ(CombineParaRegisters(4, regs), 0x11234u);
    EXPECT_EQ(CombineParaRegisters(2, regs), 0x1234u);
    EXPECT_EQ(CKorvexPara("Pn10A").RegisterAddress(), 0x10A);
    EXPECT_EQ(CKorvexPara("PnF1C").RegisterAddress(), 0xF1C);
    for (const char* bad : {"", "Pn", "P10A", "Pn10AH", "Pn1 0", "Pn12345"})
        EXPECT_EQ(CKorvexPara(bad).RegisterAddress(), -1) << bad;
    EXPECT_TRUE(CKorvexPara("Pn100") == CKorvexPara("Pn100"));
}

using AlarmManager = Managers;

TEST_F(AlarmManager, AddFindAndFormat) {
    std::string text = "old";
    std::string err;
    EXPECT_EQ(FormatAlarmText(0, &text, err), 1); // no manager needed for "Normal"
    EXPECT_EQ(text, "Normal");
    EXPECT_EQ(FormatAlarmText(0x810, &text, err), 1);
    EXPECT_EQ(text, "A.810:Unknown Alarm");

    CVemraAlarmManager* m = CVemraAlarmManager::CreateInstance();
    CVemraAlarm a;
    a.ID = 0x810;
    a.Des = "Encoder backup alarm";
    a.Causes = {"battery"};
    ASSERT_EQ(m->AddAlarm(0x810, a, err), 1);
    CVemraAlarm other;
    other.Des = "second";
    EXPECT_EQ(m->AddAlarm(0x810, other, err), 0);
    EXPECT_EQ(err, "报警编码重复定义，请检查配置文件");

    CVemraAlarm out;
    out.Des = "untouched";
    out.Causes = {"x", "y"};
    EXPECT_EQ(m->FindAlarm(0x811, &out), 0);
    EXPECT_EQ(out.Des, "untouched");
    EXPECT_EQ(out.Causes.size(), 2u);
    ASSERT_EQ(m->FindAlarm(0x810, &out), 1);
    EXPECT_EQ(out.Des, "Encoder backup alarm");
    EXPECT_EQ(out.Causes, std::vector<std::string>{"battery"});

    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "Normal"},
                 {0x810, "A.810:Encoder backup alarm"},
                 {0xA10, "A.A10:Unknown Alarm"},
                 {0x20, "A.20:Unknown Alarm"},
                 {-1, "A.FFFFFFFF:Unknown Alarm"}};
    for (const auto& c : cases) {
        ASSERT_EQ(FormatAlarmText(c.code, &text, err), 1);
        EXPECT_EQ(text, c.text);
    }
    const std::string longDes(511, 'x');
    a.Des = longDes;
    m->m_mapAlarms[0x999] = a;
    ASSERT_EQ(FormatAlarmText(0x999, &text, err), 1);
    EXPECT_EQ(text, "A.999:" + longDes);
}

using Scaling = Managers;

TEST_F(Scaling, ComputeFactorFollowsTheScaleCodes) {
    EXPECT_EQ(ScaleWords{}, (ScaleWords{16384, 16384})); // the factor 1 until a drive's words are read
    const ScaleWords words{32768, 8192};
    const struct {
        double code;
        double factor;
    } cases[] = {
        {10000, 10000},
        {0, 0},
        {-3, -3},
        {2, 2},
        {10000.5, 1},
        {10005, 1},
        {10001.2, 1},
        {10001.05, 32768 / 16384.0},
        {10001, 2},
        {10002, 0.5},
        {10003, 32768 / 16777216.0},
        {10004, 8192 / 16777216.0},
        {10003.95, 8192 / 16777216.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetComputeFactor(c.code, words), c.factor) << c.code;
    // the word is a signed int in the division
    EXPECT_DOUBLE_EQ(GetComputeFactor(10002, ScaleWords{16384, -16384}), -1.0);
}

TEST_F(Scaling, SamplesAreScaledByTheirSignalsFactor) {
    CDataFeedbackManager* m = CDataFeedbackManager::CreateInstance();
    const ScaleWords words{8192, 16384};
    CDataFeedback speed;
    speed.Address = 0x01;
    speed.Compute = 10001;
    m->m_mapDataFeedbacks[speed.Address] = speed;
    CDataFeedback voltage;
    voltage.Address = 0x07;
    voltage.Compute = 2;
    m->m_mapDataFeedbacks[voltage.Address] = voltage;

    std::vector<double> out = {99};
    ScaleFeedbackSamples(0x01, {100, -4, 0}, words, out);
    EXPECT_EQ(out, (std::vector<double>{50, -2, 0}));
    // The words given, not any other: the same samples with another drive's words.
    ScaleFeedbackSamples(0x01, {100}, ScaleWords{49152, 16384}, out);
    EXPECT_EQ(out, std::vector<double>{300});
    ScaleFeedbackSamples(0x07, {150}, words, out);
    EXPECT_EQ(out, std::vector<double>{300});
    ScaleFeedbackSamples(0x55, {7, -7}, words, out); // no such signal: unchanged
    EXPECT_EQ(out, (std::vector<double>{7, -7}));
    ScaleFeedbackSamples(0x01, {}, words, out);
    EXPECT_TRUE(out.empty());
}

TEST(PixelConversion, ValuesAndPixelsWithTheYAxisInverted) {
    int px = -1;
    // min 0, range 100, origin 10, 200 pixels: a step is half a value unit.
    const struct {
        double value;
        int x;
        int y;
    } cases[] = {
        {50, 110, 110}, {100, 210, 10}, {0, 10, 210}, {0.25, 10, 210}, {-0.25, 10, 210}, {-1, 8, 212},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueToPixelX(0, 100, 10, 200, c.value, &px), c.x) << c.value;
        EXPECT_EQ(px, c.x);
        EXPECT_EQ(ValueToPixelY(0, 100, 10, 200, c.value, &px), c.y) << c.value;
    }
    double v = 0;
    PixelToValueY(10, 200, -5, 100, 210, &v);
    EXPECT_DOUBLE_EQ(v, -5);
    PixelToValueY(10, 200, -5, 100, 10, &v);
    EXPECT_DOUBLE_EQ(v, 95);
    PixelToValueX(10, 200, 0, 100, 110, &v);
    EXPECT_DOUBLE_EQ(v, 50);

    std::vector<int> pixels = {1, 2, 3};
    ValuesToPixelsX(0, 100, 10, 200, {0, 50, 100}, pixels);
    EXPECT_EQ(pixels, (std::vector<int>{10, 110, 210}));
    ValuesToPixelsY(0, 100, 10, 200, {0, 50, 100}, pixels);
    EXPECT_EQ(pixels, (std::vector<int>{210, 110, 10}));
    std::vector<CPoint> points;
    PointsToPixels(0, 10, 0, 100, 0, 100, 10, 200, {0, 5, 9}, {100, 50, 0, 77}, points);
    EXPECT_EQ(points, (std::vector<CPoint>{{0, 10}, {50, 110}, {90, 210}}));
}

TEST(PixelConversion, DegenerateSpansNeitherDivideByZeroNorOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int px = 0;
    // A flat span or an unusable value puts everything on the min position.
    EXPECT_EQ(ValueToPixelX(5, 0, 10, 200, 7, &px), 10);
    EXPECT_EQ(ValueToPixelY(5, 0, 10, 200, 7, &px), 210);
    EXPECT_EQ(ValueToPixelY(0, nan, 10, 200, 7, &px), 210);
    EXPECT_EQ(ValueToPixelX(0, 100, 10, 0, 7, &px), 10);
    EXPECT_EQ(ValueToPixelX(0, 100, 10, 200, nan, &px), 10);
    EXPECT_EQ(ValueToPixelX(0, 100, 10, 200, inf, &px), 10);
    // Values far outside the span are clamped, not wrapped.
    EXPECT_GT(ValueToPixelX(0, 1e-10, 0, 1000, 1e10, &px), 1000000000);
    EXPECT_LT(ValueToPixelY(0, 1e-10, 0, 1000, 1e10, &px), -1000000000);
    EXPECT_LT(ValueToPixelX(0, 1e-10, 0, 1000, -1e10, &px), -1000000000);
    double v = 1;
    PixelToValueX(0, 0, 3, 100, 50, &v);
    EXPECT_DOUBLE_EQ(v, 3);
    PixelToValueY(0, 100, 3, inf, 50, &v);
    EXPECT_DOUBLE_EQ(v, 3);
}

TEST(PixelConversion, MinMaxWithMargin) {
    double lo = 0, hi = 0;
    GetMinMaxWithMargin({5.0, 5.0, 5.0}, &lo, &hi);
    EXPECT_DOUBLE_EQ(lo, 4.9);
    EXPECT_DOUBLE_EQ(hi, 5.1);
    GetMinMaxWithMargin({}, &lo, &hi);
    EXPECT_EQ(lo, 1000000);
    EXPECT_EQ(hi, -1000000);
    GetMinMaxWithMargin({2000000, 3000000}, &lo, &hi);
    EXPECT_EQ(lo, 1000000);
    EXPECT_EQ(hi, 3000000);
    GetMinMaxWithMargin({-3, 7, 1}, &lo, &hi);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 7);
}

TEST(SampleValue, RegistersCombineBySizeAndSign) {
    const std::uint16_t ffff[2] = {0xFFFF, 0xFFFF};
    const std::uint16_t mixed[2] = {0x0002, 0x8000};
    const struct {
        int len, type;
        const std::uint16_t* regs;
        std::int64_t value;
    } cases[] = {
        {2, 1, ffff, 0xFFFF}, {2, 2, ffff, -1},          {4, 3, ffff, 0xFFFFFFFF},
        {4, 4, ffff, -1},     {4, 3, mixed, 0x80000002}, {4, 4, mixed, -2147483646},
        {2, 3, ffff, 0},      {4, 1, ffff, 0},           {6, 4, ffff, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CombineSampleRegisters(c.len, c.type, c.regs), c.value) << c.len << "/" << c.type;
}

TEST(SampleValue, BitFields) {
    const struct {
        std::int64_t value;
        int len, start, bits;
        std::int64_t field;
    } cases[] = {
        {-1, 2, 0, 16, -1},            // the whole value, sign included
        {-1, 2, 4, 3, 7},              //
        {0x10, 2, 4, 0, 1},            // BitLen 0 acts as 1
        {0x20, 2, 4, 0, 0},            //
        {0x1234, 2, 4, 4, 3},          //
        {0x10000, 4, 16, 1, 1},        // servo-on bit of a status pair
        {-2, 4, 0, 31, 0x7FFFFFFE},    // low 31 bits of a negative 32-bit value
        {-2, 4, 0, 32, -2},            // whole 32-bit value
        {-256, 2, 4, 32, -16},         // 32 bits or more keep every bit of the shifted value
        {-256, 2, 4, 64, -16},         //
        {0x123456789, 8, 32, 8, 0x01}, //
        {-1, 2, 63, 1, 1},             //
        {-1, 2, 80, 4, 0xF},           // a start beyond 63 leaves copies of the sign
        {5, 2, 80, 4, 0},              //
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractBitField(c.value, c.len, c.start, c.bits), c.field)
            << c.value << " " << c.len << " " << c.start << " " << c.bits;
}
