#pragma once
// Everything the trace picture shows and how the mouse changes it, without a window: the geometry of the
// plot, the time axis and the three value axes, the channels with their samples, the zoom, the scale drag and
// the measurement cursors. CTracePicture paints it and feeds it the mouse; tests drive it directly.
//
// Channel order is Data1, Data2, Data3, IO1, IO2, IO3; data channel k is 1..3 where an argument says
// "channel". Pixel positions are doubles converted to int by truncation toward zero where they are used.
// GUI thread only: the capture poll hands its samples over on the GUI thread.

#include "model/FeedbackScaling.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TraceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

class TracePictureModel {
public:
    enum Mode {
        kModeNone = 0,
        kModeDrag1 = 1,
        kModeDrag2 = 2,
        kModeDrag3 = 3,
        kModeZoom = 4,
        kModeMeasure = 5
    };
    enum Cursor { kTimeA = 0, kTimeB = 1, kLevelA = 2, kLevelB = 3 };

    TracePictureModel();

    // Geometry from the client size (the client rectangle starts at 0, 0). Computed once.
    void InitLayout(int width, int height);
    bool layoutDone() const { return m_bLayoutDone; }

    // Sample times, span, ms per division and time ticks of the full capture, from the cycle and precision.
    void RebuildTimeAxis();
    // The time-per-division choice d (ms): ten divisions of d from the start; returns the last scroll
    // position (ceil(span / d) - 10, at least 0).
    int SetTimePerDivision(double d);
    // The window scrolled to position p: ticks (p + i) * ms per division.
    void ScrollTime(int p);

    // Values, extent, automatic step and centre and the level ticks of every data channel that is on.
    void RecalcCurves();
    // Level ticks of channel 1..3 rebuilt around its middle tick with its current step.
    void RescaleLevelTicks(int channel);
    // AUTO: the step and centre of the last recalculation (channel 1..3, when it is on).
    void AutoScale(int channel);
    void BuildLevelTicks(int channel);
    // The first of 1, 2, 5, ... 1000000 not below (maximum - minimum) / 9; 1 beyond the ladder.
    static int ChooseScaleStep(int maximum, int minimum);
    // The zoom level ticks of a value range: lo, the integers strictly between (at most five, evenly
    // spaced), hi.
    static std::vector<double> ZoomLevelTicks(double lo, double hi);

    // The view is drawn from the zoom ticks: zoom flag set and a zoom rectangle applied since the last reset.
    bool zoomedView() const { return m_bZoom && !m_vecZoomTimeTicks.empty(); }
    const std::vector<double>& viewTimeTicks() const;
    const std::vector<double>& viewLevelTicks(int channel) const;
    void ClearZoom();

    // Mouse, in client coordinates. Each returns true when the picture must be redrawn.
    int BarAt(CPoint p) const; // 1..3, or 0
    bool Press(CPoint p);
    bool Move(CPoint p);
    bool Release(CPoint p);
    void ApplyZoom(CPoint topLeft, CPoint bottomRight);
    bool rubberBandShown() const { return m_nMode == kModeZoom && m_bButtonDown; }

    // Measurement cursors: which pair is active follows the measurement window's page.
    void SetTimeCursors(bool time);
    // Time of cursors A and B (ms) against the view's time ticks.
    std::pair<double, double> TimeReadout() const;
    // Value of channel 1..3 at level cursors A and B against its view ticks.
    std::pair<double, double> LevelReadout(int channel) const;

    // Pixel helpers over the view (the plot's first pixel and extent, truncated).
    int plotX0() const { return static_cast<int>(m_gridX[0]); }
    int plotWidth() const { return static_cast<int>(m_gridX[10] - m_gridX[0]); }
    int plotY0() const { return static_cast<int>(m_gridY[0]); }
    int plotHeight() const { return static_cast<int>(m_gridY[10] - m_gridY[0]); }
    // One division in pixels, truncated.
    int divisionHeight() const { return static_cast<int>(m_gridY[1] - m_gridY[0]); }

    // Geometry.
    TraceRect m_rcClient;
    TraceRect m_rcPlot;
    std::array<double, 11> m_gridX{};
    std::array<double, 11> m_gridY{};
    std::array<int, 3> m_barX{};
    std::array<TraceRect, 3> m_barHit{};

    // Time axis.
    int m_nSamplingCycle = 1; // units of 125 us
    int m_nPrecision = 0;     // nonzero: 32-bit high-precision samples
    double m_dSpan = 125.0;   // ms
    double m_dMsPerDiv = 12.5;
    std::vector<double> m_vecSampleTimes;
    std::vector<double> m_vecTimeTicks;
    std::vector<double> m_vecZoomTimeTicks;

    // Value axes of Data1..3 (index 0..2).
    std::array<std::vector<double>, 3> m_vecLevelTicks;
    std::array<std::vector<double>, 3> m_vecZoomLevelTicks;
    std::array<double, 3> m_dStep{1, 1, 1};
    std::array<double, 3> m_dCentre{};
    std::array<double, 3> m_dMin{};
    std::array<double, 3> m_dMax{};

    // Channels.
    std::array<int, 6> m_nAddress{};
    std::array<std::string, 6> m_strName;
    std::array<uint32_t, 6> m_colors{}; // 0x00BBGGRR
    std::array<int, 6> m_bVisible{1, 1, 1, 1, 1, 1};
    std::array<std::vector<int>, 3> m_vecRaw;
    // The scale words of the drive m_vecRaw was captured on, which RecalcCurves scales it with.
    ScaleWords m_scale;
    std::array<std::vector<double>, 3> m_vecValues;
    std::array<std::vector<int>, 3> m_vecIO;
    std::array<int, 3> m_nIOBase{2, 5, 8}; // grid line of each IO trace's low level, 0 = top

    // Interaction.
    int m_nMode = kModeNone;
    int m_bZoom = 0;
    int m_bRunning = 0;
    int m_bButtonDown = 0;
    CPoint m_ptPress;
    CPoint m_ptCurrent;

    // Measurement cursors (pixels) and which pair the mouse works on.
    std::array<int, 4> m_nCursor{};
    int m_bTimeCursor = 1;
    int m_bLevelCursor = 0;
    std::array<int, 4> m_bPicked{};

    static constexpr uint32_t kDefaultColors[6] = {0x0000FF, 0x00FF00, 0xC08000,
                                                   0x00FFFF, 0xFFFF00, 0xFF00FF};
    static constexpr uint32_t kCursorColors[4] = {0x00FFFF, 0xFFFF00, 0x00FFFF, 0xFFFF00};

private:
    void PickCursor(CPoint p);
    bool MoveCursor(CPoint p);
    bool DragScale(int channel, CPoint p);

    bool m_bLayoutDone = false;
};
