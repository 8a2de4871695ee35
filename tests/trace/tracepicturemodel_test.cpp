// The picture's maths without a window: scale ladder, automatic scaling, time axis and time windows, scale
// drag, zoom and the measurement cursors.
#include "trace/TracePictureModel.h"

#include <gtest/gtest.h>

namespace {

std::vector<double> Ticks(double first, double step) {
    std::vector<double> t;
    for (int i = 0; i <= 10; ++i)
        t.push_back(first + i * step);
    return t;
}

// A picture whose plot is 500 x 200 pixels: left at 270, top at 20; a division is 50 x 20 pixels.
TracePictureModel Picture() {
    TracePictureModel pic;
    pic.InitLayout(810, 300);
    return pic;
}

} // namespace

TEST(TracePictureModelTest, LayoutFollowsTheClientSize) {
    const TracePictureModel pic = Picture();
    EXPECT_EQ(pic.m_rcPlot.left, 270);
    EXPECT_EQ(pic.m_rcPlot.top, 20);
    EXPECT_EQ(pic.m_rcPlot.right, 770);
    EXPECT_EQ(pic.m_rcPlot.bottom, 220);
    EXPECT_DOUBLE_EQ(pic.m_gridX[10], 770);
    EXPECT_EQ(pic.divisionHeight(), 20);
    // The bars stand at a quarter, a half and three quarters of the strip left of the plot.
    EXPECT_EQ(pic.m_barX[0], 68);
    EXPECT_EQ(pic.m_barX[1], 135);
    EXPECT_EQ(pic.m_barX[2], 203);
    EXPECT_EQ(pic.m_barHit[1].left, 125);
    EXPECT_EQ(pic.m_nCursor[TracePictureModel::kTimeA], 420);
    EXPECT_EQ(pic.m_nCursor[TracePictureModel::kTimeB], 620);
    EXPECT_EQ(pic.m_nCursor[TracePictureModel::kLevelA], 160);
}

TEST(TracePictureModelTest, ScaleLadderPicksTheFirstStepCoveringANinthOfTheRange) {
    struct Case {
        int max, min, step;
    } const cases[] = {
        {123, -37, 20},   {-10, -130, 20},        {9, 0, 1},           {10, 0, 2},
        {27000, 0, 3500}, {31501, 0, 5000},       {450000, 0, 100000}, {9000000, 0, 1000000},
        {9000010, 0, 1},  {-1000000, 1000000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TracePictureModel::ChooseScaleStep(c.max, c.min), c.step) << c.max << " " << c.min;
}

TEST(TracePictureModelTest, RecalcCentresTheTicksOnAMultipleOfTheStep) {
    struct Case {
        std::vector<double> values;
        double first; // tick 0
        double step;
    } const cases[] = {
        {{-37, 50, 123}, -60, 20},
        {{-130, -10}, -160, 20},
        {{7, 7, 7}, 2, 1},
        {{}, -5, 1},
    };
    for (const Case& c : cases) {
        TracePictureModel pic;
        pic.m_nAddress[1] = 2;
        pic.m_vecValues[1] = c.values; // as a loaded file leaves them: no raw samples
        pic.RecalcCurves();
        EXPECT_EQ(pic.m_vecLevelTicks[1], Ticks(c.first, c.step)) << c.values.size();
        EXPECT_EQ(pic.m_dStep[1], c.step);
    }
    TracePictureModel off;
    off.m_vecValues[0] = {1000, 2000};
    off.RecalcCurves();
    EXPECT_EQ(off.m_vecLevelTicks[0], Ticks(-5, 1)) << "a channel that is off keeps its ticks";
}

TEST(TracePictureModelTest, RescaleStretchesAroundTheMiddleAndAutoUndoesIt) {
    TracePictureModel pic;
    pic.m_nAddress[0] = 1;
    pic.m_vecValues[0] = {-37, 123};
    pic.RecalcCurves();
    pic.m_vecLevelTicks[0] = Ticks(-70, 20); // a drag put 30 at the middle line
    pic.m_dStep[0] = 50;
    pic.RescaleLevelTicks(1);
    EXPECT_EQ(pic.m_vecLevelTicks[0], Ticks(-220, 50));
    pic.AutoScale(1);
    EXPECT_EQ(pic.m_vecLevelTicks[0], Ticks(-60, 20));
}

TEST(TracePictureModelTest, TimeAxisFollowsCycleAndPrecision) {
    TracePictureModel pic;
    pic.m_nSamplingCycle = 4;
    pic.RebuildTimeAxis();
    EXPECT_DOUBLE_EQ(pic.m_dSpan, 500);
    EXPECT_DOUBLE_EQ(pic.m_dMsPerDiv, 50);
    ASSERT_EQ(pic.m_vecSampleTimes.size(), 1000u);
    EXPECT_DOUBLE_EQ(pic.m_vecSampleTimes[1], 0.5);
    EXPECT_DOUBLE_EQ(pic.m_vecSampleTimes.back(), 499.5);
    pic.m_nPrecision = 1;
    pic.RebuildTimeAxis();
    EXPECT_DOUBLE_EQ(pic.m_dSpan, 250);
    EXPECT_EQ(pic.m_vecSampleTimes.size(), 500u);
    EXPECT_EQ(pic.m_vecTimeTicks, Ticks(0, 25));
}

TEST(TracePictureModelTest, TimePerDivisionGivesTheScrollRangeAndScrollMovesByDivisions) {
    TracePictureModel pic;
    pic.RebuildTimeAxis();
    EXPECT_EQ(pic.m_vecTimeTicks, Ticks(0, 12.5));
    EXPECT_EQ(pic.SetTimePerDivision(11.25), 2);
    EXPECT_EQ(pic.SetTimePerDivision(1.25), 90);
    EXPECT_EQ(pic.SetTimePerDivision(0.125), 990);
    EXPECT_EQ(pic.m_vecTimeTicks, Ticks(0, 0.125));
    pic.ScrollTime(7);
    EXPECT_EQ(pic.m_vecTimeTicks, Ticks(0.875, 0.125));
}

TEST(TracePictureModelTest, ScaleDragMovesWholeDivisionsOncePerMoreThanADivision) {
    TracePictureModel pic = Picture();
    pic.m_nAddress[1] = 2;
    const CPoint bar{pic.m_barX[1], 100};
    pic.Press(bar);
    EXPECT_EQ(pic.m_nMode, 2);
    for (int dy = 1; dy <= 45; ++dy)
        pic.Move({bar.x, bar.y + dy});
    EXPECT_EQ(pic.m_vecLevelTicks[1], Ticks(-3, 1)) << "two steps down, at 21 and 42 pixels";
    pic.Release({bar.x, 145});

    // The drag mode outlives the gesture: a press in the empty plot drags Data2 again, but exactly one
    // division's height is not enough.
    pic.Press({500, 100});
    pic.Move({500, 80});
    EXPECT_EQ(pic.m_vecLevelTicks[1], Ticks(-3, 1));
    pic.Move({500, 79});
    EXPECT_EQ(pic.m_vecLevelTicks[1], Ticks(-4, 1));
    pic.Release({500, 79});

    pic.m_bRunning = 1;
    pic.Press({pic.m_barX[0], 100});
    EXPECT_EQ(pic.m_nMode, 1) << "grabbing a bar changes the mode while a trace runs";
    pic.Move({pic.m_barX[0], 190});
    EXPECT_EQ(pic.m_vecLevelTicks[0], Ticks(-5, 1)) << "but moves nothing";
}

TEST(TracePictureModelTest, ZoomLevelTicksKeepTheEdgesAndAtMostFiveIntegers) {
    EXPECT_EQ(TracePictureModel::ZoomLevelTicks(2.3, 47.8),
              (std::vector<double>{2.3, 3, 14, 25, 36, 47, 47.8}));
    EXPECT_EQ(TracePictureModel::ZoomLevelTicks(-0.4, 0.6), (std::vector<double>{-0.4, 0, 0.6}));
    EXPECT_EQ(TracePictureModel::ZoomLevelTicks(5.0, 9.0), (std::vector<double>{5, 6, 7, 8, 9}));
    EXPECT_EQ(TracePictureModel::ZoomLevelTicks(0.2, 0.8), (std::vector<double>{0.2, 0.8}));
    EXPECT_EQ(TracePictureModel::ZoomLevelTicks(0.5, 6.5), (std::vector<double>{0.5, 1, 3, 5, 6.5}));
}

TEST(TracePictureModelTest, ZoomRectangleBecomesTheViewAndZoomsFurtherInsideIt) {
    TracePictureModel pic = Picture();
    pic.RebuildTimeAxis();
    pic.m_nMode = TracePictureModel::kModeZoom;
    pic.m_bZoom = 1;
    // Drawn the wrong way round, or a click: nothing.
    pic.Press({400, 150});
    pic.Release({300, 50});
    pic.Press({300, 50});
    pic.Release({300, 50});
    EXPECT_FALSE(pic.zoomedView());

    pic.Press({270, 20});
    EXPECT_TRUE(pic.rubberBandShown());
    pic.Move({520, 120});
    pic.Release({520, 120});
    EXPECT_FALSE(pic.rubberBandShown());
    ASSERT_TRUE(pic.zoomedView());
    EXPECT_EQ(pic.m_vecZoomTimeTicks, Ticks(0, 6.25)) << "the left half of 0..125 ms";
    EXPECT_EQ(pic.m_vecZoomLevelTicks[0], (std::vector<double>{0, 1, 2, 3, 4, 5})) << "the top half of -5..5";

    pic.Press({270, 120});
    pic.Release({520, 220});
    EXPECT_EQ(pic.m_vecZoomTimeTicks, Ticks(0, 3.125)) << "a second zoom works on the zoomed ticks";
    EXPECT_EQ(pic.m_vecZoomLevelTicks[2], (std::vector<double>{0, 1, 2, 2.5}));

    pic.ClearZoom();
    EXPECT_FALSE(pic.zoomedView());
}

TEST(TracePictureModelTest, CursorsArePickedWithinFivePixelsAndReadAgainstTheView) {
    TracePictureModel pic = Picture();
    pic.m_nMode = TracePictureModel::kModeMeasure;
    const int a = pic.m_nCursor[TracePictureModel::kTimeA];
    const int b = pic.m_nCursor[TracePictureModel::kTimeB];
    ASSERT_EQ(b - a, 200);
    pic.Press({b + 6, 100});
    EXPECT_FALSE(pic.Move({b + 40, 100})) << "6 pixels from both cursors picks nothing";
    pic.Release({b + 40, 100});
    pic.Press({a - 5, 100});
    EXPECT_TRUE(pic.Move({300, 100}));
    EXPECT_DOUBLE_EQ(pic.TimeReadout().first, 7.5);
    pic.Move({pic.m_rcPlot.left + 150, 100});
    pic.Release({pic.m_rcPlot.left + 150, 100});
    auto [tA, tB] = pic.TimeReadout();
    EXPECT_DOUBLE_EQ(tA, 37.5);
    EXPECT_DOUBLE_EQ(tB, 87.5);
    pic.m_nCursor[TracePictureModel::kTimeA] = pic.plotX0() + 430;
    std::tie(tA, tB) = pic.TimeReadout();
    EXPECT_LT(tB - tA, 0) << "B left of A reads a negative difference";

    // Both cursors within reach: A wins.
    pic.m_nCursor[TracePictureModel::kTimeB] = pic.m_nCursor[TracePictureModel::kTimeA] + 3;
    pic.Press({pic.m_nCursor[TracePictureModel::kTimeA] + 2, 100});
    EXPECT_EQ(pic.m_bPicked[TracePictureModel::kTimeA], 1);
    EXPECT_EQ(pic.m_bPicked[TracePictureModel::kTimeB], 0);
    pic.Release({0, 0});

    pic.SetTimeCursors(false);
    pic.Press({500, 82});
    pic.Move({500, 40});
    pic.Release({500, 40});
    const auto [vA, vB] = pic.LevelReadout(3);
    EXPECT_DOUBLE_EQ(vA, -2) << "level cursor A stays at its line (the third from the bottom)";
    EXPECT_DOUBLE_EQ(vB, 4) << "level cursor B moved to the top division's line, against -5..5";
}

TEST(TracePictureModelTest, ZoomedReadoutsUseTheZoomTicks) {
    TracePictureModel pic = Picture();
    pic.m_bZoom = 1;
    pic.m_vecZoomTimeTicks = Ticks(10, 1);
    pic.m_nCursor[TracePictureModel::kTimeA] = pic.plotX0() + pic.plotWidth() / 2;
    EXPECT_NEAR(pic.TimeReadout().first, 15, 0.02);
    pic.m_bZoom = 0;
    EXPECT_NEAR(pic.TimeReadout().first, 62.5, 0.2);
}
