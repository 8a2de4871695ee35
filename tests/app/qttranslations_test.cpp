// Qt's own button texts follow the interface's language.
#include "app/QtTranslations.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString ButtonText(QMessageBox::StandardButton which) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    return box.button(which)->text().remove('&');
}

TEST(QtTranslations, MessageBoxButtonsSpeakTheInterfaceLanguage) {
    struct Case {
        const char* language;
        const char* ok;
        const char* cancel;
        const char* yes;
    };
    // English again at the end: the Chinese translations are taken away, not left in force.
    const Case cases[] = {{"English", "OK", "Cancel", "Yes"},
                          {"Chinese", "确定", "取消", "是(Y)"},
                          {"English", "OK", "Cancel", "Yes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(ApplyQtTranslations(c.language));
        EXPECT_EQ(ButtonText(QMessageBox::Ok).toStdString(), c.ok);
        EXPECT_EQ(ButtonText(QMessageBox::Cancel).toStdString(), c.cancel);
        EXPECT_EQ(ButtonText(QMessageBox::Yes).toStdString(), c.yes);
    }
}

} // namespace
