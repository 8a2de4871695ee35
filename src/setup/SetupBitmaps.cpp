#include "setup/SetupBitmaps.h"

#include "shell/ButtonIcon.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {

QPixmap Canvas(int w, int h, QColor background) {
    QPixmap pm(w, h);
    pm.fill(background);
    return pm;
}

QPixmap Lamp(QColor face) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(6, 6), 8);
    g.setColorAt(0, face.lighter(170));
    g.setColorAt(1, face);
    p.setBrush(g);
    p.setPen(QPen(face.darker(160), 1));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return pm;
}

QPixmap Disc(int size, QColor face, const char* text) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(face);
    p.setPen(QPen(face.darker(150), 1));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    QFont f;
    f.setPixelSize(size / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromLatin1(text));
    return pm;
}

// A motor seen from the side: body, flange and shaft; the symbol area is left free on the right.
void DrawMotor(QPainter& p, QRect body) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(150, 160, 175));
    p.drawRect(body);
    p.setBrush(QColor(110, 120, 135));
    p.drawRect(QRect(body.right() + 1, body.top() + 3, 3, body.height() - 6));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRect(body.right() + 4, body.center().y() - 2, 6, 4));
    for (int x = body.left() + 4; x < body.right() - 2; x += 4)
        p.drawLine(x, body.top() + 2, x, body.bottom() - 2);
}

QPixmap MotorWithSymbol(bool on) {
    QPixmap pm = Canvas(52, 35, QColor(236, 236, 236));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMotor(p, QRect(3, 8, 24, 19));
    const QPointF c(42, 17.5);
    if (on) {
        // A bar in a diamond.
        QPolygonF diamond{{c.x(), c.y() - 9}, {c.x() + 9, c.y()}, {c.x(), c.y() + 9}, {c.x() - 9, c.y()}};
        p.setPen(QPen(QColor(0, 140, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(diamond);
        p.drawLine(QPointF(c.x(), c.y() - 5), QPointF(c.x(), c.y() + 5));
    } else {
        p.setPen(QPen(QColor(180, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 7, 7);
    }
    return pm;
}

// A curved arrow around a motor face, turning left (counter-clockwise) or right.
QPixmap Direction(bool forward) {
    QPixmap pm = Canvas(50, 31, QColor(236, 236, 236));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF face(forward ? 31 : 19, 15.5);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(150, 160, 175));
    p.drawEllipse(face, 9, 9);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(face, 3, 3);
    p.setPen(QPen(QColor(0, 70, 200), 2));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(face.x() - 13, face.y() - 13, 26, 26);
    p.drawArc(arc, 30 * 16, 120 * 16);
    // The arrow head at the end the motion goes to.
    const QPointF tip =
        forward ? QPointF(face.x() - 11.3, face.y() - 6.5) : QPointF(face.x() + 11.3, face.y() - 6.5);
    const double side = forward ? -1 : 1;
    p.setBrush(QColor(0, 70, 200));
    p.drawPolygon(QPolygonF{tip, tip + QPointF(-side * 1, 6), tip + QPointF(side * 6, 1)});
    // Plus for forward on the left, minus for reverse on the right.
    p.setPen(QPen(Qt::black, 3));
    const double sx = forward ? 7 : 43;
    p.drawLine(QPointF(sx - 5, 15.5), QPointF(sx + 5, 15.5));
    if (forward)
        p.drawLine(QPointF(sx, 10.5), QPointF(sx, 20.5));
    return pm;
}

QPixmap Caution() {
    QPixmap pm = Canvas(43, 39, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 220, 0));
    p.drawPolygon(QPolygonF{{21.5, 2}, {41, 37}, {2, 37}});
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(19.5, 12, 4, 14));
    p.drawEllipse(QRectF(19.5, 29, 4, 4));
    return pm;
}

QPixmap Power() {
    QPixmap pm = Canvas(38, 35, QColor(200, 200, 200));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(8, 7, 22, 22), 120 * 16, 300 * 16);
    p.drawLine(QPointF(19, 4), QPointF(19, 17));
    return pm;
}

QPixmap ToDrive() {
    QPixmap pm = Canvas(54, 40, QColor(236, 236, 236));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMotor(p, QRect(2, 22, 16, 13));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(60, 70, 90));
    p.drawRect(QRect(38, 14, 13, 22));
    p.setBrush(QColor(0, 200, 0));
    p.drawRect(QRect(41, 18, 7, 4));
    QPainterPath arrow(QPointF(10, 20));
    arrow.cubicTo(QPointF(12, 4), QPointF(32, 2), QPointF(40, 10));
    p.setPen(QPen(QColor(0, 70, 220), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 220));
    p.drawPolygon(QPolygonF{{44, 14}, {35, 11}, {41, 5}});
    return pm;
}

QPixmap Padlock() {
    QPixmap pm = Canvas(49, 39, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 2, 14, 18), 0, 180 * 16); // open shackle, lifted to the left
    p.drawLine(QPointF(6, 11), QPointF(6, 15));
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(16, 15, 20, 18), 2, 2);
    p.setBrush(QColor(60, 60, 60));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(38 + c * 3.5, 18 + r * 4, 2.5, 2.5));
    return pm;
}

// Segments a (top), b, c (right, top to bottom), d (bottom), e, f (left, bottom to top), g (middle).
QPixmap Segments(unsigned mask) {
    QPixmap pm = Canvas(26, 34, Qt::black);
    QPainter p(&pm);
    const QColor lit(0, 230, 60);
    const QColor dark(0, 50, 15);
    const std::array<QRect, 7> seg{{
        {7, 3, 12, 3},   // a
        {19, 6, 3, 11},  // b
        {19, 18, 3, 11}, // c
        {7, 29, 12, 3},  // d
        {4, 18, 3, 11},  // e
        {4, 6, 3, 11},   // f
        {7, 16, 12, 3},  // g
    }};
    for (int i = 0; i < 7; ++i)
        p.fillRect(seg[i], (mask >> i) & 1 ? lit : dark);
    return pm;
}

unsigned SegmentMask(int digit) {
    // Bits a..g; the hexadecimal digits as a seven-segment panel shows them (b and d in lower case).
    static constexpr std::array<unsigned, 16> masks{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                                                    0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};
    return masks[digit & 0xF];
}

QPixmap Triangle(bool up) {
    QPixmap pm(16, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    if (up)
        p.drawPolygon(QPolygonF{{8, 1}, {15, 9}, {1, 9}});
    else
        p.drawPolygon(QPolygonF{{1, 1}, {15, 1}, {8, 9}});
    return pm;
}

QPixmap SetupBitmapPanel() {
    QPixmap pm = Canvas(347, 570, Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(QColor(150, 150, 150), 3));
    p.drawRect(QRect(1, 1, 344, 567));
    return pm;
}

QPixmap ProgramButton(bool running) {
    QPixmap pm = Canvas(52, 35, QColor(236, 236, 236));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMotor(p, QRect(3, 12, 20, 17));
    if (running) {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            const double a = (22.5 + 45.0 * i) * 3.14159265 / 180;
            octagon << QPointF(41 + 9 * std::cos(a), 17.5 + 9 * std::sin(a));
        }
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(210, 0, 0));
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(36, 17.5), QPointF(46, 17.5));
    } else {
        p.setPen(QPen(QColor(0, 70, 200), 2));
        p.drawArc(QRectF(4, 2, 18, 10), 20 * 16, 140 * 16);
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.drawPolyline(QPolygonF{{32, 28}, {36, 10}, {44, 10}, {48, 28}});
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(31, 28.5), QPointF(50, 28.5));
    }
    return pm;
}

} // namespace

QPixmap SetupBitmap(int id) {
    if (id >= Bmp::kSegment0 && id < Bmp::kSegment0 + 16)
        return Segments(SegmentMask(id - Bmp::kSegment0));
    switch (id) {
    case Bmp::kHi:
        return Disc(18, QColor(255, 140, 0), "Hi");
    case Bmp::kPanel:
        return SetupBitmapPanel();
    case Bmp::kLo:
        return Disc(19, QColor(30, 90, 220), "Lo");
    case Bmp::kToDrive:
        return ToDrive();
    case Bmp::kPower:
        return Power();
    case Bmp::kCaution:
        return Caution();
    case Bmp::kPadlock:
        return Padlock();
    case Bmp::kSegmentP:
        return Segments(0x73);
    case Bmp::kSegmentDash:
        return Segments(0x40);
    case Bmp::kTriangleDown:
        return Triangle(false);
    case Bmp::kTriangleUp:
        return Triangle(true);
    case Bmp::kLampGreen:
        return Lamp(QColor(0, 200, 0));
    case Bmp::kLampGrey:
        return Lamp(QColor(150, 150, 150));
    case Bmp::kMotorOn:
        return MotorWithSymbol(true);
    case Bmp::kMotorOff:
        return MotorWithSymbol(false);
    case Bmp::kForward:
        return Direction(true);
    case Bmp::kReverse:
        return Direction(false);
    case Bmp::kProgramRun:
        return ProgramButton(false);
    case Bmp::kProgramStop:
        return ProgramButton(true);
    default:
        return {};
    }
}

void SetBitmap(QWidget* widget, int id) {
    if (!widget)
        return;
    const QPixmap pm = SetupBitmap(id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setIcon(QIcon(pm));
        SetFittedIconSize(button, pm.size());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setPixmap(pm);
    }
    widget->setProperty("lumetoBitmap", id);
}

int BitmapOf(const QWidget* widget) {
    return widget ? widget->property("lumetoBitmap").toInt() : 0;
}
