#include "testrun/CJogProgramPicture.h"

#include "setup/DriveSteps.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

CJogProgramPicture::CJogProgramPicture(QWidget* parent) : QWidget(parent), m_font("Arial") {
    m_font.setPixelSize(14);
    m_font.setWeight(QFont::Light);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CJogProgramPicture::InitLayout() {
    {
        std::lock_guard lk(m_mutex);
        m_axes.Layout(width(), height());
    }
    update();
}

void CJogProgramPicture::SetProfile(const std::vector<double>& times, const std::vector<double>& speeds) {
    {
        std::lock_guard lk(m_mutex);
        m_axes.SetProfile(times, speeds);
    }
    update();
}

bool CJogProgramPicture::SetSpeedScale(int step) {
    bool changed;
    {
        std::lock_guard lk(m_mutex);
        changed = m_axes.SetSpeedScale(step);
    }
    if (changed)
        update();
    return changed;
}

void CJogProgramPicture::SetTimeScale(int step) {
    {
        std::lock_guard lk(m_mutex);
        m_axes.SetTimeScale(step);
    }
    update();
}

void CJogProgramPicture::ScrollTime(int position, int step) {
    {
        std::lock_guard lk(m_mutex);
        m_axes.ScrollTime(position, step);
    }
    update();
}

void CJogProgramPicture::AdvanceTimeCursor() {
    {
        std::lock_guard lk(m_mutex);
        m_axes.AdvanceTimeCursor();
    }
    RequestRepaint();
}

void CJogProgramPicture::SetCursorTime(int ms) {
    {
        std::lock_guard lk(m_mutex);
        m_axes.cursorTime = ms;
    }
    RequestRepaint();
}

int CJogProgramPicture::CursorTime() const {
    std::lock_guard lk(m_mutex);
    return m_axes.cursorTime;
}

void CJogProgramPicture::SetProfileColour(QColor colour) {
    m_clrProfile = colour;
    update();
}

QColor CJogProgramPicture::ProfileColour() const {
    return m_clrProfile;
}

JogProgramAxes CJogProgramPicture::Axes() const {
    std::lock_guard lk(m_mutex);
    return m_axes;
}

void CJogProgramPicture::RequestRepaint() {
    PostWindowUpdate(this, [this] { update(); });
}

void CJogProgramPicture::paintEvent(QPaintEvent*) {
    const JogProgramAxes a = Axes();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (a.gridX.size() != JogProgramAxes::kTicks)
        return;
    const int x0 = a.gridX.front();
    const int x10 = a.gridX.back();
    const int y0 = a.gridY.front();
    const int y10 = a.gridY.back();

    p.setPen(QPen(m_clrGrid, 1, Qt::DotLine));
    for (int y : a.gridY)
        p.drawLine(x0, y, x10, y);
    for (int x : a.gridX)
        p.drawLine(x, y0, x, y10);

    const QPen axis(m_clrGrid, 1);
    p.setPen(axis);
    p.drawLine(x0, y10, x10, y10);
    p.drawLine(x0, y10, x0, y0);
    p.setFont(m_font);
    const bool profile = !a.times.empty();
    if (profile) {
        for (int i = 0; i < JogProgramAxes::kTicks; ++i) {
            p.setPen(axis);
            p.drawLine(a.gridX[i], y10 - 5, a.gridX[i], y10 + 5);
            p.drawLine(x0 - 5, a.gridY[i], x0 + 5, a.gridY[i]);
        }
        p.setPen(m_clrText);
        for (int i = 0; i < JogProgramAxes::kTicks && i < static_cast<int>(a.timeTicks.size()); i += 2) {
            const QString label = QString::number(static_cast<long long>(a.timeTicks[i]));
            p.drawText(QPoint(a.gridX[i] - label.size() * m_nCharWidth / 2, y10 + 10 + 12), label);
        }
        for (int i = 0; i < JogProgramAxes::kTicks && i < static_cast<int>(a.speedTicks.size()); i += 2) {
            const QString label = QString::number(static_cast<long long>(a.speedTicks[i]));
            p.drawText(QPoint(x0 - label.size() * m_nCharWidth - 8, a.gridY[10 - i] - 8 + 12), label);
        }
    }
    if (a.timeTicks.empty())
        return;
    p.setClipRect(QRect(QPoint(a.left, a.top), QPoint(a.right, a.bottom)));
    const std::vector<CPoint> points = a.ProfilePoints();
    QPolygon line(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        line.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    p.setPen(QPen(m_clrProfile, 1));
    p.drawPolyline(line);
    const QPen cursor(m_clrCursor, 2);
    p.setPen(cursor);
    p.drawLine(x0, y0, x0, y10);
    // The cursor is state drawn last, so a repaint keeps it where the run has got to.
    if (a.cursorTime > 0) {
        const int x = a.CursorX();
        p.drawLine(x, y0, x, y10);
    }
}
