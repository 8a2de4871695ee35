#pragma once
// Everything of the realtime picture that is not a window: the sample store that the sampler fills on the
// poll thread, the block index over it, the time and value axes with their scale rules, the geometry of the
// plot, the mouse gestures (axis drag, zoom rectangle, cursor drag) and the cursor readouts.
//
// Threads: the sampler appends on the poll thread while the GUI thread paints and handles the mouse. The
// sampler's operations never wait for the model's mutex: they are queued, in order, in a small inbox (whose
// own lock is held only to append or swap) and applied by whichever side next holds the mutex; the poll
// thread applies them itself when the mutex is free. Every GUI operation takes the mutex and applies what is
// queued first, so it sees the sampler's changes whole and in order. A paint maps what it draws into an
// RtFrame under the mutex (each pixel column from the extremes of exactly its own samples, which a pyramid
// gives in a few steps however many there are) and draws after releasing it; nothing here touches the
// exchange lock.

#include "rttrace/CVisaulizationSetting.h"
#include "rttrace/RtAxes.h"
#include "rttrace/RtPyramid.h"

#include <QPoint>
#include <QRect>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The readouts of the realtime dialog, in the order of their controls 1539..1547: time at A, at B, B - A;
// Data1 at A, at B, B - A; Data2 at A, at B, B - A. An entry without a value is left as it is.
using RtReadouts = std::array<std::optional<std::string>, 9>;

// What one paint draws, taken from the model under its mutex. The buffers keep their capacity from frame
// to frame, so a paint allocates nothing per point.
struct RtFrame {
    QRect client;
    QRect plot;
    std::array<int, RtAxes::kTicks> gridX{};
    std::array<int, RtAxes::kTicks> gridY{};
    std::array<unsigned, RtAxes::kTicks> timeTicks{};
    std::array<int, RtAxes::kTicks> data1Ticks{};
    std::array<int, RtAxes::kTicks> data2Ticks{};
    // The zoom frame is drawn instead of the normal one; its axes are the three zoom lists.
    bool zoomFrame = false;
    std::vector<double> zoomTime, zoomData1, zoomData2;
    // The curves: one polyline per visible block (the run lengths), points in widget pixels.
    std::vector<QPoint> data1Points, data2Points;
    std::vector<int> data1Runs, data2Runs;
    // Where the drive overwrote samples before they were read: x of the gap in widget pixels and the count.
    std::vector<std::pair<int, long long>> gaps;
    // The IO traces: a polyline each across the visible blocks, broken where samples were lost (the run
    // lengths; empty in the zoom frame).
    std::vector<QPoint> io1Points, io2Points;
    std::vector<int> io1Runs, io2Runs;
    int io1Offset = 0;
    int io2Offset = 0;
    // Drawn last, over the frame.
    bool showCursors = false;
    bool timeCursors = false;
    int cursorAX = 0, cursorBX = 0, cursorAY = 0, cursorBY = 0;
    std::optional<QRect> rubberBand;
};

// What a mouse move changed.
struct RtMoveResult {
    bool repaint = false;
    bool overDragArea = false; // the hand cursor shows
    RtReadouts readouts;
};

class RealtimePictureModel {
public:
    // Gestures chosen by a press.
    enum MouseMode { kNone = 0, kDragData1 = 1, kDragData2 = 2, kZoomRect = 3, kDragCursor = 4 };
    // Samples reserved per channel: two hours at one sample per 10 ms, the longest a store holds.
    static constexpr size_t kReservedSamples = 720000;

    RealtimePictureModel();
    RealtimePictureModel(const RealtimePictureModel&) = delete;
    RealtimePictureModel& operator=(const RealtimePictureModel&) = delete;

    // Geometry, once, from the picture's client size.
    void CalcLayout(int width, int height);

    // --- The sampler's side (poll thread) ---

    // Empties every list, gives each block list one empty block, time ticks from 0, value ticks 0..10.
    // The scales, the whole-capture extremes, the visible list and the zoom lists stay.
    void ResetData();
    // Appends one poll's samples of both channels; firstCount is the sample count of the first of them (its
    // time is firstCount * periodMs). A block that holds more than 500 samples is closed first.
    void AppendSamples(const float* data1, const uint8_t* io1, const float* data2, const uint8_t* io2, int n,
                       long long firstCount, int periodMs);
    // The next appended samples start new blocks, so that no line joins the samples across a gap.
    void BreakBlocks();
    // `lost` samples from time `atMs` on were overwritten before they were read: the blocks break there and
    // the picture marks the place.
    void MarkGap(long long atMs, long long lost);
    // Moves the time window on when the sample time `now` has reached its last tick.
    void FollowTime(long long now);
    // The two-hourly emptying of the store: the window restarts at the division of `now`.
    void EmptyStore(long long now);
    // The whole-capture extremes are forgotten (new settings).
    void ResetExtremes();

    // --- The GUI side ---

    // Time ticks at i * division.
    void ResetTimeTicks();
    // msPerDiv becomes the division; with samples, the window becomes the ten-division page holding the
    // latest one (true), without, the ticks start at 0 (false).
    bool SetTimeScale(int msPerDiv);
    int TimeDivision() const;
    // Ticks at (position + i) * division: the scroll bar's position counts divisions from time 0.
    void ScrollTo(int position);
    // The division at the window's left edge: last tick / division - 10, 0 when that is negative.
    int WindowStartDivision() const;
    bool HasSamples() const;
    // valuePerDiv 0 = automatic, from the whole-capture extremes.
    void SetData1Scale(int valuePerDiv);
    void SetData2Scale(int valuePerDiv);
    // Automatic scales from the whole-capture extremes and the visible list for the window (after a stop).
    void FitToCapturedData();

    void SetRunning(bool running);
    void SetZoomMode(bool on);
    bool ZoomMode() const;
    void ResetZoom(); // empties the zoom lists and leaves zoom mode
    // Cursors shown, and which kind: time cursors (vertical lines) or value cursors.
    void SetCursors(bool show, bool timeCursors);
    bool CursorsShown() const;
    // Moves the base line of IO trace 1 or 2 by whole value divisions (negative = up).
    void MoveIOTrace(int channel, int divisions);

    // The readouts the dialog and the cursor window fill: from the normal axes, also while zoomed.
    RtReadouts TimeReadouts() const;
    RtReadouts ValueReadouts() const;

    // Mouse gestures, in widget pixels.
    void Press(QPoint point);
    RtMoveResult Move(QPoint point);
    bool Release(QPoint point); // true when the picture must be redrawn

    // Fills the frame for one paint (fitting the value axes to the visible blocks while sampling).
    void BuildFrame(RtFrame& frame);

    // Inspection (tests, the dialog, the benchmark): copies taken under the mutex.
    struct State {
        std::array<unsigned, RtAxes::kTicks> timeTicks{};
        std::array<int, RtAxes::kTicks> data1Ticks{}, data2Ticks{};
        std::vector<double> zoomTime, zoomData1, zoomData2;
        int data1Scale = 1, data2Scale = 1;
        float data1Min = 0, data1Max = 0, data2Min = 0, data2Max = 0;
        size_t samples = 0;
        std::vector<CDataBlock> data1Blocks, data2Blocks;
        std::vector<int> visibleBlocks;
        int mouseMode = 0;
        bool buttonDown = false;
        int cursorAX = 0, cursorBX = 0, cursorAY = 0, cursorBY = 0;
        std::array<int, RtAxes::kTicks> gridX{}, gridY{};
        int gridDY = 0;
        QRect data1Drag, data2Drag;
        int io1Offset = 0, io2Offset = 0;
        std::vector<std::pair<unsigned long, long long>> gaps; // time, samples lost
    };
    // The longest the sampler's side waited for the model so far, in microseconds (the benchmark's figure).
    double LongestSamplerWaitUs() const;
    State Snapshot() const;
    std::vector<float> Data1Values() const;
    std::vector<float> Data2Values() const;
    std::vector<uint8_t> IO1Bits() const;
    std::vector<uint8_t> IO2Bits() const;
    std::vector<unsigned long> SampleTimes() const;

private:
    // One queued operation of the sampler's side; samples lie in the inbox's lists from `offset`.
    struct PendingOp {
        enum Kind { Samples, Break, Gap, Follow, Empty, Reset } kind = Samples;
        long long a = 0, b = 0;
        int n = 0, period = 0;
        size_t offset = 0;
    };
    struct Inbox {
        std::vector<PendingOp> ops;
        std::vector<float> data1, data2;
        std::vector<uint8_t> io1, io2;
    };
    // The sampler's side: queue the operation, then apply the queue if nobody holds the mutex.
    void post(const PendingOp& op, const float* data1 = nullptr, const uint8_t* io1 = nullptr,
              const float* data2 = nullptr, const uint8_t* io2 = nullptr);
    // Applies the queue; the mutex is held. Const readers apply it too: what they read must include it.
    void drainLocked() const { const_cast<RealtimePictureModel*>(this)->applyQueue(); }
    void applyQueue();
    void resetDataLocked();
    void appendLocked(const float* data1, const uint8_t* io1, const float* data2, const uint8_t* io2, int n,
                      long long firstCount, int periodMs);
    void followTimeLocked(long long now);
    void emptyStoreLocked(long long now);

    void resetTimeTicks();
    void updateVisibleBlocks();
    void fitToVisible();
    void appendChannel(CVisaulizationSetting& blocks, std::vector<float>& values, std::vector<uint8_t>& bits,
                       float& min, float& max, const float* data, const uint8_t* io, int n,
                       long long firstCount, int periodMs);
    void buildZoomAxes(QPoint release);
    // The axes that the drag readouts and the zoom use: the zoom lists while zoom mode has them.
    bool zoomAxesActive() const;
    void timeAxis(bool active, double* t0, double* t1) const;
    void valueAxis(int channel, bool active, double* v0, double* v1) const;
    RtReadouts timeReadouts(bool active) const;
    RtReadouts valueReadouts(bool active) const;
    void mapCurve(const CVisaulizationSetting& blocks, const std::vector<float>& values,
                  const RtPyramid& pyramid, double t0, double t1, double v0, double v1, bool halfUnitBox,
                  std::vector<QPoint>& points, std::vector<int>& runs) const;
    void mapIOTraces(RtFrame& frame) const;

    mutable std::mutex m_mutex;
    mutable std::mutex m_inboxMutex; // held only to append to or swap the inbox
    Inbox m_inbox, m_draining;
    std::atomic<long long> m_nLongestWaitNs{0};

    // Geometry (CalcLayout).
    QRect m_rcClient;
    QRect m_rcPlot; // left, top, right, bottom as the layout gives them; right and bottom exclusive
    std::array<int, RtAxes::kTicks> m_vecGridX{};
    std::array<int, RtAxes::kTicks> m_vecGridY{};
    int m_nGridDX = 0;
    int m_nGridDY = 0;
    QRect m_rcData1Drag;
    QRect m_rcData2Drag;
    int m_nIO1Offset = 0;
    int m_nIO2Offset = 0;

    // State the dialog sets.
    bool m_bRunning = false;
    bool m_bZoomMode = false;
    bool m_bShowCursors = false;
    bool m_bTimeCursors = false;

    // Mouse.
    int m_nMouseMode = kNone;
    bool m_bButtonDown = false;
    QPoint m_ptData1Drag, m_ptData2Drag;
    QPoint m_ptZoomAnchor, m_ptZoomCurrent;
    bool m_bDragCursorAX = false, m_bDragCursorBX = false, m_bDragCursorAY = false, m_bDragCursorBY = false;
    int m_nCursorAX = 0, m_nCursorBX = 0, m_nCursorAY = 0, m_nCursorBY = 0;

    // Axes.
    int m_nTimeDiv = 1000;
    std::array<unsigned, RtAxes::kTicks> m_vecTimeTicks{};
    std::array<int, RtAxes::kTicks> m_vecData1Ticks{};
    std::array<int, RtAxes::kTicks> m_vecData2Ticks{};
    int m_nData1Scale = 1;
    int m_nData2Scale = 1;
    std::vector<double> m_vecZoomTimeTicks, m_vecZoomData1Ticks, m_vecZoomData2Ticks;

    // The sample store: entry j of the value, bit and time lists belongs to one sampling instant.
    std::vector<float> m_vecData1Values, m_vecData2Values;
    std::vector<uint8_t> m_vecIO1Bits, m_vecIO2Bits;
    std::vector<unsigned long> m_vecSampleTimes;
    RtPyramid m_pyrData1, m_pyrData2, m_pyrIO1, m_pyrIO2;
    int m_nPeriodMs = 0; // of the latest samples
    std::vector<std::pair<unsigned long, long long>> m_vecGaps;
    CVisaulizationSetting m_vecData1Blocks, m_vecData2Blocks;
    bool m_bBreakBlocks = false;
    std::vector<int> m_vecVisibleBlocks;
    float m_fVisData1Min = RtAxes::kNoMin, m_fVisData1Max = RtAxes::kNoMax;
    float m_fVisData2Min = RtAxes::kNoMin, m_fVisData2Max = RtAxes::kNoMax;
    float m_fData1Min = RtAxes::kNoMin, m_fData1Max = RtAxes::kNoMax;
    float m_fData2Min = RtAxes::kNoMin, m_fData2Max = RtAxes::kNoMax;
};
