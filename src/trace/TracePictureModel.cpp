#include "trace/TracePictureModel.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kLadder[] = {1,   2,    5,    10,   20,   50,    100,    200,
                           500, 1000, 2000, 3500, 5000, 10000, 100000, 1000000};

// A value as int, truncated toward zero; values beyond int are clamped rather than overflowing.
int TruncToInt(double value) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

// Rounded half away from zero.
double RoundAway(double v) {
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

} // namespace

TracePictureModel::TracePictureModel() {
    for (int i = 0; i <= 10; ++i)
        m_vecTimeTicks.push_back(i * 12.5);
    for (auto& ticks : m_vecLevelTicks)
        for (int i = -5; i <= 5; ++i)
            ticks.push_back(i);
    m_strName.fill("NULL");
    for (int i = 0; i < 6; ++i)
        m_colors[i] = kDefaultColors[i];
}

void TracePictureModel::InitLayout(int width, int height) {
    m_rcClient = {0, 0, width, height};
    m_rcPlot = {width / 3, 20, width - 40, height - 80};
    // i * extent / 10 rather than i * (extent / 10): the last grid line lands exactly on the plot's edge.
    for (int i = 0; i <= 10; ++i) {
        m_gridX[i] = m_rcPlot.left + i * m_rcPlot.width() / 10.0;
        m_gridY[i] = m_rcPlot.top + i * m_rcPlot.height() / 10.0;
    }
    const double q = m_rcPlot.left / 4.0;
    for (int k = 0; k < 3; ++k) {
        m_barX[k] = static_cast<int>(m_rcClient.left + (k + 1) * q + 0.5);
        m_barHit[k] = {m_barX[k] - 10, m_rcPlot.top, m_barX[k] + 10, m_rcPlot.bottom};
    }
    m_nCursor[kTimeA] = static_cast<int>(m_gridX[3]);
    m_nCursor[kTimeB] = static_cast<int>(m_gridX[7]);
    m_nCursor[kLevelA] = static_cast<int>(m_gridY[7]);
    m_nCursor[kLevelB] = static_cast<int>(m_gridY[3]);
    m_bLayoutDone = true;
}

void TracePictureModel::RebuildTimeAxis() {
    const int n = m_nPrecision ? 500 : 1000;
    m_dSpan = static_cast<double>(static_cast<long long>(m_nSamplingCycle) * 125 * n) / 1000;
    m_vecSampleTimes.resize(n);
    for (int i = 0; i < n; ++i)
        m_vecSampleTimes[i] = static_cast<double>(i) * m_nSamplingCycle * 125 / 1000;
    m_dMsPerDiv = m_dSpan / 10;
    m_vecTimeTicks.resize(11);
    for (int i = 0; i <= 10; ++i)
        m_vecTimeTicks[i] = i * m_dMsPerDiv;
}

int TracePictureModel::SetTimePerDivision(double d) {
    m_dMsPerDiv = d;
    m_vecTimeTicks.resize(11);
    for (int i = 0; i <= 10; ++i)
        m_vecTimeTicks[i] = i * d;
    if (d <= 0)
        return 0;
    const double divisions = m_dSpan / d;
    int last = static_cast<int>(divisions + 0.5) - 10;
    if (last < divisions - 10)
        ++last;
    return last < 0 ? 0 : last;
}

void TracePictureModel::ScrollTime(int p) {
    m_vecTimeTicks.resize(11);
    for (int i = 0; i <= 10; ++i)
        m_vecTimeTicks[i] = (p + i) * m_dMsPerDiv;
}

int TracePictureModel::ChooseScaleStep(int maximum, int minimum) {
    const double x = static_cast<double>(static_cast<long long>(maximum) - minimum) / 9.0;
    for (int step : kLadder)
        if (step >= x)
            return step;
    return 1;
}

void TracePictureModel::BuildLevelTicks(int channel) {
    if (channel < 1 || channel > 3)
        return;
    const int k = channel - 1;
    const int c = TruncToInt(m_dCentre[k]);
    std::vector<double>& ticks = m_vecLevelTicks[k];
    ticks.resize(11);
    for (int i = -5; i <= 5; ++i)
        ticks[i + 5] = std::trunc(c + i * m_dStep[k]);
}

void TracePictureModel::RescaleLevelTicks(int channel) {
    if (channel < 1 || channel > 3)
        return;
    const int k = channel - 1;
    std::vector<double>& ticks = m_vecLevelTicks[k];
    ticks.resize(11);
    for (int i = -5; i <= 5; ++i)
        ticks[i + 5] = std::trunc(i * m_dStep[k] + ticks[5]);
}

void TracePictureModel::RecalcCurves() {
    for (int k = 0; k < 3; ++k) {
        if (m_nAddress[k] == 0)
            continue;
        if (!m_vecRaw[k].empty())
            ScaleFeedbackSamples(m_nAddress[k], m_vecRaw[k], m_scale, m_vecValues[k]);
        GetMinMaxWithMargin(m_vecValues[k], &m_dMin[k], &m_dMax[k]);
        m_dStep[k] = ChooseScaleStep(TruncToInt(m_dMax[k]), TruncToInt(m_dMin[k]));
        const double centre = (m_dMax[k] + m_dMin[k]) / 2;
        m_dCentre[k] = std::trunc(centre / m_dStep[k]) * m_dStep[k];
        BuildLevelTicks(k + 1);
    }
}

void TracePictureModel::AutoScale(int channel) {
    if (channel < 1 || channel > 3 || m_nAddress[channel - 1] == 0)
        return;
    const int k = channel - 1;
    m_dStep[k] = ChooseScaleStep(TruncToInt(m_dMax[k]), TruncToInt(m_dMin[k]));
    BuildLevelTicks(channel);
}

std::vector<double> TracePictureModel::ZoomLevelTicks(double lo, double hi) {
    std::vector<double> ticks{lo};
    double a = RoundAway(lo);
    if (a <= lo)
        a += 1;
    double b = RoundAway(hi);
    if (b >= hi)
        b -= 1;
    if (b >= a) {
        const long long n = static_cast<long long>(b - a);
        const long long q = n / 4;
        const long long s = q == 0 ? 1 : (n % 4 == 0 ? q : q + 1);
        for (long long j = 0; a + j * s <= b; ++j)
            ticks.push_back(a + static_cast<double>(j * s));
    }
    ticks.push_back(hi);
    return ticks;
}

const std::vector<double>& TracePictureModel::viewTimeTicks() const {
    return zoomedView() ? m_vecZoomTimeTicks : m_vecTimeTicks;
}

const std::vector<double>& TracePictureModel::viewLevelTicks(int channel) const {
    const int k = channel - 1;
    return zoomedView() && m_vecZoomLevelTicks[k].size() >= 2 ? m_vecZoomLevelTicks[k] : m_vecLevelTicks[k];
}

void TracePictureModel::ClearZoom() {
    m_vecZoomTimeTicks.clear();
    for (auto& ticks : m_vecZoomLevelTicks)
        ticks.clear();
}

int TracePictureModel::BarAt(CPoint p) const {
    for (int k = 0; k < 3; ++k)
        if (m_barHit[k].contains(p))
            return k + 1;
    return 0;
}

bool TracePictureModel::Press(CPoint p) {
    m_ptPress = p;
    bool redraw = false;
    if (m_nMode <= kModeDrag3) {
        if (const int bar = BarAt(p))
            m_nMode = bar;
    } else if (m_nMode == kModeZoom) {
        m_ptCurrent = p;
        redraw = true;
    } else if (m_nMode == kModeMeasure) {
        PickCursor(p);
    }
    m_bButtonDown = 1;
    return redraw;
}

bool TracePictureModel::Move(CPoint p) {
    if (!m_bButtonDown)
        return false;
    switch (m_nMode) {
    case kModeDrag1:
    case kModeDrag2:
    case kModeDrag3:
        return !m_bRunning && DragScale(m_nMode, p);
    case kModeZoom:
        m_ptCurrent = p;
        return true;
    case kModeMeasure:
        return MoveCursor(p);
    default:
        return false;
    }
}

bool TracePictureModel::Release(CPoint p) {
    bool redraw = false;
    if (m_nMode == kModeZoom) {
        // Only a rectangle drawn from its top-left to its bottom-right corner zooms.
        if (m_ptPress.x < p.x && m_ptPress.y < p.y)
            ApplyZoom(m_ptPress, p);
        redraw = true;
    }
    m_bButtonDown = 0;
    return redraw;
}

bool TracePictureModel::DragScale(int channel, CPoint p) {
    m_ptCurrent = p;
    const int dy = p.y - m_ptPress.y;
    const int h = divisionHeight();
    std::vector<double>& ticks = m_vecLevelTicks[channel - 1];
    const double d = std::trunc(ticks[1] - ticks[0]);
    if (std::abs(dy) <= h)
        return false;
    m_ptPress = m_ptCurrent;
    for (double& tick : ticks)
        tick += dy > 0 ? d : -d;
    return true;
}

void TracePictureModel::ApplyZoom(CPoint topLeft, CPoint bottomRight) {
    const bool again = !m_vecZoomTimeTicks.empty();
    const std::vector<double> t = again ? m_vecZoomTimeTicks : m_vecTimeTicks;
    double t0 = 0;
    double t1 = 0;
    PixelToValueX(plotX0(), plotWidth(), t.front(), t.back() - t.front(), topLeft.x, &t0);
    PixelToValueX(plotX0(), plotWidth(), t.front(), t.back() - t.front(), bottomRight.x, &t1);
    m_vecZoomTimeTicks.resize(11);
    for (int i = 0; i <= 10; ++i)
        m_vecZoomTimeTicks[i] = t0 + i * (t1 - t0) / 10;
    for (int k = 0; k < 3; ++k) {
        const std::vector<double> l = again ? m_vecZoomLevelTicks[k] : m_vecLevelTicks[k];
        double lo = 0;
        double hi = 0;
        PixelToValueY(plotY0(), plotHeight(), l.front(), l.back() - l.front(), bottomRight.y, &lo);
        PixelToValueY(plotY0(), plotHeight(), l.front(), l.back() - l.front(), topLeft.y, &hi);
        m_vecZoomLevelTicks[k] = ZoomLevelTicks(lo, hi);
    }
}

void TracePictureModel::SetTimeCursors(bool time) {
    m_bTimeCursor = time ? 1 : 0;
    m_bLevelCursor = time ? 0 : 1;
}

void TracePictureModel::PickCursor(CPoint p) {
    const int base = m_bTimeCursor ? kTimeA : kLevelA;
    const int pos = m_bTimeCursor ? p.x : p.y;
    m_bPicked.fill(0);
    if (std::abs(pos - m_nCursor[base]) <= 5)
        m_bPicked[base] = 1;
    else if (std::abs(pos - m_nCursor[base + 1]) <= 5)
        m_bPicked[base + 1] = 1;
}

bool TracePictureModel::MoveCursor(CPoint p) {
    const int base = m_bTimeCursor ? kTimeA : kLevelA;
    const int pos = m_bTimeCursor ? p.x : p.y;
    for (int c = base; c <= base + 1; ++c) {
        if (m_bPicked[c]) {
            m_nCursor[c] = pos;
            return true;
        }
    }
    return false;
}

std::pair<double, double> TracePictureModel::TimeReadout() const {
    const std::vector<double>& t = viewTimeTicks();
    std::pair<double, double> r;
    PixelToValueX(plotX0(), plotWidth(), t.front(), t.back() - t.front(), m_nCursor[kTimeA], &r.first);
    PixelToValueX(plotX0(), plotWidth(), t.front(), t.back() - t.front(), m_nCursor[kTimeB], &r.second);
    return r;
}

std::pair<double, double> TracePictureModel::LevelReadout(int channel) const {
    const std::vector<double>& l = viewLevelTicks(channel);
    std::pair<double, double> r;
    PixelToValueY(plotY0(), plotHeight(), l.front(), l.back() - l.front(), m_nCursor[kLevelA], &r.first);
    PixelToValueY(plotY0(), plotHeight(), l.front(), l.back() - l.front(), m_nCursor[kLevelB], &r.second);
    return r;
}
