// The grid widget on its own: cell kinds, their editors, ticks and backgrounds.
#include "uitext/GridWidget.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
struct GridFixture : testing::Test {
    GridWidget grid;
    GridFixture() {
        grid.insertGridColumn(0, "tick", 20);
        grid.insertGridColumn(1, "value", 60);
        grid.insertGridColumn(9, "choice", 60); // beyond the end: appended
        grid.appendRow();
    }
    // The editor the grid opens on a cell, as a double-click would.
    QWidget* editorOf(int row, int col) {
        grid.setCurrentCell(row, col);
        grid.editItem(grid.item(row, col));
        return grid.indexWidget(grid.model()->index(row, col));
    }
};
} // namespace

using Grid = GridFixture;

TEST_F(Grid, ColumnsRowsAndRowHeader) {
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "choice");
    EXPECT_EQ(grid.columnWidth(0), 20);
    EXPECT_EQ(grid.cellKind(0, 1), GridWidget::CellKind::Plain);
    EXPECT_FALSE(grid.isCellEditable(0, 1));
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    grid.setRowHeaderWidth(30);
    EXPECT_FALSE(grid.verticalHeader()->isHidden());
    EXPECT_EQ(grid.verticalHeader()->width(), 30);
}

TEST_F(Grid, TickBoxesAndBackgrounds) {
    grid.setCheckCell(0, 0, false);
    grid.setCellBackground(0, 0, QColor(0xBE, 0xBE, 0xBE));
    grid.setChecked(0, 0, true);
    EXPECT_TRUE(grid.isChecked(0, 0));
    EXPECT_EQ(grid.cellBackground(0, 0), QColor(0xBE, 0xBE, 0xBE));
    grid.setCheckCell(0, 0, false); // a new tick box: unticked, no background of its own
    EXPECT_FALSE(grid.isChecked(0, 0));
    EXPECT_FALSE(grid.cellBackground(0, 0).isValid());
    grid.setChecked(0, 1, true); // not a tick box
    EXPECT_FALSE(grid.isChecked(0, 1));
    grid.setCheckCell(5, 0, true); // outside the grid
    grid.setCellBackground(0, 7, Qt::red);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_FALSE(grid.cellBackground(0, 7).isValid());
}

TEST_F(Grid, SetCellTextKeepsKindAndColour) {
    grid.setTextCell(0, 1, "0010H", false);
    grid.setCellBackground(0, 1, Qt::green);
    grid.setCellText(0, 1, "001AH");
    EXPECT_EQ(grid.cellText(0, 1), "001AH");
    EXPECT_EQ(grid.cellKind(0, 1), GridWidget::CellKind::Text);
    EXPECT_EQ(grid.cellBackground(0, 1), QColor(Qt::green));
}

TEST_F(Grid, EditorsFollowTheCellKind) {
    grid.setTextCell(0, 1, "10", true);
    auto* edit = qobject_cast<QLineEdit*>(editorOf(0, 1));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "10");

    grid.setDropListCell(0, 2, {"A", "B"}, "Select...");
    auto* drop = qobject_cast<QComboBox*>(editorOf(0, 2));
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->isEditable());
    EXPECT_EQ(drop->count(), 2);
    EXPECT_EQ(drop->currentIndex(), -1) << "nothing picked yet";
    drop->setCurrentIndex(1);
    grid.setCurrentCell(0, 0); // leaving the cell commits the pick
    EXPECT_EQ(grid.cellText(0, 2), "B");
    EXPECT_EQ(grid.cellKind(0, 2), GridWidget::CellKind::DropList);

    grid.setComboCell(0, 2, {"A", "B"}, "A");
    auto* combo = qobject_cast<QComboBox*>(editorOf(0, 2));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "A");
}
