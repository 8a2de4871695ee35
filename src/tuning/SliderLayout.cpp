#include "tuning/SliderLayout.h"

#include <algorithm>

SliderLayout SliderLayout::Compute(int width, int height, double min, double limit, double max,
                                   double value) {
    SliderLayout l;
    l.client = {0, 0, width, height};
    l.track = {4, 4, width - 4, height - 4};
    l.filled = l.track;
    l.rest = l.track;
    const double span = max - min;
    const float fraction = span != 0.0 ? static_cast<float>((limit - min) / span) : 1.0f;
    l.filled.right = l.track.left + static_cast<int>(static_cast<float>(l.track.width()) * fraction);
    l.rest.left = std::min(l.filled.right, l.track.right);
    const double position = span != 0.0 ? l.track.width() * (value - min) / span : 0.0;
    const int x = l.track.left + static_cast<int>(position);
    l.thumb = {x - kThumbWidth / 2, l.client.top, x + kThumbWidth / 2, l.client.bottom};
    return l;
}

double SliderLayout::DragStep(int& x, int lastX, double value, double min, double limit, double max) const {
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
    return value + (max - min) * (x - lastX) / track.width();
}
