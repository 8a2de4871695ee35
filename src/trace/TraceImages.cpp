#include "trace/TraceImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

constexpr int kSize = 20;

QPixmap Blank(int size = kSize) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

void Arrow(QPainter& p, bool up) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    const QPolygonF head = up ? QPolygonF{{10, 3}, {17, 11}, {3, 11}} : QPolygonF{{10, 17}, {17, 9}, {3, 9}};
    p.drawPolygon(head);
    p.drawRect(up ? QRectF(7, 11, 6, 6) : QRectF(7, 3, 6, 6));
}

void Magnifier(QPainter& p) {
    p.setPen(QPen(QColor(50, 50, 50), 2));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
    p.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
}

void Lamp(QPainter& p, QColor colour) {
    p.setPen(QPen(colour.darker(170), 1));
    QRadialGradient shine(QPointF(6, 6), 9);
    shine.setColorAt(0, colour.lighter(160));
    shine.setColorAt(1, colour);
    p.setBrush(shine);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

} // namespace

QPixmap TracePixmap(int image) {
    QPixmap pm = Blank(image == 260 || image == 261 ? 16 : kSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case 282: { // settings: a slider panel
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3, 5 + 5 * i), QPointF(17, 5 + 5 * i));
        p.setBrush(QColor(230, 150, 30));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(i == 1 ? 11 : 5 + 2 * i, 3 + 5 * i, 3, 4));
        break;
    }
    case 284: // start
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 160, 60));
        p.drawPolygon(QPolygonF{{5, 3}, {17, 10}, {5, 17}});
        break;
    case 310: // stop
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(4, 4, 12, 12));
        break;
    case 298: // zoom
        Magnifier(p);
        p.setPen(QPen(QColor(30, 30, 30), 1.5));
        p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
        p.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
        break;
    case 299: // zoom reset: the whole view again
        Magnifier(p);
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 5, 5, 5));
        break;
    case 300: // measure: two cursors
        p.setPen(QPen(QColor(200, 160, 0), 2));
        p.drawLine(QPointF(6, 2), QPointF(6, 18));
        p.setPen(QPen(QColor(0, 150, 170), 2));
        p.drawLine(QPointF(14, 2), QPointF(14, 18));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.drawLine(QPointF(6, 10), QPointF(14, 10));
        break;
    case 249:
        Arrow(p, true);
        break;
    case 247:
        Arrow(p, false);
        break;
    case 403: { // save: a disk
        p.setPen(QPen(QColor(30, 50, 100), 1));
        p.setBrush(QColor(60, 100, 180));
        p.drawRect(QRectF(3, 3, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5, 11, 10, 6));
        break;
    }
    case 404: { // open: a folder
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(240, 200, 80));
        QPainterPath folder;
        folder.moveTo(2, 16);
        folder.lineTo(2, 5);
        folder.lineTo(7, 5);
        folder.lineTo(9, 7);
        folder.lineTo(17, 7);
        folder.lineTo(17, 16);
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    case 305:   // B-A in time: a horizontal double arrow between two bars
    case 306: { // B-A in level: the same, upright
        if (image == 306) {
            p.translate(kSize, 0);
            p.rotate(90);
        }
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.drawLine(QPointF(3, 3), QPointF(3, 17));
        p.drawLine(QPointF(17, 3), QPointF(17, 17));
        p.drawLine(QPointF(5, 10), QPointF(15, 10));
        p.drawLine(QPointF(5, 10), QPointF(8, 7));
        p.drawLine(QPointF(5, 10), QPointF(8, 13));
        p.drawLine(QPointF(15, 10), QPointF(12, 7));
        p.drawLine(QPointF(15, 10), QPointF(12, 13));
        break;
    }
    case 260:
        Lamp(p, QColor(40, 210, 60));
        break;
    case 261:
        Lamp(p, QColor(150, 150, 150));
        break;
    default:
        break;
    }
    return pm;
}

QIcon TraceIcon(int image) {
    return QIcon(TracePixmap(image));
}
