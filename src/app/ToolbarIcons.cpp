#include "app/ToolbarIcons.h"

#include "app/MainMenu.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor kInk(40, 52, 70);
const QColor kBlue(36, 110, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 40);
const QColor kAmber(225, 160, 20);

QPen Pen(const QColor& c, qreal w = 1.4) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Plug(QPainter& p, bool broken) {
    p.setPen(Pen(kInk));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2, 5, 5, 6), 1, 1);
    p.drawLine(QPointF(0.5, 8), QPointF(2, 8));
    p.drawLine(QPointF(7, 6.5), QPointF(8.5, 6.5));
    p.drawLine(QPointF(7, 9.5), QPointF(8.5, 9.5));
    p.setBrush(broken ? kRed : kGreen);
    const qreal gap = broken ? 3 : 0;
    p.drawRoundedRect(QRectF(9.5 + gap, 5, 5, 6), 1, 1);
    p.drawLine(QPointF(14.5 + gap, 8), QPointF(17.5, 8));
}

void Sheet(QPainter& p, const QColor& accent) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 10, 13));
    p.setPen(Pen(accent, 1));
    for (int y : {5, 8, 11})
        p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
}

void Pencil(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(kAmber);
    QPolygonF poly;
    poly << QPointF(9, 13) << QPointF(16, 5) << QPointF(17.5, 6.5) << QPointF(10.5, 14.5) << QPointF(8.5, 15);
    p.drawPolygon(poly);
}

void Wave(QPainter& p, const QColor& c, qreal phase) {
    QPainterPath path;
    for (int x = 1; x <= 17; ++x) {
        const qreal y = 8 - 5 * std::sin((x + phase) * 0.7);
        if (x == 1)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setPen(Pen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Axes(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
    p.drawLine(QPointF(1.5, 14.5), QPointF(17, 14.5));
}

void Letter(QPainter& p, const QString& text, const QColor& c, int pixel = 11) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixel);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(0, 0, 18, 16), Qt::AlignCenter, text);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(Pen(c, 1.6));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.setBrush(c);
    QPolygonF head;
    head << to << to - u * 3.5 + n * 2.5 << to - u * 3.5 - n * 2.5;
    p.drawPolygon(head);
}

void Draw(QPainter& p, int id) {
    switch (id) {
    case ID_ONLINE_CONNECT:
        Plug(p, false);
        break;
    case ID_DISCONNECT:
        Plug(p, true);
        break;
    case ID_ADVANCED_USER:
        p.setPen(Pen(kInk, 1));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(6, 1.5, 6, 6));
        p.drawChord(QRectF(3, 8.5, 12, 12), 0, 180 * 16);
        p.setBrush(kAmber);
        p.drawEllipse(QRectF(12.5, 9.5, 4, 4));
        break;
    case ID_EDIT_PARAMETER:
        Sheet(p, kBlue);
        Pencil(p);
        break;
    case ID_EDIT_ONLINE_PARAMETER:
        Sheet(p, kGreen);
        Pencil(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(12.5, 0.5, 5, 5));
        break;
    case ID_DISPLAY_ALARM: {
        p.setPen(Pen(kInk, 1));
        p.setBrush(kRed);
        QPolygonF tri;
        tri << QPointF(9, 1) << QPointF(17, 15) << QPointF(1, 15);
        p.drawPolygon(tri);
        Letter(p, "!", Qt::white, 10);
        break;
    }
    case ID_PRODUCT_INFO:
        p.setPen(Pen(kInk, 1));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(2, 0.5, 14, 14));
        Letter(p, "i", Qt::white, 11);
        break;
    case ID_SYSTEM_MONITOR:
        p.setPen(Pen(kInk, 1));
        p.setBrush(QColor(220, 235, 250));
        p.drawRect(QRectF(1.5, 1.5, 15, 10));
        p.drawLine(QPointF(9, 11.5), QPointF(9, 14));
        p.drawLine(QPointF(5, 14.5), QPointF(13, 14.5));
        p.setPen(Pen(kGreen, 1.2));
        p.drawPolyline(QPolygonF(
            {QPointF(3, 8), QPointF(6, 8), QPointF(8, 4), QPointF(10, 10), QPointF(12, 6), QPointF(15, 6)}));
        break;
    case ID_WIRE_CHECK:
        p.setPen(Pen(kAmber, 1.5));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QRectF(3 + i * 3, 4, 4, 8));
        p.setPen(Pen(kInk, 1.2));
        p.drawLine(QPointF(0.5, 12), QPointF(3, 12));
        p.drawLine(QPointF(16, 12), QPointF(17.5, 12));
        break;
    case ID_AXIS_NAME:
        p.setPen(Pen(kInk, 1));
        p.setBrush(QColor(250, 240, 200));
        p.drawRoundedRect(QRectF(1.5, 3.5, 15, 9), 2, 2);
        Letter(p, "Ab", kBlue, 8);
        break;
    case ID_SOFTWARE_RESET:
        p.setPen(Pen(kBlue, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, 2, 12, 12), 60 * 16, 290 * 16);
        Arrow(p, QPointF(13, 2), QPointF(14.5, 5.5), kBlue);
        break;
    case ID_ABSOLUTE_ENCODER_RESET:
        p.setPen(Pen(kInk, 1));
        p.setBrush(QColor(200, 210, 225));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        p.setPen(Pen(kRed, 1.5));
        p.drawLine(QPointF(8, 8), QPointF(8, 2));
        Arrow(p, QPointF(12, 15), QPointF(17, 10), kGreen);
        break;
    case ID_WRITE_PROTECTION:
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 1, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(5, 5.5), QPointF(5, 8));
        p.drawLine(QPointF(13, 5.5), QPointF(13, 8));
        p.setPen(Pen(kInk, 1));
        p.setBrush(kAmber);
        p.drawRect(QRectF(3.5, 7.5, 11, 7.5));
        break;
    case ID_TUNING_LESS_LEVEL:
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(i < 3 ? kGreen : QColor(190, 200, 210));
            p.drawRect(QRectF(2 + i * 4, 13 - i * 3, 3, 2 + i * 3));
        }
        break;
    case ID_SEARCH_ORIGIN:
        p.setPen(Pen(kRed, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 3, 10, 10));
        p.drawLine(QPointF(9, 0.5), QPointF(9, 15.5));
        p.drawLine(QPointF(1, 8), QPointF(17, 8));
        break;
    case ID_EASY_FFT: {
        Axes(p);
        const int heights[] = {3, 6, 12, 5, 2, 8, 3};
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        for (int i = 0; i < 7; ++i)
            p.drawRect(QRectF(3 + i * 2, 14 - heights[i], 1.4, heights[i]));
        break;
    }
    case ID_JOG_OPERATION:
        Arrow(p, QPointF(9, 8), QPointF(1.5, 8), kBlue);
        Arrow(p, QPointF(9, 8), QPointF(16.5, 8), kGreen);
        break;
    case ID_JOG_PROGRAM:
        Arrow(p, QPointF(3, 5), QPointF(16, 5), kGreen);
        Arrow(p, QPointF(15, 11), QPointF(2, 11), kBlue);
        break;
    case ID_TRACE:
        Axes(p);
        Wave(p, kBlue, 0);
        break;
    case ID_REALTIME_TRACE:
        Axes(p);
        Wave(p, kGreen, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(13, 0.5, 4.5, 4.5));
        break;
    case ID_TUNING:
        p.setPen(Pen(kInk, 1.2));
        for (int x : {4, 9, 14})
            p.drawLine(QPointF(x, 1.5), QPointF(x, 14.5));
        p.setBrush(kAmber);
        p.setPen(Pen(kInk, 1));
        p.drawRect(QRectF(2, 9, 4, 3));
        p.drawRect(QRectF(7, 3, 4, 3));
        p.drawRect(QRectF(12, 7, 4, 3));
        break;
    case ID_LANGUAGE:
        p.setPen(Pen(kBlue, 1.1));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QRectF(2, 1, 14, 14));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 1, 6, 14));
        p.drawLine(QPointF(2, 8), QPointF(16, 8));
        p.drawLine(QPointF(9, 1), QPointF(9, 15));
        break;
    case ID_APP_ABOUT:
        p.setPen(Pen(kInk, 1));
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(2, 0.5, 14, 14));
        Letter(p, "?", Qt::white, 11);
        break;
    default:
        break;
    }
}

} // namespace

QPixmap ToolbarPixmap(int commandId) {
    if (ToolTipText(commandId, "English").empty())
        return {};
    QPixmap pm(18, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p, commandId);
    return pm;
}

QIcon ToolbarIcon(int commandId) {
    const QPixmap pm = ToolbarPixmap(commandId);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

QIcon ApplicationIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont f("DejaVu Sans");
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 28, 32), Qt::AlignCenter, "L");
    p.setPen(kAmber);
    p.drawText(QRectF(14, -4, 18, 24), Qt::AlignCenter, "+");
    return QIcon(pm);
}
