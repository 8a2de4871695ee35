#include "tuning/TuningPictures.h"

#include "platform/ui/DialogTemplate.h"
#include "shell/ButtonIcon.h"

#include <QAbstractButton>
#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QWidget>
#include <array>
#include <cmath>
#include <functional>

namespace TuningPictures {
namespace {

const char* kBitmapProperty = "bitmapId";
const char* kFaceProperty = "faceColor";

// Palettes of the seven-segment cells.
struct DigitPalette {
    QColor background;
    QColor on;
    QColor off;
};
const DigitPalette kBlueOnWhite{Qt::white, QColor(0, 0, 139), QColor(228, 232, 240)};
const DigitPalette kGreenOnBlack{Qt::black, QColor(0, 255, 0), QColor(0, 48, 0)};

using Drawer = std::function<void(QPainter&, const QRect&)>;

struct Art {
    QSize size;
    Drawer draw;
};

// Segments a..g of the seven-segment cell.
constexpr std::array<unsigned char, 10> kDigitSegments{0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                       0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr unsigned char kSegmentsL = 0x38;     // d, e, f
constexpr unsigned char kSegmentsMinus = 0x40; // g

void DrawSegments(QPainter& p, const QRect& r, unsigned char on, const DigitPalette& pal) {
    p.fillRect(r, pal.background);
    const int w = r.width() - 8;
    const int h = (r.height() - 8) / 2;
    const int t = 3;
    const int x = r.left() + 4;
    const int y = r.top() + 4;
    const std::array<QRect, 7> seg{
        QRect(x + t, y, w - 2 * t, t),         // a
        QRect(x + w - t, y + t, t, h - t),     // b
        QRect(x + w - t, y + h + t, t, h - t), // c
        QRect(x + t, y + 2 * h, w - 2 * t, t), // d
        QRect(x, y + h + t, t, h - t),         // e
        QRect(x, y + t, t, h - t),             // f
        QRect(x + t, y + h, w - 2 * t, t),     // g
    };
    for (int i = 0; i < 7; ++i)
        p.fillRect(seg[i], (on >> i) & 1 ? pal.on : pal.off);
}

void DrawPoint(QPainter& p, const QRect& r, const DigitPalette& pal) {
    p.fillRect(r, pal.background);
    p.fillRect(QRect(r.center().x() - 2, r.bottom() - 7, 4, 4), pal.on);
}

void DrawTriangle(QPainter& p, const QRect& r, Qt::ArrowType dir, const QColor& color) {
    QPolygon poly;
    const QRect a = r.adjusted(1, 1, -1, -1);
    switch (dir) {
    case Qt::UpArrow:
        poly << QPoint(a.center().x(), a.top()) << a.bottomLeft() << a.bottomRight();
        break;
    case Qt::DownArrow:
        poly << a.topLeft() << a.topRight() << QPoint(a.center().x(), a.bottom());
        break;
    case Qt::LeftArrow:
        poly << QPoint(a.left(), a.center().y()) << a.topRight() << a.bottomRight();
        break;
    default:
        poly << a.topLeft() << QPoint(a.right(), a.center().y()) << a.bottomLeft();
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(poly);
}

// A block arrow: a shaft and a head.
void DrawBlockArrow(QPainter& p, const QRect& r, Qt::ArrowType dir, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const bool horizontal = dir == Qt::LeftArrow || dir == Qt::RightArrow;
    const int len = horizontal ? r.width() : r.height();
    const int head = len / 3;
    QRect shaft = horizontal
                      ? QRect(r.left(), r.center().y() - r.height() / 6, len - head, r.height() / 3 + 1)
                      : QRect(r.center().x() - r.width() / 6, r.top(), r.width() / 3 + 1, len - head);
    QRect tip = horizontal ? QRect(r.right() - head, r.top(), head, r.height())
                           : QRect(r.left(), r.bottom() - head, r.width(), head);
    if (dir == Qt::LeftArrow) {
        shaft.moveRight(r.right());
        tip.moveLeft(r.left());
    } else if (dir == Qt::UpArrow) {
        shaft.moveBottom(r.bottom());
        tip.moveTop(r.top());
    }
    p.drawRect(shaft);
    DrawTriangle(p, tip, dir, color);
}

void DrawLamp(QPainter& p, const QRect& r, const QColor& color) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    QRadialGradient g(r.center() - QPoint(2, 2), r.width() / 2.0);
    g.setColorAt(0, color.lighter(160));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1, 1, -2, -2));
}

void DrawWarning(QPainter& p, const QRect& r) {
    p.setRenderHint(QPainter::Antialiasing);
    QPolygon tri;
    tri << QPoint(r.center().x(), r.top() + 1) << QPoint(r.right() - 1, r.bottom() - 1)
        << QPoint(r.left() + 1, r.bottom() - 1);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 215, 0));
    p.drawPolygon(tri);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(r.height() / 2);
    p.setFont(f);
    p.drawText(r.adjusted(0, r.height() / 5, 0, 0), Qt::AlignCenter, "!");
}

void DrawRoundSign(QPainter& p, const QRect& r, const QColor& color, const QString& letter) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(r.adjusted(1, 1, -2, -2));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(r.height() * 2 / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, letter);
}

void DrawMotor(QPainter& p, const QRect& r) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRect body(r.left() + 2, r.top() + r.height() / 4, r.width() * 11 / 20, r.height() / 2);
    p.setPen(QPen(Qt::black, 1));
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(190, 190, 200));
    g.setColorAt(1, QColor(110, 110, 125));
    p.setBrush(g);
    p.drawRoundedRect(body, 3, 3);
    p.setBrush(QColor(80, 80, 90));
    p.drawRect(QRect(body.right(), body.center().y() - 2, r.width() / 10, 4));
}

// A motor with a symbol beside it, the look of the image buttons.
void DrawMotorWith(QPainter& p, const QRect& r, const std::function<void(QPainter&, const QRect&)>& symbol) {
    p.fillRect(r, Qt::white);
    DrawMotor(p, r);
    const int side = r.height() * 2 / 3;
    symbol(p, QRect(r.right() - side, r.top() + 1, side, side));
}

void DrawPanel(QPainter& p, const QRect& r, const QStringList& lines, const QColor& fill, const QColor& frame,
               const QColor& text) {
    p.fillRect(r, fill);
    p.setPen(QPen(frame, frame == fill ? 1 : 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(1, 1, -2, -2));
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(text);
    QRect line = r.adjusted(6, 4, -6, 0);
    line.setHeight(15);
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 1) {
            f.setBold(false);
            p.setFont(f);
        }
        // The last line may wrap: it takes the rest of the panel from its top, so a second line of it
        // lies below the first instead of over the heading.
        const bool last = i == lines.size() - 1;
        QRect box = line;
        if (last && i > 0)
            box.setBottom(r.bottom() - 3);
        p.drawText(box, Qt::AlignLeft | (last && i > 0 ? Qt::AlignTop : Qt::AlignVCenter) | Qt::TextWordWrap,
                   lines[i]);
        line.translate(0, 15);
    }
}

enum class PanelLook { Blue, White, Grey };

void DrawGuide(QPainter& p, const QRect& r, const QStringList& lines, PanelLook look) {
    switch (look) {
    case PanelLook::Blue:
        DrawPanel(p, r, lines, Qt::white, QColor(0, 90, 220), Qt::black);
        break;
    case PanelLook::White:
        DrawPanel(p, r, lines, Qt::white, QColor(160, 160, 160), Qt::black);
        break;
    case PanelLook::Grey:
        DrawPanel(p, r, lines, QColor(200, 200, 200), QColor(200, 200, 200), QColor(120, 120, 120));
        break;
    }
}

void DrawLevelScale(QPainter& p, const QRect& r, int level) {
    p.fillRect(r, Qt::white);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    const int steps = 7;
    const int stepH = (r.height() - 10) / steps;
    for (int i = 1; i <= steps; ++i) {
        // The wedge widens with the level.
        const int width = 20 + (r.width() - 50) * i / steps;
        const QRect bar(r.left() + 4, r.bottom() - 5 - i * stepH + 2, width, stepH - 4);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(i <= level ? QColor(0, 160, 70) : Qt::white);
        p.drawRect(bar);
        p.setPen(i == level ? Qt::red : Qt::black);
        p.drawText(QRect(r.right() - 24, bar.top(), 22, bar.height()), Qt::AlignCenter, QString::number(i));
    }
}

void DrawTrapezoid(QPainter& p, const QRect& r, bool labels) {
    p.fillRect(r, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const int mid = r.center().y();
    p.setPen(QPen(Qt::gray, 1));
    p.drawLine(r.left() + 2, mid, r.right() - 2, mid);
    const int w = r.width() - 8;
    const int x0 = r.left() + 4;
    const int top = r.top() + r.height() / 6;
    const int bottom = r.bottom() - r.height() / 6;
    // T1 up, T2 constant, T1 down, then the same in reverse: the move forward and back.
    const int u = w / 12;
    QPolygon path;
    path << QPoint(x0, mid) << QPoint(x0 + u, top) << QPoint(x0 + 3 * u, top) << QPoint(x0 + 4 * u, mid)
         << QPoint(x0 + 6 * u, mid) << QPoint(x0 + 7 * u, bottom) << QPoint(x0 + 9 * u, bottom)
         << QPoint(x0 + 10 * u, mid) << QPoint(x0 + 12 * u, mid);
    p.setPen(QPen(QColor(0, 90, 220), 2));
    p.drawPolyline(path);
    if (labels) {
        QFont f = p.font();
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(x0, top - 14, u, 12), Qt::AlignCenter, "T1");
        p.drawText(QRect(x0 + u, top - 14, 2 * u, 12), Qt::AlignCenter, "T2");
        p.drawText(QRect(x0 + 3 * u, top - 14, u, 12), Qt::AlignCenter, "T1");
        p.drawText(QRect(x0, r.bottom() - 14, w, 12), Qt::AlignLeft, "Speed");
    }
}

void DrawBox(QPainter& p, const QRect& r, const QString& text, const QColor& fill) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// A row of labelled boxes joined by arrows (PC, drive, motor...).
void DrawChain(QPainter& p, const QRect& r, const QStringList& boxes, bool noTouch) {
    p.fillRect(r, Qt::white);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    const int n = boxes.size();
    const int gap = 14;
    const int bw = (r.width() - (n - 1) * gap - 4) / n;
    for (int i = 0; i < n; ++i) {
        const QRect b(r.left() + 2 + i * (bw + gap), r.top() + r.height() / 4, bw, r.height() / 2);
        DrawBox(p, b, boxes[i], QColor(225, 235, 250));
        if (i + 1 < n)
            DrawTriangle(p, QRect(b.right() + 3, b.center().y() - 4, gap - 6, 8), Qt::RightArrow, Qt::black);
    }
    if (noTouch) {
        const QRect sign(r.right() - 18, r.top() + 1, 16, 16);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(sign);
        p.drawLine(sign.topLeft() + QPoint(3, 3), sign.bottomRight() - QPoint(3, 3));
    }
}

void DrawTiming(QPainter& p, const QRect& r) {
    p.fillRect(r, Qt::white);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    const int x0 = r.left() + 50;
    const int x1 = r.right() - 10;
    const int w = x1 - x0;
    // Reference: falls to zero, later rises again.
    const int refTop = r.top() + 40;
    const int refZero = r.top() + 120;
    p.setPen(Qt::black);
    // The names sit above their curves, clear of the values the dialog places over the picture's left
    // side, and wide enough for the whole word.
    p.drawText(QRect(r.left() + 4, refTop - 22, 120, 18), Qt::AlignLeft | Qt::AlignBottom, "Reference");
    p.setPen(QPen(QColor(0, 90, 220), 2));
    p.drawPolyline(QPolygon() << QPoint(x0, refTop) << QPoint(x0 + w / 5, refTop)
                              << QPoint(x0 + w * 3 / 10, refZero) << QPoint(x0 + w * 8 / 10, refZero)
                              << QPoint(x0 + w * 9 / 10, refTop) << QPoint(x1, refTop));
    // Gain: running level, waiting time, switching time down to the stopped level, back when moving again.
    // The running level lies above the dialog's gain labels on the left, and the guides end above the
    // waiting and switching time fields the dialog places under the picture's lower part.
    const int gainRun = r.top() + 170;
    const int gainStop = r.top() + 260;
    p.setPen(Qt::black);
    p.drawText(QRect(x1 - 120, gainRun - 22, 120, 18), Qt::AlignRight | Qt::AlignBottom, "Gain");
    const int tRefZero = x0 + w * 3 / 10;
    const int tWaitEnd = x0 + w * 5 / 10;
    const int tSwitchEnd = x0 + w * 7 / 10;
    p.setPen(QPen(QColor(200, 60, 0), 2));
    p.drawPolyline(QPolygon() << QPoint(x0, gainRun) << QPoint(tWaitEnd, gainRun)
                              << QPoint(tSwitchEnd, gainStop) << QPoint(x0 + w * 8 / 10, gainStop)
                              << QPoint(x0 + w * 8 / 10, gainRun) << QPoint(x1, gainRun));
    const int guideEnd = gainStop + 26;
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.drawLine(tRefZero, refZero, tRefZero, guideEnd);
    p.drawLine(tWaitEnd, gainRun, tWaitEnd, guideEnd);
    p.drawLine(tSwitchEnd, gainStop, tSwitchEnd, guideEnd);
    // The two intervals, each between its guides.
    const int arrowY = guideEnd - 6;
    auto interval = [&](int from, int to) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(from + 1, arrowY, to - 1, arrowY);
        DrawTriangle(p, QRect(from + 1, arrowY - 3, 6, 7), Qt::LeftArrow, Qt::black);
        DrawTriangle(p, QRect(to - 6, arrowY - 3, 6, 7), Qt::RightArrow, Qt::black);
    };
    interval(tRefZero, tWaitEnd);
    interval(tWaitEnd, tSwitchEnd);
}

const QStringList& FlowTexts(bool twoLevels) {
    static const QStringList one{"Tuning level adjustment\nA level set too high can cause vibration or noise",
                                 "Finish"};
    static const QStringList two{"FF level adjustment\nRaise it until overshooting occurs",
                                 "FB level adjustment\nRaise it until the overshooting disappears",
                                 "Is the response level good? (No: back to FF)", "Finish"};
    return twoLevels ? two : one;
}

constexpr int kFlowWidth = 230;
constexpr int kFlowArrow = 12; // the gap between two boxes that holds the arrow
constexpr int kFlowPadding = 4;

// The boxes top to bottom, each as tall as its wrapped text needs, with the gaps for the arrows between.
std::vector<FlowBox> LayOutFlow(bool twoLevels) {
    const QFontMetrics fm(FlowBoxFont());
    std::vector<FlowBox> boxes;
    int y = kFlowPadding;
    const int left = 10;
    const int width = kFlowWidth - 2 * left;
    for (const QString& text : FlowTexts(twoLevels)) {
        const QRect need = fm.boundingRect(QRect(0, 0, width - 2 * kFlowPadding, 1000),
                                           Qt::AlignCenter | Qt::TextWordWrap, text);
        const int height = std::max(24, need.height() + 2 * kFlowPadding);
        boxes.push_back({QRect(left, y, width, height), text});
        y += height + kFlowArrow;
    }
    return boxes;
}

QSize FlowSize(bool twoLevels) {
    const std::vector<FlowBox> boxes = LayOutFlow(twoLevels);
    return QSize(kFlowWidth, boxes.back().rect.bottom() + 1 + kFlowPadding);
}

void DrawFlow(QPainter& p, const QRect& r, bool twoLevels) {
    p.fillRect(r, Qt::white);
    p.setFont(FlowBoxFont());
    const std::vector<FlowBox> boxes = LayOutFlow(twoLevels);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRect box = boxes[i].rect.translated(r.topLeft());
        const bool last = i + 1 == boxes.size();
        const bool question = boxes[i].text.startsWith("Is ");
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(last ? QColor(230, 250, 230) : question ? QColor(255, 245, 210) : QColor(225, 235, 250));
        p.drawRoundedRect(box, 4, 4);
        p.drawText(box.adjusted(kFlowPadding, kFlowPadding, -kFlowPadding, -kFlowPadding),
                   Qt::AlignCenter | Qt::TextWordWrap, boxes[i].text);
        if (!last)
            DrawTriangle(p, QRect(box.center().x() - 5, box.bottom() + 2, 10, kFlowArrow - 3), Qt::DownArrow,
                         Qt::black);
    }
}

void DrawReferenceDiagram(QPainter& p, const QRect& r, bool hostActive) {
    p.fillRect(r, Qt::white);
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const QRect host(r.left() + 6, r.top() + 30, 70, 40);
    const QRect drive(r.left() + 110, r.top() + 20, 80, 60);
    const QRect motor(r.right() - 66, r.top() + 30, 60, 40);
    DrawBox(p, host, "Host\ncontroller", hostActive ? QColor(225, 235, 250) : QColor(230, 230, 230));
    DrawBox(p, drive, hostActive ? "Drive" : "Drive\n(internal\nreference)", QColor(225, 235, 250));
    DrawBox(p, motor, "Motor", QColor(225, 235, 250));
    p.setPen(QPen(hostActive ? QColor(0, 90, 220) : Qt::lightGray, 3));
    p.drawLine(host.right() + 1, host.center().y(), drive.left() - 1, host.center().y());
    p.setPen(QPen(QColor(0, 90, 220), 3));
    p.drawLine(drive.right() + 1, motor.center().y(), motor.left() - 1, motor.center().y());
}

void DrawSwitch(QPainter& p, const QRect& r, bool on) {
    p.fillRect(r, Qt::white);
    const QRect track(r.left() + 4, r.center().y() - 7, r.width() - 8, 14);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(on ? QColor(0, 180, 80) : QColor(170, 170, 170));
    p.drawRoundedRect(track, 7, 7);
    p.setBrush(Qt::white);
    const int knob = 12;
    p.drawEllipse(on ? QRect(track.right() - knob - 1, track.top() + 1, knob, knob)
                     : QRect(track.left() + 1, track.top() + 1, knob, knob));
}

void DrawCaptioned(QPainter& p, const QRect& r, const QString& text, bool coloured) {
    p.fillRect(r, coloured ? QColor(225, 235, 250) : QColor(225, 225, 225));
    p.setPen(coloured ? QColor(0, 60, 160) : QColor(150, 150, 150));
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, text);
}

QHash<int, Art> BuildArts() {
    QHash<int, Art> arts;
    auto add = [&](int id, QSize size, Drawer d) { arts.insert(id, Art{size, std::move(d)}); };
    const QSize cell(26, 34);
    const QSize pointCell(11, 34);
    for (int d = 0; d <= 9; ++d) {
        add(364 + d, cell,
            [d](QPainter& p, const QRect& r) { DrawSegments(p, r, kDigitSegments[d], kBlueOnWhite); });
        add(231 + d, cell,
            [d](QPainter& p, const QRect& r) { DrawSegments(p, r, kDigitSegments[d], kGreenOnBlack); });
    }
    add(362, QSize(24, 34),
        [](QPainter& p, const QRect& r) { DrawSegments(p, r, kSegmentsL, kBlueOnWhite); });
    add(360, QSize(24, 34),
        [](QPainter& p, const QRect& r) { DrawSegments(p, r, kSegmentsL, kGreenOnBlack); });
    add(363, pointCell, [](QPainter& p, const QRect& r) { DrawPoint(p, r, kBlueOnWhite); });
    add(361, pointCell, [](QPainter& p, const QRect& r) { DrawPoint(p, r, kGreenOnBlack); });
    add(378, cell, [](QPainter& p, const QRect& r) { DrawSegments(p, r, 0, kBlueOnWhite); });
    add(392, cell, [](QPainter& p, const QRect& r) { DrawSegments(p, r, 0, kGreenOnBlack); });
    add(379, cell, [](QPainter& p, const QRect& r) { DrawSegments(p, r, kSegmentsMinus, kBlueOnWhite); });
    add(393, cell, [](QPainter& p, const QRect& r) { DrawSegments(p, r, kSegmentsMinus, kGreenOnBlack); });

    add(224, QSize(43, 39), DrawWarning);
    add(315, QSize(36, 35),
        [](QPainter& p, const QRect& r) { DrawRoundSign(p, r, QColor(0, 90, 200), "i"); });
    add(277, QSize(38, 37),
        [](QPainter& p, const QRect& r) { DrawRoundSign(p, r, QColor(0, 140, 220), "i"); });
    add(260, QSize(16, 16), [](QPainter& p, const QRect& r) { DrawLamp(p, r, QColor(0, 200, 0)); });
    add(261, QSize(16, 16), [](QPainter& p, const QRect& r) { DrawLamp(p, r, QColor(128, 128, 128)); });
    add(249, QSize(16, 10),
        [](QPainter& p, const QRect& r) { DrawTriangle(p, r, Qt::UpArrow, Qt::darkGray); });
    add(247, QSize(16, 10),
        [](QPainter& p, const QRect& r) { DrawTriangle(p, r, Qt::DownArrow, Qt::darkGray); });
    add(272, QSize(24, 25),
        [](QPainter& p, const QRect& r) { DrawTriangle(p, r, Qt::DownArrow, Qt::black); });
    add(273, QSize(27, 21),
        [](QPainter& p, const QRect& r) { DrawTriangle(p, r, Qt::RightArrow, Qt::black); });
    add(317, QSize(23, 23),
        [](QPainter& p, const QRect& r) { DrawBlockArrow(p, r, Qt::DownArrow, Qt::black); });
    add(328, QSize(20, 16),
        [](QPainter& p, const QRect& r) { DrawBlockArrow(p, r, Qt::RightArrow, Qt::darkGray); });
    add(352, QSize(31, 28),
        [](QPainter& p, const QRect& r) { DrawBlockArrow(p, r, Qt::RightArrow, QColor(0, 90, 220)); });
    add(381, QSize(20, 12), [](QPainter& p, const QRect& r) { DrawTriangle(p, r, Qt::DownArrow, Qt::gray); });
    add(391, QSize(24, 24), [](QPainter& p, const QRect& r) {
        p.fillRect(r, QColor(0, 90, 220));
        DrawBlockArrow(p, r.adjusted(4, 2, -4, -2), Qt::DownArrow, Qt::white);
    });
    add(345, QSize(40, 20),
        [](QPainter& p, const QRect& r) { DrawBlockArrow(p, r, Qt::RightArrow, Qt::gray); });
    add(346, QSize(40, 20),
        [](QPainter& p, const QRect& r) { DrawBlockArrow(p, r, Qt::RightArrow, Qt::red); });
    add(347, QSize(40, 20),
        [](QPainter& p, const QRect& r) { DrawBlockArrow(p, r, Qt::LeftArrow, Qt::gray); });
    add(349, QSize(40, 20),
        [](QPainter& p, const QRect& r) { DrawBlockArrow(p, r, Qt::LeftArrow, Qt::red); });

    const QSize motorSize(53, 35);
    auto sign = [](const QString& text, const QColor& color) {
        return [text, color](QPainter& p, const QRect& s) { DrawRoundSign(p, s, color, text); };
    };
    auto magnifier = [](QPainter& p, const QRect& s) {
        p.setPen(QPen(QColor(0, 90, 220), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(s.adjusted(1, 1, -s.width() / 3, -s.height() / 3));
        p.drawLine(s.center() + QPoint(2, 2), s.bottomRight() - QPoint(1, 1));
    };
    add(266, motorSize,
        [sign](QPainter& p, const QRect& r) { DrawMotorWith(p, r, sign("I", QColor(0, 170, 0))); });
    add(267, motorSize,
        [sign](QPainter& p, const QRect& r) { DrawMotorWith(p, r, sign("O", QColor(200, 0, 0))); });
    add(325, motorSize, [magnifier](QPainter& p, const QRect& r) { DrawMotorWith(p, r, magnifier); });
    add(275, motorSize, [magnifier](QPainter& p, const QRect& r) { DrawMotorWith(p, r, magnifier); });
    add(295, motorSize, [](QPainter& p, const QRect& r) {
        DrawMotorWith(p, r, [](QPainter& q, const QRect& s) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::red);
            q.drawEllipse(s.adjusted(1, 1, -1, -1));
            q.fillRect(QRect(s.left() + 4, s.center().y() - 2, s.width() - 8, 4), Qt::white);
        });
    });
    add(219, motorSize, [](QPainter& p, const QRect& r) {
        DrawMotorWith(p, r, [](QPainter& q, const QRect& s) {
            DrawBlockArrow(q, s, Qt::DownArrow, QColor(0, 90, 220));
        });
    });
    add(320, QSize(52, 35), [](QPainter& p, const QRect& r) {
        DrawMotorWith(p, r, [](QPainter& q, const QRect& s) { DrawBox(q, s, "PC", QColor(225, 235, 250)); });
    });
    add(321, QSize(50, 37), [](QPainter& p, const QRect& r) {
        p.fillRect(r, Qt::white);
        for (int i = 0; i < 5; ++i)
            p.fillRect(QRect(r.left() + 4 + i * 9, r.bottom() - 4 - (i + 1) * 6, 7, (i + 1) * 6),
                       QColor(0, 90 + i * 30, 220));
    });
    add(357, QSize(40, 30), [](QPainter& p, const QRect& r) {
        DrawMotorWith(p, r, [](QPainter& q, const QRect& s) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(QPen(Qt::black, 1));
            q.setBrush(Qt::white);
            q.drawPie(s, 0, 180 * 16);
            q.drawLine(s.center(), s.topRight() + QPoint(-2, 4));
        });
    });
    add(358, QSize(40, 30), [](QPainter& p, const QRect& r) {
        p.fillRect(r, Qt::white);
        p.setPen(QPen(Qt::red, 4));
        p.drawLine(r.topLeft() + QPoint(12, 6), r.bottomRight() - QPoint(12, 6));
        p.drawLine(r.topRight() + QPoint(-12, 6), r.bottomLeft() + QPoint(12, -6));
    });
    add(359, QSize(40, 30), [](QPainter& p, const QRect& r) {
        p.fillRect(r, Qt::white);
        p.setPen(QPen(QColor(0, 90, 220), 2));
        QPainterPath wave;
        wave.moveTo(r.left() + 2, r.center().y());
        for (int x = 0; x < r.width() - 4; ++x)
            wave.lineTo(r.left() + 2 + x,
                        r.center().y() - 8 * std::sin(x / 3.0) * (1.0 - x / double(r.width())));
        p.drawPath(wave);
    });
    add(330, QSize(32, 24), [](QPainter& p, const QRect& r) { DrawTrapezoid(p, r, false); });
    add(332, QSize(300, 120), [](QPainter& p, const QRect& r) { DrawTrapezoid(p, r, true); });
    add(318, QSize(275, 105), [](QPainter& p, const QRect& r) { DrawReferenceDiagram(p, r, true); });
    add(319, QSize(274, 105), [](QPainter& p, const QRect& r) { DrawReferenceDiagram(p, r, false); });
    add(334, QSize(220, 60), [](QPainter& p, const QRect& r) {
        DrawChain(p, r, {"PC", "Drive", "Motor"}, false);
    });
    add(336, QSize(220, 60), [](QPainter& p, const QRect& r) {
        DrawChain(p, r, {"PC", "Drive", "Motor"}, true);
    });
    add(341, QSize(120, 50), [](QPainter& p, const QRect& r) { DrawChain(p, r, {"Motor", "Load"}, false); });
    add(342, QSize(48, 32), [](QPainter& p, const QRect& r) { DrawSwitch(p, r, false); });
    add(337, QSize(48, 32), [](QPainter& p, const QRect& r) { DrawSwitch(p, r, true); });
    add(338, QSize(56, 24), [](QPainter& p, const QRect& r) { DrawCaptioned(p, r, "Forward", true); });
    add(343, QSize(56, 24), [](QPainter& p, const QRect& r) { DrawCaptioned(p, r, "Forward", false); });
    add(339, QSize(56, 24), [](QPainter& p, const QRect& r) { DrawCaptioned(p, r, "Reverse", true); });
    add(344, QSize(56, 24), [](QPainter& p, const QRect& r) { DrawCaptioned(p, r, "Reverse", false); });
    add(354, QSize(446, 370), DrawTiming);
    add(374, FlowSize(false), [](QPainter& p, const QRect& r) { DrawFlow(p, r, false); });
    add(375, FlowSize(true), [](QPainter& p, const QRect& r) { DrawFlow(p, r, true); });
    for (int level = 1; level <= 7; ++level)
        add(250 + level, QSize(128, 214),
            [level](QPainter& p, const QRect& r) { DrawLevelScale(p, r, level); });

    const QSize guide(210, 56);
    const QStringList determine{"Determine frequency",
                                "Click Auto Detect to set the frequency automatically."};
    const QStringList setFreq{"Set frequency", "Click the Start adjustment button."};
    add(380, guide,
        [determine](QPainter& p, const QRect& r) { DrawGuide(p, r, determine, PanelLook::Blue); });
    add(395, guide,
        [determine](QPainter& p, const QRect& r) { DrawGuide(p, r, determine, PanelLook::White); });
    add(396, guide,
        [determine](QPainter& p, const QRect& r) { DrawGuide(p, r, determine, PanelLook::Grey); });
    add(382, guide, [setFreq](QPainter& p, const QRect& r) { DrawGuide(p, r, setFreq, PanelLook::Grey); });
    add(383, guide, [setFreq](QPainter& p, const QRect& r) { DrawGuide(p, r, setFreq, PanelLook::Grey); });
    add(397, guide, [setFreq](QPainter& p, const QRect& r) { DrawGuide(p, r, setFreq, PanelLook::Blue); });
    add(398, guide, [setFreq](QPainter& p, const QRect& r) { DrawGuide(p, r, setFreq, PanelLook::White); });
    add(399, guide, [](QPainter& p, const QRect& r) {
        DrawGuide(p, r, {"Adjust damping gain", "Increase the damping gain."}, PanelLook::Blue);
    });
    add(384, guide, [](QPainter& p, const QRect& r) { DrawGuide(p, r, {"Finish"}, PanelLook::Grey); });
    add(400, guide, [](QPainter& p, const QRect& r) { DrawGuide(p, r, {"Finish"}, PanelLook::White); });
    add(386, guide, [](QPainter& p, const QRect& r) {
        DrawGuide(p, r, {"Determine the frequency", "With the Input button, or manually."}, PanelLook::White);
    });
    add(387, guide, [](QPainter& p, const QRect& r) {
        DrawGuide(p, r, {"Set the frequency", "Click Set; if vibration remains, adjust and set again."},
                  PanelLook::White);
    });
    add(388, guide, [](QPainter& p, const QRect& r) { DrawGuide(p, r, {"Finish"}, PanelLook::Grey); });
    add(389, guide, [](QPainter& p, const QRect& r) { DrawGuide(p, r, {"Finish"}, PanelLook::White); });
    // The strip of the custom tuning animation: eight frames of a turning wheel on the key colour. Drawn
    // without smoothing, so no edge pixel is a blend of the wheel and the key colour.
    add(394, QSize(8 * 32, 32), [](QPainter& p, const QRect& r) {
        p.fillRect(r, QColor::fromRgb(kAnimationKey));
        for (int frame = 0; frame < 8; ++frame) {
            const QRect f(r.left() + frame * 32 + 4, r.top() + 4, 24, 24);
            p.setPen(QPen(QColor(0, 90, 220), 3));
            p.setBrush(Qt::NoBrush);
            p.drawArc(f, frame * 45 * 16, 270 * 16);
        }
    });
    return arts;
}

const QHash<int, Art>& Arts() {
    static const QHash<int, Art> arts = BuildArts();
    return arts;
}

} // namespace

QFont FlowBoxFont() {
    QFont f;
    f.setPixelSize(10);
    return f;
}

std::vector<FlowBox> FlowBoxes(int id) {
    return id == 374 || id == 375 ? LayOutFlow(id == 375) : std::vector<FlowBox>{};
}

QSize BitmapSize(int id) {
    auto it = Arts().find(id);
    return it == Arts().end() ? QSize() : it->size;
}

QPixmap Bitmap(int id) {
    static QMutex mutex;
    static QHash<int, QPixmap> cache;
    QMutexLocker lock(&mutex);
    if (auto hit = cache.find(id); hit != cache.end())
        return *hit;
    auto it = Arts().find(id);
    if (it == Arts().end())
        return {};
    QPixmap pix(it->size);
    pix.fill(Qt::white);
    {
        QPainter p(&pix);
        it->draw(p, QRect(QPoint(0, 0), it->size));
    }
    cache.insert(id, pix);
    return pix;
}

void DrawBitmap(QPainter& painter, const QPoint& at, int id, const QSize& size) {
    const QPixmap pix = Bitmap(id);
    if (pix.isNull())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawPixmap(QRect(at, size.isEmpty() ? pix.size() : size), pix);
    painter.restore();
}

void DrawAtPlaceholder(QPainter& painter, const QWidget* dialog, int placeholderId, int bitmapId) {
    if (const QWidget* place = GetDlgItem(dialog, placeholderId))
        DrawBitmap(painter, place->geometry().topLeft(), bitmapId);
}

QPixmap StripFrame(int id, int frame, int frameWidth, QRgb transparent) {
    const QPixmap strip = Bitmap(id);
    if (strip.isNull() || frameWidth <= 0)
        return {};
    QPixmap pix = strip.copy(frame * frameWidth, 0, frameWidth, strip.height());
    pix.setMask(pix.createMaskFromColor(QColor::fromRgb(transparent), Qt::MaskInColor));
    return pix;
}

int StripFrameCount(int id, int frameWidth) {
    return frameWidth > 0 ? BitmapSize(id).width() / frameWidth : 0;
}

int NextStripFrame(int frame, int frameCount) {
    return frameCount > 0 ? (frame + 1) % frameCount : 0;
}

void SetBitmap(QWidget* widget, int id) {
    if (!widget || BitmapOf(widget) == id)
        return;
    widget->setProperty(kBitmapProperty, id);
    const QPixmap pix = Bitmap(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A picture static takes the size of its picture, its top-left corner staying.
        label->setPixmap(pix);
        if (!pix.isNull())
            label->resize(pix.size());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setIcon(QIcon(pix));
        SetFittedIconSize(button, pix.size());
    }
    widget->update();
}

int BitmapOf(const QWidget* widget) {
    return widget ? widget->property(kBitmapProperty).toInt() : 0;
}

void SetFaceColor(QAbstractButton* button, const QColor& color) {
    if (!button)
        return;
    button->setProperty(kFaceProperty, color.name());
    button->setStyleSheet(QString("background-color: %1;").arg(color.name()));
}

QColor FaceColorOf(const QWidget* widget) {
    return widget ? QColor(widget->property(kFaceProperty).toString()) : QColor();
}

QColor FromColorRef(unsigned colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

} // namespace TuningPictures
