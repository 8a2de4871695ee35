#pragma once
// Types shared by every chart object: the colour value of the chart's interface, the rectangle with the
// edge arithmetic the layout is written in, and the mouse event codes.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

// A colour as 0x00BBGGRR, the form the chart's interface takes and stores.
using COLORREF = std::uint32_t;

constexpr COLORREF ChartRGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ChartGetR(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int ChartGetG(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int ChartGetB(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// A rectangle given by its four edges. Right and bottom are the first column and row outside it, so
// width is right - left; the layout moves single edges, which this form keeps readable.
struct ChartRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr ChartRect() = default;
    constexpr ChartRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(QPoint p) const {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    constexpr void DeflateRect(int d) {
        left += d;
        top += d;
        right -= d;
        bottom -= d;
    }
    constexpr void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void NormalizeRect() {
        if (left > right) {
            const int t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            const int t = top;
            top = bottom;
            bottom = t;
        }
    }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    constexpr bool operator==(const ChartRect&) const = default;
};

// Mouse event codes given to the chart's mouse handler and to the series.
enum ChartMouseEvent : int {
    MouseMove = 0,
    LButtonUp = 1,
    LButtonDown = 2,
    LButtonDoubleClick = 3,
    RButtonUp = 4,
    RButtonDown = 5,
    RButtonDoubleClick = 6,
};

// Axis positions on the control.
enum ChartAxisPosition : int { LeftAxis = 0, BottomAxis = 1, RightAxis = 2, TopAxis = 3 };
