#include "model/FeedbackScaling.h"

#include "model/CDataFeedbackManager.h"

#include <cmath>
#include <limits>

namespace {

// Far outside any screen, and still room for the callers to add plot offsets without overflow.
constexpr double kPixelLimit = std::numeric_limits<int>::max() / 2;

// Value units per pixel; 0 when the span is unusable (no pixels, or a non-finite span).
double Step(int pixels, double range) {
    if (pixels == 0)
        return 0.0;
    const double step = range / pixels;
    return std::isfinite(step) ? step : 0.0;
}

// Pixels from the min position: (value - min) / step, 0 when the step or the value is unusable.
double StepsFromMin(double min, double range, int pixels, double value) {
    const double step = Step(pixels, range);
    if (step == 0.0)
        return 0.0;
    const double steps = (value - min) / step;
    return std::isfinite(steps) ? steps : 0.0;
}

int ClampToPixel(double position) {
    if (std::isnan(position))
        return 0;
    if (position > kPixelLimit)
        position = kPixelLimit;
    if (position < -kPixelLimit)
        position = -kPixelLimit;
    return static_cast<int>(position); // truncation toward zero is part of the rule
}

} // namespace

double GetComputeFactor(double code, int scaleA, int scaleB) {
    if (code <= 10000)
        return code;
    constexpr double k14 = 16384.0;
    constexpr double k24 = 16777216.0;
    if (std::fabs(code - 10001) < 0.1)
        return scaleA / k14;
    if (std::fabs(code - 10002) < 0.1)
        return scaleB / k14;
    if (std::fabs(code - 10003) < 0.1)
        return scaleA / k24;
    if (std::fabs(code - 10004) < 0.1)
        return scaleB / k24;
    return 1.0;
}

void ScaleFeedbackSamples(int address, const std::vector<int>& raw, const ScaleWords& words,
                          std::vector<double>& out) {
    double factor = 1.0;
    if (const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance()) {
        auto it = manager->m_mapDataFeedbacks.find(address);
        if (it != manager->m_mapDataFeedbacks.end())
            factor = GetComputeFactor(it->second.Compute, words);
    }
    out.clear();
    out.reserve(raw.size());
    for (int sample : raw)
        out.push_back(static_cast<double>(sample) * factor);
}

int ValueToPixelX(double min, double range, int origin, int pixels, double value, int* out) {
    *out = ClampToPixel(origin + std::trunc(StepsFromMin(min, range, pixels, value)));
    return *out;
}

int ValueToPixelY(double min, double range, int origin, int pixels, double value, int* out) {
    // Truncate the offset first: the rule is (origin + pixels) - trunc(offset).
    *out = ClampToPixel(static_cast<double>(origin) + pixels -
                        std::trunc(StepsFromMin(min, range, pixels, value)));
    return *out;
}

void PixelToValueX(int origin, int pixels, double min, double range, int pixel, double* out) {
    *out = (static_cast<double>(pixel) - origin) * Step(pixels, range) + min;
}

void PixelToValueY(int origin, int pixels, double min, double range, int pixel, double* out) {
    *out = (static_cast<double>(origin) + pixels - pixel) * Step(pixels, range) + min;
}

void ValuesToPixelsX(double min, double range, int origin, int pixels, const std::vector<double>& values,
                     std::vector<int>& out) {
    out.clear();
    out.reserve(values.size());
    int pixel = 0;
    for (double value : values)
        out.push_back(ValueToPixelX(min, range, origin, pixels, value, &pixel));
}

void ValuesToPixelsY(double min, double range, int origin, int pixels, const std::vector<double>& values,
                     std::vector<int>& out) {
    out.clear();
    out.reserve(values.size());
    int pixel = 0;
    for (double value : values)
        out.push_back(ValueToPixelY(min, range, origin, pixels, value, &pixel));
}

void PointsToPixels(double xMin, double xRange, int xOrigin, int xPixels, double yMin, double yRange,
                    int yOrigin, int yPixels, const std::vector<double>& xs, const std::vector<double>& ys,
                    std::vector<CPoint>& out) {
    out.clear();
    const size_t n = xs.size() < ys.size() ? xs.size() : ys.size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        CPoint p;
        ValueToPixelX(xMin, xRange, xOrigin, xPixels, xs[i], &p.x);
        ValueToPixelY(yMin, yRange, yOrigin, yPixels, ys[i], &p.y);
        out.push_back(p);
    }
}

void GetMinMaxWithMargin(const std::vector<double>& values, double* min, double* max) {
    double lo = 1000000;
    double hi = -1000000;
    for (double value : values) {
        if (hi < value)
            hi = value;
        if (lo > value)
            lo = value;
    }
    if (std::fabs(hi - lo) < 0.01) {
        lo -= 0.1;
        hi += 0.1;
    }
    *min = lo;
    *max = hi;
}
