#include "trace/CTracePicture.h"

#include "model/CDataFeedbackManager.h"
#include "shell/GrabCursor.h"
#include "trace/CTraceMeasureDlg.h"
#include "trace/TraceColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(0, 0, 0);
const QColor kGridColour(0xAC, 0xAC, 0xAC);
const QColor kTextColour(0xAC, 0xAC, 0xAC);
constexpr int kCharWidth = 5; // the width estimate that places the channel labels and names

QPen CosmeticPen(const QColor& colour, int width = 1, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    return pen;
}

QString PictureNumber(const char* format, double value) {
    return QString::asprintf(format, value);
}

// The unit of a data signal, for the level readouts.
std::string UnitOf(int address) {
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    if (!manager)
        return {};
    const auto it = manager->m_mapDataFeedbacks.find(address);
    return it == manager->m_mapDataFeedbacks.end() ? std::string() : it->second.Unit;
}

} // namespace

CTracePicture::CTracePicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_gridPen = CosmeticPen(kGridColour, 1, Qt::DotLine);
    m_axisPen = CosmeticPen(Qt::white);
    m_zoomPen = CosmeticPen(Qt::white);
    m_legendPen = CosmeticPen(kGridColour);
    for (int c = 0; c < 4; ++c)
        m_cursorPens[c] = CosmeticPen(ColorFromRef(kCursorColors[c]), 2);
    m_labelFont = QFont(QStringLiteral("Arial"));
    m_labelFont.setPixelSize(14);
    m_labelFont.setWeight(QFont::Light);
    m_legendFont = m_labelFont;
    m_points.reserve(1024);
    UpdateDataPens();
    UpdateIOPens();
}

QColor CTracePicture::ChannelColor(int index) const {
    return ColorFromRef(m_colors[index]);
}

void CTracePicture::InitLayout() {
    TracePictureModel::InitLayout(width(), height());
}

void CTracePicture::UpdateDataPens() {
    for (int k = 0; k < 3; ++k)
        m_channelPens[k] = CosmeticPen(ChannelColor(k));
}

void CTracePicture::UpdateIOPens() {
    for (int k = 3; k < 6; ++k)
        m_channelPens[k] = CosmeticPen(ChannelColor(k));
}

void CTracePicture::AutoScaleAndRedraw(int channel) {
    AutoScale(channel);
    update();
}

bool CTracePicture::cursorsShown() const {
    return m_pMeasureDlg && m_pMeasureDlg->isVisible();
}

void CTracePicture::ShowCursorReadouts() {
    if (!m_pMeasureDlg)
        return;
    if (m_bTimeCursor) {
        const auto [a, b] = TimeReadout();
        m_pMeasureDlg->ShowTimeReadouts(a, b);
        return;
    }
    for (int k = 1; k <= 3; ++k) {
        const auto [a, b] = LevelReadout(k);
        m_pMeasureDlg->ShowLevelReadouts(k, a, b, UnitOf(m_nAddress[k - 1]));
    }
}

void CTracePicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    InitLayout();
}

void CTracePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Render(p);
}

void CTracePicture::Render(QPainter& p) {
    if (!layoutDone())
        InitLayout();
    p.save();
    DrawBackground(p);
    DrawGrid(p);
    DrawTimeAxis(p);
    DrawChannelBars(p);
    DrawCurves(p);
    if (cursorsShown())
        DrawCursors(p);
    if (rubberBandShown())
        DrawZoomRect(p);
    p.restore();
}

void CTracePicture::DrawTextAt(QPainter& p, int x, int y, const QString& text) {
    p.drawText(x, y + QFontMetrics(p.font()).ascent(), text);
}

void CTracePicture::SetPlotClip(QPainter& p) {
    p.setClipRect(m_rcPlot.left, m_rcPlot.top, m_rcPlot.width() + 1, m_rcPlot.height() + 1);
}

void CTracePicture::DrawBackground(QPainter& p) {
    p.fillRect(0, 0, m_rcClient.width(), m_rcClient.height(), kBackground);
}

void CTracePicture::DrawGrid(QPainter& p) {
    const auto& gx = m_gridX;
    const auto& gy = m_gridY;
    p.setPen(m_gridPen);
    p.setFont(m_labelFont);
    for (int i = 0; i <= 10; ++i)
        p.drawLine(QLineF(std::trunc(gx[i]), m_rcPlot.top, std::trunc(gx[i]), m_rcPlot.bottom));
    if (!zoomedView()) {
        for (int i = 0; i <= 10; ++i)
            p.drawLine(QLineF(m_rcPlot.left, std::trunc(gy[i]), m_rcPlot.right, std::trunc(gy[i])));
        return;
    }
    const QFontMetrics fm(m_labelFont);
    p.setPen(kTextColour);
    for (size_t i = 0; i < m_vecZoomTimeTicks.size() && i <= 10; ++i) {
        const QString label = PictureNumber("%.3f", m_vecZoomTimeTicks[i]);
        DrawTextAt(p, static_cast<int>(gx[i] - fm.horizontalAdvance(label) / 2),
                   static_cast<int>(gy[10] + 10), label);
    }
    // Grid lines at the inner ticks of the channel with the fewest zoom ticks.
    int shortest = 0;
    for (int k = 1; k < 3; ++k)
        if (m_vecZoomLevelTicks[k].size() < m_vecZoomLevelTicks[shortest].size())
            shortest = k;
    const std::vector<double>& z = m_vecZoomLevelTicks[shortest];
    p.setPen(m_gridPen);
    if (z.size() > 2) {
        for (size_t i = 1; i + 1 < z.size(); ++i) {
            int y = 0;
            ValueToPixelY(z.front(), z.back() - z.front(), plotY0(), plotHeight(), z[i], &y);
            p.drawLine(QLineF(std::trunc(gx[0]), y, std::trunc(gx[10]), y));
        }
    }
    p.drawLine(QLineF(std::trunc(gx[10]), std::trunc(gy[0]), std::trunc(gx[10]), std::trunc(gy[10])));
    p.drawLine(QLineF(std::trunc(gx[0]), std::trunc(gy[0]), std::trunc(gx[10]), std::trunc(gy[0])));
}

void CTracePicture::DrawTimeAxis(QPainter& p) {
    const int x0 = static_cast<int>(m_gridX[0]);
    const int x10 = static_cast<int>(m_gridX[10]);
    const int y0 = static_cast<int>(m_gridY[0]);
    const int y10 = static_cast<int>(m_gridY[10]);
    p.setPen(m_axisPen);
    p.setFont(m_labelFont);
    p.drawLine(x0, y10, x10, y10);
    p.drawLine(x0, y10, x0, y0);
    if (!zoomedView()) {
        for (int i = 0; i <= 10; ++i) {
            const int x = static_cast<int>(m_gridX[i]);
            const int y = static_cast<int>(m_gridY[i]);
            p.drawLine(x, y10 - 5, x, y10 + 5);
            p.drawLine(x0 - 5, y, x0 + 5, y);
        }
        p.setPen(kTextColour);
        for (int i = 0; i <= 10 && i < static_cast<int>(m_vecTimeTicks.size()); i += 2)
            DrawTextAt(p, static_cast<int>(m_gridX[i]) - 20, y10 + 10, PictureNumber("%.3f", m_vecTimeTicks[i]));
    }
    p.setPen(kTextColour);
    DrawTextAt(p, static_cast<int>(m_gridX[5]) - 20, y10 + 30, QStringLiteral("Time(ms)"));
}

void CTracePicture::DrawChannelBars(QPainter& p) {
    const int y0 = static_cast<int>(m_gridY[0]);
    const int y10 = static_cast<int>(m_gridY[10]);
    const QFontMetrics fm(m_labelFont);
    p.setFont(m_labelFont);
    for (int k = 0; k < 3; ++k) {
        const int x = m_barX[k];
        const QColor colour = ChannelColor(k);
        p.setPen(m_channelPens[k]);
        p.drawLine(x, y0, x, y10);
        p.setPen(colour);
        DrawTextAt(p, x - 3 * kCharWidth, y10 + 40, QStringLiteral("CH%1").arg(k + 1));
        // The name runs upwards from a quarter of the plot's height above its bottom.
        p.save();
        p.translate(x + 2 * kCharWidth, y10 - m_rcPlot.height() / 4);
        p.rotate(-90);
        DrawTextAt(p, 0, 0, QString::fromStdString(m_strName[k]));
        p.restore();
        if (!zoomedView()) {
            const std::vector<double>& ticks = m_vecLevelTicks[k];
            for (int i = 0; i <= 10 && i < static_cast<int>(ticks.size()); ++i) {
                p.setPen(m_channelPens[k]);
                const int y = static_cast<int>(m_gridY[i]);
                p.drawLine(x - 5, y, x + 5, y);
                // Right-aligned by the label's real width, so that it ends just left of the tick mark.
                const QString label = PictureNumber("%.0f", ticks[i]);
                p.setPen(colour);
                DrawTextAt(p, x - 7 - fm.horizontalAdvance(label), static_cast<int>(m_gridY[10 - i]) - 5,
                           label);
            }
        } else {
            const std::vector<double>& z = m_vecZoomLevelTicks[k];
            for (size_t i = 1; i + 1 < z.size(); ++i) {
                const int v = static_cast<int>(z[i]);
                int y = 0;
                ValueToPixelY(z.front(), z.back() - z.front(), plotY0(), plotHeight(), v, &y);
                p.setPen(m_channelPens[k]);
                p.drawLine(x - 5, y, x + 5, y);
                const QString label = QString::number(v);
                p.setPen(colour);
                DrawTextAt(p, x - 5 - fm.horizontalAdvance(label), y - fm.height(), label);
            }
        }
    }
    DrawLegend(p);
}

void CTracePicture::DrawLegend(QPainter& p) {
    const QFontMetrics fm(m_legendFont);
    p.setFont(m_legendFont);
    // Long signal names are shortened so that the legend stays right of the channel labels.
    const int room = m_rcClient.right - m_rcPlot.left - 10 - 3 * (50 + 30);
    QString names[3];
    int total = 3 * (50 + 30);
    for (int k = 0; k < 3; ++k) {
        names[k] = QString::fromStdString(m_strName[3 + k]);
        if (fm.horizontalAdvance(names[k]) > room / 3)
            names[k] = fm.elidedText(names[k], Qt::ElideRight, std::max(room / 3, 20));
        total += fm.horizontalAdvance(names[k]);
    }
    const int lineY = m_rcClient.bottom - 15;
    int x = m_rcClient.right - total;
    for (int k = 3; k < 6; ++k) {
        const QString& name = names[k - 3];
        p.setPen(m_channelPens[k]);
        p.drawLine(x, lineY, x + 50, lineY);
        x += 50;
        p.setPen(ChannelColor(k));
        DrawTextAt(p, x + 10, lineY - fm.height() / 2, name);
        x += 30 + fm.horizontalAdvance(name);
    }
    const int frameX = m_rcClient.right - total - 20;
    p.setPen(m_legendPen);
    p.drawLine(frameX, m_rcClient.bottom, frameX, m_rcClient.bottom - 30);
    p.drawLine(frameX, m_rcClient.bottom - 30, m_rcClient.right, m_rcClient.bottom - 30);
}

void CTracePicture::DrawCurves(QPainter& p) {
    for (int k = 1; k <= 3; ++k)
        DrawDataCurve(p, k);
    for (int k = 1; k <= 3; ++k)
        DrawIOCurve(p, k);
}

void CTracePicture::DrawDataCurve(QPainter& p, int channel) {
    const int k = channel - 1;
    if (!m_bVisible[k] || m_nAddress[k] == 0)
        return;
    const std::vector<double>& t = viewTimeTicks();
    const std::vector<double>& l = viewLevelTicks(channel);
    const std::vector<double>& values = m_vecValues[k];
    // A sample without a time (more samples than the time axis has) is left out.
    const int n = static_cast<int>(std::min(values.size(), m_vecSampleTimes.size()));
    if (n == 0 || t.empty() || l.empty())
        return;
    m_points.resize(n);
    for (int i = 0; i < n; ++i) {
        ValueToPixelX(t.front(), t.back() - t.front(), plotX0(), plotWidth(), m_vecSampleTimes[i],
                      &m_points[i].rx());
        ValueToPixelY(l.front(), l.back() - l.front(), plotY0(), plotHeight(), values[i], &m_points[i].ry());
    }
    p.save();
    SetPlotClip(p);
    p.setPen(m_channelPens[k]);
    p.drawPolyline(m_points.constData(), n);
    p.restore();
}

void CTracePicture::DrawIOCurve(QPainter& p, int io) {
    const int k = 2 + io;
    const int base = m_nIOBase[io - 1];
    if (!m_bVisible[k] || m_nAddress[k] == 0 || base < 0 || base > 10)
        return;
    const double yLow = m_gridY[base];
    const QColor colour = ChannelColor(k);
    p.setPen(m_channelPens[k]);
    p.setBrush(colour);
    const QPointF marker[3] = {{std::trunc(m_gridX[0]), std::trunc(yLow)},
                               {std::trunc(m_gridX[0]) - 5, std::trunc(yLow) - 5},
                               {std::trunc(m_gridX[0]) - 5, std::trunc(yLow) + 5}};
    p.drawPolygon(marker, 3);
    p.setBrush(Qt::NoBrush);

    // IO traces keep the unzoomed time scale.
    const std::vector<double>& t = m_vecTimeTicks;
    const std::vector<int>& bits = m_vecIO[io - 1];
    const int n = static_cast<int>(std::min(bits.size(), m_vecSampleTimes.size()));
    if (n == 0 || t.empty())
        return;
    const int h = divisionHeight();
    const int low = static_cast<int>(yLow);
    const int high = static_cast<int>(yLow - h / 2);
    m_points.resize(n);
    for (int i = 0; i < n; ++i) {
        ValueToPixelX(t.front(), t.back() - t.front(), plotX0(), plotWidth(), m_vecSampleTimes[i],
                      &m_points[i].rx());
        m_points[i].ry() = bits[i] == 0 ? low : high;
    }
    p.save();
    SetPlotClip(p);
    p.drawPolyline(m_points.constData(), n);
    p.restore();
}

void CTracePicture::DrawCursors(QPainter& p) {
    p.save();
    SetPlotClip(p);
    const int first = m_bTimeCursor ? kTimeA : kLevelA;
    for (int c = first; c <= first + 1; ++c) {
        p.setPen(m_cursorPens[c]);
        if (m_bTimeCursor)
            p.drawLine(m_nCursor[c], static_cast<int>(m_gridY[0]), m_nCursor[c],
                       static_cast<int>(m_gridY[10]));
        else
            p.drawLine(static_cast<int>(m_gridX[0]), m_nCursor[c], static_cast<int>(m_gridX[10]),
                       m_nCursor[c]);
    }
    p.restore();
}

void CTracePicture::DrawZoomRect(QPainter& p) {
    p.save();
    SetPlotClip(p);
    p.setPen(m_zoomPen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(m_ptPress.x, m_ptPress.y), QPoint(m_ptCurrent.x, m_ptCurrent.y)).normalized());
    p.restore();
}

void CTracePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Press({event->pos().x(), event->pos().y()}))
        update();
    QWidget::mousePressEvent(event);
}

void CTracePicture::mouseMoveEvent(QMouseEvent* event) {
    const CPoint point{event->pos().x(), event->pos().y()};
    if (BarAt(point))
        setCursor(GrabCursor());
    else
        unsetCursor();
    if (Move(point)) {
        if (m_nMode == kModeMeasure)
            ShowCursorReadouts();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CTracePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Release({event->pos().x(), event->pos().y()}))
        update();
    QWidget::mouseReleaseEvent(event);
}
