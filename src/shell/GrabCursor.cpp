#include "shell/GrabCursor.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

QCursor GrabCursor() {
    static const QCursor hand = [] {
        // Drawn once: white fingers and palm with a black outline on a transparent ground.
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        // Fingers: index, middle (the tallest, its tip at the hot spot), ring, little.
        const struct { int x, top; } fingers[] = {{10, 11}, {14, 9}, {18, 11}, {22, 14}};
        for (const auto& f : fingers)
            p.drawRoundedRect(QRect(f.x, f.top, 4, 22 - f.top), 2, 2);
        // Thumb, spread to the left.
        p.drawPolygon(
            QPolygon({QPoint(5, 17), QPoint(7, 16), QPoint(11, 21), QPoint(11, 25), QPoint(8, 24)}));
        // Palm over the finger roots, then the wrist.
        p.drawRoundedRect(QRect(9, 19, 17, 9), 3, 3);
        p.setPen(Qt::NoPen);
        p.drawRect(QRect(10, 18, 15, 4));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(11, 28, 24, 28);
        return QCursor(picture, 16, 9);
    }();
    return hand;
}
