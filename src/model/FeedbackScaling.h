#pragma once
// Scaling of trace samples and the conversions between values and pixels of the trace pictures.
//
// In the conversions, min and range describe the value span shown, origin is the first pixel of the plot on
// that axis (its left or top edge) and pixels the plot's extent. Screen y grows downwards, so values grow
// upwards: min lies on the pixel origin + pixels, min + range on origin. Pixel positions are truncated
// toward zero, not rounded. A zero or non-finite step puts every value on the min position, and pixels
// far outside any screen are clamped, so that no conversion divides by zero or overflows an int.

#include <vector>

struct CPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CPoint&) const = default;
};

// A drive's two scale words (0xE701 and 0xE702). They are that drive's alone: whatever scales samples keeps
// the words of the drive the samples came from (a window, a capture, a history entry), so no other drive's
// words ever reach them; nothing process-wide holds a copy. A word of 2^14 is the factor 1.
struct ScaleWords {
    int a = 16384;
    int b = 16384;
    bool operator==(const ScaleWords&) const = default;
};

// The factor a raw sample with this scale code is multiplied by: codes up to 10000 are the factor itself;
// 10001 and 10002 are scale word A and B / 2^14, 10003 and 10004 the same / 2^24; anything else is 1.
double GetComputeFactor(double code, int scaleA, int scaleB);
inline double GetComputeFactor(double code, const ScaleWords& words) {
    return GetComputeFactor(code, words.a, words.b);
}
// out := raw samples times the factor, with these scale words, of the data signal at this address (1 when
// there is none).
void ScaleFeedbackSamples(int address, const std::vector<int>& raw, const ScaleWords& words,
                          std::vector<double>& out);

int ValueToPixelX(double min, double range, int origin, int pixels, double value, int* out);
int ValueToPixelY(double min, double range, int origin, int pixels, double value, int* out);
void PixelToValueX(int origin, int pixels, double min, double range, int pixel, double* out);
void PixelToValueY(int origin, int pixels, double min, double range, int pixel, double* out);
void ValuesToPixelsX(double min, double range, int origin, int pixels, const std::vector<double>& values,
                     std::vector<int>& out);
void ValuesToPixelsY(double min, double range, int origin, int pixels, const std::vector<double>& values,
                     std::vector<int>& out);
// One point per x value; ys must be at least as long as xs.
void PointsToPixels(double xMin, double xRange, int xOrigin, int xPixels, double yMin, double yRange,
                    int yOrigin, int yPixels, const std::vector<double>& xs, const std::vector<double>& ys,
                    std::vector<CPoint>& out);

// The span of a series: min starts at 1000000 and max at -1000000; a span below 0.01 is widened by 0.1 on
// each side so that a flat line still has a scale.
void GetMinMaxWithMargin(const std::vector<double>& values, double* min, double* max);
