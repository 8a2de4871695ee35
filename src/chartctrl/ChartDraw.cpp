#include "chartctrl/ChartDraw.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

QColor ToQColor(COLORREF c) {
    return QColor(ChartGetR(c), ChartGetG(c), ChartGetB(c));
}

COLORREF FromQColor(const QColor& c) {
    return ChartRGB(c.red(), c.green(), c.blue());
}

COLORREF ChartFaceColor() {
    return FromQColor(QGuiApplication::palette().color(QPalette::Button));
}

bool IsPainterActive(const QPainter* dc) {
    return dc != nullptr && dc->isActive();
}

QPen ChartPen(COLORREF colour, int width) {
    QPen pen(ToQColor(colour), std::max(0, width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPen ChartStyledPen(COLORREF colour, int width, int style) {
    QPen pen = ChartPen(colour, width);
    switch (style) {
    case 1:
        pen.setStyle(Qt::DashLine);
        break;
    case 2:
        pen.setStyle(Qt::DotLine);
        break;
    case 3:
        pen.setStyle(Qt::DashDotLine);
        break;
    case 4:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case 5:
        pen.setStyle(Qt::NoPen);
        break;
    default:
        break;
    }
    return pen;
}

QFont ChartPointFont(const std::string& face, int size, int dpi, bool bold, bool italic, bool underline) {
    QFont font(QString::fromStdString(face));
    const int pixels = static_cast<int>(std::lround(static_cast<double>(size) * dpi / 720.0));
    font.setPixelSize(std::max(1, pixels));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

namespace {
// Glyphs from a fallback font (Chinese ones) can rise above the font's own ascent: the line is measured
// and placed by what its glyphs need, so they are not cut at the top or the bottom.
int TextAscent(const QFontMetrics& fm, const QString& text) {
    return std::max(fm.ascent(), -fm.boundingRect(text).top());
}
} // namespace

QSize ChartTextExtent(const QPainter* dc, const std::string& text) {
    const QFontMetrics fm(dc->font());
    const QString t = QString::fromStdString(text);
    const int descent = std::max(fm.descent(), fm.boundingRect(t).bottom() + 1);
    return QSize(fm.horizontalAdvance(t), std::max(fm.height(), TextAscent(fm, t) + descent));
}

void ChartTextOut(QPainter* dc, int x, int y, const std::string& text, COLORREF colour, bool vertical) {
    const QFontMetrics fm(dc->font());
    const QString t = QString::fromStdString(text);
    dc->save();
    dc->setPen(ToQColor(colour));
    dc->translate(x, y);
    if (vertical)
        dc->rotate(-90);
    dc->drawText(0, TextAscent(fm, t), t);
    dc->restore();
}

void ChartFillRect(QPainter* dc, const ChartRect& r, COLORREF colour) {
    if (!r.IsRectEmpty())
        dc->fillRect(r.ToQRect(), ToQColor(colour));
}

void ChartRectangle(QPainter* dc, const ChartRect& r) {
    if (r.Width() > 0 && r.Height() > 0)
        dc->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void ChartEllipse(QPainter* dc, const ChartRect& r) {
    if (r.Width() > 0 && r.Height() > 0)
        dc->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

namespace {
// One ring of an edge: top and left in one colour, bottom and right in the other.
void EdgeRing(QPainter* dc, const ChartRect& r, const QColor& topLeft, const QColor& bottomRight) {
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    dc->fillRect(QRect(r.left, r.top, r.Width(), 1), topLeft);
    dc->fillRect(QRect(r.left, r.top, 1, r.Height()), topLeft);
    dc->fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), bottomRight);
    dc->fillRect(QRect(r.right - 1, r.top, 1, r.Height()), bottomRight);
}
} // namespace

void DrawChartEdge(QPainter* dc, const ChartRect& r, int edgeType, const QPalette& palette) {
    const QColor light = palette.color(QPalette::Light);
    const QColor midlight = palette.color(QPalette::Midlight);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor shadow = palette.color(QPalette::Shadow);
    ChartRect ring = r;
    if (edgeType & 0x1)
        EdgeRing(dc, ring, midlight, shadow);
    else if (edgeType & 0x2)
        EdgeRing(dc, ring, dark, light);
    if (edgeType & 0x3)
        ring.DeflateRect(1);
    if (edgeType & 0x4)
        EdgeRing(dc, ring, light, dark);
    else if (edgeType & 0x8)
        EdgeRing(dc, ring, shadow, midlight);
}

namespace {
void FillLinear(QPainter* dc, const QRect& r, const QColor& c1, const QColor& c2, bool horizontal) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QLinearGradient g(r.topLeft(), horizontal ? QPointF(r.left() + r.width(), r.top())
                                              : QPointF(r.left(), r.top() + r.height()));
    g.setColorAt(0, c1);
    g.setColorAt(1, c2);
    dc->fillRect(r, g);
}
} // namespace

void FillGradientRect(QPainter* dc, const ChartRect& r, COLORREF colour1, COLORREF colour2, int type) {
    if (!IsPainterActive(dc) || r.IsRectEmpty())
        return;
    const QColor c1 = ToQColor(colour1);
    const QColor c2 = ToQColor(colour2);
    const int w = r.Width();
    const int h = r.Height();
    switch (type) {
    case 0:
        FillLinear(dc, r.ToQRect(), c1, c2, true);
        break;
    case 1:
        FillLinear(dc, r.ToQRect(), c1, c2, false);
        break;
    case 2:
        // The second half takes the odd column, so the whole rectangle is filled.
        FillLinear(dc, QRect(r.left, r.top, w / 2, h), c1, c2, true);
        FillLinear(dc, QRect(r.left + w / 2, r.top, w - w / 2, h), c2, c1, true);
        break;
    default:
        FillLinear(dc, QRect(r.left, r.top, w, h / 2), c1, c2, false);
        FillLinear(dc, QRect(r.left, r.top + h / 2, w, h - h / 2), c2, c1, false);
        break;
    }
}

void ChartFillBar(QPainter* dc, const ChartRect& r, COLORREF colour, const ChartBarLook& look) {
    ChartFillRect(dc, r, look.borderColour);
    ChartRect inner = r;
    inner.DeflateRect(look.borderWidth);
    if (look.gradient)
        FillGradientRect(dc, inner, colour, look.gradientColour, look.gradientType);
    else
        ChartFillRect(dc, inner, colour);
}

void ChartDrawBars(QPainter* dc, const ChartRect& plotting, unsigned first, unsigned last,
                   const std::function<ChartRect(unsigned)>& barOf, COLORREF colour, const ChartBarLook& look,
                   bool shadow, int shadowDepth, COLORREF shadowColour) {
    if (!IsPainterActive(dc))
        return;
    ChartRect clip = plotting;
    clip.DeflateRect(1);
    dc->save();
    dc->setClipRect(clip.ToQRect(), Qt::IntersectClip);
    for (unsigned i = first; i <= last; ++i) {
        const ChartRect r = barOf(i);
        if (shadow) {
            ChartRect s = r;
            s.OffsetRect(shadowDepth, shadowDepth);
            ChartFillRect(dc, s, shadowColour);
        }
        ChartFillBar(dc, r, colour, look);
    }
    dc->restore();
}
