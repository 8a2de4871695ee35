// Applying theme numbers to the running application.
#include "uitext/VisualTheme.h"

#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

TEST(VisualTheme, OwnLooksUseFusionWithTheirPaletteOthersGoNative) {
    ApplyTheme(0);
    const QString nativeStyle = QApplication::style()->name();
    const QPalette nativePalette = QApplication::palette();

    ApplyTheme(7);
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              LookPalette(VisualLook::Sky).color(QPalette::Window));
    ApplyTheme(11);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80) << "a dark look";
    EXPECT_GT(QApplication::palette().color(QPalette::Text).lightness(), 180);
    EXPECT_FALSE(QApplication::overrideCursor()) << "the wait cursor is gone afterwards";

    ApplyTheme(16);
    EXPECT_EQ(QApplication::style()->name(), nativeStyle);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), nativePalette.color(QPalette::Window));
}

TEST(VisualTheme, EveryOwnLookIsReadable) {
    for (int theme = 1; theme <= 15; ++theme) {
        const QPalette p = LookPalette(LookForTheme(theme));
        const int contrast =
            std::abs(p.color(QPalette::Window).lightness() - p.color(QPalette::WindowText).lightness());
        EXPECT_GT(contrast, 120) << theme;
        EXPECT_GT(std::abs(p.color(QPalette::Base).lightness() - p.color(QPalette::Text).lightness()), 120)
            << theme;
    }
}
