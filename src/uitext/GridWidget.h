#pragma once
// The program's grid: a table whose cells are plain texts, tick boxes, text cells, combo cells (pick or type)
// and drop-list cells (pick only), with an optional row header and a background colour per cell. Dialogs get
// it for every grid control of their templates once registerControlFactory() has run; the parameter editor
// derives its grids from it.

#include "uitext/UiNode.h"

#include <QColor>
#include <QStringList>
#include <QTableWidget>

class GridWidget : public QTableWidget {
    Q_OBJECT
public:
    using CellKind = GridCellData::Kind;
    // Item data roles that carry a cell's kind and choices (read by the cell editor).
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int ChoicesRole = Qt::UserRole + 2;

    explicit GridWidget(QWidget* parent = nullptr);

    // Makes dialog templates create a GridWidget for CtlKind::GridCtrl. Called once at start-up.
    static void registerControlFactory();

    // A column inserted at pos (clamped to the columns there are) with its header text and width in pixels.
    void insertGridColumn(int pos, const QString& header, int width);
    // The row header: shown at that width in pixels, hidden with 0.
    void setRowHeaderWidth(int width);

    // Appends a row of empty plain cells and returns its index.
    int appendRow();

    // Each setter replaces the cell with a new one of its kind; its background starts unset. Positions
    // outside the grid are ignored.
    void setPlainCell(int row, int col, const QString& text);
    void setCheckCell(int row, int col, bool checked, const QString& label = QStringLiteral(" "));
    void setTextCell(int row, int col, const QString& text, bool editable);
    // A combo cell showing value; the user picks one of choices or types a value.
    void setComboCell(int row, int col, const QStringList& choices, const QString& value);
    // A drop-list cell showing value until the user picks one of choices.
    void setDropListCell(int row, int col, const QStringList& choices, const QString& value);
    // The cell a file describes.
    void setCell(int row, int col, const GridCellData& data);

    CellKind cellKind(int row, int col) const;
    // The shown value, the label of a tick box.
    QString cellText(int row, int col) const;
    // Changes the shown value and keeps the cell's kind, choices and background.
    void setCellText(int row, int col, const QString& text);
    bool isChecked(int row, int col) const;
    void setChecked(int row, int col, bool checked);
    // Whether the user may type a value into the cell (editable text cells and combo cells).
    bool isCellEditable(int row, int col) const;
    QStringList cellChoices(int row, int col) const;
    // An invalid colour removes the cell's own background.
    void setCellBackground(int row, int col, const QColor& color);
    QColor cellBackground(int row, int col) const;

private:
    bool isCell(int row, int col) const;
    // Replaces a cell; a position outside the grid is left alone.
    void putCell(int row, int col, CellKind kind, const QString& text, Qt::ItemFlags extra,
                 const QStringList& choices = {}, bool checked = false);
};
