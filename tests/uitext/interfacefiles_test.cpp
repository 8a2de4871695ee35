// The loaders of the interface files, the decimal reading they share and the theme numbers.
#include "uitext/InterfaceFiles.h"
#include "uitext/VisualTheme.h"
#include "uitext/XmlConventions.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace InterfaceFiles;
namespace fs = std::filesystem;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (fs::temp_directory_path() / "uitext-XXXXXX").string();
        m_path = mkdtemp(tmpl.data());
    }
    ~TempFolder() { fs::remove_all(m_path); }
    std::string path() const { return m_path; }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(m_path + "/" + name).parent_path());
        std::ofstream(m_path + "/" + name, std::ios::binary) << text;
    }

private:
    std::string m_path;
};

struct SettingResult {
    int rc;
    std::string err, language, file;
};

SettingResult loadSetting(const std::string& xml, const std::string& language = "Chinese") {
    TempFolder dir;
    dir.write("InterfaceSetting.xml", xml);
    SettingResult r{0, "", "", "unchanged"};
    r.rc = LoadInterfaceSetting(dir.path(), language, r.err, r.language, r.file);
    return r;
}

} // namespace

TEST(XmlConventions, ReadDecimalLikeTheCLibrary) {
    using XmlConventions::ReadDecimal;
    const std::pair<const char*, int> cases[] = {
        {"178", 178},
        {"0178", 178},
        {"  -12", -12},
        {"+7", 7},
        {"12ab", 12},
        {"abc", 0},
        {"", 0},
        {nullptr, 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadDecimal(text), value) << (text ? text : "(null)");
}

TEST(XmlConventions, CheckUtf8) {
    std::string err;
    EXPECT_TRUE(XmlConventions::CheckUtf8("中文 text µ", err));
    EXPECT_FALSE(XmlConventions::CheckUtf8("ab\xC4\xE3", err)) << "GBK bytes";
    EXPECT_EQ(err, "invalid UTF-8 text at byte 2");
    EXPECT_FALSE(XmlConventions::CheckUtf8("\xC0\xAF", err)) << "an overlong form";
    EXPECT_FALSE(XmlConventions::CheckUtf8("\xE4\xB8", err)) << "cut short";
}

TEST(InterfaceSetting, PicksTheFileOfTheLanguage) {
    const auto r = loadSetting(R"(<Setting><Language>English</Language><Interface>
        <File>no lan</File>
        <File lan="English">en.xml</File>
        <Note>an element of another name</Note>
        <File lan="chinese">wrong case.xml</File>
        <File lan="Chinese ">trailing space.xml</File>
        <File lan="Chinese">Lang\zh.xml</File>
        <File lan="Chinese">second.xml</File>
        </Interface></Setting>)");
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_EQ(r.language, "Chinese") << "the argument wins over <Language>";
    EXPECT_EQ(r.file, "Lang\\zh.xml") << "lan is matched exactly; the first match wins";
}

TEST(InterfaceSetting, LanguageAndMatching) {
    const std::string files = R"(<Interface><File lan="English">en.xml</File><File lan="English">2.xml</File>
                                 <File lan="Chinese">zh.xml</File></Interface>)";
    auto r = loadSetting("<S><Language>English</Language>" + files + "</S>", "");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.language, "English") << "no argument: the file's language";
    EXPECT_EQ(r.file, "en.xml") << "the first file of the language wins";

    r = loadSetting("<S><Language>English</Language>" + files + "</S>", "Klingon");
    EXPECT_EQ(r.rc, 1) << "no file for the language is not an error here";
    EXPECT_EQ(r.file, "unchanged");
}

TEST(InterfaceSetting, Failures) {
    const std::pair<std::string, std::string> cases[] = {
        {"<S><Interface/></S>", "未找到InterfaceSetting.xml文件根节点标签<Language>!"},
        {"<S><Language/><Interface/></S>", "InterfaceSetting.xml节点标签<Language>内容为空!"},
        {"<S><Language>Chinese</Language></S>", "未找到InterfaceSetting.xml文件根节点标签<Interface>!"},
        {"<S><Language>x</Language><Interface><File lan=\"Chinese\"/></Interface></S>",
         "InterfaceSetting.xml节点标签<File>内容为空!"},
    };
    for (const auto& [xml, message] : cases) {
        const auto r = loadSetting(xml);
        EXPECT_EQ(r.rc, 0) << xml;
        EXPECT_EQ(r.err, message) << xml;
    }
}

TEST(InterfaceSetting, AMissingOrBrokenFileIsNamed) {
    TempFolder dir;
    std::string err, language, file;
    EXPECT_EQ(LoadInterfaceSetting(dir.path(), "Chinese", err, language, file), 0);
    EXPECT_NE(err.find(dir.path() + "/InterfaceSetting.xml"), std::string::npos) << err;
    EXPECT_NE(err.find("文件不存在或无法读取"), std::string::npos) << err;

    const auto r = loadSetting("<Setting><Language>Chinese</Language>\n<Interface></Setting>");
    EXPECT_EQ(r.rc, 0);
    EXPECT_NE(r.err.find("InterfaceSetting.xml"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("第2行"), std::string::npos) << r.err;
}

TEST(InterfaceXml, LoadsAndReadsTheTheme) {
    TempFolder dir;
    dir.write("Lang/zh.xml", "<Interface><Theme> 12x</Theme><Dialogs/></Interface>");
    dir.write("letters.xml", "<Interface><Theme>abc</Theme></Interface>");
    dir.write("notheme.xml", "<Interface><Dialogs/></Interface>");
    dir.write("emptytheme.xml", "<Interface><Theme/></Interface>");
    dir.write("broken.xml", "<Interface><Theme>1</Theme>");
    Document doc;
    int theme = -1;
    std::string err;
    ASSERT_EQ(LoadInterfaceXml(dir.path(), "Lang\\zh.xml", err, doc, theme), 1) << err;
    EXPECT_EQ(theme, 12);
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->RootElement()->FirstChildElement("Dialogs"), nullptr);
    ASSERT_EQ(LoadInterfaceXml(dir.path(), "letters.xml", err, doc, theme), 1);
    EXPECT_EQ(theme, 0);

    const std::pair<std::string, std::string> failures[] = {
        {"missing.xml", "Failed to load Interface XML!"},
        {"broken.xml", "Failed to load Interface XML!"},
        {"", "Failed to load Interface XML!"},
        {"notheme.xml", "Failed to load InterfaceXML<Theme>!"},
        {"emptytheme.xml", "Failed to load InterfaceXML<Theme>!"},
    };
    for (const auto& [file, message] : failures) {
        Document none;
        err.clear();
        EXPECT_EQ(LoadInterfaceXml(dir.path(), file, err, none, theme), 0) << file;
        EXPECT_EQ(err, message) << file;
        EXPECT_FALSE(none) << file;
    }
}

TEST(SpecialXml, OnlyWellFormedIsChecked) {
    TempFolder dir;
    Document doc;
    std::string err;
    EXPECT_EQ(LoadSpecialXml(dir.path(), err, doc), 0);
    EXPECT_EQ(err, "Failed to load Special XML!");
    dir.write("Special.xml", "<Special><Dialogs>");
    err.clear();
    EXPECT_EQ(LoadSpecialXml(dir.path(), err, doc), 0);
    EXPECT_EQ(err, "Failed to load Special XML!");
    dir.write("Special.xml", "<Special/>");
    EXPECT_EQ(LoadSpecialXml(dir.path(), err, doc), 1) << "no <Dialogs> is reported when a dialog asks";
    EXPECT_TRUE(doc);
}

TEST(VisualTheme, NumbersOneToFifteenAreOurLooksEverythingElseNative) {
    for (int theme = 1; theme <= 15; ++theme)
        EXPECT_EQ(static_cast<int>(LookForTheme(theme)), theme) << theme;
    EXPECT_EQ(LookForTheme(7), VisualLook::Sky);
    EXPECT_EQ(LookForTheme(11), VisualLook::Dark);
    for (int theme : {0, 16, -1, 1000})
        EXPECT_EQ(LookForTheme(theme), VisualLook::Native) << theme;
    EXPECT_EQ(LookForTheme(XmlConventions::ReadDecimal("letters")), VisualLook::Native);
}
