#include "uitext/GridCellDelegate.h"

#include "uitext/GridWidget.h"

#include <QComboBox>

namespace {
bool isChoiceCell(const QModelIndex& index) {
    const auto kind = static_cast<GridWidget::CellKind>(index.data(GridWidget::KindRole).toInt());
    return kind == GridWidget::CellKind::Combo || kind == GridWidget::CellKind::DropList;
}
} // namespace

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    if (!isChoiceCell(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->addItems(index.data(GridWidget::ChoicesRole).toStringList());
    combo->setEditable(static_cast<GridWidget::CellKind>(index.data(GridWidget::KindRole).toInt()) ==
                       GridWidget::CellKind::Combo);
    return combo;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || !isChoiceCell(index))
        return QStyledItemDelegate::setEditorData(editor, index);
    const QString value = index.data(Qt::EditRole).toString();
    combo->setCurrentIndex(combo->findText(value));
    if (combo->isEditable())
        combo->setEditText(value);
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || !isChoiceCell(index))
        return QStyledItemDelegate::setModelData(editor, model, index);
    // A drop list left without a pick keeps its prompt.
    if (!combo->isEditable() && combo->currentIndex() < 0)
        return;
    model->setData(index, combo->currentText(), Qt::EditRole);
}
