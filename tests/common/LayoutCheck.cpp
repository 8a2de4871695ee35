#include "common/LayoutCheck.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DropList.h"
#include "platform/ui/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

namespace {

// A line of Chinese in a Latin face is as tall as the fallback font's ascent and descent, though its glyphs
// fit the face's own height: that extra room is not asked for.
int LineSlack(const QFontMetrics& fm, const QString& text) {
    const QString line = text.section('\n', 0, 0);
    const QRect block = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, line);
    return std::max(0, block.height() - fm.height());
}

std::string Describe(const QWidget& w, const QString& text) {
    return QString("control %1 (%2) \"%3\"")
        .arg(ControlId(&w))
        .arg(w.metaObject()->className())
        .arg(text)
        .toStdString();
}

std::string Size(const QSize& s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// A shown text that is not the whole text must give the whole text in its tool tip.
std::string CutFault(const QWidget& w, const QString& text, const QString& shown, const QString& tip) {
    if (shown == text || tip == text)
        return {};
    return Describe(w, text) + " shows \"" + shown.toStdString() +
           "\" and its tool tip does not give the whole";
}

// A field keeps the room the template gives it: what it shows of a longer value fits there, and the whole
// value is its tool tip.
std::string ValueFault(const QLabel& label) {
    const QString text = label.text();
    if (label.wordWrap() || text.contains('\n'))
        return {};
    const QString shown = ShownValueText(label);
    const QFontMetrics fm(label.font());
    const int need = fm.horizontalAdvance(shown);
    const int room = ValueTextRoom(label).width();
    if (need > room)
        return Describe(label, text) + " shows \"" + shown.toStdString() + "\", " + std::to_string(need) +
               " px in " + std::to_string(room);
    return CutFault(label, text, shown, ValueToolTipText(label));
}

std::string LabelFault(const QLabel& label) {
    const QString text = label.text();
    if (text.isEmpty() || !label.pixmap().isNull())
        return {};
    if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return {};
    if (ShowsValue(&label))
        return ValueFault(label);
    const QFontMetrics fm(label.font());
    const int m = label.margin();
    const QRect room = label.contentsRect().adjusted(m, m, -m, -m);
    QSize need;
    if (label.wordWrap()) {
        const QRect tall(0, 0, room.width(), 100000);
        need = fm.boundingRect(tall, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text).size();
    } else {
        need = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).size();
    }
    need.rheight() -= LineSlack(fm, text);
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return Describe(label, text) + " needs " + Size(need) + " in " + Size(room.size());
}

// The text as a button draws it: "&&" is an ampersand, a single "&" marks the mnemonic.
QSize ButtonTextSize(const QAbstractButton& b) {
    const QFontMetrics fm(b.font());
    const QSize text = fm.size(Qt::TextShowMnemonic, b.text());
    return {text.width(), text.height() - LineSlack(fm, b.text())};
}

std::string PushButtonFault(const QPushButton& b) {
    if (b.text().isEmpty())
        return {};
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.icon = b.icon();
    opt.iconSize = b.iconSize();
    if (b.isFlat())
        opt.features |= QStyleOptionButton::Flat;
    QRect room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
    if (!b.icon().isNull())
        room.setWidth(room.width() - b.iconSize().width() - 4);
    const QSize need = ButtonTextSize(b);
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return Describe(b, b.text()) + " needs " + Size(need) + " in " + Size(room.size());
}

std::string CheckFault(const QAbstractButton& b, QStyle::SubElement contents) {
    if (b.text().isEmpty())
        return {};
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    const QRect room = b.style()->subElementRect(contents, &opt, &b).intersected(b.rect());
    const QSize need = ButtonTextSize(b);
    if (need.width() <= room.width() && need.height() <= b.height())
        return {};
    return Describe(b, b.text()) + " needs " + Size(need) + " in " + Size(room.size());
}

std::string GroupFault(const QGroupBox& g) {
    if (g.title().isEmpty())
        return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.lineWidth = 1;
    opt.textAlignment = g.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g.isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    const QRect title = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    // The title sits on the frame line: it must end before the frame's right edge.
    if (title.left() >= 0 && title.right() < g.width() - 2)
        return {};
    return Describe(g, g.title()) + " title " + std::to_string(title.right() + 1) + " px wide in " +
           std::to_string(g.width());
}

// The closed box shows its current row within its text field (whole, or cut with the whole as its tool tip),
// and the open list is wide enough for its widest row.
std::string ComboFault(const QComboBox& combo) {
    const auto* drop = qobject_cast<const DropList*>(&combo);
    if (!combo.isEditable() && !combo.currentText().isEmpty()) {
        QStyleOptionComboBox opt;
        opt.initFrom(&combo);
        opt.editable = false;
        opt.frame = combo.hasFrame();
        opt.currentText = combo.currentText();
        opt.subControls = QStyle::SC_All;
        const QRect field =
            combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo);
        const int iconRoom = combo.itemIcon(combo.currentIndex()).isNull() ? 0 : combo.iconSize().width() + 4;
        const int room = field.width() - 2 - iconRoom;
        const QString shown = drop ? drop->ShownText() : combo.currentText();
        const QFontMetrics metrics(combo.font());
        // A box that wraps its row holds it when the wrapped lines fit its field's height.
        const bool wraps = drop && drop->WrappedLines() > 1;
        const int need =
            wraps ? metrics.boundingRect(QRect(0, 0, room, 1 << 20), drop->TextFlags(), shown).height()
                  : metrics.horizontalAdvance(shown);
        if (need > (wraps ? field.height() : room))
            return Describe(combo, combo.currentText()) + " shows \"" + shown.toStdString() + "\", " +
                   std::to_string(need) + " px in " + std::to_string(room);
        const QString tip = drop ? drop->ToolTipText() : combo.toolTip();
        if (std::string fault = CutFault(combo, combo.currentText(), shown, tip); !fault.empty())
            return fault;
    }
    const QAbstractItemView* list = combo.view();
    if (!list || combo.count() == 0)
        return {};
    const int widest = list->sizeHintForColumn(0);
    int room = std::max(combo.width(), list->minimumWidth()) - 2 * list->frameWidth();
    if (combo.count() > combo.maxVisibleItems())
        room -= list->verticalScrollBar()->sizeHint().width();
    if (widest <= room)
        return {};
    return Describe(combo, combo.currentText()) + " open list: its widest row needs " +
           std::to_string(widest) + " px in " + std::to_string(room);
}

std::string Rect(const QRect& r) {
    return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A group box, or a frame drawn round a part of the dialog (a static frame without text), holds the
// controls inside it.
bool Holder(const QWidget& w) {
    if (qobject_cast<const QGroupBox*>(&w))
        return true;
    auto* frame = qobject_cast<const QFrame*>(&w);
    if (!frame || frame->frameShape() == QFrame::NoFrame)
        return false;
    auto* label = qobject_cast<const QLabel*>(&w);
    return !label || (label->text().isEmpty() && label->pixmap().isNull());
}

bool Picture(const QWidget& w) {
    auto* label = qobject_cast<const QLabel*>(&w);
    return label && !label->pixmap().isNull();
}

// A list's column captions show whole in their columns.
std::string HeaderFault(const QTreeWidget& tree) {
    const QHeaderView* header = tree.header();
    if (header->isHidden() || !tree.headerItem())
        return {};
    const int margins = 2 * tree.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
            continue;
        const QString text = tree.headerItem()->text(i);
        const int need = QFontMetrics(header->font()).horizontalAdvance(text) + margins;
        if (need > header->sectionSize(i))
            return Describe(tree, text) + " column " + std::to_string(i) + " caption needs " +
                   std::to_string(need) + " px in " + std::to_string(header->sectionSize(i));
    }
    return {};
}

bool Shown(const QWidget& w, const QWidget& window) {
    return &w == &window || w.isVisibleTo(&window);
}

} // namespace

std::string TextFitFault(const QWidget& control) {
    if (auto* label = qobject_cast<const QLabel*>(&control))
        return LabelFault(*label);
    if (auto* push = qobject_cast<const QPushButton*>(&control))
        return PushButtonFault(*push);
    if (auto* check = qobject_cast<const QCheckBox*>(&control))
        return CheckFault(*check, QStyle::SE_CheckBoxContents);
    if (auto* radio = qobject_cast<const QRadioButton*>(&control))
        return CheckFault(*radio, QStyle::SE_RadioButtonContents);
    if (auto* group = qobject_cast<const QGroupBox*>(&control))
        return GroupFault(*group);
    if (auto* combo = qobject_cast<const QComboBox*>(&control))
        return ComboFault(*combo);
    if (auto* tree = qobject_cast<const QTreeWidget*>(&control))
        return HeaderFault(*tree);
    return {};
}

void CheckLayout(const QWidget& window, const QString& name, LayoutCheck& result,
                 const std::vector<const QWidget*>& placed) {
    ++result.windows;
    const std::string where = name.toStdString() + ": ";
    std::vector<const QWidget*> parents{&window};
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (Shown(*w, window))
            parents.push_back(w);
    for (const QWidget* parent : parents) {
        std::vector<const QWidget*> controls;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && IsTemplateControl(w) && Shown(*w, window))
                controls.push_back(w);
        }
        for (const QWidget* w : placed)
            if (w->parentWidget() == parent && Shown(*w, window))
                controls.push_back(w);
        for (size_t i = 0; i < controls.size(); ++i) {
            const QWidget& a = *controls[i];
            ++result.controls;
            if (std::string fault = TextFitFault(a); !fault.empty())
                result.faults.push_back(where + fault);
            if (!parent->rect().contains(a.geometry()))
                result.faults.push_back(where + Describe(a, "") + " " + Rect(a.geometry()) +
                                        " reaches out of its parent " + Rect(parent->rect()));
            for (size_t k = i + 1; k < controls.size(); ++k) {
                const QWidget& b = *controls[k];
                if (!a.geometry().intersects(b.geometry()))
                    continue;
                auto holds = [](const QWidget& outer, const QWidget& inner) {
                    return Holder(outer) && outer.geometry().contains(inner.geometry());
                };
                if (holds(a, b) || holds(b, a))
                    continue;
                // Pictures in a row (digit cells) take their bitmaps' sizes and may share a border pixel.
                const QRect shared = a.geometry().intersected(b.geometry());
                if (Picture(a) && Picture(b) && std::min(shared.width(), shared.height()) <= 2)
                    continue;
                result.faults.push_back(where + Describe(a, "") + " " + Rect(a.geometry()) + " overlaps " +
                                        Describe(b, "") + " " + Rect(b.geometry()));
            }
        }
    }
}
