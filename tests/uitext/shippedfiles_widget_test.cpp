// The interface files that ship with the program load through the real loaders in both languages.
#include "uitext/DlgTexts.h"
#include "uitext/InterfaceFiles.h"
#include "uitext/ShippedInterfaceCheck.h"
#include "uitext/UiDocuments.h"

#include <QDialog>
#include <gtest/gtest.h>

TEST(ShippedFiles, LoadInBothLanguages) {
    const std::string dir = ShippedDataDir();
    for (const char* language : {"Chinese", "English"}) {
        std::string err, usedLanguage, file;
        ASSERT_EQ(InterfaceFiles::LoadInterfaceSetting(dir, language, err, usedLanguage, file), 1) << err;
        EXPECT_EQ(usedLanguage, language);
        InterfaceFiles::Document iface, special;
        int theme = -1;
        ASSERT_EQ(InterfaceFiles::LoadInterfaceXml(dir, file, err, iface, theme), 1)
            << language << " " << file;
        EXPECT_GE(theme, 1);
        EXPECT_LE(theme, 15);
        ASSERT_EQ(InterfaceFiles::LoadSpecialXml(dir, err, special), 1) << err;
        EXPECT_NE(iface->RootElement()->FirstChildElement("Dialogs"), nullptr);
        EXPECT_NE(special->RootElement()->FirstChildElement("Dialogs"), nullptr);
    }
}

TEST(ShippedFiles, CheckHelperAppliesBothLanguagesAndRestoresTheDocuments) {
    const auto before = UiDocuments::interfaceDocument();
    EXPECT_EQ(CheckShippedInterfaceFiles(
                  4711, [] { return std::make_unique<QDialog>(); }, SpecialUse::Fonts),
              "");
    EXPECT_EQ(UiDocuments::interfaceDocument(), before);

    ShippedDocuments docs;
    std::string err;
    EXPECT_FALSE(LoadShippedDocuments("Klingon", docs, err));
    EXPECT_EQ(err, "Failed to load Interface XML!");
}
