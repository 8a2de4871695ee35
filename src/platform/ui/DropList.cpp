#include "platform/ui/DropList.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

DropList::DropList(QWidget* parent) : QComboBox(parent) {
    // Rows come from the interface file after the box is made, and change with the language.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), signal, this, &DropList::FitPopup);
    connect(model(), &QAbstractItemModel::dataChanged, this, &DropList::FitPopup);
    connect(model(), &QAbstractItemModel::modelReset, this, &DropList::FitPopup);
}

int DropList::TextRoom() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The styles draw the label a pixel in from either side of the field, after the row's icon.
    int room = field.width() - 2;
    if (!opt.currentIcon.isNull())
        room -= opt.iconSize.width() + 4;
    return std::max(0, room);
}

void DropList::WrapCurrentRow(int lines) {
    m_lines = std::max(1, lines);
    resize(width(), sizeHint().height() + (m_lines - 1) * fontMetrics().lineSpacing());
    update();
}

int DropList::TextFlags() const {
    return m_lines > 1 ? Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap
                       : Qt::AlignLeft | Qt::AlignVCenter;
}

QString DropList::ShownText() const {
    const QString text = currentText();
    if (isEditable())
        return text;
    if (m_lines > 1) {
        const QRect whole = fontMetrics().boundingRect(QRect(0, 0, TextRoom(), 1 << 20), TextFlags(), text);
        if (whole.height() <= m_lines * fontMetrics().lineSpacing())
            return text;
    }
    return fontMetrics().elidedText(text, Qt::ElideRight, TextRoom());
}

QString DropList::ToolTipText() const {
    if (!toolTip().isEmpty())
        return toolTip();
    return ShownText() != currentText() ? currentText() : QString();
}

void DropList::showPopup() {
    FitPopup();
    QComboBox::showPopup();
}

void DropList::FitPopup() {
    QAbstractItemView* list = view();
    if (!list)
        return;
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
}

void DropList::paintEvent(QPaintEvent*) {
    // As QComboBox paints itself, with the current row's text as ShownText.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
        opt.currentText = placeholderText();
    } else {
        opt.currentText = ShownText();
    }
    if (m_lines > 1) {
        // The style's label is one line: the wrapped row is drawn in its field as the style would place it.
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        painter.setPen(
            opt.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(field.adjusted(1, 0, -1, 0), TextFlags(), opt.currentText);
        return;
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

bool DropList::event(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        FitPopup();
        if (m_lines > 1)
            WrapCurrentRow(m_lines);
    }
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString tip = ToolTipText();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        return true;
    }
    return QComboBox::event(event);
}
