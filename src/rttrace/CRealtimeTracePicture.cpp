#include "rttrace/CRealtimeTracePicture.h"

#include "model/FeedbackScaling.h"
#include "rttrace/RtAxes.h"
#include "shell/GrabCursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kTickHalf = 5;

QPen RtPicturePen(const QColor& c, int width = 1, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(c, width, style);
    pen.setCosmetic(true);
    return pen;
}

// The plot with one more pixel to the right and below, where the curves may reach.
QRect ClipOf(const QRect& plot) {
    return QRect(plot.left(), plot.top(), plot.width() + 1, plot.height() + 1);
}

} // namespace

CRealtimeTracePicture::CRealtimeTracePicture(QWidget* parent) : QWidget(parent) {
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Light);
    setMouseTracking(true); // the hand shows over the drag areas without a button held
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CRealtimeTracePicture::CalcLayout() {
    m_model.CalcLayout(width(), height());
}

void CRealtimeTracePicture::text(QPainter& p, int x, int y, const QString& s) {
    p.drawText(x, y + p.fontMetrics().ascent(), s);
}

void CRealtimeTracePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Paint(p);
}

void CRealtimeTracePicture::Paint(QPainter& p) {
    m_model.BuildFrame(m_frame);
    p.save();
    p.setFont(m_font);
    if (m_frame.zoomFrame)
        drawZoomFrame(p);
    else
        drawNormalFrame(p);
    drawOverlay(p);
    p.restore();
}

void CRealtimeTracePicture::drawNames(QPainter& p) {
    const RtFrame& f = m_frame;
    const QFontMetrics fm = p.fontMetrics();
    const int x0 = f.gridX[0], x7 = f.gridX[7], x10 = f.gridX[10], y0 = f.gridY[0], y10 = f.gridY[10];
    const int cy = fm.height();

    p.setPen(m_clrGrid);
    const QString time = QStringLiteral("Time");
    text(p, (f.plot.left() + f.plot.left() + f.plot.width()) / 2 - fm.horizontalAdvance(time) / 2, y10 + 30,
         time);

    // A long name stays inside the picture: a value axis name is moved in from the edge, a legend name is
    // shortened.
    const int right = f.client.left() + f.client.width();
    auto axisName = [&](const QString& name, int axisX) {
        const int cx = fm.horizontalAdvance(name);
        text(p, std::clamp(axisX - cx / 2, f.client.left(), std::max(f.client.left(), right - cx)),
             y0 - cy - 10, name);
    };
    p.setPen(m_clrData1);
    axisName(m_strChannelName[0], x0);
    p.setPen(m_clrData2);
    axisName(m_strChannelName[1], x10);

    const int legendX = x7 + 80;
    auto legendName = [&](const QString& name) {
        return fm.elidedText(name, Qt::ElideRight, right - legendX);
    };
    p.setPen(RtPicturePen(m_clrIO1));
    p.drawLine(x7, y10 + cy / 2 + 30, x7 + 60, y10 + cy / 2 + 30);
    text(p, legendX, y10 + 30, legendName(m_strChannelName[2]));
    p.setPen(RtPicturePen(m_clrIO2));
    p.drawLine(x7, y10 + cy + 40, x7 + 60, y10 + cy + 40);
    text(p, legendX, y10 + cy / 2 + 40, legendName(m_strChannelName[3]));
}

void CRealtimeTracePicture::drawNormalFrame(QPainter& p) {
    const RtFrame& f = m_frame;
    const QFontMetrics fm = p.fontMetrics();
    const int x0 = f.gridX[0], x10 = f.gridX[10], y0 = f.gridY[0], y10 = f.gridY[10];
    const int cy = fm.height();

    p.fillRect(f.client, Qt::black);
    p.setBrush(Qt::NoBrush);

    p.setPen(RtPicturePen(m_clrGrid, 1, Qt::DotLine));
    for (int y : f.gridY)
        p.drawLine(x0, y, x10, y);
    for (int i = 0; i < RtAxes::kTicks; i += 2)
        p.drawLine(f.gridX[i], y0, f.gridX[i], y10);

    p.setPen(RtPicturePen(Qt::white));
    p.drawLine(x0, y10, x10, y10);
    for (int x : f.gridX)
        p.drawLine(x, y10 - kTickHalf, x, y10 + kTickHalf);

    p.setPen(RtPicturePen(m_clrData1));
    p.drawLine(x0, y0, x0, y10);
    for (int y : f.gridY)
        p.drawLine(x0 - kTickHalf, y, x0 + kTickHalf, y);
    p.setPen(RtPicturePen(m_clrData2));
    p.drawLine(x10, y0, x10, y10);
    for (int y : f.gridY)
        p.drawLine(x10 - kTickHalf, y, x10 + kTickHalf, y);

    p.setPen(m_clrGrid);
    for (int i = 0; i < RtAxes::kTicks; i += 2) {
        const QString label = QString::fromStdString(RtAxes::TickTimeText(f.timeTicks[i]));
        text(p, f.gridX[i] - fm.horizontalAdvance(label) / 2, y10 + 10, label);
    }
    for (int i = 0; i < RtAxes::kTicks; ++i) {
        const int y = f.gridY[10 - i] - cy / 2;
        const QString l1 = QString::number(f.data1Ticks[i]);
        p.setPen(m_clrData1);
        text(p, x0 - fm.horizontalAdvance(l1) - 8, y, l1);
        p.setPen(m_clrData2);
        text(p, x10 + 8, y, QString::number(f.data2Ticks[i]));
    }
    drawNames(p);
    drawCurves(p);
    drawIOTraces(p);
}

void CRealtimeTracePicture::drawZoomFrame(QPainter& p) {
    const RtFrame& f = m_frame;
    const QFontMetrics fm = p.fontMetrics();
    const int x0 = f.gridX[0], x10 = f.gridX[10], y0 = f.gridY[0], y10 = f.gridY[10];
    const int cy = fm.height();

    p.fillRect(f.client, Qt::black);
    p.setBrush(Qt::NoBrush);
    drawNames(p);

    const double z0 = f.zoomTime.front(), z1 = f.zoomTime.back();
    auto timeX = [&](double t) {
        int x = 0;
        return ValueToPixelX(z0, z1 - z0, x0, x10 - x0, t, &x);
    };
    auto valueY = [&](const std::vector<double>& list, double v) {
        int y = 0;
        return ValueToPixelY(list.front(), list.back() - list.front(), y0, y10 - y0, v, &y);
    };

    if (f.zoomTime.size() > 2) {
        p.setPen(RtPicturePen(m_clrGrid, 1, Qt::DotLine));
        for (size_t i = 1; i + 1 < f.zoomTime.size(); ++i) {
            const int x = timeX(f.zoomTime[i]);
            p.drawLine(x, y10, x, y0);
        }
    }
    p.setPen(RtPicturePen(Qt::white));
    p.drawLine(x0, y10, x10, y10);
    for (size_t i = 1; i + 1 < f.zoomTime.size(); ++i) {
        const int x = timeX(f.zoomTime[i]);
        const auto seconds = static_cast<unsigned>(static_cast<int>(f.zoomTime[i] / 1000));
        const QString label = QString::fromStdString(RtAxes::TickTimeText(seconds * 1000));
        p.setPen(m_clrGrid);
        text(p, x - fm.horizontalAdvance(label) / 2, y10 + 10, label);
        p.setPen(RtPicturePen(Qt::white));
        p.drawLine(x, y10 - kTickHalf, x, y10 + kTickHalf);
    }

    const std::vector<double>& grid = f.zoomData2.size() < f.zoomData1.size() ? f.zoomData2 : f.zoomData1;
    if (grid.size() > 2) {
        p.setPen(RtPicturePen(m_clrGrid, 1, Qt::DotLine));
        for (size_t i = 1; i < grid.size(); ++i) {
            const int y = valueY(grid, grid[i]);
            p.drawLine(x0, y, x10, y);
        }
    }
    p.setPen(RtPicturePen(m_clrData1));
    p.drawLine(x0, y10, x0, y0);
    p.setPen(RtPicturePen(m_clrData2));
    p.drawLine(x10, y10, x10, y0);

    auto valueLabels = [&](const std::vector<double>& list, const QColor& colour, bool left) {
        if (list.size() <= 2)
            return;
        for (size_t i = 1; i + 1 < list.size(); ++i) {
            const int y = valueY(list, list[i]);
            const QString label = QString::number(static_cast<int>(list[i]));
            const int axis = left ? x0 : x10;
            p.setPen(RtPicturePen(colour));
            p.drawLine(axis - kTickHalf, y, axis + kTickHalf, y);
            p.setPen(colour);
            text(p, left ? x0 - fm.horizontalAdvance(label) - 8 : x10 + 8, y - cy / 2, label);
        }
    };
    valueLabels(f.zoomData1, m_clrData1, true);
    valueLabels(f.zoomData2, m_clrData2, false);
    drawCurves(p);
}

void CRealtimeTracePicture::drawCurves(QPainter& p) {
    p.save();
    p.setClipRect(ClipOf(m_frame.plot));
    p.setBrush(Qt::NoBrush);
    auto polylines = [&](const std::vector<QPoint>& points, const std::vector<int>& runs, const QColor& c) {
        p.setPen(RtPicturePen(c));
        size_t at = 0;
        for (int run : runs) {
            m_columns.Draw(p, points.data() + at, run, c);
            at += static_cast<size_t>(run);
        }
    };
    polylines(m_frame.data1Points, m_frame.data1Runs, m_clrData1);
    polylines(m_frame.data2Points, m_frame.data2Runs, m_clrData2);
    p.restore();
}

void CRealtimeTracePicture::drawIOTraces(QPainter& p) {
    const struct {
        int address;
        const std::vector<QPoint>& points;
        const std::vector<int>& runs;
        int base;
        const QColor& colour;
    } traces[] = {{m_nIO1Addr, m_frame.io1Points, m_frame.io1Runs, m_frame.io1Offset, m_clrIO1},
                  {m_nIO2Addr, m_frame.io2Points, m_frame.io2Runs, m_frame.io2Offset, m_clrIO2}};
    const int left = m_frame.client.left();
    for (const auto& t : traces) {
        if (t.address == 0 || t.points.empty())
            continue;
        // The marker at the client's left edge points at the trace's base line, also when it is scrolled
        // out of the plot.
        p.setPen(RtPicturePen(t.colour));
        p.setBrush(t.colour);
        const QPoint marker[] = {{left, t.base - 5}, {left, t.base + 5}, {left + 5, t.base}};
        p.drawPolygon(marker, 3);
        p.save();
        p.setClipRect(ClipOf(m_frame.plot));
        p.setBrush(Qt::NoBrush);
        int at = 0;
        for (int run : t.runs) {
            if (at + run > static_cast<int>(t.points.size()))
                break;
            m_columns.Draw(p, t.points.data() + at, run, t.colour);
            at += run;
        }
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
}

void CRealtimeTracePicture::drawOverlay(QPainter& p) {
    const RtFrame& f = m_frame;
    const int x0 = f.gridX[0], x10 = f.gridX[10], y0 = f.gridY[0], y10 = f.gridY[10];
    p.setBrush(Qt::NoBrush);
    // Where the drive overwrote samples before they were read: a dashed line and the count lost.
    if (!f.gaps.empty()) {
        p.save();
        p.setClipRect(ClipOf(f.plot));
        QPen pen = RtPicturePen(m_clrGap);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        for (const auto& [x, lost] : f.gaps) {
            p.drawLine(x, y0, x, y10);
            p.drawText(x + 3, y0 + p.fontMetrics().ascent() + 2, QString("-%1").arg(lost));
        }
        p.restore();
    }
    if (f.showCursors) {
        // Line B first, then A: A lies on top where they meet.
        if (f.timeCursors) {
            p.setPen(RtPicturePen(m_clrCursorA, 2));
            p.drawLine(f.cursorBX, y0, f.cursorBX, y10);
            p.drawLine(f.cursorAX, y0, f.cursorAX, y10);
        } else {
            p.setPen(RtPicturePen(m_clrCursorB, 2));
            p.drawLine(x0, f.cursorBY, x10, f.cursorBY);
            p.drawLine(x0, f.cursorAY, x10, f.cursorAY);
        }
    }
    if (f.rubberBand) {
        p.save();
        p.setClipRect(ClipOf(f.plot));
        p.setPen(RtPicturePen(Qt::white));
        p.drawRect(*f.rubberBand);
        p.restore();
    }
}

void CRealtimeTracePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_model.Press(event->position().toPoint());
        update();
    }
    QWidget::mousePressEvent(event);
}

void CRealtimeTracePicture::mouseMoveEvent(QMouseEvent* event) {
    const RtMoveResult r = m_model.Move(event->position().toPoint());
    if (r.repaint)
        update();
    if (m_onReadouts &&
        std::any_of(r.readouts.begin(), r.readouts.end(), [](const auto& t) { return t.has_value(); }))
        m_onReadouts(r.readouts);
    setCursor(r.overDragArea ? GrabCursor() : QCursor(Qt::ArrowCursor));
    QWidget::mouseMoveEvent(event);
}

void CRealtimeTracePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_model.Release(event->position().toPoint()))
        update();
    QWidget::mouseReleaseEvent(event);
}
