#include "rttrace/RtAxes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int IsRectOverlap(double ax0, double ay0, double ax1, double ay1, double bx0, double by0, double bx1,
                  double by1) {
    return (bx0 <= ax1 && bx1 >= ax0 && by1 >= ay0 && by0 <= ay1) ? 1 : 0;
}

namespace RtAxes {

std::array<int, kTicks> ValueTicks(float min, float max, int valuePerDiv, int* scale) {
    int s = valuePerDiv;
    if (s == 0) {
        const float range = max - min;
        s = range < 10 ? 1 : static_cast<int>(range / 10) + 1;
    }
    *scale = s;
    const int mid = static_cast<int>((min + max) / 2);
    std::array<int, kTicks> ticks{};
    for (int i = -5; i <= 5; ++i)
        ticks[i + 5] = mid + i * s;
    return ticks;
}

std::string TickTimeText(unsigned ms) {
    const unsigned s = ms / 1000;
    const unsigned m = s / 60;
    const unsigned h = m / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", h, m % 60, s % 60);
    return text;
}

std::string CursorTimeText(int ms) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

std::string ValueText(double value) {
    // to_chars ignores the process locale, which a Qt program sets from the environment.
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, r.ptr);
}

int ZoomStep(int n) {
    if (n / 4 == 0)
        return 1;
    return n % 4 == 0 ? n / 4 : n / 4 + 1;
}

std::vector<double> ZoomTimeList(double t1, double t2) {
    std::vector<double> list{t1};
    const double s1 = t1 / 1000;
    const double s2 = t2 / 1000;
    int a = static_cast<int>(s1 + 0.5);
    if (a < s1)
        ++a;
    const int b = static_cast<int>(s2);
    if (b >= a) {
        const int step = ZoomStep(b - a);
        for (int k = a; k <= b; k += step)
            list.push_back(k * 1000.0);
    }
    list.push_back(t2);
    return list;
}

namespace {
int RoundHalfAway(double v) {
    return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
}
} // namespace

std::vector<double> ZoomValueList(double bottom, double top) {
    std::vector<double> list{bottom};
    int lo = RoundHalfAway(bottom);
    if (lo <= bottom)
        ++lo;
    int hi = RoundHalfAway(top);
    if (hi >= top)
        --hi;
    if (hi >= lo) {
        const int step = ZoomStep(hi - lo);
        for (int k = lo; k <= hi; k += step)
            list.push_back(k);
    }
    list.push_back(top);
    return list;
}

int LeadingNumber(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

int TimeDivisionOf(const std::string& item) {
    const bool minutes = item.size() >= 3 && item.compare(item.size() - 3, 3, "Min") == 0;
    return LeadingNumber(item) * (minutes ? 60000 : 1000);
}

} // namespace RtAxes
