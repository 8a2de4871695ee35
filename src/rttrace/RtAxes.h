#pragma once
// The arithmetic of the realtime picture's axes and readouts: the automatic value scale, the zoom axis
// lists, the time texts, the overlap test of block boxes, and the numbers the dialog's lists carry.

#include <array>
#include <string>
#include <vector>

// 1 when the rectangles (x0 <= x1, y0 <= y1 in both) overlap; touching counts as overlapping.
int IsRectOverlap(double ax0, double ay0, double ax1, double ay1, double bx0, double by0, double bx1,
                  double by1);

namespace RtAxes {

constexpr int kTicks = 11; // ten divisions
// The extremes of a channel before its first sample.
constexpr float kNoMin = 1e6f;
constexpr float kNoMax = -1e6f;

// Eleven value ticks centred on the middle of min..max: with valuePerDiv 0 the scale is 1 below a range of
// 10 and otherwise int(range / 10) + 1; the scale used is stored in *scale.
std::array<int, kTicks> ValueTicks(float min, float max, int valuePerDiv, int* scale);

// "%02u:%02u:%02u" of hours (not wrapped at 24), minutes and seconds of a time in milliseconds.
std::string TickTimeText(unsigned ms);
// "%02d:%02d:%02d:%d" of hours, minutes, seconds and milliseconds, each truncated toward zero, so a
// negative time shows every field negative.
std::string CursorTimeText(int ms);
// "%.3f" in the C locale.
std::string ValueText(double value);

// The step between the inner entries of a zoom axis spanning n whole units: at most five entries.
int ZoomStep(int n);
// The zoom time axis from t1 to t2 (ms): t1, the whole seconds from round(t1) to t2, t2.
std::vector<double> ZoomTimeList(double t1, double t2);
// The zoom value axis from bottom to top: bottom, the whole values strictly between them, top.
std::vector<double> ZoomValueList(double bottom, double top);

// The whole number at the start of a text (sign and leading blanks allowed); 0 without one.
int LeadingNumber(const std::string& text);
// A time-per-division item: a leading number and a three-character unit at the end, "Min" meaning minutes
// and anything else seconds; milliseconds per division.
int TimeDivisionOf(const std::string& item);

} // namespace RtAxes
