#include "tuning/SliderLayout.h"

#include <algorithm>
#include <cmath>

SliderLayout SliderLayout::Compute(int width, int height, double min, double limit, double max,
                                   double value) {
    SliderLayout l;
    l.client = {0, 0, width, height};
    l.track = {4, 4, width - 4, height - 4};
    l.filled = l.track;
    l.rest = l.track;
    const double span = max - min;
    double ratio = span != 0.0 ? (limit - min) / span : 1.0;
    // Bounds the drive's data could not give (missing motor data divides by zero) allow no green part;
    // far-out values stay a few track widths from it, so the pixels (and the single precision) hold them.
    if (!std::isfinite(ratio))
        ratio = 0.0;
    const float fraction = static_cast<float>(std::clamp(ratio, -4.0, 4.0));
    l.filled.right = l.track.left + static_cast<int>(static_cast<float>(l.track.width()) * fraction);
    l.rest.left = std::min(l.filled.right, l.track.right);
    double position = span != 0.0 ? l.track.width() * (value - min) / span : 0.0;
    if (!std::isfinite(position))
        position = 0.0;
    position = std::clamp(position, -4.0 * l.track.width(), 4.0 * l.track.width());
    const int x = l.track.left + static_cast<int>(position);
    l.thumb = {x - kThumbWidth / 2, l.client.top, x + kThumbWidth / 2, l.client.bottom};
    return l;
}

double SliderLayout::DragStep(int& x, int lastX, double value, double min, double limit, double max) const {
    // Without a range (missing motor data) a drag changes nothing: no value that is not a number.
    if (!std::isfinite(min) || !std::isfinite(limit) || !std::isfinite(max)) {
        x = track.left;
        return value;
    }
    if (x <= track.left) {
        x = track.left;
        return min;
    }
    if (x >= filled.right) {
        x = filled.right;
        return limit;
    }
    if (track.width() <= 0)
        return value;
    // A relative step stays on the green part: the value never leaves min..limit, however the steps add up.
    const double moved = value + (max - min) * (x - lastX) / track.width();
    return std::clamp(moved, min, std::max(min, limit));
}
