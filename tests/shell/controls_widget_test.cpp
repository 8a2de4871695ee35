// The shell's small control helpers as widgets: list grid lines and button pictures that leave their text
// whole.
#include "shell/ButtonIcon.h"
#include "shell/ListGridLines.h"

#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(ButtonIcon, ThePictureGivesWayToTheText) {
    struct Case {
        QSize natural;
        int buttonWidth, textWidth;
        QSize fitted;
    };
    for (const Case& c : {Case{{48, 32}, 200, 60, {48, 32}},   // room enough
                          Case{{48, 32}, 124, 60, {48, 32}},   // exactly enough
                          Case{{48, 32}, 100, 60, {24, 16}},   // half the room: half the size
                          Case{{48, 32}, 60, 60, {12, 8}},     // no room: the smallest picture
                          Case{{16, 16}, 30, 40, {12, 12}}}) { // text wider than the button
        EXPECT_EQ(FittedIconSize(c.natural, c.buttonWidth, c.textWidth), c.fitted)
            << c.buttonWidth << " " << c.textWidth;
    }

    // On a button: fitted when set, and again when the text changes (at the next paint).
    QPushButton button;
    button.resize(90, 40);
    QPixmap picture(48, 32);
    picture.fill(Qt::blue);
    button.setIcon(QIcon(picture));
    button.setText("On");
    SetFittedIconSize(&button, picture.size());
    EXPECT_EQ(button.iconSize(), QSize(48, 32));
    button.setText("A much longer text than before");
    button.grab(); // paints
    EXPECT_LT(button.iconSize().width(), 48);
    button.setText("On");
    button.grab();
    EXPECT_EQ(button.iconSize(), QSize(48, 32));
}

TEST(ListGridLines, OnceAndWholeRows) {
    QTreeWidget list;
    EXPECT_FALSE(HasListGridLines(&list));
    SetListGridLines(&list);
    SetListGridLines(&list);
    EXPECT_TRUE(HasListGridLines(&list));
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(list.allColumnsShowFocus());
}
