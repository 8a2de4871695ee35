#include "testrun/JogProgramAxes.h"

#include <algorithm>
#include <cmath>

void JogProgramAxes::Layout(int width, int height) {
    left = 80;
    top = 40;
    right = width - 40;
    bottom = height - 40;
    gridX.clear();
    gridY.clear();
    for (int i = 0; i < kTicks; ++i) {
        gridX.push_back(static_cast<int>(left + i * (right - left) / 10.0 + 0.5));
        gridY.push_back(static_cast<int>(top + i * (bottom - top) / 10.0 + 0.5));
    }
}

void JogProgramAxes::SetProfile(const std::vector<double>& t, const std::vector<double>& s) {
    times = t;
    speeds = s;
    timeTicks.clear();
    speedTicks.clear();
    if (times.empty())
        return;
    speedMin = *std::min_element(speeds.begin(), speeds.end());
    speedMax = *std::max_element(speeds.begin(), speeds.end());
    SetSpeedScale(0);
    AutoTimeTicks();
}

int JogProgramAxes::AutoSpeedStep() const {
    return static_cast<int>(std::trunc((speedMax - speedMin) / 10 + 0.5));
}

bool JogProgramAxes::SetSpeedScale(int step) {
    if (times.empty())
        return false;
    const int centre = static_cast<int>(std::trunc((speedMin + speedMax) / 2));
    const int s = step != 0 ? step : AutoSpeedStep();
    speedTicks.clear();
    for (int i = -5; i <= 5; ++i)
        speedTicks.push_back(static_cast<double>(centre) + static_cast<double>(i) * s);
    return true;
}

void JogProgramAxes::AutoTimeTicks() {
    const int total = static_cast<int>(std::trunc(times.back() + 0.5));
    timeTicks.clear();
    for (int i = 0; i < kTicks; ++i)
        timeTicks.push_back(std::trunc(i * total / 10.0 + 0.5));
}

void JogProgramAxes::SetTimeScale(int step) {
    if (timeTicks.empty())
        return;
    if (step == 0) {
        AutoTimeTicks();
        return;
    }
    ScrollTime(0, step);
}

void JogProgramAxes::ScrollTime(int position, int step) {
    timeTicks.clear();
    for (int i = 0; i < kTicks; ++i)
        timeTicks.push_back(static_cast<double>(position + i) * step);
}

void JogProgramAxes::AdvanceTimeCursor() {
    cursorTime += kCursorStep;
    if (!timeTicks.empty() && cursorTime > timeTicks.back())
        cursorTime = static_cast<int>(timeTicks.back());
}

int JogProgramAxes::CursorX() const {
    if (timeTicks.empty() || gridX.empty())
        return left;
    int x = 0;
    return ValueToPixelX(timeTicks.front(), timeTicks.back() - timeTicks.front(), gridX.front(),
                         gridX.back() - gridX.front(), cursorTime, &x);
}

std::vector<CPoint> JogProgramAxes::ProfilePoints() const {
    std::vector<CPoint> points;
    if (timeTicks.empty() || speedTicks.empty() || gridX.empty())
        return points;
    PointsToPixels(timeTicks.front(), timeTicks.back() - timeTicks.front(), gridX.front(),
                   gridX.back() - gridX.front(), speedTicks.front(), speedTicks.back() - speedTicks.front(),
                   gridY.front(), gridY.back() - gridY.front(), times, speeds, points);
    return points;
}
