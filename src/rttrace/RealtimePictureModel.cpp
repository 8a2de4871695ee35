#include "rttrace/RealtimePictureModel.h"

#include "model/FeedbackScaling.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kBlockSamples = 500;   // a block is closed once it holds more than this
constexpr int kIOHighPixels = 15;    // a set IO bit is drawn this far above its base line
constexpr int kCursorGrabPixels = 2; // a press this close to a cursor line grabs it

using Lock = std::lock_guard<std::mutex>;

// A bound moved half a unit away from zero, so that the box of a curve that sits on a whole value still
// overlaps a window ending there.
float AwayFromZero(float v) {
    return v > 0 ? v + 0.5f : v - 0.5f;
}

// Appends a polyline's points, keeping of each pixel column only its first, lowest, highest and last point
// (in the order they came): the line drawn covers the same pixels as the full one, while a window of
// thousands of samples per column costs four points per column.
class ColumnReducer {
public:
    explicit ColumnReducer(std::vector<QPoint>& out) : m_out(out) {}
    ~ColumnReducer() { flush(); }
    ColumnReducer(const ColumnReducer&) = delete;
    ColumnReducer& operator=(const ColumnReducer&) = delete;

    void add(int x, int y) {
        if (m_open && x == m_x) {
            ++m_seq;
            if (y < m_min) {
                m_min = y;
                m_minSeq = m_seq;
            }
            if (y > m_max) {
                m_max = y;
                m_maxSeq = m_seq;
            }
            m_last = y;
            return;
        }
        flush();
        m_open = true;
        m_x = x;
        m_first = m_min = m_max = m_last = y;
        m_seq = m_minSeq = m_maxSeq = 0;
    }

    void flush() {
        if (!m_open)
            return;
        m_open = false;
        const size_t start = m_out.size();
        auto put = [&](int y) {
            if (m_out.size() == start || m_out.back().y() != y)
                m_out.emplace_back(m_x, y);
        };
        put(m_first);
        if (m_minSeq <= m_maxSeq) {
            put(m_min);
            put(m_max);
        } else {
            put(m_max);
            put(m_min);
        }
        put(m_last);
    }

private:
    std::vector<QPoint>& m_out;
    bool m_open = false;
    int m_x = 0;
    int m_first = 0, m_min = 0, m_max = 0, m_last = 0;
    int m_seq = 0, m_minSeq = 0, m_maxSeq = 0;
};

void WidenExtremes(float v, float& min, float& max) {
    if (v > max)
        max = v;
    if (v < min)
        min = v;
    // A flat signal still gets a range.
    if (std::fabs(max - min) < 0.01f) {
        max += 0.1f;
        min -= 0.1f;
    }
}

void WidenBox(float v, CBoundaryBox2D& box) {
    if (v > box.m_fYMax)
        box.m_fYMax = v;
    if (v < box.m_fYMin)
        box.m_fYMin = v;
    if (std::fabs(box.m_fYMax - box.m_fYMin) < 0.1f) {
        box.m_fYMax += 0.1f;
        box.m_fYMin -= 0.1f;
    }
}

std::array<int, RtAxes::kTicks> LinearTicks() {
    std::array<int, RtAxes::kTicks> ticks{};
    for (int i = 0; i < RtAxes::kTicks; ++i)
        ticks[i] = i;
    return ticks;
}

} // namespace

RealtimePictureModel::RealtimePictureModel() {
    m_vecData1Ticks = LinearTicks();
    m_vecData2Ticks = LinearTicks();
    resetTimeTicks();
    for (auto* v : {&m_vecData1Values, &m_vecData2Values})
        v->reserve(kReservedSamples);
    for (auto* v : {&m_vecIO1Bits, &m_vecIO2Bits})
        v->reserve(kReservedSamples);
    m_vecSampleTimes.reserve(kReservedSamples);
}

void RealtimePictureModel::CalcLayout(int width, int height) {
    Lock lock(m_mutex);
    drainLocked();
    m_rcClient = QRect(0, 0, width, height);
    const int left = 60, top = 30, right = width - 60, bottom = height - 80;
    m_rcPlot = QRect(left, top, right - left, bottom - top);
    m_nCursorAX = left + 60;
    m_nCursorBX = right - 60;
    m_nCursorBY = top + 60;
    m_nCursorAY = bottom - 60;
    const double dx = (right - left) / 10.0;
    const double dy = (bottom - top) / 10.0;
    m_nGridDX = static_cast<int>(dx + 0.5);
    m_nGridDY = static_cast<int>(dy + 0.5);
    for (int i = 0; i < RtAxes::kTicks; ++i) {
        m_vecGridX[i] = static_cast<int>(left + i * dx + 0.5);
        m_vecGridY[i] = static_cast<int>(top + i * dy + 0.5);
    }
    const int x0 = m_vecGridX[0], x10 = m_vecGridX[10], y0 = m_vecGridY[0], y10 = m_vecGridY[10];
    // One division wide beside each value axis; right and bottom edges exclusive.
    m_rcData1Drag = QRect(QPoint(static_cast<int>(x0 - dx), y0), QPoint(x0 - 1, y10 - 1));
    m_rcData2Drag = QRect(QPoint(x10, y0), QPoint(static_cast<int>(x10 + dx) - 1, y10 - 1));
    m_nIO1Offset = m_vecGridY[3];
    m_nIO2Offset = m_vecGridY[7];
}

// --- sampler side ---

// --- sampler side: queued ---

void RealtimePictureModel::post(const PendingOp& op, const float* data1, const uint8_t* io1,
                                const float* data2, const uint8_t* io2) {
    const auto t0 = std::chrono::steady_clock::now();
    {
        Lock inbox(m_inboxMutex);
        const auto waited =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0)
                .count();
        if (waited > m_nLongestWaitNs)
            m_nLongestWaitNs = waited;
        PendingOp queued = op;
        queued.offset = m_inbox.data1.size();
        if (op.kind == PendingOp::Samples && op.n > 0) {
            m_inbox.data1.insert(m_inbox.data1.end(), data1, data1 + op.n);
            m_inbox.data2.insert(m_inbox.data2.end(), data2, data2 + op.n);
            m_inbox.io1.insert(m_inbox.io1.end(), io1, io1 + op.n);
            m_inbox.io2.insert(m_inbox.io2.end(), io2, io2 + op.n);
        }
        m_inbox.ops.push_back(queued);
    }
    // A paint holds the mutex: the queue waits for it instead of the poll.
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (lock.owns_lock())
        drainLocked();
}

double RealtimePictureModel::LongestSamplerWaitUs() const {
    return m_nLongestWaitNs / 1000.0;
}

void RealtimePictureModel::applyQueue() {
    {
        Lock inbox(m_inboxMutex);
        if (m_inbox.ops.empty())
            return;
        std::swap(m_inbox, m_draining);
    }
    Inbox& q = m_draining;
    for (const PendingOp& op : q.ops) {
        switch (op.kind) {
        case PendingOp::Samples:
            appendLocked(q.data1.data() + op.offset, q.io1.data() + op.offset, q.data2.data() + op.offset,
                         q.io2.data() + op.offset, op.n, op.a, op.period);
            break;
        case PendingOp::Break:
            m_bBreakBlocks = true;
            break;
        case PendingOp::Gap:
            m_bBreakBlocks = true;
            m_vecGaps.emplace_back(static_cast<unsigned long>(op.a), op.b);
            break;
        case PendingOp::Follow:
            followTimeLocked(op.a);
            break;
        case PendingOp::Empty:
            emptyStoreLocked(op.a);
            break;
        case PendingOp::Reset:
            resetDataLocked();
            break;
        }
    }
    q.ops.clear();
    q.data1.clear();
    q.data2.clear();
    q.io1.clear();
    q.io2.clear();
}

void RealtimePictureModel::ResetData() {
    post({.kind = PendingOp::Reset});
}

void RealtimePictureModel::resetDataLocked() {
    m_vecData1Values.clear();
    m_vecData2Values.clear();
    m_vecIO1Bits.clear();
    m_vecIO2Bits.clear();
    m_vecSampleTimes.clear();
    for (RtPyramid* pyramid : {&m_pyrData1, &m_pyrData2, &m_pyrIO1, &m_pyrIO2})
        pyramid->clear();
    m_vecGaps.clear();
    m_vecData1Blocks.m_vecBlocks.assign(1, CDataBlock{});
    m_vecData2Blocks.m_vecBlocks.assign(1, CDataBlock{});
    m_bBreakBlocks = false;
    resetTimeTicks();
    m_vecData1Ticks = LinearTicks();
    m_vecData2Ticks = LinearTicks();
}

void RealtimePictureModel::appendChannel(CVisaulizationSetting& blocks, std::vector<float>& values,
                                         std::vector<uint8_t>& bits, float& min, float& max,
                                         const float* data, const uint8_t* io, int n, long long firstCount,
                                         int periodMs) {
    auto& list = blocks.m_vecBlocks;
    if (list.empty() || list.back().m_nLast - list.back().m_nFirst > kBlockSamples ||
        (m_bBreakBlocks && list.back().m_nLast > list.back().m_nFirst)) {
        CDataBlock block;
        block.m_nFirst = static_cast<int>(values.size());
        block.m_nLast = block.m_nFirst;
        list.push_back(block);
    }
    CDataBlock& b = list.back();
    // A block starts at the time of its first sample, also the empty one a reset leaves.
    if (b.m_nLast == b.m_nFirst && n > 0)
        b.m_box.m_fXMin = static_cast<float>(firstCount * periodMs);
    for (int i = 0; i < n; ++i) {
        values.push_back(data[i]);
        bits.push_back(io[i]);
        WidenBox(data[i], b.m_box);
        WidenExtremes(data[i], min, max);
    }
    if (n > 0) {
        b.m_box.m_fXMax = static_cast<float>((firstCount + n - 1) * periodMs);
        b.m_nLast = static_cast<int>(values.size());
    }
}

void RealtimePictureModel::AppendSamples(const float* data1, const uint8_t* io1, const float* data2,
                                         const uint8_t* io2, int n, long long firstCount, int periodMs) {
    post({.kind = PendingOp::Samples, .a = firstCount, .n = n, .period = periodMs}, data1, io1, data2, io2);
}

void RealtimePictureModel::appendLocked(const float* data1, const uint8_t* io1, const float* data2,
                                        const uint8_t* io2, int n, long long firstCount, int periodMs) {
    appendChannel(m_vecData1Blocks, m_vecData1Values, m_vecIO1Bits, m_fData1Min, m_fData1Max, data1, io1, n,
                  firstCount, periodMs);
    appendChannel(m_vecData2Blocks, m_vecData2Values, m_vecIO2Bits, m_fData2Min, m_fData2Max, data2, io2, n,
                  firstCount, periodMs);
    for (int i = 0; i < n; ++i)
        m_vecSampleTimes.push_back(static_cast<unsigned long>((firstCount + i) * periodMs));
    m_pyrData1.update(m_vecData1Values);
    m_pyrData2.update(m_vecData2Values);
    m_pyrIO1.update(m_vecIO1Bits);
    m_pyrIO2.update(m_vecIO2Bits);
    if (n > 0) {
        m_bBreakBlocks = false;
        m_nPeriodMs = periodMs;
    }
}

void RealtimePictureModel::BreakBlocks() {
    post({.kind = PendingOp::Break});
}

void RealtimePictureModel::MarkGap(long long atMs, long long lost) {
    post({.kind = PendingOp::Gap, .a = atMs, .b = lost});
}

void RealtimePictureModel::FollowTime(long long now) {
    post({.kind = PendingOp::Follow, .a = now});
}

void RealtimePictureModel::followTimeLocked(long long now) {
    const long long last = m_vecTimeTicks[10];
    if (now < last)
        return;
    const long long div = m_nTimeDiv;
    long long k = (now - last) / div + 1;
    // At one second a division the window runs one division ahead of the latest sample.
    if (div == 1000)
        ++k;
    m_vecTimeTicks[10] = static_cast<unsigned>(last + k * div);
    for (int i = 9; i >= 0; --i)
        m_vecTimeTicks[i] = m_vecTimeTicks[i + 1] - static_cast<unsigned>(div);
}

void RealtimePictureModel::EmptyStore(long long now) {
    post({.kind = PendingOp::Empty, .a = now});
}

void RealtimePictureModel::emptyStoreLocked(long long now) {
    m_vecData1Values.clear();
    m_vecData2Values.clear();
    m_vecIO1Bits.clear();
    m_vecIO2Bits.clear();
    for (RtPyramid* pyramid : {&m_pyrData1, &m_pyrData2, &m_pyrIO1, &m_pyrIO2})
        pyramid->clear();
    m_vecGaps.clear();
    // The window restarts at the division in which the next sample falls.
    int before = 10;
    for (int i = 0; i < RtAxes::kTicks; ++i) {
        if (m_vecTimeTicks[i] > now) {
            before = i > 0 ? i - 1 : 0;
            break;
        }
    }
    const unsigned t0 = m_vecTimeTicks[before];
    for (int i = 0; i < RtAxes::kTicks; ++i)
        m_vecTimeTicks[i] = t0 + static_cast<unsigned>(i * m_nTimeDiv);
    m_vecSampleTimes.clear();
    m_vecData1Blocks.m_vecBlocks.assign(1, CDataBlock{});
    m_vecData2Blocks.m_vecBlocks.assign(1, CDataBlock{});
    m_vecVisibleBlocks.clear();
}

void RealtimePictureModel::ResetExtremes() {
    Lock lock(m_mutex);
    drainLocked();
    m_fData1Min = m_fData2Min = RtAxes::kNoMin;
    m_fData1Max = m_fData2Max = RtAxes::kNoMax;
}

// --- GUI side ---

void RealtimePictureModel::resetTimeTicks() {
    for (int i = 0; i < RtAxes::kTicks; ++i)
        m_vecTimeTicks[i] = static_cast<unsigned>(i * m_nTimeDiv);
}

void RealtimePictureModel::ResetTimeTicks() {
    Lock lock(m_mutex);
    drainLocked();
    resetTimeTicks();
}

bool RealtimePictureModel::SetTimeScale(int msPerDiv) {
    Lock lock(m_mutex);
    drainLocked();
    m_nTimeDiv = msPerDiv;
    if (m_vecSampleTimes.empty()) {
        resetTimeTicks();
        return false;
    }
    const unsigned long last = m_vecSampleTimes.back();
    const unsigned long page = last / (10ul * msPerDiv);
    for (int i = 0; i < RtAxes::kTicks; ++i)
        m_vecTimeTicks[i] = static_cast<unsigned>(page * 10 * msPerDiv + i * msPerDiv);
    return true;
}

int RealtimePictureModel::TimeDivision() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_nTimeDiv;
}

void RealtimePictureModel::ScrollTo(int position) {
    Lock lock(m_mutex);
    drainLocked();
    for (int i = 0; i < RtAxes::kTicks; ++i)
        m_vecTimeTicks[i] = static_cast<unsigned>((position + i) * m_nTimeDiv);
}

int RealtimePictureModel::WindowStartDivision() const {
    Lock lock(m_mutex);
    drainLocked();
    const unsigned divisions = m_vecTimeTicks[10] / static_cast<unsigned>(m_nTimeDiv);
    return divisions >= 10 ? static_cast<int>(divisions - 10) : 0;
}

bool RealtimePictureModel::HasSamples() const {
    Lock lock(m_mutex);
    drainLocked();
    return !m_vecSampleTimes.empty();
}

void RealtimePictureModel::SetData1Scale(int valuePerDiv) {
    Lock lock(m_mutex);
    drainLocked();
    m_vecData1Ticks = RtAxes::ValueTicks(m_fData1Min, m_fData1Max, valuePerDiv, &m_nData1Scale);
}

void RealtimePictureModel::SetData2Scale(int valuePerDiv) {
    Lock lock(m_mutex);
    drainLocked();
    m_vecData2Ticks = RtAxes::ValueTicks(m_fData2Min, m_fData2Max, valuePerDiv, &m_nData2Scale);
}

void RealtimePictureModel::FitToCapturedData() {
    Lock lock(m_mutex);
    drainLocked();
    m_vecData1Ticks = RtAxes::ValueTicks(m_fData1Min, m_fData1Max, 0, &m_nData1Scale);
    m_vecData2Ticks = RtAxes::ValueTicks(m_fData2Min, m_fData2Max, 0, &m_nData2Scale);
    updateVisibleBlocks();
}

void RealtimePictureModel::SetRunning(bool running) {
    Lock lock(m_mutex);
    drainLocked();
    m_bRunning = running;
}

void RealtimePictureModel::SetZoomMode(bool on) {
    Lock lock(m_mutex);
    drainLocked();
    m_bZoomMode = on;
}

bool RealtimePictureModel::ZoomMode() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_bZoomMode;
}

void RealtimePictureModel::ResetZoom() {
    Lock lock(m_mutex);
    drainLocked();
    m_bZoomMode = false;
    m_vecZoomTimeTicks.clear();
    m_vecZoomData1Ticks.clear();
    m_vecZoomData2Ticks.clear();
}

void RealtimePictureModel::SetCursors(bool show, bool timeCursors) {
    Lock lock(m_mutex);
    drainLocked();
    m_bShowCursors = show;
    m_bTimeCursors = timeCursors;
}

bool RealtimePictureModel::CursorsShown() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_bShowCursors;
}

void RealtimePictureModel::MoveIOTrace(int channel, int divisions) {
    Lock lock(m_mutex);
    drainLocked();
    const int step = (m_vecGridY[1] - m_vecGridY[0]) * divisions;
    (channel == 1 ? m_nIO1Offset : m_nIO2Offset) += step;
}

// --- visible blocks and value fitting ---

void RealtimePictureModel::updateVisibleBlocks() {
    m_vecVisibleBlocks.clear();
    m_fVisData1Min = m_fVisData2Min = RtAxes::kNoMin;
    m_fVisData1Max = m_fVisData2Max = RtAxes::kNoMax;
    const float t0 = static_cast<float>(m_vecTimeTicks[0]);
    const float t1 = static_cast<float>(m_vecTimeTicks[10]);
    const auto& blocks1 = m_vecData1Blocks.m_vecBlocks;
    const auto& blocks2 = m_vecData2Blocks.m_vecBlocks;
    for (size_t k = 0; k < blocks1.size() && k < blocks2.size(); ++k) {
        const CBoundaryBox2D& b1 = blocks1[k].m_box;
        const CBoundaryBox2D& b2 = blocks2[k].m_box;
        if (b1.m_fXMax < t0)
            continue;
        if (b1.m_fXMin > t1)
            break; // blocks are in time order
        m_vecVisibleBlocks.push_back(static_cast<int>(k));
        m_fVisData1Max = std::max(m_fVisData1Max, b1.m_fYMax);
        m_fVisData1Min = std::min(m_fVisData1Min, b1.m_fYMin);
        m_fVisData2Max = std::max(m_fVisData2Max, b2.m_fYMax);
        m_fVisData2Min = std::min(m_fVisData2Min, b2.m_fYMin);
    }
}

void RealtimePictureModel::fitToVisible() {
    if (m_vecVisibleBlocks.empty())
        return;
    m_vecData1Ticks = RtAxes::ValueTicks(m_fVisData1Min, m_fVisData1Max, 0, &m_nData1Scale);
    m_vecData2Ticks = RtAxes::ValueTicks(m_fVisData2Min, m_fVisData2Max, 0, &m_nData2Scale);
}

// --- axes of the readouts and the zoom ---

bool RealtimePictureModel::zoomAxesActive() const {
    return m_bZoomMode && m_vecZoomTimeTicks.size() >= 2;
}

void RealtimePictureModel::timeAxis(bool active, double* t0, double* t1) const {
    if (active && zoomAxesActive()) {
        *t0 = m_vecZoomTimeTicks.front();
        *t1 = m_vecZoomTimeTicks.back();
    } else {
        *t0 = m_vecTimeTicks.front();
        *t1 = m_vecTimeTicks.back();
    }
}

void RealtimePictureModel::valueAxis(int channel, bool active, double* v0, double* v1) const {
    const auto& zoom = channel == 1 ? m_vecZoomData1Ticks : m_vecZoomData2Ticks;
    const auto& ticks = channel == 1 ? m_vecData1Ticks : m_vecData2Ticks;
    if (active && zoomAxesActive() && zoom.size() >= 2) {
        *v0 = zoom.front();
        *v1 = zoom.back();
    } else {
        *v0 = ticks.front();
        *v1 = ticks.back();
    }
}

RtReadouts RealtimePictureModel::timeReadouts(bool active) const {
    double t0 = 0, t1 = 0;
    timeAxis(active, &t0, &t1);
    const int x0 = m_vecGridX[0];
    const int pixels = m_vecGridX[10] - x0;
    double a = 0, b = 0;
    PixelToValueX(x0, pixels, t0, t1 - t0, m_nCursorAX, &a);
    PixelToValueX(x0, pixels, t0, t1 - t0, m_nCursorBX, &b);
    const int tA = static_cast<int>(a + 0.5);
    const int tB = static_cast<int>(b + 0.5);
    RtReadouts r;
    r[0] = RtAxes::CursorTimeText(tA);
    r[1] = RtAxes::CursorTimeText(tB);
    r[2] = RtAxes::CursorTimeText(tB - tA);
    return r;
}

RtReadouts RealtimePictureModel::valueReadouts(bool active) const {
    RtReadouts r;
    const int y0 = m_vecGridY[0];
    const int pixels = m_vecGridY[10] - y0;
    for (int channel = 1; channel <= 2; ++channel) {
        double v0 = 0, v1 = 0;
        valueAxis(channel, active, &v0, &v1);
        double a = 0, b = 0;
        PixelToValueY(y0, pixels, v0, v1 - v0, m_nCursorAY, &a);
        PixelToValueY(y0, pixels, v0, v1 - v0, m_nCursorBY, &b);
        const int at = channel == 1 ? 3 : 6;
        r[at] = RtAxes::ValueText(a);
        r[at + 1] = RtAxes::ValueText(b);
        r[at + 2] = RtAxes::ValueText(b - a);
    }
    return r;
}

RtReadouts RealtimePictureModel::TimeReadouts() const {
    Lock lock(m_mutex);
    drainLocked();
    return timeReadouts(false);
}

RtReadouts RealtimePictureModel::ValueReadouts() const {
    Lock lock(m_mutex);
    drainLocked();
    return valueReadouts(false);
}

void RealtimePictureModel::buildZoomAxes(QPoint release) {
    const bool first = m_vecZoomTimeTicks.empty();
    const double t0 = first ? m_vecTimeTicks.front() : m_vecZoomTimeTicks.front();
    const double t1 = first ? m_vecTimeTicks.back() : m_vecZoomTimeTicks.back();
    const int x0 = m_vecGridX[0], xPixels = m_vecGridX[10] - x0;
    const int y0 = m_vecGridY[0], yPixels = m_vecGridY[10] - y0;
    double from = 0, to = 0;
    PixelToValueX(x0, xPixels, t0, t1 - t0, m_ptZoomAnchor.x(), &from);
    PixelToValueX(x0, xPixels, t0, t1 - t0, release.x(), &to);
    std::vector<double> time = RtAxes::ZoomTimeList(from, to);
    std::vector<double> values[2];
    for (int channel = 1; channel <= 2; ++channel) {
        const auto& zoom = channel == 1 ? m_vecZoomData1Ticks : m_vecZoomData2Ticks;
        const auto& ticks = channel == 1 ? m_vecData1Ticks : m_vecData2Ticks;
        const double v0 = first || zoom.empty() ? ticks.front() : zoom.front();
        const double v1 = first || zoom.empty() ? ticks.back() : zoom.back();
        double top = 0, bottom = 0;
        PixelToValueY(y0, yPixels, v0, v1 - v0, m_ptZoomAnchor.y(), &top);
        PixelToValueY(y0, yPixels, v0, v1 - v0, release.y(), &bottom);
        values[channel - 1] = RtAxes::ZoomValueList(bottom, top);
    }
    m_vecZoomTimeTicks = std::move(time);
    m_vecZoomData1Ticks = std::move(values[0]);
    m_vecZoomData2Ticks = std::move(values[1]);
}

// --- mouse ---

void RealtimePictureModel::Press(QPoint point) {
    Lock lock(m_mutex);
    drainLocked();
    if (!m_bZoomMode && !m_bShowCursors && !m_bRunning) {
        if (m_rcData1Drag.contains(point)) {
            m_nMouseMode = kDragData1;
            m_ptData1Drag = point;
            m_bButtonDown = true;
        } else if (m_rcData2Drag.contains(point)) {
            m_nMouseMode = kDragData2;
            m_ptData2Drag = point;
            m_bButtonDown = true;
        }
    } else if (m_bZoomMode && !m_bShowCursors) {
        m_nMouseMode = kZoomRect;
        m_ptZoomAnchor = m_ptZoomCurrent = point;
        m_bButtonDown = true;
    } else if (m_bShowCursors) {
        m_nMouseMode = kDragCursor;
        if (m_bTimeCursors) {
            m_bDragCursorAY = m_bDragCursorBY = false;
            if (std::abs(point.x() - m_nCursorBX) <= kCursorGrabPixels) {
                m_bDragCursorBX = true;
                m_bDragCursorAX = false;
            } else if (std::abs(point.x() - m_nCursorAX) <= kCursorGrabPixels) {
                m_bDragCursorAX = true;
                m_bDragCursorBX = false;
            }
        } else {
            m_bDragCursorAX = m_bDragCursorBX = false;
            if (std::abs(point.y() - m_nCursorBY) <= kCursorGrabPixels) {
                m_bDragCursorBY = true;
                m_bDragCursorAY = false;
            } else if (std::abs(point.y() - m_nCursorAY) <= kCursorGrabPixels) {
                m_bDragCursorAY = true;
                m_bDragCursorBY = false;
            }
        }
    }
}

RtMoveResult RealtimePictureModel::Move(QPoint point) {
    Lock lock(m_mutex);
    drainLocked();
    RtMoveResult result;
    auto dragAxis = [&](QPoint& last, std::array<int, RtAxes::kTicks>& ticks) {
        const int d = point.y() - last.y();
        if (std::abs(d) <= m_nGridDY)
            return;
        last = point;
        // One move shifts the axis by one division: dragging down raises the values, the curve follows.
        const int step = ticks[1] - ticks[0];
        for (int& t : ticks)
            t += d > 0 ? step : -step;
        result.repaint = true;
    };
    switch (m_nMouseMode) {
    case kDragData1:
        if (m_bButtonDown)
            dragAxis(m_ptData1Drag, m_vecData1Ticks);
        break;
    case kDragData2:
        if (m_bButtonDown)
            dragAxis(m_ptData2Drag, m_vecData2Ticks);
        break;
    case kZoomRect:
        if (m_bButtonDown) {
            m_ptZoomCurrent = point;
            result.repaint = true;
        }
        break;
    case kDragCursor:
        if (m_bTimeCursors && (m_bDragCursorAX || m_bDragCursorBX)) {
            (m_bDragCursorBX ? m_nCursorBX : m_nCursorAX) = point.x();
            result.readouts = timeReadouts(true);
            result.readouts[m_bDragCursorBX ? 0 : 1].reset();
            result.repaint = true;
        } else if (!m_bTimeCursors && (m_bDragCursorAY || m_bDragCursorBY)) {
            (m_bDragCursorBY ? m_nCursorBY : m_nCursorAY) = point.y();
            result.readouts = valueReadouts(true);
            result.repaint = true;
        }
        break;
    default:
        break;
    }
    result.overDragArea = m_rcData1Drag.contains(point) || m_rcData2Drag.contains(point);
    return result;
}

bool RealtimePictureModel::Release(QPoint point) {
    Lock lock(m_mutex);
    drainLocked();
    bool repaint = false;
    if (m_nMouseMode == kZoomRect && m_bButtonDown) {
        repaint = true; // the rubber band goes
        if (m_ptZoomAnchor.x() < point.x() && m_ptZoomAnchor.y() < point.y())
            buildZoomAxes(point);
    } else if (m_nMouseMode == kDragCursor) {
        m_bDragCursorAX = m_bDragCursorBX = m_bDragCursorAY = m_bDragCursorBY = false;
    }
    m_bButtonDown = false;
    return repaint;
}

// --- frame ---

namespace {

// A run of samples at least this many times longer than its pixel columns is drawn column by column from
// the pyramid; shorter ones sample by sample. Both give each column the same points.
constexpr size_t kColumnWalkFactor = 8;

// Walks the samples [first, last) of a run whose times only grow, so that each pixel column holds one
// stretch of it: sample(j) for each sample of a short run; column(x, j, e) for each column x and its samples
// [j, e) of a long one.
template <class Px, class Sample, class Column>
void WalkColumns(size_t first, size_t last, Px&& px, Sample&& sample, Column&& column) {
    if (first >= last)
        return;
    const size_t columns = static_cast<size_t>(px(last - 1) - px(first)) + 1;
    if (last - first <= kColumnWalkFactor * columns) {
        for (size_t j = first; j < last; ++j)
            sample(j);
        return;
    }
    size_t guess = std::max<size_t>(1, (last - first) / columns);
    size_t j = first;
    while (j < last) {
        const int x = px(j);
        // The first sample right of column x: most columns are as wide as the one before, which two looks
        // confirm; otherwise gallop from there and halve.
        const size_t expected = j + guess;
        if (expected < last && px(expected) > x && px(expected - 1) <= x) {
            column(x, j, expected);
            j = expected;
            continue;
        }
        size_t lo = j + 1, step = guess, hi = std::min(last, j + step);
        while (hi < last && px(hi) <= x) {
            lo = hi + 1;
            step *= 2;
            hi = std::min(last, hi + step);
        }
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (px(mid) > x)
                hi = mid;
            else
                lo = mid + 1;
        }
        column(x, j, lo);
        guess = lo - j;
        j = lo;
    }
}

// Feeds a column's first sample, its two extremes and its last sample: whichever extreme came first, the
// line covers the same pixels of the column.
template <class Values, class Y>
void AddColumn(ColumnReducer& reducer, int x, const Values& values, const RtPyramid& pyramid, size_t j,
               size_t e, Y&& y) {
    const RtPyramid::Extremes ex = pyramid.query(values, j, e);
    reducer.add(x, y(static_cast<float>(values[j])));
    reducer.add(x, y(ex.min));
    reducer.add(x, y(ex.max));
    reducer.add(x, y(static_cast<float>(values[e - 1])));
}

} // namespace

void RealtimePictureModel::mapCurve(const CVisaulizationSetting& blocks, const std::vector<float>& values,
                                    const RtPyramid& pyramid, double t0, double t1, double v0, double v1,
                                    bool halfUnitBox, std::vector<QPoint>& points,
                                    std::vector<int>& runs) const {
    points.clear();
    runs.clear();
    const int x0 = m_vecGridX[0], xPixels = m_vecGridX[10] - x0;
    const int y0 = m_vecGridY[0], yPixels = m_vecGridY[10] - y0;
    const size_t available = std::min(values.size(), m_vecSampleTimes.size());
    auto px = [&](size_t j) {
        int x = 0;
        ValueToPixelX(t0, t1 - t0, x0, xPixels, static_cast<double>(m_vecSampleTimes[j]), &x);
        return x;
    };
    auto py = [&](float v) {
        int y = 0;
        ValueToPixelY(v0, v1 - v0, y0, yPixels, v, &y);
        return y;
    };
    // Blocks that follow each other without a gap make one polyline: a paint draws a few long lines, not
    // one per block.
    ColumnReducer reducer(points);
    size_t rangeFirst = 0, rangeLast = 0;
    auto closeRun = [&] {
        const size_t start = points.size();
        WalkColumns(
            rangeFirst, rangeLast, px, [&](size_t j) { reducer.add(px(j), py(values[j])); },
            [&](int x, size_t j, size_t e) { AddColumn(reducer, x, values, pyramid, j, e, py); });
        reducer.flush();
        if (points.size() > start)
            runs.push_back(static_cast<int>(points.size() - start));
        rangeFirst = rangeLast = 0;
    };
    for (int k : m_vecVisibleBlocks) {
        if (k < 0 || static_cast<size_t>(k) >= blocks.m_vecBlocks.size())
            continue;
        const CDataBlock& b = blocks.m_vecBlocks[k];
        const float yMin = halfUnitBox ? AwayFromZero(b.m_box.m_fYMin) : b.m_box.m_fYMin;
        const float yMax = halfUnitBox ? AwayFromZero(b.m_box.m_fYMax) : b.m_box.m_fYMax;
        if (!IsRectOverlap(b.m_box.m_fXMin, yMin, b.m_box.m_fXMax, yMax, t0, v0, t1, v1)) {
            closeRun();
            continue;
        }
        const size_t first = static_cast<size_t>(std::max(b.m_nFirst, 0));
        const size_t last = std::min(static_cast<size_t>(std::max(b.m_nLast, 0)), available);
        if (first >= last)
            continue;
        const bool joins = rangeLast > rangeFirst && first == rangeLast &&
                           m_vecSampleTimes[first] - m_vecSampleTimes[first - 1] <=
                               static_cast<unsigned long>(std::max(m_nPeriodMs, 0));
        if (!joins) {
            closeRun();
            rangeFirst = first;
        }
        rangeLast = last;
    }
    closeRun();
}

void RealtimePictureModel::mapIOTraces(RtFrame& frame) const {
    frame.io1Points.clear();
    frame.io2Points.clear();
    const double t0 = m_vecTimeTicks.front(), t1 = m_vecTimeTicks.back();
    const int x0 = m_vecGridX[0], xPixels = m_vecGridX[10] - x0;
    const size_t available = std::min({m_vecIO1Bits.size(), m_vecIO2Bits.size(), m_vecSampleTimes.size()});
    ColumnReducer io1(frame.io1Points);
    ColumnReducer io2(frame.io2Points);
    auto px = [&](size_t j) {
        int x = 0;
        ValueToPixelX(t0, t1 - t0, x0, xPixels, static_cast<double>(m_vecSampleTimes[j]), &x);
        return x;
    };
    auto y1 = [&](float bit) { return bit != 0 ? m_nIO1Offset - kIOHighPixels : m_nIO1Offset; };
    auto y2 = [&](float bit) { return bit != 0 ? m_nIO2Offset - kIOHighPixels : m_nIO2Offset; };
    // The IO traces are one line each across the visible blocks, broken only where samples were lost.
    frame.io1Runs.clear();
    frame.io2Runs.clear();
    size_t rangeFirst = 0, rangeLast = 0;
    size_t runStart1 = 0, runStart2 = 0;
    auto closeRun = [&] {
        io1.flush();
        io2.flush();
        if (frame.io1Points.size() > runStart1)
            frame.io1Runs.push_back(static_cast<int>(frame.io1Points.size() - runStart1));
        if (frame.io2Points.size() > runStart2)
            frame.io2Runs.push_back(static_cast<int>(frame.io2Points.size() - runStart2));
        runStart1 = frame.io1Points.size();
        runStart2 = frame.io2Points.size();
    };
    auto walk = [&] {
        WalkColumns(
            rangeFirst, rangeLast, px,
            [&](size_t j) {
                const int x = px(j);
                io1.add(x, y1(m_vecIO1Bits[j]));
                io2.add(x, y2(m_vecIO2Bits[j]));
            },
            [&](int x, size_t j, size_t e) {
                AddColumn(io1, x, m_vecIO1Bits, m_pyrIO1, j, e, y1);
                AddColumn(io2, x, m_vecIO2Bits, m_pyrIO2, j, e, y2);
            });
        rangeFirst = rangeLast = 0;
    };
    for (int k : m_vecVisibleBlocks) {
        if (k < 0 || static_cast<size_t>(k) >= m_vecData2Blocks.m_vecBlocks.size())
            continue;
        const CDataBlock& b = m_vecData2Blocks.m_vecBlocks[k];
        const size_t first = static_cast<size_t>(std::max(b.m_nFirst, 0));
        const size_t last = std::min(static_cast<size_t>(std::max(b.m_nLast, 0)), available);
        if (first >= last)
            continue;
        const bool gap = rangeLast > rangeFirst && first == rangeLast &&
                         m_vecSampleTimes[first] - m_vecSampleTimes[first - 1] >
                             static_cast<unsigned long>(std::max(m_nPeriodMs, 0));
        if (first != rangeLast || rangeLast == rangeFirst || gap) {
            walk();
            if (gap)
                closeRun();
            rangeFirst = first;
        }
        rangeLast = last;
    }
    walk();
    closeRun();
}

void RealtimePictureModel::BuildFrame(RtFrame& frame) {
    Lock lock(m_mutex);
    drainLocked();
    updateVisibleBlocks();
    if (m_bRunning)
        fitToVisible();
    frame.client = m_rcClient;
    frame.plot = m_rcPlot;
    frame.gridX = m_vecGridX;
    frame.gridY = m_vecGridY;
    frame.timeTicks = m_vecTimeTicks;
    frame.data1Ticks = m_vecData1Ticks;
    frame.data2Ticks = m_vecData2Ticks;
    frame.io1Offset = m_nIO1Offset;
    frame.io2Offset = m_nIO2Offset;
    frame.zoomFrame = zoomAxesActive();
    if (frame.zoomFrame) {
        frame.zoomTime = m_vecZoomTimeTicks;
        frame.zoomData1 = m_vecZoomData1Ticks;
        frame.zoomData2 = m_vecZoomData2Ticks;
        const double z0 = m_vecZoomTimeTicks.front(), z1 = m_vecZoomTimeTicks.back();
        mapCurve(m_vecData1Blocks, m_vecData1Values, m_pyrData1, z0, z1, m_vecZoomData1Ticks.front(),
                 m_vecZoomData1Ticks.back(), false, frame.data1Points, frame.data1Runs);
        mapCurve(m_vecData2Blocks, m_vecData2Values, m_pyrData2, z0, z1, m_vecZoomData2Ticks.front(),
                 m_vecZoomData2Ticks.back(), false, frame.data2Points, frame.data2Runs);
        frame.io1Points.clear();
        frame.io2Points.clear();
        frame.io1Runs.clear();
        frame.io2Runs.clear();
    } else {
        const double t0 = m_vecTimeTicks.front(), t1 = m_vecTimeTicks.back();
        mapCurve(m_vecData1Blocks, m_vecData1Values, m_pyrData1, t0, t1, m_vecData1Ticks.front(),
                 m_vecData1Ticks.back(), true, frame.data1Points, frame.data1Runs);
        mapCurve(m_vecData2Blocks, m_vecData2Values, m_pyrData2, t0, t1, m_vecData2Ticks.front(),
                 m_vecData2Ticks.back(), false, frame.data2Points, frame.data2Runs);
        mapIOTraces(frame);
    }
    frame.gaps.clear();
    {
        double g0 = m_vecTimeTicks.front(), g1 = m_vecTimeTicks.back();
        if (frame.zoomFrame) {
            g0 = m_vecZoomTimeTicks.front();
            g1 = m_vecZoomTimeTicks.back();
        }
        const int x0 = m_vecGridX[0], xPixels = m_vecGridX[10] - x0;
        for (const auto& [at, lost] : m_vecGaps) {
            if (at < g0 || at > g1)
                continue;
            int x = 0;
            ValueToPixelX(g0, g1 - g0, x0, xPixels, static_cast<double>(at), &x);
            frame.gaps.emplace_back(x, lost);
        }
    }
    frame.showCursors = m_bShowCursors;
    frame.timeCursors = m_bTimeCursors;
    frame.cursorAX = m_nCursorAX;
    frame.cursorBX = m_nCursorBX;
    frame.cursorAY = m_nCursorAY;
    frame.cursorBY = m_nCursorBY;
    if (m_nMouseMode == kZoomRect && m_bButtonDown)
        frame.rubberBand = QRect(m_ptZoomAnchor, m_ptZoomCurrent).normalized();
    else
        frame.rubberBand.reset();
}

// --- inspection ---

RealtimePictureModel::State RealtimePictureModel::Snapshot() const {
    Lock lock(m_mutex);
    drainLocked();
    State s;
    s.timeTicks = m_vecTimeTicks;
    s.data1Ticks = m_vecData1Ticks;
    s.data2Ticks = m_vecData2Ticks;
    s.zoomTime = m_vecZoomTimeTicks;
    s.zoomData1 = m_vecZoomData1Ticks;
    s.zoomData2 = m_vecZoomData2Ticks;
    s.data1Scale = m_nData1Scale;
    s.data2Scale = m_nData2Scale;
    s.data1Min = m_fData1Min;
    s.data1Max = m_fData1Max;
    s.data2Min = m_fData2Min;
    s.data2Max = m_fData2Max;
    s.samples = m_vecSampleTimes.size();
    s.data1Blocks = m_vecData1Blocks.m_vecBlocks;
    s.data2Blocks = m_vecData2Blocks.m_vecBlocks;
    s.visibleBlocks = m_vecVisibleBlocks;
    s.mouseMode = m_nMouseMode;
    s.buttonDown = m_bButtonDown;
    s.cursorAX = m_nCursorAX;
    s.cursorBX = m_nCursorBX;
    s.cursorAY = m_nCursorAY;
    s.cursorBY = m_nCursorBY;
    s.gridX = m_vecGridX;
    s.gridY = m_vecGridY;
    s.gridDY = m_nGridDY;
    s.data1Drag = m_rcData1Drag;
    s.data2Drag = m_rcData2Drag;
    s.io1Offset = m_nIO1Offset;
    s.io2Offset = m_nIO2Offset;
    s.gaps = m_vecGaps;
    return s;
}

std::vector<float> RealtimePictureModel::Data1Values() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_vecData1Values;
}

std::vector<float> RealtimePictureModel::Data2Values() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_vecData2Values;
}

std::vector<uint8_t> RealtimePictureModel::IO1Bits() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_vecIO1Bits;
}

std::vector<uint8_t> RealtimePictureModel::IO2Bits() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_vecIO2Bits;
}

std::vector<unsigned long> RealtimePictureModel::SampleTimes() const {
    Lock lock(m_mutex);
    drainLocked();
    return m_vecSampleTimes;
}
