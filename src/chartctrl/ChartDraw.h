#pragma once
// Drawing helpers of the chart: colour and pen conversion at the drawing edge, point fonts, text written
// from its top-left corner, rectangles and ellipses with the chart's edge rules, raised and sunken edges
// and the gradient fill. Every chart drawing goes through a QPainter; a null or inactive painter draws
// nothing.

#include "chartctrl/ChartTypes.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPen>
#include <functional>
#include <string>

class QPainter;

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);

// The button face colour of the current palette, the chart's default background.
COLORREF ChartFaceColor();

// True when the painter can draw.
bool IsPainterActive(const QPainter* dc);

// A solid pen; width 0 is one device pixel whatever the scale. Lines leave out their last pixel.
QPen ChartPen(COLORREF colour, int width);
// A pen of one of the classic styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none; any
// other value draws solid.
QPen ChartStyledPen(COLORREF colour, int width, int style);

// A font of size tenths of a point at dpi dots per inch, sized in pixels so that it scales with the
// painter's transformation like every other length of the chart.
QFont ChartPointFont(const std::string& face, int size, int dpi, bool bold = false, bool italic = false,
                     bool underline = false);

// Width and height of a text line in the painter's font.
QSize ChartTextExtent(const QPainter* dc, const std::string& text);
// Writes a line whose top-left corner is (x, y); a vertical text runs upward from that point.
void ChartTextOut(QPainter* dc, int x, int y, const std::string& text, COLORREF colour,
                  bool vertical = false);

void ChartFillRect(QPainter* dc, const ChartRect& r, COLORREF colour);
// Outline in the current pen and fill in the current brush, inside the rectangle's edges.
void ChartRectangle(QPainter* dc, const ChartRect& r);
void ChartEllipse(QPainter* dc, const ChartRect& r);

// Edge kinds: bit 0 raised outer, bit 1 sunken outer, bit 2 raised inner, bit 3 sunken inner.
enum ChartEdgeType : int { EdgeRaised = 5, EdgeSunken = 10, EdgeEtched = 6, EdgeBump = 9 };
void DrawChartEdge(QPainter* dc, const ChartRect& r, int edgeType, const QPalette& palette);

// Gradient from colour 1 to colour 2: type 0 left to right, 1 top to bottom, 2 two halves side by side
// (1 to 2, then 2 to 1), any other two halves one above the other.
void FillGradientRect(QPainter* dc, const ChartRect& r, COLORREF colour1, COLORREF colour2, int type);

// How the bar and Gantt series draw a bar: a border of borderWidth in borderColour around a fill that is
// either plain or a gradient from the series colour to gradientColour, over an optional shadow.
struct ChartBarLook {
    int borderWidth = 1;
    COLORREF borderColour = 0;
    bool gradient = true;
    COLORREF gradientColour = 0xFFFFFF;
    int gradientType = 2;
};
// The bar without its shadow (also the legend symbol).
void ChartFillBar(QPainter* dc, const ChartRect& r, COLORREF colour, const ChartBarLook& look);
// The bars of first..last, each with its shadow first, clipped to the plotting rectangle less one pixel.
void ChartDrawBars(QPainter* dc, const ChartRect& plotting, unsigned first, unsigned last,
                   const std::function<ChartRect(unsigned)>& barOf, COLORREF colour, const ChartBarLook& look,
                   bool shadow, int shadowDepth, COLORREF shadowColour);
