// The numbers and register sets of tuning, without a window or a drive.
#include "common/CommaLocale.h"
#include "shell/Globals.h"
#include "tuning/AutoTuningMath.h"
#include "tuning/AutoTuningProgress.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/DigitCells.h"
#include "tuning/IdentificationMath.h"
#include "tuning/ReferenceConditions.h"
#include "tuning/SliderLayout.h"
#include "tuning/TuningText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(AutoTuningMath, DistanceConversionByMotorKindAndRatio) {
    // 3000 x 1000 reference units through 16/1 to pulses: 48,000,000 pulses.
    EXPECT_FLOAT_EQ(AutoTuningMath::ConvertDistance(3000, 16, 1, 16777216, 0), 48000000.0f / 16777216.0f);
    // Linear: 100 nm per pulse (scale 100): 5,000,000 pulses are 500 mm.
    EXPECT_FLOAT_EQ(AutoTuningMath::ConvertDistance(5000, 1, 1, 100, 4), 500.0f);
    // A numerator of 0 counts as 1 for both kinds.
    EXPECT_FLOAT_EQ(AutoTuningMath::ConvertDistance(10, 0, 4, 1000, 0), 2.5f);
    EXPECT_FLOAT_EQ(AutoTuningMath::ConvertDistance(10, 0, 4, 1000, 4), 2.5f);
    // Negative distances keep their sign; the integer division truncates toward zero.
    EXPECT_FLOAT_EQ(AutoTuningMath::ConvertDistance(-7, 1, 3, 1, 0), -2333.0f);
    // Division by zero is not attempted: the distance is 0, which no limit lets pass.
    EXPECT_EQ(AutoTuningMath::ConvertDistance(100, 1, 0, 1000, 0), 0.0f);
    EXPECT_EQ(AutoTuningMath::ConvertDistance(100, 1, 1, 0, 0), 0.0f);
}

TEST(AutoTuningMath, DistanceLimitByKindAndFirmware) {
    struct Case {
        int kind;
        int softVersion;
        float limit;
    };
    const Case cases[] = {
        {4, 0, 5.0f},           {8, 0x02600000, 0.05f},      {0, 0x025F0000, 0.5f},
        {0, 0x02600000, 0.25f}, {2, int(0x80000000u), 0.5f}, // 0x8000 and above count as negative
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AutoTuningMath::LimitFor(c.kind, c.softVersion).limit, c.limit) << c.kind;
    EXPECT_STREQ(AutoTuningMath::LimitFor(4, 0).english,
                 "The moving distance is greater than or equal to 5 mm.");
    EXPECT_STREQ(AutoTuningMath::LimitFor(0, 0).chinese, "移动距离应不小于0.5圈!");
    // Both bounds are included, in either direction.
    EXPECT_TRUE(AutoTuningMath::DistancePasses(5.0f, 5.0f));
    EXPECT_TRUE(AutoTuningMath::DistancePasses(-5.0f, 5.0f));
    EXPECT_FALSE(AutoTuningMath::DistancePasses(4.99f, 5.0f));
    EXPECT_FALSE(AutoTuningMath::DistancePasses(0.0f, 0.05f));
    EXPECT_EQ(AutoTuningMath::RunCommand(0.0f), 3);
    EXPECT_EQ(AutoTuningMath::RunCommand(-1.0f), 3);
    EXPECT_EQ(AutoTuningMath::RunCommand(0.01f), 2);
}

TEST(AutoTuningSets, SavedSetReadsCoverEveryEntryButPn103WithHostReference) {
    for (bool host : {false, true}) {
        std::set<int> covered;
        for (const RegisterBlock& b : AutoTuningSets::SavedSetReads(host))
            for (int k = 0; k < b.count; ++k)
                covered.insert(b.addr + k);
        const SavedGains set = AutoTuningSets::MakeSavedSet();
        std::set<int> expected(set.Registers().begin(), set.Registers().end());
        if (host)
            expected.erase(0x103);
        EXPECT_EQ(covered, expected) << host;
    }
    EXPECT_EQ(AutoTuningSets::SavedSetReads(false).front().tag, 0x2013);
    EXPECT_EQ(AutoTuningSets::SavedSetReads(true).back().tag, 0x202B);
}

TEST(AutoTuningSets, RestoreAndDefaultSetTables) {
    const auto restore = AutoTuningSets::RestoreWrites(false);
    ASSERT_EQ(restore.size(), 23u);
    EXPECT_EQ(restore[3].addr, 0x103);
    EXPECT_EQ(restore[3].tag, 0x1045);
    EXPECT_EQ(restore.back().tag, 0x1059);
    EXPECT_EQ(AutoTuningSets::RestoreWrites(true).size(), 22u);

    // The confirmation writes the 22 values in 12 requests: nine single, blocks of 8, 3 and 2.
    const auto writes = AutoTuningSets::ConfirmWrites();
    ASSERT_EQ(writes.size(), 12u);
    size_t values = 0;
    for (const auto& w : writes)
        values += w.values.size();
    EXPECT_EQ(values, 22u);
    EXPECT_EQ(writes[6].addr, 0x140);
    EXPECT_EQ(writes[6].values, (std::vector<uint16_t>{256, 500, 1000, 1000, 1000, 500, 700, 1000}));
    EXPECT_EQ(writes[6].tag, 0x0002);
    EXPECT_EQ(writes[10].values, (std::vector<uint16_t>{0, 5000, 70}));
    EXPECT_EQ(writes[11].tag, 0x0004);
    for (const auto& row : AutoTuningSets::DefaultSet())
        EXPECT_NE(row.addr, 0x103);
}

TEST(AutoTuningProgress, StatusTable) {
    namespace P = AutoTuningProgress;
    using Faces = std::vector<std::pair<int, unsigned>>;
    struct Case {
        int status;
        int step;
        bool inertia;
        Faces faces;
        int nextStep;
    };
    const Case cases[] = {
        {0x50,
         1,
         true,
         {{P::kLampWaiting, P::kGreen}, {P::kLampWaiting, P::kGreen}, {P::kArrowWaiting, P::kBlue}},
         2},
        {0x90, 1, false, {{P::kLampWaiting, P::kGreen}}, 1},
        {0x60,
         2,
         true,
         {{P::kLampInertia, P::kGreen}, {P::kLampInertia, P::kGreen}, {P::kArrowInertia, P::kBlue}},
         3},
        {0x60,
         1,
         false,
         {{P::kLampWaiting, P::kGreen}, {P::kLampWaiting, P::kGreen}, {P::kArrowWaiting, P::kBlue}},
         2},
        {0x80,
         2,
         false,
         {{P::kLampOscillation, P::kGreen},
          {P::kLampOscillation, P::kGreen},
          {P::kArrowOscillation, P::kBlue}},
         3},
        {0x180,
         3,
         true,
         {{P::kLampOscillation, P::kGreen},
          {P::kLampOscillation, P::kGreen},
          {P::kArrowOscillation, P::kBlue}},
         4},
        {0x41, 1, false, {{P::kLampWaiting, P::kGreen}}, 1},
    };
    for (const Case& c : cases) {
        const P::PollView v = P::Evaluate(c.status, c.step, c.inertia, 1);
        EXPECT_EQ(v.faces, c.faces) << std::hex << c.status;
        EXPECT_EQ(v.step, c.nextStep) << std::hex << c.status;
    }
    // The running step blinks: green on an odd count, dark grey on an even one.
    EXPECT_EQ(P::Evaluate(0, 3, false, 2).faces, (Faces{{P::kLampGainSearch, P::kDarkGrey}}));
    EXPECT_EQ(P::Evaluate(0, 3, false, 3).faces, (Faces{{P::kLampGainSearch, P::kGreen}}));
    const P::PollView done = P::Evaluate(0x01, 4, true, 5);
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(done.step, 0);
    EXPECT_EQ(done.faces.back(), (std::pair<int, unsigned>{P::kLampComplete, P::kGreen}));
    EXPECT_TRUE(P::Evaluate(0x11, 2, true, 1).failed);
    EXPECT_TRUE(P::NotchLampOn(0x0100));
    EXPECT_FALSE(P::NotchLampOn(0x0002));
    EXPECT_TRUE(P::VibSuppLampOn(0x0010));
}

TEST(IdentificationMath, MotorData) {
    // The exponent of the maximum speed is the low byte of 0xC01E: 0x00FE and 0x01FE both give -2.
    EXPECT_DOUBLE_EQ(IdentificationMath::MaxSpeed(6000, 0x00FE), 60.0);
    EXPECT_DOUBLE_EQ(IdentificationMath::MaxSpeed(6000, 0x01FE), 60.0);
    EXPECT_DOUBLE_EQ(IdentificationMath::MaxSpeed(60, 2), 6000.0);
    // The motor inertia's exponent is the high byte of PnF18: 0xFA00 gives 10^-6.
    EXPECT_DOUBLE_EQ(IdentificationMath::MotorInertia(34, 0xFA00, 0), 34e-6 * 1e-6);
    EXPECT_DOUBLE_EQ(IdentificationMath::MotorInertia(34, 0, 4), 0.34);
    EXPECT_NEAR(IdentificationMath::TorqueFactor(static_cast<uint16_t>(-3), 318, 16384), 0.318 * 16384 / 100,
                1e-9);
}

TEST(IdentificationMath, SetupSteps) {
    const auto steps = IdentificationMath::SetupSteps(450, 405, 300);
    ASSERT_EQ(steps.size(), 23u);
    EXPECT_EQ(steps[0].addr, 0x100);
    EXPECT_EQ(steps[0].value, 450);
    // Pn102 comes from the Pn100 read at opening, the remainder dropped.
    EXPECT_EQ(steps[1].value, 40);
    EXPECT_EQ(steps[3].kind, IdentificationMath::SetupStep::Kind::Write2);
    EXPECT_EQ(steps[3].value2, 0x0500);
    EXPECT_EQ(steps[4].value, 300);
    EXPECT_EQ(steps[15].addr, 0x2131);
    EXPECT_EQ(steps[15].value, 0x81);
    EXPECT_EQ(steps[21].value, 0x0700);
    EXPECT_EQ(steps[22].kind, IdentificationMath::SetupStep::Kind::Read);
    EXPECT_EQ(steps[22].tag, 0x2105);
}

TEST(IdentificationMath, ReferenceSequenceAndTable) {
    // R = 120000, A = 2000, V = 1: a = 1, v = 1, n = 1.
    const auto ref = IdentificationMath::BuildReference(2000, 1, 120000, 0);
    EXPECT_EQ(ref.accelSteps, 1);
    EXPECT_EQ(ref.values, (std::vector<int32_t>{0, 1, 1, 0, -1, -1, -1, 0}));
    const auto block0 = IdentificationMath::TableBlock(ref.values, 0);
    ASSERT_EQ(block0.size(), 24u);
    EXPECT_EQ(std::vector<uint16_t>(block0.begin(), block0.begin() + 10),
              (std::vector<uint16_t>{0, 0, 1, 0, 1, 0, 0, 0, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(std::vector<uint16_t>(block0.begin() + 16, block0.end()), std::vector<uint16_t>(8, 0));
    EXPECT_EQ(IdentificationMath::TableBlock(ref.values, 1), std::vector<uint16_t>(24, 0));
    EXPECT_EQ(IdentificationMath::TableBlock(ref.values, 163).size(), 16u);
    EXPECT_EQ(IdentificationMath::BlockAddress(170), 0xA000 + 24 * 170);
    // v below a: an empty sequence.
    EXPECT_TRUE(IdentificationMath::BuildReference(2000, 0.5, 120000, 0).values.empty());
    // The table continues the sequence from block to block: value 12 is the first of block 1.
    std::vector<int32_t> counting(2020);
    for (size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<int32_t>(i);
    EXPECT_EQ(IdentificationMath::TableBlock(counting, 1)[0], 12);
    EXPECT_EQ(IdentificationMath::TableBlock(counting, 163)[0], 163 * 12);
    EXPECT_EQ(IdentificationMath::TableBlock(counting, 170)[14], 163 * 12 + 7 * 8 + 7);
}

TEST(IdentificationMath, EstimateOfTheLinearExample) {
    // B = 16384, torque factor 2^24, JM = 0.5, N = 1: s[3] = 51200, s[11] = 0, t[4..11] = -25.
    std::vector<int32_t> speed(1024, 0);
    std::vector<int32_t> torque(1024, 0);
    speed[3] = 51200;
    for (int k = 4; k < 12; ++k)
        torque[k] = -25;
    const auto e = IdentificationMath::EstimateRatio(torque, speed, 1, 16384, 4, 16777216.0, 0.5);
    ASSERT_TRUE(e.valid);
    EXPECT_DOUBLE_EQ(e.ratio, 3.0);
    EXPECT_EQ(IdentificationMath::IdentifiedRatio(std::vector<double>(6, e.ratio)), 300);
    EXPECT_EQ(IdentificationMath::IdentifiedRatio({1.23499}), 123);
    EXPECT_EQ(IdentificationMath::IdentifiedRatio({}), 0);
}

TEST(IdentificationMath, EstimatesThatMeanNothingAreRefused) {
    std::vector<int32_t> flat(1024, 5);
    std::vector<int32_t> torque(1024, 7);
    EXPECT_FALSE(
        IdentificationMath::EstimateRatio(torque, flat, 10, 16384, 0, 50, 1e-5).valid); // no speed change
    EXPECT_FALSE(
        IdentificationMath::EstimateRatio(torque, flat, 0, 16384, 0, 50, 1e-5).valid); // empty window
    std::vector<int32_t> ramp(1024);
    for (int k = 0; k < 1024; ++k)
        ramp[k] = -k;
    EXPECT_FALSE(
        IdentificationMath::EstimateRatio(torque, ramp, 86, 16384, 0, 50, 1e-5).valid); // past the capture
    EXPECT_TRUE(IdentificationMath::EstimateRatio(torque, ramp, 85, 16384, 0, 50, 1e-5).valid);
    // A load lighter than the motor (negative ratio) counts as 0.
    const auto light =
        IdentificationMath::EstimateRatio(std::vector<int32_t>(1024, 1), ramp, 10, 16384, 0, 1e-9, 1.0);
    ASSERT_TRUE(light.valid);
    EXPECT_EQ(light.ratio, 0.0);
    EXPECT_EQ(IdentificationMath::LimitStateText(101, false), "Torque(Force) Limited");
    for (int status : {3, 99, 106, 200})
        EXPECT_EQ(IdentificationMath::LimitStateText(status, false), "HWBB status");
}

TEST(ReferenceConditions, BoundsFollowTheMotor) {
    ReferenceConditions r;
    // A rotary motor whose bound before the last step is 20000.5 min-1/s: divided by 5.
    const double inertia = 1.0;
    r.SetMotor(0, inertia, 20000.5 * inertia * 3.1415926 * 10 / 30, 3000);
    r.UpdateAccelRange();
    EXPECT_NEAR(r.m_dAccelMax, 4000.1, 1e-6);
    r.SetMotor(0, inertia, 20000.0 * inertia * 3.1415926 * 10 / 30, 3000);
    r.UpdateAccelRange();
    EXPECT_NEAR(r.m_dAccelMax, 20000.0, 1e-6);
    // Kind 8: at most 20 x the maximum speed, never divided by 5.
    r.SetMotor(8, inertia, 50000.0 * inertia * 3.1415926 * 10 / 30, 2000);
    r.UpdateAccelRange();
    EXPECT_DOUBLE_EQ(r.m_dAccelMax, 40000.0);
    // Linear motor bounds.
    r.SetMotor(4, 1.0, 100.0, 0);
    EXPECT_DOUBLE_EQ(r.m_dSpeedMin, 20.0);
    EXPECT_DOUBLE_EQ(r.m_dDistanceMin, 0.2);
}

TEST(ReferenceConditions, LoweredAccelerationLowersSpeedThenDistance) {
    ReferenceConditions r;
    r.SetMotor(0, 1e-5, 50, 6000);
    r.Recompute();
    r.LoadPreset(3); // 10000 / 500 / 1.25
    r.Recompute();
    EXPECT_EQ(r.m_nAccelTime, 50);
    EXPECT_EQ(r.m_nConstTime, 100);
    ASSERT_TRUE(r.TypeAccel(4000));
    r.Recompute();
    EXPECT_DOUBLE_EQ(r.m_dSpeed, 4000.0 * 11 / 200);
    EXPECT_DOUBLE_EQ(r.m_dDistance, r.m_dSpeed * r.m_dSpeed / (4000 * 20));
    // Exactly the upper bound is accepted; no number (0) is below every bound.
    EXPECT_TRUE(r.TypeSpeed(r.m_dSpeedLimit));
    EXPECT_FALSE(r.TypeSpeed(0));
    EXPECT_EQ(ReferenceConditions::RangeText(0.15, 220), "(0.15~220.00)");
    EXPECT_EQ(ReferenceConditions::RangeText(2000, std::nan("")), "(2000.00~----)");
    EXPECT_EQ(ReferenceConditions::RangeText(-INFINITY, 5), "(----~5.00)");
}

TEST(ReferenceConditions, MotorDataWithoutAUsableMoveIsRecognised) {
    struct Case {
        double inertia, torqueFactor;
        bool usable;
    };
    // A zero inertia gives infinite bounds, a zero torque factor an empty range, NaN data NaN bounds.
    const Case cases[] = {{1e-5, 50, true}, {0, 50, false}, {1e-5, 0, false}, {std::nan(""), 50, false}};
    for (const Case& c : cases) {
        ReferenceConditions r;
        r.SetMotor(0, c.inertia, c.torqueFactor, 6000);
        r.Recompute();
        EXPECT_EQ(r.BoundsUsable(), c.usable) << c.inertia << " " << c.torqueFactor;
    }
}

TEST(ReferenceConditions, PresetListByGreatestSpeed) {
    struct Case {
        int kind;
        double speedMax;
        int count;
        int selected;
    };
    const Case cases[] = {{0, 1000.5, 5, 3}, {0, 600, 4, 2}, {0, 450, 3, 1}, {0, 300, 2, 0},
                          {0, 150, 1, 0},    {4, 600, 3, 1}, {4, 300, 2, 1}, {4, 250, 1, 0}};
    for (const Case& c : cases) {
        ReferenceConditions r;
        r.SetMotor(c.kind, 1, 1, 1);
        r.m_dSpeedMax = c.speedMax;
        const auto choice = r.DefaultChoice();
        EXPECT_EQ(choice.count, c.count) << c.speedMax;
        EXPECT_EQ(choice.selected, c.selected) << c.speedMax;
    }
    ReferenceConditions r;
    r.LoadPreset(9); // not a row: row 0
    EXPECT_DOUBLE_EQ(r.m_dSpeed, 100.0);
    // Every preset gives T1 = 50 ms.
    for (const auto& p : r.Presets())
        EXPECT_NEAR(p.speed / p.accel, 0.05, 1e-12);
}

TEST(SliderLayout, GreenPartThumbAndDrag) {
    const SliderLayout l = SliderLayout::Compute(108, 20, 0, 50, 100, 25);
    EXPECT_EQ(l.track.left, 4);
    EXPECT_EQ(l.track.width(), 100);
    EXPECT_EQ(l.filled.right, 54);
    EXPECT_EQ(l.rest.left, 54);
    EXPECT_EQ(l.thumb.left, 29 - 3);
    EXPECT_EQ(l.thumb.right, 29 + 3);
    int x = 200;
    EXPECT_DOUBLE_EQ(l.DragStep(x, 30, 25, 0, 50, 100), 50.0); // beyond the green part: the limit
    EXPECT_EQ(x, 54);
    x = 0;
    EXPECT_DOUBLE_EQ(l.DragStep(x, 30, 25, 0, 50, 100), 0.0); // left of the track: the minimum
    EXPECT_EQ(x, 4);
    x = 40;
    EXPECT_DOUBLE_EQ(l.DragStep(x, 30, 25, 0, 50, 100), 35.0); // relative to the last step
    // Relative steps inside the track never carry the value past min..limit, however they add up.
    x = 53;
    EXPECT_DOUBLE_EQ(l.DragStep(x, 13, 45, 0, 50, 100), 50.0); // 45 + 40 would be 85
    x = 5;
    EXPECT_DOUBLE_EQ(l.DragStep(x, 50, 10, 0, 50, 100), 0.0); // 10 - 45 would be -35
    // Equal bounds: the whole track green, the thumb at its left end.
    const SliderLayout flat = SliderLayout::Compute(108, 20, 5, 5, 5, 5);
    EXPECT_EQ(flat.filled.right, flat.track.right);
    EXPECT_EQ(flat.thumb.left, 1);
}

TEST(SliderLayout, BoundsThatAreNotNumbersGiveATrackOfWholePixels) {
    // Missing motor data gives a maximum of 0 / 0 or x / 0: no green part, the thumb at the left end; values
    // far out keep the thumb a few track widths away instead of overflowing the pixels.
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Case {
        double min, limit, max, value;
        int filledRight, thumbCentre;
    };
    for (const Case& c : std::vector<Case>{{2000, nan, nan, 2000, 4, 4},
                                           {0, inf, inf, 50, 4, 4},
                                           {0, 50, 100, nan, 54, 4},
                                           {0, 50, 100, 1e300, 54, 404},
                                           {0, 50, 100, -1e300, 54, -396},
                                           {0, 1e300, 100, 25, 404, 29}}) {
        const SliderLayout l = SliderLayout::Compute(108, 20, c.min, c.limit, c.max, c.value);
        EXPECT_EQ(l.filled.right, c.filledRight) << c.limit << " " << c.max << " " << c.value;
        EXPECT_EQ((l.thumb.left + l.thumb.right) / 2, c.thumbCentre)
            << c.limit << " " << c.max << " " << c.value;
        EXPECT_LE(l.rest.left, l.track.right);
        // A drag over such a slider keeps the value it had.
        int x = 60;
        const double dragged = l.DragStep(x, 30, 25, c.min, c.limit, c.max);
        if (!std::isfinite(c.limit) || !std::isfinite(c.max)) {
            EXPECT_EQ(dragged, 25) << c.limit << " " << c.max;
        }
        EXPECT_FALSE(std::isnan(dragged));
    }
}

TEST(DigitCells, CodesBitmapsAndSteps) {
    EXPECT_EQ(DigitCells::LevelCodes(400), (std::array<int, 7>{10, 0, 0, 4, 0, 11, 0}));
    EXPECT_EQ(DigitCells::LevelCodes(20000), (std::array<int, 7>{10, 2, 0, 0, 0, 11, 0}));
    EXPECT_EQ(DigitCells::LevelCodes(30000)[1], 3);
    EXPECT_EQ(DigitCells::LevelBitmap(4, false), 368);
    EXPECT_EQ(DigitCells::LevelBitmap(4, true), 235);
    EXPECT_EQ(DigitCells::LevelBitmap(10, true), 360);
    EXPECT_EQ(DigitCells::FrequencyCodes(1250), (std::array<int, 6>{11, 0, 1, 2, 5, 0}));
    EXPECT_EQ(DigitCells::GainCodes(150), (std::array<int, 6>{11, 0, 0, 1, 5, 0}));
    EXPECT_EQ(DigitCells::FrequencyCodes(12000), DigitCells::NoValueCodes());
    EXPECT_EQ(DigitCells::TenthsCodes(1000), (std::array<int, 7>{11, 0, 1, 0, 0, 12, 0}));
    EXPECT_EQ(DigitCells::FrequencyBitmap(10, true), 393);
    EXPECT_EQ(DigitCells::FrequencyBitmap(11, false), 378);
    EXPECT_EQ(DigitCells::FrequencyBitmap(13, false), 0);
    // Steps keep the result in min..max both ways, also from a value outside the range.
    struct Step {
        int value, step, min, max;
        bool up;
        int result;
    };
    const Step steps[] = {{19950, 100, 10, 20000, true, 20000},
                          {20000, 1, 10, 20000, true, 20000},
                          {15, 10, 10, 20000, false, 10},
                          {10, 1, 10, 20000, false, 10},
                          {30000, 1, 10, 20000, false, 20000},
                          {30000, 1000, 10, 20000, true, 20000},
                          {0, 1, 10, 20000, false, 10},
                          {0, 1, 10, 20000, true, 10},
                          {0, 1, 1, 7, true, 1},
                          {9, 1, 1, 7, false, 7},
                          {5, 10, 1, 7, false, 1},
                          {5000, 1, 10, 1000, false, 1000}};
    for (const Step& s : steps)
        EXPECT_EQ(s.up ? DigitCells::StepUp(s.value, s.step, s.min, s.max)
                       : DigitCells::StepDown(s.value, s.step, s.min, s.max),
                  s.result)
            << s.value << (s.up ? " up " : " down ") << s.step;
}

TEST(TuningText, RegisterValuesAreReadAndCheckedBeforeAWrite) {
    g_strLanguage = "English";
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Pn103's range, 0..20000: the field's own reading, but no digits or beyond the range is refused.
    const Case cases[] = {{"150", true, 150},
                          {" 150%", true, 150},
                          {"+7", true, 7},
                          {"0", true, 0},
                          {"20000", true, 20000},
                          {"", false, 0},
                          {"   ", false, 0},
                          {"abc", false, 0},
                          {"-1", false, 0},
                          {"20001", false, 0},
                          {"70000", false, 0},
                          {"4294967296", false, 0},
                          {"99999999999999999999", false, 0},
                          {"%150", false, 0}};
    for (const Case& c : cases) {
        int value = -99;
        std::string refusal;
        EXPECT_EQ(ReadRegisterValue(c.text, 0, 20000, "Pn103", value, refusal), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_TRUE(refusal.empty());
        } else {
            EXPECT_EQ(value, -99) << c.text;
            EXPECT_EQ(refusal,
                      "Pn103 must be a whole number from 0 to 20000. Nothing was written to the drive.");
        }
    }
}

TEST(TuningText, RangeTextsUseAPointWhateverTheLocale) {
    ScopedCommaLocale comma;
    ASSERT_TRUE(comma.ok()) << "the comma-decimal locale could not be put in force";
    char sample[16];
    std::snprintf(sample, sizeof sample, "%.2f", 1.5);
    EXPECT_STREQ(sample, "1,50"); // the locale really writes a comma
    EXPECT_EQ(ReferenceConditions::RangeText(0.15, 220), "(0.15~220.00)");
    EXPECT_EQ(Format("%.2lf", 2.5), "2.50");
    EXPECT_DOUBLE_EQ(AtofText("12.5"), 12.5);
}

TEST(TuningText, NumbersAsTheCLibraryReadsThem) {
    EXPECT_EQ(AtoiText("  150abc"), 150);
    EXPECT_EQ(AtoiText("-12"), -12);
    EXPECT_EQ(AtoiText("abc"), 0);
    EXPECT_EQ(AtoiText(""), 0);
    EXPECT_EQ(AtoiText("99999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(AtofText(" 12.5x"), 12.5);
    EXPECT_DOUBLE_EQ(AtofText("x"), 0.0);
    EXPECT_EQ(Format("%.2lf", 2.5), "2.50");
}

} // namespace
