#include "app/CSplashWnd.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <cmath>

CSplashWnd::CSplashWnd()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setCursor(Qt::ArrowCursor);
}

bool CSplashWnd::CreateFromBitmap(int bitmapId) {
    if (bitmapId != IDB_SPLASH)
        return false;
    m_bitmap = SplashPicture();
    setFixedSize(m_bitmap.size());
    return true;
}

void CSplashWnd::ShowFor(int milliseconds) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    repaint();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    hide();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}

QPixmap CSplashWnd::SplashPicture() {
    QPixmap pm(480, 280);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, pm.height());
    bg.setColorAt(0, QColor(22, 44, 78));
    bg.setColorAt(1, QColor(12, 22, 40));
    p.fillRect(pm.rect(), bg);

    // A motor flange with its shaft, and a step response drawn across it.
    p.setPen(QPen(QColor(90, 130, 190), 2));
    p.setBrush(QColor(40, 70, 115));
    p.drawRoundedRect(QRectF(330, 70, 110, 110), 12, 12);
    p.setBrush(QColor(25, 45, 80));
    p.drawEllipse(QPointF(385, 125), 34, 34);
    p.setBrush(QColor(200, 210, 225));
    p.drawEllipse(QPointF(385, 125), 9, 9);
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 4 + i * M_PI / 2;
        p.setBrush(QColor(25, 45, 80));
        p.drawEllipse(QPointF(385 + 46 * std::cos(a), 125 + 46 * std::sin(a)), 4, 4);
    }
    QPainterPath step;
    step.moveTo(30, 200);
    for (int x = 0; x <= 270; ++x) {
        const double t = x / 40.0;
        const double y = 1 - std::exp(-t) * std::cos(2.2 * t);
        step.lineTo(60 + x, 200 - 70 * y);
    }
    p.setPen(QPen(QColor(240, 170, 40), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(step);

    QFont title("DejaVu Sans");
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(30, 30, 300, 60), Qt::AlignLeft | Qt::AlignVCenter, "Lumeto+");
    QFont sub("DejaVu Sans");
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(180, 200, 230));
    p.drawText(QRect(32, 88, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, "AC servo commissioning");
    p.drawText(QRect(30, 240, 420, 24), Qt::AlignLeft | Qt::AlignVCenter, "Starting...");
    return pm;
}
