#include "shell/ListGridLines.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

class GridLineDelegate : public QStyledItemDelegate {
public:
    explicit GridLineDelegate(QTreeWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The right and bottom edge of each cell: neighbouring cells share one line.
        painter->save();
        painter->setPen(ListGridLineColour(m_list));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

private:
    QTreeWidget* m_list;
};

} // namespace

void SetListGridLines(QTreeWidget* list) {
    if (!list || HasListGridLines(list))
        return;
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setRootIsDecorated(false);
    list->setItemDelegate(new GridLineDelegate(list));
}

bool HasListGridLines(const QTreeWidget* list) {
    return list && dynamic_cast<GridLineDelegate*>(list->itemDelegate()) != nullptr;
}

QColor ListGridLineColour(const QTreeWidget* list) {
    return list ? list->palette().color(QPalette::Midlight).darker(115) : QColor();
}
