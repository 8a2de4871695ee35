#include "platform/ui/TextFit.h"

#include "platform/ui/DialogTemplate.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <vector>

namespace {

// A line of Chinese in a Latin face is as tall as the fallback font's ascent and descent, though its glyphs
// fit the face's own height: that extra room is not asked for.
int LineSlack(const QFontMetrics& fm, const QString& text) {
    const QString line = text.section('\n', 0, 0);
    const QRect block = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, line);
    return std::max(0, block.height() - fm.height());
}

// Room left between a grown control and its neighbour, so a text never touches the next frame.
constexpr int kGap = 2;
// Room kept between a control and the edge of its dialog or group box when it grows towards it.
constexpr int kEdge = 7;

QSize Shortfall(const QSize& need, const QSize& room) {
    return {std::max(0, need.width() - room.width()), std::max(0, need.height() - room.height())};
}

bool PlainText(const QLabel& label) {
    return label.textFormat() == Qt::PlainText ||
           (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

QRect LabelRoom(const QLabel& label) {
    const int m = label.margin();
    return label.contentsRect().adjusted(m, m, -m, -m);
}

QSize LabelNeed(const QLabel& label, bool wrap, int width) {
    const QFontMetrics fm(label.font());
    const QSize block =
        wrap ? fm.boundingRect(QRect(0, 0, width, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                               label.text())
                   .size()
             : fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, label.text()).size();
    return {block.width(), block.height() - LineSlack(fm, label.text())};
}

QSize ButtonShortfall(const QAbstractButton& b) {
    if (b.text().isEmpty())
        return QSize(0, 0);
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    QRect room;
    if (auto* push = qobject_cast<const QPushButton*>(&b)) {
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
        if (!push->icon().isNull())
            room.setWidth(room.width() - push->iconSize().width() - 4);
    } else {
        const auto element = qobject_cast<const QRadioButton*>(&b) ? QStyle::SE_RadioButtonContents
                                                                    : QStyle::SE_CheckBoxContents;
        room = b.style()->subElementRect(element, &opt, &b).intersected(b.rect());
        room.setHeight(b.height());
    }
    const QFontMetrics fm(b.font());
    const QSize text = fm.size(Qt::TextShowMnemonic, b.text());
    return Shortfall({text.width(), text.height() - LineSlack(fm, b.text())}, room.size());
}

QSize GroupShortfall(const QGroupBox& g) {
    if (g.title().isEmpty())
        return QSize(0, 0);
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.lineWidth = 1;
    opt.textAlignment = g.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g.isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    const QRect title = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    // The title sits on the frame line and ends before the frame's right corner.
    return {std::max(0, title.right() + 3 - g.width()), 0};
}

bool HasControls(const QWidget* w) {
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && IsTemplateControl(c))
            return true;
    return false;
}

std::vector<QWidget*> ControlsOf(const QWidget* host) {
    std::vector<QWidget*> out;
    for (QObject* o : host->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && IsTemplateControl(c))
            out.push_back(c);
    return out;
}

// True when the control can take rect: it stays inside every group box that held it, meets no control it
// did not already meet, and (unless the host may grow) stays inside the host.
bool Free(const QWidget* control, const QRect& rect, bool hostMayGrow, int margin = kGap) {
    const QWidget* host = control->parentWidget();
    if (!hostMayGrow && !host->rect().adjusted(kEdge, kEdge, -kEdge, -kEdge).contains(rect))
        return false;
    const QRect old = control->geometry();
    const QRect spaced = rect.adjusted(-kGap, -kGap, kGap, kGap);
    for (const QWidget* other : ControlsOf(host)) {
        if (other == control)
            continue;
        const QRect g = other->geometry();
        if (qobject_cast<const QGroupBox*>(other) && g.contains(old)) {
            if (!g.adjusted(margin, margin, -margin, -margin).contains(rect))
                return false;
            continue;
        }
        if (g.intersects(old)) // placed together on purpose (pages, alternatives shown in turn)
            continue;
        if (g.intersects(spaced))
            return false;
    }
    return true;
}

void GrowHost(QWidget* host, int dx, int dy);

// A widget of fixed size keeps its size fixed at the new size.
void SetSize(QWidget* w, const QSize& size) {
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(size);
    else
        w->resize(size);
}

void Place(QWidget* w, const QRect& rect) {
    SetSize(w, rect.size());
    w->move(rect.topLeft());
}

// Opens a strip d wide at x (vertical) or y (horizontal) through host: controls beyond it move over,
// controls across it grow, and the host grows with it.
void OpenStrip(QWidget* host, bool vertical, int at, int d) {
    for (QWidget* c : ControlsOf(host)) {
        QRect g = c->geometry();
        const int start = vertical ? g.x() : g.y();
        const int end = vertical ? g.x() + g.width() : g.y() + g.height();
        if (start >= at)
            g.translate(vertical ? d : 0, vertical ? 0 : d);
        else if (end > at)
            vertical ? g.setWidth(g.width() + d) : g.setHeight(g.height() + d);
        else
            continue;
        Place(c, g);
    }
    GrowHost(host, vertical ? d : 0, vertical ? 0 : d);
}

// The host must grow by dx, dy: a window takes the new size; a page or panel placed among controls is
// given room in the widget that places it (free room, else a strip), so that widget grows in turn.
void GrowHost(QWidget* host, int dx, int dy) {
    if (dx <= 0 && dy <= 0)
        return;
    dx = std::max(0, dx);
    dy = std::max(0, dy);
    // Up to the widget that sits among template controls (a tab window's page sits in its stack).
    QWidget* placed = host;
    QWidget* outer = host->isWindow() ? nullptr : host->parentWidget();
    while (outer && !outer->isWindow() && !HasControls(outer)) {
        placed = outer;
        outer = outer->parentWidget();
    }
    if (placed != host || !outer || !HasControls(outer))
        SetSize(host, host->size() + QSize(dx, dy));
    if (!outer || !HasControls(outer))
        return;
    for (int pass = 0; pass < 2; ++pass) {
        const bool vertical = pass == 0;
        const int d = vertical ? dx : dy;
        if (d == 0)
            continue;
        const QRect g = placed->geometry();
        const QRect grown = g.adjusted(0, 0, vertical ? d : 0, vertical ? 0 : d);
        if (Free(placed, grown, true)) {
            GrowHost(outer, vertical ? grown.x() + grown.width() + kEdge - outer->width() : 0,
                     vertical ? 0 : grown.y() + grown.height() + kEdge - outer->height());
        } else {
            OpenStrip(outer, vertical, vertical ? g.x() + g.width() : g.y() + g.height(), d + kGap);
        }
        Place(placed, grown);
    }
}

// Widens the control by dw: into free room on its right, else on its left, else beyond the host's edge
// (the host grows), else through a strip.
void Widen(QWidget* c, int dw) {
    const QRect g = c->geometry();
    const QRect right = g.adjusted(0, 0, dw, 0);
    const QRect left = g.adjusted(-dw, 0, 0, 0);
    if (Free(c, right, false))
        Place(c, right);
    else if (Free(c, left, false, kEdge))
        Place(c, left);
    else if (Free(c, right, true)) {
        Place(c, right);
        GrowHost(c->parentWidget(), std::max(0, right.x() + right.width() + kEdge - c->parentWidget()->width()),
                 0);
    } else {
        OpenStrip(c->parentWidget(), true, g.x() + g.width(), dw + kGap);
        Place(c, g.adjusted(0, 0, dw, 0));
    }
}

// Makes the control dh taller: into free room below, else beyond the host's foot, else through a strip.
void Deepen(QWidget* c, int dh) {
    const QRect g = c->geometry();
    const QRect down = g.adjusted(0, 0, 0, dh);
    if (Free(c, down, false))
        Place(c, down);
    else if (Free(c, down, true)) {
        Place(c, down);
        GrowHost(c->parentWidget(), 0,
                 std::max(0, down.y() + down.height() + kEdge - c->parentWidget()->height()));
    } else {
        OpenStrip(c->parentWidget(), false, g.y() + g.height(), dh + kGap);
        Place(c, down);
    }
}

void FitLabel(QLabel* label) {
    const QFontMetrics fm(label->font());
    QRect room = LabelRoom(*label);
    QSize lack = Shortfall(LabelNeed(*label, label->wordWrap(), room.width()), room.size());
    if (lack.isNull())
        return;
    // A static as tall as two lines wraps its text, as the system's statics do.
    if (!label->wordWrap() && room.height() >= 2 * fm.height() && !label->text().contains('\n')) {
        label->setWordWrap(true);
        lack = Shortfall(LabelNeed(*label, true, room.width()), room.size());
        if (lack.isNull())
            return;
    }
    if (lack.width() > 0)
        Widen(label, lack.width() + kGap);
    room = LabelRoom(*label);
    lack = Shortfall(LabelNeed(*label, label->wordWrap(), room.width()), room.size());
    if (lack.height() > 0)
        Deepen(label, lack.height());
}

void FitControl(QWidget* c) {
    if (auto* label = qobject_cast<QLabel*>(c)) {
        if (!label->text().isEmpty() && label->pixmap().isNull() && PlainText(*label) && !ShowsValue(label))
            FitLabel(label);
        return;
    }
    const QSize lack = TextShortfall(c);
    // A button that grows keeps some face on either side of its text.
    const int pad = qobject_cast<QPushButton*>(c) ? 4 * kGap : kGap;
    if (lack.width() > 0)
        Widen(c, lack.width() + pad);
    if (lack.height() > 0)
        Deepen(c, lack.height());
}

// A single-line plain value field whose text is longer than its room: drawn here, cut in the middle.
bool ShowsCutValue(const QLabel& label) {
    return ShowsValue(&label) && !label.wordWrap() && label.pixmap().isNull() && PlainText(label) &&
           ShownValueText(label) != label.text();
}

// As QFrame and QLabel draw a framed plain text, with the text cut to its room.
void PaintCutValue(QLabel& label) {
    QPainter painter(&label);
    QStyleOptionFrame frame;
    frame.initFrom(&label);
    frame.rect = label.frameRect();
    frame.frameShape = label.frameShape();
    switch (label.frameShape()) {
    case QFrame::Box:
    case QFrame::HLine:
    case QFrame::VLine:
    case QFrame::StyledPanel:
    case QFrame::Panel:
        frame.lineWidth = label.lineWidth();
        frame.midLineWidth = label.midLineWidth();
        break;
    default:
        frame.lineWidth = label.frameWidth();
        break;
    }
    if (label.frameShadow() == QFrame::Sunken)
        frame.state |= QStyle::State_Sunken;
    else if (label.frameShadow() == QFrame::Raised)
        frame.state |= QStyle::State_Raised;
    label.style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, &label);
    const int align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    label.style()->drawItemText(&painter, ValueTextRoom(label), align, label.palette(), label.isEnabled(),
                                ShownValueText(label), label.foregroundRole());
}

constexpr const char* kWatched = "lumetoTextFitWatched";

// A control's text changing asks its host to lay it out again (a posted LayoutRequest, while the host is shown);
// that, and the host being shown, is when the texts are fitted again. A control moved to another host takes
// the watch along.
class FitOnChange : public QObject {
public:
    using QObject::QObject;

    void watchHost(QWidget* host) {
        if (!host || host->property(kWatched).toBool())
            return;
        host->setProperty(kWatched, true);
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        switch (event->type()) {
        case QEvent::Paint:
            if (auto* label = qobject_cast<QLabel*>(w); label && ShowsCutValue(*label)) {
                PaintCutValue(*label);
                return true;
            }
            break;
        case QEvent::ToolTip:
            if (auto* label = qobject_cast<QLabel*>(w); label && label->toolTip().isEmpty()) {
                const QString tip = ValueToolTipText(*label);
                if (!tip.isEmpty()) {
                    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, label);
                    return true;
                }
            }
            break;
        case QEvent::LayoutRequest:
        case QEvent::Show:
            // A dialog still in its initialisation is fitted once at its end.
            if (w->property(kWatched).toBool() && !TextFitPending(w))
                FitTextsToControls(w);
            break;
        case QEvent::ParentChange:
            if (IsTemplateControl(w))
                watchHost(w->parentWidget());
            break;
        default:
            break;
        }
        return false;
    }
};

FitOnChange* Watcher() {
    static QPointer<FitOnChange> watcher;
    if (!watcher)
        watcher = new FitOnChange(QCoreApplication::instance());
    return watcher;
}

void Collect(QWidget* w, int depth, std::vector<std::pair<int, QWidget*>>& hosts) {
    if (HasControls(w))
        hosts.emplace_back(depth, w);
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
            Collect(c, depth + 1, hosts);
}

} // namespace

bool ShowsValue(const QWidget* control) {
    auto* label = qobject_cast<const QLabel*>(control);
    return label && label->frameShape() != QFrame::NoFrame;
}

QRect ValueTextRoom(const QLabel& field) {
    // Where QLabel draws a plain text: inside its frame and margin, indented by half an x in a frame.
    const int margin = field.margin();
    QRect room = field.contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = field.indent();
    if (indent < 0 && field.frameWidth() > 0)
        indent = field.fontMetrics().horizontalAdvance(QChar('x')) / 2 - margin;
    if (indent > 0) {
        const int align = QStyle::visualAlignment(field.layoutDirection(), field.alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

QString ShownValueText(const QLabel& field) {
    const QString text = field.text();
    if (!ShowsValue(&field) || field.wordWrap() || !PlainText(field) || text.contains('\n'))
        return text;
    return field.fontMetrics().elidedText(text, Qt::ElideMiddle, ValueTextRoom(field).width());
}

QString ValueToolTipText(const QLabel& field) {
    if (!field.toolTip().isEmpty())
        return field.toolTip();
    return ShownValueText(field) != field.text() ? field.text() : QString();
}

QSize TextShortfall(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull() || !PlainText(*label) || ShowsValue(label))
            return QSize(0, 0);
        const QRect room = LabelRoom(*label);
        return Shortfall(LabelNeed(*label, label->wordWrap(), room.width()), room.size());
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return ButtonShortfall(*button);
    if (auto* group = qobject_cast<const QGroupBox*>(control))
        return GroupShortfall(*group);
    return QSize(0, 0);
}

int WrappedTextHeight(const QLabel& label, int width) {
    return LabelNeed(label, true, width).height();
}

void FitTextsToControls(QWidget* root) {
    if (!root)
        return;
    // Pages first, so a page that grows has made its room before the dialog around it is fitted.
    std::vector<std::pair<int, QWidget*>> hosts;
    Collect(root, 0, hosts);
    std::stable_sort(hosts.begin(), hosts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, host] : hosts)
        for (QWidget* c : ControlsOf(host))
            FitControl(c);
}

void FitTextsWhenSet(QWidget* control) {
    if (!control || !QCoreApplication::instance())
        return;
    FitOnChange* watcher = Watcher();
    control->installEventFilter(watcher);
    watcher->watchHost(control->parentWidget());
}
