#pragma once
// The in-place editor of GridWidget's cells: a combo box for combo cells (pick or type) and drop-list cells
// (pick only), the default editor for text cells.

#include <QStyledItemDelegate>

class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
