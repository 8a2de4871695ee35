// The realtime picture without a window: the store and its blocks, the time window, the value scales, the
// mouse gestures and the readouts. The layout used throughout is 620 x 610 pixels, so the plot is
// 500 x 500 pixels from (60, 30): with the initial axes one pixel is 20 ms and 0.02 value units.
#include "rttrace/RealtimePictureModel.h"

#include "model/FeedbackScaling.h"

#include <climits>
#include <cstdint>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

constexpr int kLeft = 60, kTop = 30, kBottom = 530;

class PictureModel : public testing::Test {
protected:
    void SetUp() override {
        m.CalcLayout(620, 610);
        m.ResetData();
    }
    // One poll of n samples of a value on both channels (IO bits alternate).
    void Poll(int n, float value, int period = 10) {
        std::vector<float> v(n, value);
        std::vector<uint8_t> bits(n);
        for (int i = 0; i < n; ++i)
            bits[i] = static_cast<uint8_t>(i % 2);
        m.AppendSamples(v.data(), bits.data(), v.data(), bits.data(), n, m_count, period);
        m_count += n;
    }
    std::vector<int> Visible() {
        RtFrame frame;
        m.BuildFrame(frame);
        return m.Snapshot().visibleBlocks;
    }
    static int TimeX(double ms) { return kLeft + static_cast<int>(ms / 20); }
    static int ValueY(double v) { return kBottom - static_cast<int>(v * 50); }

    RealtimePictureModel m;
    long long m_count = 0;
};

std::array<unsigned, 11> TimeTicks(unsigned first, unsigned step) {
    std::array<unsigned, 11> t{};
    for (int i = 0; i < 11; ++i)
        t[i] = first + i * step;
    return t;
}

std::array<int, 11> ValueTicks(int first, int step) {
    std::array<int, 11> t{};
    for (int i = 0; i < 11; ++i)
        t[i] = first + i * step;
    return t;
}

void ExpectList(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;
}

TEST_F(PictureModel, LayoutAndInitialAxes) {
    const auto s = m.Snapshot();
    EXPECT_EQ(s.timeTicks, TimeTicks(0, 1000));
    EXPECT_EQ(s.data1Ticks, ValueTicks(0, 1));
    EXPECT_EQ(s.gridX[0], 60);
    EXPECT_EQ(s.gridX[10], 560);
    EXPECT_EQ(s.gridY[10], 530);
    EXPECT_EQ(s.gridDY, 50);
    EXPECT_EQ(s.data1Drag, QRect(QPoint(10, 30), QPoint(59, 529)));
    EXPECT_EQ(s.data2Drag, QRect(QPoint(560, 30), QPoint(609, 529)));
    EXPECT_EQ(s.io1Offset, 180); // on grid line 3
    EXPECT_EQ(s.io2Offset, 380); // on grid line 7
    EXPECT_EQ(s.cursorAX, 120);
    EXPECT_EQ(s.cursorBX, 500);
    EXPECT_EQ(s.cursorAY, 470);
    EXPECT_EQ(s.cursorBY, 90);
    // One empty block per channel, in the visible list and culled by its empty box.
    ASSERT_EQ(s.data1Blocks.size(), 1u);
    EXPECT_EQ(Visible(), std::vector<int>{0});
    RtFrame frame;
    m.BuildFrame(frame);
    EXPECT_TRUE(frame.data1Points.empty());
}

TEST_F(PictureModel, BlocksCloseAtThePollAfterFiveHundredSamples) {
    for (int poll = 0; poll < 12; ++poll)
        Poll(50, static_cast<float>(poll));
    const auto s = m.Snapshot();
    ASSERT_EQ(s.data1Blocks.size(), 2u);
    // Checked once per poll: the finished block holds 550.
    EXPECT_EQ(s.data1Blocks[0].m_nFirst, 0);
    EXPECT_EQ(s.data1Blocks[0].m_nLast, 550);
    EXPECT_FLOAT_EQ(s.data1Blocks[0].m_box.m_fXMax, 5490);
    EXPECT_FLOAT_EQ(s.data1Blocks[0].m_box.m_fYMin, -0.1f); // the first sample's margin
    EXPECT_FLOAT_EQ(s.data1Blocks[0].m_box.m_fYMax, 10);
    EXPECT_EQ(s.data1Blocks[1].m_nFirst, 550);
    EXPECT_FLOAT_EQ(s.data1Blocks[1].m_box.m_fXMin, 5500);
    // The two channels' blocks cover the same samples.
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(s.data2Blocks[k].m_nFirst, s.data1Blocks[k].m_nFirst);
        EXPECT_EQ(s.data2Blocks[k].m_nLast, s.data1Blocks[k].m_nLast);
    }
    EXPECT_EQ(m.SampleTimes().back(), 5990u);
}

TEST_F(PictureModel, AConstantSignalStillHasARange) {
    Poll(1, 5);
    auto s = m.Snapshot();
    EXPECT_FLOAT_EQ(s.data1Blocks[0].m_box.m_fYMin, 4.9f);
    EXPECT_FLOAT_EQ(s.data1Blocks[0].m_box.m_fYMax, 5.1f);
    EXPECT_FLOAT_EQ(s.data1Min, 4.9f);
    EXPECT_FLOAT_EQ(s.data1Max, 5.1f);
    Poll(10, 5);
    s = m.Snapshot();
    EXPECT_FLOAT_EQ(s.data1Blocks[0].m_box.m_fYMax, 5.1f);
    EXPECT_FLOAT_EQ(s.data1Max, 5.1f);
}

TEST_F(PictureModel, TheWindowFollowsTheLatestSample) {
    const struct {
        int div;
        long long now;
        unsigned lastTick;
    } cases[] = {
        {1000, 10000, 12000}, // one division more at 1 s a division
        {500, 5000, 5500},
        {1000, 9999, 10000}, // not yet at the last tick
        {1000, 13500, 15000},
    };
    for (const auto& c : cases) {
        m.SetTimeScale(c.div); // no samples: ticks from 0
        m.FollowTime(c.now);
        const auto ticks = m.Snapshot().timeTicks;
        EXPECT_EQ(ticks[10], c.lastTick) << c.div << " " << c.now;
        EXPECT_EQ(ticks[0], c.lastTick - 10u * c.div);
    }
}

TEST_F(PictureModel, TimeScaleShowsThePageOfTheLatestSample) {
    EXPECT_FALSE(m.SetTimeScale(1000));
    EXPECT_EQ(m.Snapshot().timeTicks, TimeTicks(0, 1000));
    Poll(1, 0, 12345); // one sample at 0, one poll later...
    Poll(1, 0, 12345); // ...the latest sample at 12345 ms
    EXPECT_TRUE(m.SetTimeScale(1000));
    EXPECT_EQ(m.Snapshot().timeTicks, TimeTicks(10000, 1000));
    Poll(1, 0, 10000); // the latest sample exactly at 20000 ms
    EXPECT_TRUE(m.SetTimeScale(1000));
    EXPECT_EQ(m.Snapshot().timeTicks, TimeTicks(20000, 1000));
    EXPECT_EQ(m.WindowStartDivision(), 20);
    m.ScrollTo(3);
    EXPECT_EQ(m.Snapshot().timeTicks, TimeTicks(3000, 1000));
}

TEST_F(PictureModel, BlocksTouchingTheWindowAreVisible) {
    for (int poll = 0; poll < 23; ++poll)
        Poll(50, 1); // blocks: 0..5490 ms, 5500..10990 ms, 11000.. ms
    m.SetTimeScale(5490);
    m.ScrollTo(1); // window 5490 .. 60390: block 0 ends exactly at its start
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2}));
    m.SetTimeScale(550);
    m.ScrollTo(0); // window 0 .. 5500: block 1 begins exactly at its end
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));
    m.ScrollTo(1); // window 550 .. 6050
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));
    m.ScrollTo(20); // 11000 .. 16500
    EXPECT_EQ(Visible(), std::vector<int>{2});
}

TEST_F(PictureModel, ScalesFollowTheExtremesAndTheVisibleBlocks) {
    m.FitToCapturedData(); // nothing sampled
    auto s = m.Snapshot();
    EXPECT_EQ(s.data1Scale, 1);
    EXPECT_EQ(s.data1Ticks, ValueTicks(-5, 1));

    Poll(50, 0);
    Poll(50, 10);
    m.FitToCapturedData();
    // Extremes -0.1 (the first sample's margin) and 10: scale 2 around 4.
    EXPECT_EQ(m.Snapshot().data1Ticks, ValueTicks(-6, 2));

    // ResetData keeps scales and extremes; only the axes restart.
    m.SetData1Scale(5);
    m.ResetData();
    s = m.Snapshot();
    EXPECT_EQ(s.data1Scale, 5);
    EXPECT_FLOAT_EQ(s.data1Max, 10);
    EXPECT_EQ(s.data1Ticks, ValueTicks(0, 1));

    // While sampling every frame fits the axes to what is visible: a chosen scale lasts one frame.
    m.SetRunning(true);
    Poll(50, 100);
    m.SetData1Scale(50);
    EXPECT_EQ(m.Snapshot().data1Scale, 50);
    RtFrame frame;
    m.BuildFrame(frame);
    EXPECT_EQ(m.Snapshot().data1Scale, 1); // 99.9 .. 100.1
    EXPECT_EQ(m.Snapshot().data1Ticks, ValueTicks(95, 1));
}

TEST_F(PictureModel, EmptyingTheStoreRestartsTheWindowAtTheNextSample) {
    Poll(50, 1);
    m.ScrollTo(7200);
    m.EmptyStore(7203500);
    const auto s = m.Snapshot();
    EXPECT_EQ(s.timeTicks, TimeTicks(7203000, 1000));
    EXPECT_EQ(s.samples, 0u);
    ASSERT_EQ(s.data1Blocks.size(), 1u);
    EXPECT_EQ(s.data1Blocks[0].m_nLast, 0);
    EXPECT_TRUE(m.Data1Values().empty());
    // The next samples start the new block at their own time.
    m_count = 720350;
    Poll(4, 1);
    EXPECT_FLOAT_EQ(m.Snapshot().data1Blocks[0].m_box.m_fXMin, 7203500);
}

TEST_F(PictureModel, AxisDragMovesByOneDivisionPerMove) {
    m.Press({30, 200});
    EXPECT_EQ(m.Snapshot().mouseMode, RealtimePictureModel::kDragData1);
    EXPECT_TRUE(m.Move({30, 250}).overDragArea);
    EXPECT_EQ(m.Snapshot().data1Ticks, ValueTicks(0, 1)); // exactly one division: not yet
    EXPECT_TRUE(m.Move({30, 251}).repaint);
    EXPECT_EQ(m.Snapshot().data1Ticks, ValueTicks(1, 1)); // down raises the values
    m.Move({30, 80});                                     // three divisions up in one move: one step
    EXPECT_EQ(m.Snapshot().data1Ticks, ValueTicks(0, 1));
    m.Release({30, 80});
    m.Move({30, 300});
    EXPECT_EQ(m.Snapshot().data1Ticks, ValueTicks(0, 1));
    EXPECT_EQ(m.Snapshot().mouseMode, RealtimePictureModel::kDragData1); // kept until the next press

    m.Press({600, 200}); // Data2 area
    m.Move({600, 260});
    EXPECT_EQ(m.Snapshot().data2Ticks, ValueTicks(1, 1));
    m.Release({600, 260});

    // While sampling a press in a drag area does nothing, but the hand still shows.
    m.SetRunning(true);
    m.Press({30, 200});
    EXPECT_FALSE(m.Snapshot().buttonDown);
    EXPECT_TRUE(m.Move({30, 300}).overDragArea);
    EXPECT_FALSE(m.Move({300, 300}).overDragArea);
}

TEST_F(PictureModel, ZoomRectangleBuildsTheZoomAxes) {
    m.SetZoomMode(true);
    m.Press({TimeX(2300), ValueY(8)});
    m.Move({TimeX(5000), ValueY(5)});
    RtFrame frame;
    m.BuildFrame(frame);
    ASSERT_TRUE(frame.rubberBand);
    EXPECT_EQ(*frame.rubberBand, QRect(QPoint(TimeX(2300), ValueY(8)), QPoint(TimeX(5000), ValueY(5))));
    EXPECT_FALSE(frame.zoomFrame); // no zoom axes yet: the normal frame

    EXPECT_TRUE(m.Release({TimeX(7900), ValueY(2)}));
    auto s = m.Snapshot();
    ExpectList(s.zoomTime, {2300, 3000, 4000, 5000, 6000, 7000, 7900});
    ExpectList(s.zoomData1, {2, 3, 4, 5, 6, 7, 8});
    ExpectList(s.zoomData2, {2, 3, 4, 5, 6, 7, 8});
    m.BuildFrame(frame);
    EXPECT_TRUE(frame.zoomFrame);
    EXPECT_FALSE(frame.rubberBand);

    // Up or to the left: nothing changes.
    m.Press({TimeX(7000), ValueY(2)});
    m.Release({TimeX(3000), ValueY(8)});
    ExpectList(m.Snapshot().zoomTime, {2300, 3000, 4000, 5000, 6000, 7000, 7900});

    // A zoom inside the zoom takes the zoom axes as its source window.
    m.Press({60, 30});
    m.Release({310, 530});
    ExpectList(m.Snapshot().zoomTime, {2300, 3000, 4000, 5000, 5100});

    m.ResetZoom();
    s = m.Snapshot();
    EXPECT_TRUE(s.zoomTime.empty());
    EXPECT_FALSE(m.ZoomMode());
}

TEST_F(PictureModel, CursorDragRewritesItsReadouts) {
    m.SetCursors(true, true);
    // Defaults: A at 1.2 s, B at 8.8 s.
    const RtReadouts initial = m.TimeReadouts();
    EXPECT_EQ(initial[0], "00:00:01:200");
    EXPECT_EQ(initial[1], "00:00:08:800");
    EXPECT_EQ(initial[2], "00:00:07:600");

    m.Press({502, 300}); // within 2 px of B
    const RtMoveResult r = m.Move({TimeX(4800), 300});
    EXPECT_TRUE(r.repaint);
    EXPECT_FALSE(r.readouts[0]);
    EXPECT_EQ(r.readouts[1], "00:00:04:800");
    EXPECT_EQ(r.readouts[2], "00:00:03:600");
    EXPECT_FALSE(r.readouts[3]);
    m.Release({TimeX(4800), 300});
    EXPECT_FALSE(m.Move({TimeX(6000), 300}).repaint); // released: the line stays
    EXPECT_EQ(m.Snapshot().cursorBX, TimeX(4800));

    // B left of A: negative fields.
    m.Press({TimeX(4800), 300});
    EXPECT_EQ(m.Move({TimeX(1000), 300}).readouts[2], "00:00:00:-200");
    m.Release({TimeX(1000), 300});

    // Both lines within reach: B is taken.
    m.Press({TimeX(1000), 300});
    m.Move({121, 300});
    m.Release({121, 300});
    m.Press({120, 300});
    m.Move({TimeX(9000), 300});
    EXPECT_EQ(m.Snapshot().cursorBX, TimeX(9000));
    EXPECT_EQ(m.Snapshot().cursorAX, 120);
    m.Release({TimeX(9000), 300});

    // Value cursors: every value readout, from the value axes.
    m.SetCursors(true, false);
    m.Press({300, 470}); // A
    const RtMoveResult v = m.Move({300, ValueY(5)});
    EXPECT_EQ(v.readouts[3], "5.000");
    EXPECT_EQ(v.readouts[4], "8.800");
    EXPECT_EQ(v.readouts[5], "3.800");
    EXPECT_EQ(v.readouts[6], "5.000");
    EXPECT_FALSE(v.readouts[0]);
    m.Release({300, ValueY(5)});

    // A press that hits no line moves nothing.
    m.Press({300, 300});
    EXPECT_FALSE(m.Move({300, 310}).repaint);
}

TEST_F(PictureModel, ReadoutsOfTheCursorButtonUseTheNormalAxesWhileZoomed) {
    m.SetZoomMode(true);
    m.Press({TimeX(2000), ValueY(8)});
    m.Release({TimeX(4000), ValueY(2)});
    EXPECT_EQ(m.TimeReadouts()[0], "00:00:01:200");
    // A drag while zoomed reads the zoom axes.
    m.SetCursors(true, true);
    m.Press({120, 300});
    EXPECT_EQ(m.Move({310, 300}).readouts[0], "00:00:03:0"); // half of 2000..4000
}

TEST_F(PictureModel, AFrameKeepsAtMostFourPointsPerPixelColumn) {
    // 10 s at 1 ms in one window: 20 samples per pixel column, alternating between two values.
    for (int poll = 0; poll < 200; ++poll) {
        std::vector<float> v(50);
        std::vector<uint8_t> bits(50);
        for (int i = 0; i < 50; ++i) {
            v[i] = (i % 2) ? 8.0f : 2.0f;
            bits[i] = static_cast<uint8_t>(i % 2);
        }
        m.AppendSamples(v.data(), bits.data(), v.data(), bits.data(), 50, m_count, 1);
        m_count += 50;
    }
    RtFrame frame;
    m.BuildFrame(frame);
    size_t total = 0;
    for (int run : frame.data1Runs)
        total += static_cast<size_t>(run);
    EXPECT_EQ(total, frame.data1Points.size());
    EXPECT_GT(m.Snapshot().data1Blocks.size(), 1u);
    EXPECT_EQ(frame.data1Runs.size(), 1u); // blocks without a gap between them make one polyline
    EXPECT_LE(frame.data1Points.size(), 4u * 501);
    EXPECT_GE(frame.data1Points.size(), 2u * 500);
    for (const QPoint& p : frame.data1Points) {
        EXPECT_TRUE(p.y() == ValueY(2) || p.y() == ValueY(8)) << p.y();
        EXPECT_GE(p.x(), kLeft);
        EXPECT_LE(p.x(), 560);
    }
    // The IO traces: one line each, up 15 px when set.
    ASSERT_FALSE(frame.io1Points.empty());
    for (const QPoint& p : frame.io1Points)
        EXPECT_TRUE(p.y() == 180 || p.y() == 165);
}

} // namespace

namespace {

// What one pixel column of a polyline shows: where the line enters it, its lowest and highest point, and
// where it leaves.
struct Column {
    int x = 0, first = 0, min = 0, max = 0, last = 0;
    bool operator==(const Column&) const = default;
};
using ColumnRun = std::vector<Column>;

std::ostream& operator<<(std::ostream& out, const Column& c) {
    return out << "x " << c.x << ": " << c.first << " " << c.min << ".." << c.max << " " << c.last;
}

void AddPoint(ColumnRun& run, int x, int y) {
    if (run.empty() || run.back().x != x) {
        run.push_back({x, y, y, y, y});
        return;
    }
    Column& c = run.back();
    c.min = std::min(c.min, y);
    c.max = std::max(c.max, y);
    c.last = y;
}

// The runs of a frame's polyline, column by column.
std::vector<ColumnRun> Runs(const std::vector<QPoint>& points, const std::vector<int>& lengths) {
    std::vector<ColumnRun> runs;
    size_t at = 0;
    for (int n : lengths) {
        runs.emplace_back();
        for (int i = 0; i < n; ++i, ++at)
            AddPoint(runs.back(), points[at].x(), points[at].y());
    }
    return runs;
}

} // namespace

// Every pixel column of a long window shows exactly the samples inside it: where the line enters, the
// lowest and highest sample, where it leaves; checked against every sample mapped one by one, with gaps
// in the samples, a store that starts off the summary's grid, and windows that start anywhere.
TEST_F(PictureModel, LongWindowsDrawExactlyWhatEverySampleDraws) {
    constexpr int kPeriod = 10;
    m.ResetData();
    m_count = 37; // off any power of two
    const long long total = 720000;
    std::vector<float> d(50), d2(50);
    std::vector<uint8_t> io(50);
    long long stored = 0;
    while (stored < total) {
        // Two gaps: a lap of 12345 samples, and one of 7.
        for (const long long gapAt : {250000LL, 500013LL}) {
            if (stored == gapAt - gapAt % 50) {
                const long long lost = gapAt == 250000 ? 12345 : 7;
                m.MarkGap(m_count * kPeriod, lost);
                m_count += lost;
            }
        }
        for (int i = 0; i < 50; ++i) {
            const long long n = m_count + i;
            d[i] = static_cast<float>(100 * std::sin(n * 0.0007) + (n % 7919 == 0 ? 300 : 0) + (n % 13) * 0.37);
            d2[i] = -d[i] * 0.5f;
            io[i] = static_cast<uint8_t>(n % 4001 == 0 || (n / 20000) % 2);
        }
        m.AppendSamples(d.data(), io.data(), d2.data(), io.data(), 50, m_count, kPeriod);
        m_count += 50;
        stored += 50;
    }
    const struct {
        int msPerDiv, scroll;
    } windows[] = {
        {740000, 0},  // the whole two hours and more
        {300000, 7},  // 3000 s from 2100 s: across the long gap
        {60000, 13},  // 600 s from 780 s
        {7000, 728},  // 70 s around the short gap
        {1000, 29},   // 10 s: sample by sample
        {500, 16000}, // 5 s past the last sample
    };
    const auto times = m.SampleTimes();
    const auto values1 = m.Data1Values();
    const auto values2 = m.Data2Values();
    const auto bits = m.IO1Bits();
    for (const auto& w : windows) {
        SCOPED_TRACE(testing::Message() << w.msPerDiv << " ms a division from division " << w.scroll);
        m.SetTimeScale(w.msPerDiv);
        m.ScrollTo(w.scroll);
        m.SetData1Scale(0);
        m.SetData2Scale(0);
        RtFrame frame;
        m.BuildFrame(frame);
        const auto s = m.Snapshot();
        const int x0 = s.gridX[0], xPixels = s.gridX[10] - x0, y0 = s.gridY[0], yPixels = s.gridY[10] - y0;
        const double t0 = s.timeTicks[0], t1 = s.timeTicks[10];
        // Every sample of the visible blocks, one by one: a run ends where time jumps.
        std::vector<ColumnRun> data1, data2, io1;
        size_t previous = SIZE_MAX;
        for (int k : s.visibleBlocks) {
            const CDataBlock& b = s.data1Blocks[k];
            for (int j = b.m_nFirst; j < b.m_nLast; ++j) {
                const bool joins = previous != SIZE_MAX && static_cast<size_t>(j) == previous + 1 &&
                                   times[j] - times[previous] <= kPeriod;
                if (!joins) {
                    data1.emplace_back();
                    data2.emplace_back();
                    io1.emplace_back();
                }
                int x = 0, y1 = 0, y2 = 0;
                ValueToPixelX(t0, t1 - t0, x0, xPixels, static_cast<double>(times[j]), &x);
                ValueToPixelY(s.data1Ticks[0], s.data1Ticks[10] - s.data1Ticks[0], y0, yPixels, values1[j], &y1);
                ValueToPixelY(s.data2Ticks[0], s.data2Ticks[10] - s.data2Ticks[0], y0, yPixels, values2[j], &y2);
                AddPoint(data1.back(), x, y1);
                AddPoint(data2.back(), x, y2);
                AddPoint(io1.back(), x, bits[j] ? s.io1Offset - 15 : s.io1Offset);
                previous = static_cast<size_t>(j);
            }
        }
        const std::vector<ColumnRun> drawn1 = Runs(frame.data1Points, frame.data1Runs);
        const std::vector<ColumnRun> drawn2 = Runs(frame.data2Points, frame.data2Runs);
        const std::vector<ColumnRun> drawnIO = Runs(frame.io1Points, frame.io1Runs);
        ASSERT_EQ(drawn1.size(), data1.size());
        ASSERT_EQ(drawn2.size(), data2.size());
        ASSERT_EQ(drawnIO.size(), io1.size());
        for (size_t r = 0; r < data1.size(); ++r) {
            ASSERT_EQ(drawn1[r].size(), data1[r].size()) << "run " << r;
            for (size_t c = 0; c < data1[r].size(); ++c) {
                ASSERT_EQ(drawn1[r][c], data1[r][c]) << "run " << r;
                ASSERT_EQ(drawn2[r][c], data2[r][c]) << "run " << r;
                ASSERT_EQ(drawnIO[r][c], io1[r][c]) << "run " << r;
            }
        }
        // A handful of points a column, not one per sample.
        EXPECT_LE(frame.data1Points.size(), 4u * (xPixels + 1) + 8 * data1.size());
    }
}
