#pragma once
// The geometry of the identification page's value slider: a track inset 4 pixels in the client area, a
// green part up to the limit and a white part beyond it, and a thumb 6 pixels wide at the value; and one
// step of a drag, which moves the value by the pointer's movement since the last step.

struct SliderRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct SliderLayout {
    SliderRect client;
    SliderRect track;
    SliderRect filled; // up to the limit
    SliderRect rest;   // beyond it
    SliderRect thumb;

    static constexpr int kThumbWidth = 6;

    // When the maximum equals the minimum the whole track is green and the thumb stands at its left end.
    static SliderLayout Compute(int width, int height, double min, double limit, double max, double value);

    // One drag step to pointer x from lastX; returns the new value, kept to min..limit, and leaves in `x` the
    // x the next step measures from (clamped to the track's left end or the green part's right end).
    double DragStep(int& x, int lastX, double value, double min, double limit, double max) const;
};
