#include "rttrace/RtButtonPictures.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVariant>

namespace RtButtonPictures {

namespace {

const char* kProperty = "rtBitmap";

void Triangle(QPainter& p, const QRectF& r, bool up) {
    const QPointF tip(r.center().x(), up ? r.top() : r.bottom());
    const QPointF a(r.left(), up ? r.bottom() : r.top());
    const QPointF b(r.right(), up ? r.bottom() : r.top());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygonF{tip, a, b});
}

void Magnifier(QPainter& p, const QRectF& r, bool plus) {
    const qreal d = std::min(r.width(), r.height()) * 0.7;
    const QRectF lens(r.left(), r.top(), d, d);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(lens);
    p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(lens.center() + QPointF(d * 0.35, d * 0.35), r.bottomRight());
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    const QPointF c = lens.center();
    p.drawLine(c - QPointF(d * 0.25, 0), c + QPointF(d * 0.25, 0));
    if (plus)
        p.drawLine(c - QPointF(0, d * 0.25), c + QPointF(0, d * 0.25));
}

void Cursors(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    QPainterPath wave;
    wave.moveTo(r.left(), r.center().y());
    wave.cubicTo(r.left() + r.width() / 3, r.top(), r.left() + 2 * r.width() / 3, r.bottom(), r.right(),
                 r.center().y());
    p.drawPath(wave);
    p.setPen(QPen(QColor(200, 150, 0), 1.5));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, r.top()), QPointF(r.left() + r.width() * 0.3, r.bottom()));
    p.setPen(QPen(QColor(0, 150, 200), 1.5));
    p.drawLine(QPointF(r.left() + r.width() * 0.7, r.top()), QPointF(r.left() + r.width() * 0.7, r.bottom()));
}

void Disk(QPainter& p, const QRectF& r, const QColor& colour) {
    const qreal d = std::min(r.width(), r.height());
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
}

// A large command button: a small picture at the left and the word beside it.
void Command(QPainter& p, const QRectF& r, int bitmap) {
    const qreal side = r.height() * 0.8;
    const QRectF icon(r.left() + r.height() * 0.3, r.center().y() - side / 2, side, side);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    if (bitmap == kSetup) {
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(icon.adjusted(side * 0.1, 0, -side * 0.1, 0));
        for (int i = 0; i < 3; ++i) {
            const qreal y = icon.top() + side * (0.25 + 0.25 * i);
            p.setPen(QPen(QColor(0, 140, 0), 2));
            p.drawLine(QPointF(icon.left() + side * 0.2, y),
                       QPointF(icon.left() + side * 0.3, y + side * 0.08));
            p.drawLine(QPointF(icon.left() + side * 0.3, y + side * 0.08),
                       QPointF(icon.left() + side * 0.42, y - side * 0.1));
            p.setPen(QPen(QColor(40, 40, 40), 1.5));
            p.drawLine(QPointF(icon.left() + side * 0.5, y), QPointF(icon.right() - side * 0.2, y));
        }
    } else {
        p.setBrush(QColor(10, 10, 10));
        p.drawRect(icon);
        QPainterPath wave;
        wave.moveTo(icon.left(), icon.center().y());
        wave.cubicTo(icon.left() + side / 3, icon.top(), icon.left() + 2 * side / 3, icon.bottom(),
                     icon.right(), icon.center().y());
        p.setPen(QPen(bitmap == kStop ? QColor(255, 80, 60) : QColor(60, 220, 60), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(static_cast<int>(r.height() * 0.42));
    p.setFont(f);
    p.setPen(bitmap == kStop ? QColor(180, 30, 20) : QColor(30, 30, 30));
    const char* word = bitmap == kSetup ? "SETUP" : bitmap == kStop ? "STOP" : "START";
    p.drawText(QRectF(icon.right(), r.top(), r.right() - icon.right(), r.height()), Qt::AlignCenter, word);
}

QPixmap ButtonPictureDraw(int bitmap, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(2, 2, -2, -2);
    switch (bitmap) {
    case kUp:
    case kDown:
        Triangle(p, r, bitmap == kUp);
        break;
    case kZoomIn:
    case kZoomOut:
        Magnifier(p, r, bitmap == kZoomIn);
        break;
    case kCursors:
        Cursors(p, r);
        break;
    case kRecordOff:
    case kRecordOn:
        Disk(p, r, bitmap == kRecordOn ? QColor(40, 200, 40) : QColor(150, 150, 150));
        break;
    default:
        Command(p, r, bitmap);
        break;
    }
    return pixmap;
}

} // namespace

void SetBitmap(QAbstractButton* button, int bitmap) {
    if (!button)
        return;
    const QSize size = button->size() - QSize(6, 6);
    button->setIcon(QIcon(ButtonPictureDraw(bitmap, size.isValid() && !size.isEmpty() ? size : QSize(16, 16))));
    button->setIconSize(size);
    button->setProperty(kProperty, bitmap);
    button->update();
}

int BitmapOf(const QAbstractButton* button) {
    return button ? button->property(kProperty).toInt() : 0;
}

} // namespace RtButtonPictures
