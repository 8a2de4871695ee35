#pragma once
// The geometry of the program JOG picture without the window: the plot and its 11 x 11 grid, the profile,
// the 11 ticks of each axis and the time cursor. The plot is the client area less 80 px on the left and
// 40 px on the other sides; times run across from the first time tick, speeds up from the first speed tick.

#include "model/FeedbackScaling.h"

#include <vector>

class JogProgramAxes {
public:
    static constexpr int kTicks = 11;
    static constexpr int kCursorStep = 30; // ms a run poll moves the cursor

    // The client area's size; the grid follows.
    void Layout(int width, int height);
    // A new profile (times in ms, speeds; equal lengths): its speed range and the automatic ticks.
    void SetProfile(const std::vector<double>& times, const std::vector<double>& speeds);
    // Speed ticks around the centre of the range with this step (0: automatic); false before a profile.
    bool SetSpeedScale(int step);
    // Time ticks 0, step, .. 10 x step (0: the automatic ticks); nothing before a profile.
    void SetTimeScale(int step);
    // The time axis scrolled to a division: ticks (position + i) x step.
    void ScrollTime(int position, int step);
    // Moves the cursor 30 ms on, but not past the last time tick.
    void AdvanceTimeCursor();

    int CursorX() const;
    // The profile in pixels (empty while there are no time ticks).
    std::vector<CPoint> ProfilePoints() const;

    int left = 0, top = 0, right = 0, bottom = 0; // the plot
    std::vector<int> gridX;                       // 11 x positions, left to right
    std::vector<int> gridY;                       // 11 y positions, top to bottom
    std::vector<double> times;
    std::vector<double> speeds;
    double speedMin = 1000000.0;
    double speedMax = -1000000.0;
    std::vector<double> timeTicks;  // left to right
    std::vector<double> speedTicks; // bottom to top
    int cursorTime = 0;

private:
    void AutoTimeTicks();
    int AutoSpeedStep() const;
};
