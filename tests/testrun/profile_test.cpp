// The program JOG profile and the geometry of its picture, without a window.
#include "testrun/JogProgramAxes.h"
#include "testrun/JogProgramProfile.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// A linear motor at 1000 pulses/mm and 100 mm/s with 100 ms ramps: 1e6 pulses/s^2, 10000 pulses of ramps.
JogProgramConditions Linear(int travel, int pattern = 0, int moves = 1) {
    JogProgramConditions c;
    c.travel = travel;
    c.speed = 100;
    c.accTime = 100;
    c.waitTime = 200;
    c.moveCount = moves;
    c.pattern = pattern;
    c.gearNumerator = 1;
    c.gearDenominator = 1;
    c.pulsesPerUnit = 1000;
    c.motorKind = 4;
    return c;
}

} // namespace

TEST(JogProgramProfile, TrapezoidWaitsRampsRunsAndRamps) {
    JogProgramProfile p;
    ASSERT_TRUE(BuildJogProgramProfile(Linear(50000, 0, 2), &p));
    // 40000 pulses at full speed take 0.4 s.
    const std::vector<double> times{0, 200, 300, 700, 800, 1000, 1100, 1500, 1600};
    const std::vector<double> speeds{0, 0, 100, 100, 0, 0, 100, 100, 0};
    ASSERT_EQ(p.times.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(p.times[i], times[i], 1e-6) << i;
        EXPECT_EQ(p.speeds[i], speeds[i]) << i;
    }
    EXPECT_EQ(p.totalTime, 1600);
    EXPECT_EQ(p.runCommand, 2);
}

TEST(JogProgramProfile, ATravelEqualToTheRampsIsATriangle) {
    JogProgramProfile p;
    ASSERT_TRUE(BuildJogProgramProfile(Linear(10000), &p));
    ASSERT_EQ(p.times.size(), 4u);
    EXPECT_NEAR(p.times[2], 300, 1e-6);
    EXPECT_NEAR(p.times[3], 400, 1e-6);
    EXPECT_EQ(p.speeds[2], 100);

    // A rotary motor: 6000 pulses a turn at 600 min-1 reaches only 424 min-1 over 3000 pulses.
    JogProgramConditions rotary = Linear(3000);
    rotary.motorKind = 2;
    rotary.pulsesPerUnit = 6000;
    rotary.speed = 600;
    ASSERT_TRUE(BuildJogProgramProfile(rotary, &p));
    EXPECT_EQ(p.speeds[2], 424);
    // Without a gear numerator the pulses per turn stand in for it.
    rotary.gearNumerator = 0;
    rotary.travel = 1;
    ASSERT_TRUE(BuildJogProgramProfile(rotary, &p));
    EXPECT_EQ(p.speeds[2], 600);
}

TEST(JogProgramProfile, PatternsOrderTheMovements) {
    struct Case {
        int pattern;
        std::vector<double> peaks;
        int command;
    };
    const Case cases[] = {
        {0, {1, 1}, 2},
        {1, {-1, -1}, 3},
        {2, {1, 1, -1, -1}, 2},
        {3, {-1, -1, 1, 1}, 3},
        {4, {1, -1, 1, -1}, 2},
        {5, {-1, 1, -1, 1}, 3},
        {7, {}, 3},
    };
    for (const Case& c : cases) {
        JogProgramProfile p;
        ASSERT_TRUE(BuildJogProgramProfile(Linear(10000, c.pattern, 2), &p));
        std::vector<double> peaks;
        for (double s : p.speeds)
            if (s != 0)
                peaks.push_back(s > 0 ? 1 : -1);
        EXPECT_EQ(peaks, c.peaks) << "pattern " << c.pattern;
        EXPECT_EQ(p.runCommand, c.command) << "pattern " << c.pattern;
    }
    // An endless program is drawn as one movement.
    JogProgramProfile endless;
    ASSERT_TRUE(BuildJogProgramProfile(Linear(10000, 0, 0), &endless));
    EXPECT_EQ(endless.times.size(), 4u);
}

TEST(JogProgramProfile, ConditionsThatGiveNoMotionAreRefused) {
    for (auto spoil : std::initializer_list<void (*)(JogProgramConditions&)>{
             [](JogProgramConditions& c) { c.gearDenominator = 0; },
             [](JogProgramConditions& c) { c.pulsesPerUnit = 0; },
             [](JogProgramConditions& c) { c.speed = 0; }, [](JogProgramConditions& c) { c.accTime = 0; }}) {
        JogProgramConditions c = Linear(50000);
        spoil(c);
        JogProgramProfile p;
        EXPECT_FALSE(BuildJogProgramProfile(c, &p));
        EXPECT_TRUE(p.times.empty());
    }
    // The largest travel with a large gear stays within 64 bits.
    JogProgramConditions big = Linear(1 << 30);
    big.gearNumerator = 0xFFFFFFFFu;
    JogProgramProfile p;
    ASSERT_TRUE(BuildJogProgramProfile(big, &p));
    EXPECT_GT(p.totalTime, 0);
}

TEST(JogProgramProfile, MaximumSpeed) {
    EXPECT_EQ(MaxMotorSpeed(60, 2), 6000);
    EXPECT_EQ(MaxMotorSpeed(60, 0xFFFF), 6); // 60 x 10^-1
    EXPECT_EQ(MaxMotorSpeed(65535, 10), INT_MAX);
}

TEST(JogProgramAxes, LayoutLeavesRoomForTheLabels) {
    JogProgramAxes a;
    a.Layout(400, 300);
    EXPECT_EQ(a.gridX.front(), 80);
    EXPECT_EQ(a.gridX[5], 220);
    EXPECT_EQ(a.gridX.back(), 360);
    EXPECT_EQ(a.gridY.front(), 40);
    EXPECT_EQ(a.gridY[5], 150);
    EXPECT_EQ(a.gridY.back(), 260);
    EXPECT_FALSE(a.SetSpeedScale(10)) << "no ticks before a profile";
    EXPECT_TRUE(a.speedTicks.empty());
}

TEST(JogProgramAxes, TicksFollowTheProfileAndTheChosenSteps) {
    JogProgramAxes a;
    a.Layout(400, 300);
    a.SetProfile({0, 100, 200}, {0, 50, 0});
    EXPECT_EQ(a.speedTicks.front(), 0);
    EXPECT_EQ(a.speedTicks[1], 5);
    EXPECT_EQ(a.speedTicks.back(), 50);
    EXPECT_EQ(a.timeTicks[1], 20);
    EXPECT_EQ(a.timeTicks.back(), 200);
    // The profile's peak at the top, its middle at the middle of the plot.
    const auto points = a.ProfilePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1], (CPoint{220, 40}));
    EXPECT_EQ(points[2], (CPoint{360, 260}));

    a.SetTimeScale(500);
    EXPECT_EQ(a.timeTicks[1], 500);
    EXPECT_EQ(a.timeTicks.back(), 5000);
    a.SetTimeScale(0);
    EXPECT_EQ(a.timeTicks.back(), 200);
    a.ScrollTime(3, 20);
    EXPECT_EQ(a.timeTicks.front(), 60);
    EXPECT_EQ(a.timeTicks.back(), 260);
    EXPECT_TRUE(a.SetSpeedScale(20));
    EXPECT_EQ(a.speedTicks.front(), 25 - 100);
    EXPECT_EQ(a.speedTicks.back(), 25 + 100);

    a.SetProfile({0, 100, 200}, {0, -50, 0});
    EXPECT_EQ(a.speedTicks.front(), -50);
    EXPECT_EQ(a.speedTicks.back(), 0);
}

TEST(JogProgramAxes, AProfileWithoutMotionHasAFlatScaleAndStillMaps) {
    JogProgramAxes a;
    a.Layout(400, 300);
    a.SetProfile({0}, {0});
    EXPECT_EQ(a.speedMin, 0);
    EXPECT_EQ(a.speedMax, 0);
    for (double t : a.speedTicks)
        EXPECT_EQ(t, 0);
    for (double t : a.timeTicks)
        EXPECT_EQ(t, 0);
    const auto points = a.ProfilePoints(); // zero spans: nothing divides by them
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 80);
    a.AdvanceTimeCursor();
    EXPECT_EQ(a.cursorTime, 0);
}

TEST(JogProgramAxes, CursorStopsAtTheLastTimeTick) {
    JogProgramAxes a;
    a.Layout(400, 300);
    a.SetProfile({0, 100, 200}, {0, 50, 0});
    for (int i = 0; i < 6; ++i)
        a.AdvanceTimeCursor();
    EXPECT_EQ(a.cursorTime, 180);
    EXPECT_EQ(a.CursorX(), 80 + 180 * 280 / 200);
    a.AdvanceTimeCursor();
    EXPECT_EQ(a.cursorTime, 200);
    a.AdvanceTimeCursor();
    EXPECT_EQ(a.cursorTime, 200);
    EXPECT_EQ(a.CursorX(), 360);
}
