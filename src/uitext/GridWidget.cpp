#include "uitext/GridWidget.h"

#include "platform/ui/DialogTemplate.h"
#include "uitext/GridCellDelegate.h"

#include <QHeaderView>
#include <algorithm>

GridWidget::GridWidget(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new GridCellDelegate(this));
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed);
    verticalHeader()->hide();
    // Columns take the widths they are given, narrow tick columns included.
    horizontalHeader()->setMinimumSectionSize(1);
}

void GridWidget::registerControlFactory() {
    SetControlFactory(CtlKind::GridCtrl, [](QWidget* parent) { return new GridWidget(parent); });
}

void GridWidget::insertGridColumn(int pos, const QString& header, int width) {
    pos = std::clamp(pos, 0, columnCount());
    insertColumn(pos);
    setHorizontalHeaderItem(pos, new QTableWidgetItem(header));
    setColumnWidth(pos, width);
}

void GridWidget::setRowHeaderWidth(int width) {
    verticalHeader()->setVisible(width > 0);
    if (width > 0)
        verticalHeader()->setFixedWidth(width);
}

int GridWidget::appendRow() {
    const int row = rowCount();
    insertRow(row);
    setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
    for (int col = 0; col < columnCount(); ++col)
        setPlainCell(row, col, QString());
    return row;
}

bool GridWidget::isCell(int row, int col) const {
    return row >= 0 && row < rowCount() && col >= 0 && col < columnCount();
}

void GridWidget::putCell(int row, int col, CellKind kind, const QString& text, Qt::ItemFlags extra,
                         const QStringList& choices, bool checked) {
    if (!isCell(row, col))
        return;
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | extra);
    item->setData(KindRole, static_cast<int>(kind));
    if (kind == CellKind::Check)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    if (!choices.isEmpty())
        item->setData(ChoicesRole, choices);
    setItem(row, col, item);
}

void GridWidget::setPlainCell(int row, int col, const QString& text) {
    putCell(row, col, CellKind::Plain, text, {});
}

void GridWidget::setCheckCell(int row, int col, bool checked, const QString& label) {
    putCell(row, col, CellKind::Check, label, Qt::ItemIsUserCheckable, {}, checked);
}

void GridWidget::setTextCell(int row, int col, const QString& text, bool editable) {
    putCell(row, col, CellKind::Text, text, editable ? Qt::ItemIsEditable : Qt::ItemFlags());
}

void GridWidget::setComboCell(int row, int col, const QStringList& choices, const QString& value) {
    putCell(row, col, CellKind::Combo, value, Qt::ItemIsEditable, choices);
}

void GridWidget::setDropListCell(int row, int col, const QStringList& choices, const QString& value) {
    // Editable as far as the view goes, so the picker opens; the picker itself takes no typing.
    putCell(row, col, CellKind::DropList, value, Qt::ItemIsEditable, choices);
}

void GridWidget::setCell(int row, int col, const GridCellData& data) {
    const QString text = QString::fromStdString(data.text);
    QStringList choices;
    for (const auto& c : data.choices)
        choices << QString::fromStdString(c);
    switch (data.kind) {
    case CellKind::Plain:
        setPlainCell(row, col, text);
        break;
    case CellKind::Check:
        setCheckCell(row, col, false, text);
        break;
    case CellKind::Text:
        setTextCell(row, col, text, data.editable);
        break;
    case CellKind::Combo:
        setComboCell(row, col, choices, text);
        break;
    case CellKind::DropList:
        setDropListCell(row, col, choices, text);
        break;
    }
}

GridWidget::CellKind GridWidget::cellKind(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? static_cast<CellKind>(it->data(KindRole).toInt()) : CellKind::Plain;
}

QString GridWidget::cellText(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void GridWidget::setCellText(int row, int col, const QString& text) {
    if (QTableWidgetItem* it = item(row, col))
        it->setText(text);
    else
        setPlainCell(row, col, text);
}

bool GridWidget::isChecked(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it && cellKind(row, col) == CellKind::Check && it->checkState() == Qt::Checked;
}

void GridWidget::setChecked(int row, int col, bool checked) {
    if (QTableWidgetItem* it = item(row, col); it && cellKind(row, col) == CellKind::Check)
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool GridWidget::isCellEditable(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    switch (cellKind(row, col)) {
    case CellKind::Text:
        return it && (it->flags() & Qt::ItemIsEditable);
    case CellKind::Combo:
        return true;
    default:
        return false;
    }
}

QStringList GridWidget::cellChoices(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(ChoicesRole).toStringList() : QStringList();
}

void GridWidget::setCellBackground(int row, int col, const QColor& color) {
    if (!item(row, col))
        setPlainCell(row, col, QString());
    if (QTableWidgetItem* it = item(row, col))
        it->setBackground(color.isValid() ? QBrush(color) : QBrush());
}

QColor GridWidget::cellBackground(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    if (!it || it->background().style() == Qt::NoBrush)
        return {};
    return it->background().color();
}
