// The files beside the executable that start-up and the connection dialog read and write.
#include "common/ChildProcess.h"
#include "common/FileBytes.h"
#include "app/CServoType.h"
#include "app/LanguageChange.h"
#include "app/LanguageFile.h"
#include "app/LoginConfig.h"
#include "platform/AppPaths.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

class TempDir : public testing::Test {
protected:
    void SetUp() override {
        m_dir = FreshTestFolder("lumeto-app-");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const { WriteFileBytes(path(name), bytes); }
    std::string read(const std::string& name) const { return ReadFileBytes(path(name)); }
    std::filesystem::path m_dir;
};

using LanguageFileTest = TempDir;
using LoginConfigTest = TempDir;
using ServoTypeTest = TempDir;

} // namespace

TEST(LanguageDefault, ChineseOnlyFor0x0804) {
    EXPECT_EQ(DefaultLanguage(0x0804), "Chinese");
    EXPECT_EQ(DefaultLanguage(0x0409), "English");
    EXPECT_EQ(DefaultLanguage(0x0404), "English"); // Chinese (Taiwan) is not the Chinese default
}

TEST_F(LanguageFileTest, Cases) {
    struct Case {
        const char* content; // nullptr: no file
        const char* defaultLanguage;
        const char* chosen;
        const char* fileAfter;
    };
    const Case cases[] = {
        {"English", "Chinese", "English", "English"},
        {"Chinese", "English", "Chinese", "Chinese"},
        {"English\n", "Chinese", "Chinese", "Chinese"},   // a line end makes the text differ
        {"English\r\n", "English", "English", "English"}, // default chosen, file rewritten without the end
        {"english", "English", "English", "English"},     // case matters
        {"english", "Chinese", "Chinese", "Chinese"},
        {"", "Chinese", "Chinese", "Chinese"},
        {"EnglishEnglish", "Chinese", "Chinese", "Chinese"},
        {nullptr, "Chinese", "Chinese", "Chinese"}, // created holding the default
        {nullptr, "English", "English", "English"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path("lan.set"));
        if (c.content)
            write("lan.set", c.content);
        EXPECT_EQ(SettleLanguageFile(path("lan.set"), c.defaultLanguage), c.chosen)
            << (c.content ? c.content : "-");
        EXPECT_EQ(read("lan.set"), c.fileAfter) << (c.content ? c.content : "-");
    }
}

TEST_F(LanguageFileTest, UnwritableFolderKeepsTheDefault) {
    EXPECT_EQ(SettleLanguageFile(path("missing-folder/lan.set"), "English"), "English");
}

TEST_F(LoginConfigTest, ReadsFieldsByPositionAndIgnoresKeys) {
    write("config.set", "com:/dev/ttyUSB0;bps:3;slave0:5;slave1:2;offline:1");
    LoginConfig c = LoginConfig::Read(path("config.set"));
    EXPECT_EQ(c.port(), "/dev/ttyUSB0");
    EXPECT_EQ(c.baudIndex(), 3);
    EXPECT_EQ(c.firstAddress(), 5);
    EXPECT_EQ(c.lastAddress(), 2);
    EXPECT_EQ(c.typeIndex(), 1);

    // A long port path keeps the fields after it.
    const std::string byId =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-with-a-long-adapter-name";
    write("config.set", "com:" + byId + ";bps:2;slave0:1;slave1:9;offline:2");
    c = LoginConfig::Read(path("config.set"));
    EXPECT_EQ(c.port(), byId);
    EXPECT_EQ(c.lastAddress(), 9);
    EXPECT_EQ(c.typeIndex(), 2);

    write("config.set", "x:COM3;y:7;z:;w:12abc;v:");
    c = LoginConfig::Read(path("config.set"));
    EXPECT_EQ(c.port(), "COM3");
    EXPECT_EQ(c.baudIndex(), 7);
    EXPECT_EQ(c.firstAddress(), 0);
    EXPECT_EQ(c.lastAddress(), 12);
    EXPECT_EQ(c.typeIndex(), 0);
}

TEST_F(LoginConfigTest, MissingFileGivesEmptyFields) {
    LoginConfig c = LoginConfig::Read(path("config.set"));
    EXPECT_EQ(c.line(), "");
    EXPECT_EQ(c.port(), "");
    EXPECT_EQ(c.baudIndex(), 0);
    EXPECT_EQ(c.firstAddress(), 0);
    EXPECT_EQ(c.lastAddress(), 0);
}

// A config.set far larger than a line of settings (200 MB took 450 MB and 8 s at start-up) is not read: the
// fields stay empty, the dialog is told, and the next choice replaces the file.
TEST_F(LoginConfigTest, FarTooLargeFileIsNotRead) {
    const std::string line = "com:/dev/ttyUSB0;bps:3;slave0:5;slave1:9;offline:1";
    write("config.set", line + std::string(LoginConfig::kMaxBytes - line.size(), ';'));
    LoginConfig c = LoginConfig::Read(path("config.set"));
    EXPECT_FALSE(c.tooLarge());
    EXPECT_EQ(c.port(), "/dev/ttyUSB0");
    write("config.set", line + std::string(LoginConfig::kMaxBytes - line.size() + 1, ';'));
    c = LoginConfig::Read(path("config.set"));
    EXPECT_TRUE(c.tooLarge());
    EXPECT_EQ(c.line(), "");
    EXPECT_EQ(c.port(), "");
    EXPECT_EQ(c.lastAddress(), 0);
    EXPECT_TRUE(c.Write(line));
    EXPECT_EQ(read("config.set"), line);
}

TEST_F(LoginConfigTest, RewrittenOnlyWhenChanged) {
    const std::string line = LoginConfig::Format("COM3", 1, "1", "10", 0);
    EXPECT_EQ(line, "com:COM3;bps:1;slave0:1;slave1:10;offline:0");
    write("config.set", line);
    const auto before = std::filesystem::last_write_time(path("config.set"));
    std::filesystem::last_write_time(path("config.set"), before - std::chrono::hours(1));
    const auto old = std::filesystem::last_write_time(path("config.set"));

    LoginConfig c = LoginConfig::Read(path("config.set"));
    EXPECT_TRUE(c.Write(line));
    EXPECT_EQ(std::filesystem::last_write_time(path("config.set")), old);

    EXPECT_TRUE(c.Write(LoginConfig::Format("COM3", 2, "1", "10", 0)));
    EXPECT_EQ(read("config.set"), "com:COM3;bps:2;slave0:1;slave1:10;offline:0");
}

TEST_F(ServoTypeTest, LoadsEntriesInFileOrder) {
    write("ServoType.xml", "<Root><Note/><Servo><Type>KD2-01A</Type><ID>257</ID></Servo>"
                           "<Servo><Type>W2-04A</Type></Servo><Other><ID>1040</ID></Other></Root>");
    std::vector<CServoType> types;
    ASSERT_TRUE(LoadServoTypes(path("ServoType.xml"), types));
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].m_strName, "KD2-01A");
    EXPECT_EQ(types[0].m_nId, 257);
    EXPECT_EQ(types[1].m_strName, "W2-04A");
    EXPECT_EQ(types[1].m_nId, 0);
    EXPECT_EQ(types[2].m_strName, "");
    EXPECT_EQ(types[2].m_nId, 1040);
}

TEST_F(ServoTypeTest, MissingOrBrokenFileFails) {
    std::vector<CServoType> types;
    EXPECT_FALSE(LoadServoTypes(path("ServoType.xml"), types));
    write("ServoType.xml", "<Root><Servo>");
    EXPECT_FALSE(LoadServoTypes(path("ServoType.xml"), types));
}

// Both settings files are replaced through a temporary file and a rename, never rewritten in place: a
// second name for the old file (a hard link) keeps the old bytes, and no temporary file is left behind.
TEST_F(TempDir, SettingsFilesAreReplacedByRename) {
    struct Case {
        const char* name;
        const char* before;
        std::function<void(const std::string& path)> change;
        const char* after;
    };
    const Case cases[] = {
        {"config.set", "com:COM3;bps:1;slave0:1;slave1:10;offline:0",
         [](const std::string& p) {
             EXPECT_TRUE(LoginConfig::Read(p).Write(LoginConfig::Format("COM4", 2, "1", "10", 0)));
         },
         "com:COM4;bps:2;slave0:1;slave1:10;offline:0"},
        {"lan.set", "english",
         [](const std::string& p) { EXPECT_EQ(SettleLanguageFile(p, "Chinese"), "Chinese"); }, "Chinese"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        write(c.name, c.before);
        std::filesystem::create_hard_link(path(c.name), path("old"));
        c.change(path(c.name));
        EXPECT_EQ(read(c.name), c.after) << c.name;
        EXPECT_EQ(read("old"), c.before) << c.name;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{std::string(c.name), "old"}));
    }
}

// lan.set and config.set that may be written, in a folder that may not: no temporary file can be made
// beside them, so their content is replaced in place; a file that may not be written either is refused and
// stays as it was. The folder's bits bind only another user than root, so the writes run in a new process of
// this binary as "nobody" (as this user when the tests do not run as root).
namespace {

std::vector<std::string> SplitResult(const std::string& bytes) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find('\0', at);
        parts.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
    return parts;
}

} // namespace

TEST_F(TempDir, SettingsFilesInAReadOnlyFolderAreRewrittenInPlace) {
    namespace fs = std::filesystem;
    write("config.set", "com:COM3;bps:1;slave0:1;slave1:10;offline:0");
    write("lan.set", "english");
    write("locked.set", "com:COM3;bps:1;slave0:1;slave1:10;offline:0");
    fs::permissions(path("config.set"), fs::perms(0666));
    fs::permissions(path("lan.set"), fs::perms(0666));
    fs::permissions(path("locked.set"), fs::perms(0444));
    fs::permissions(m_dir, fs::perms(0555));
    const ChildRun child = RunTestInChild("SettingsFilesAsAnotherUser.DISABLED_WriteInTheFolder",
                                          {{"LUMETO_CHILD_FOLDER", m_dir.string()}}, /*asNobody=*/true,
                                          std::chrono::seconds(60));
    fs::permissions(m_dir, fs::perms(0755));
    ASSERT_TRUE(child.passed()) << child.describe() << "; it wrote: " << child.output;
    EXPECT_EQ(SplitResult(child.output),
              (std::vector<std::string>{"folder takes no file", "config.set written",
                                        "lan.set settled Chinese, holds Chinese", "lan.set written",
                                        "locked.set refused"}));
    EXPECT_EQ(read("config.set"), "com:COM4;bps:2;slave0:1;slave1:10;offline:0");
    EXPECT_EQ(read("lan.set"), "English");
    EXPECT_EQ(read("locked.set"), "com:COM3;bps:1;slave0:1;slave1:10;offline:0");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config.set", "lan.set", "locked.set"}));
}

TEST(SettingsFilesAsAnotherUser, DISABLED_WriteInTheFolder) {
    if (!IsTestChild())
        GTEST_SKIP() << "runs only as the child of SettingsFilesInAReadOnlyFolderAreRewrittenInPlace";
    const std::string folder = ChildRoleValue("LUMETO_CHILD_FOLDER");
    std::string out;
    // The folder must refuse a new file to this user, or the case proves nothing.
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    out += fd < 0 ? "folder takes no file" : "folder takes files";
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    out += '\0';
    const std::string line = LoginConfig::Format("COM4", 2, "1", "10", 0);
    const bool config = LoginConfig::Read(folder + "/config.set").Write(line);
    out += config ? "config.set written" : "config.set refused";
    out += '\0';
    const std::string settled = SettleLanguageFile(folder + "/lan.set", "Chinese");
    out += "lan.set settled " + settled + ", holds " + ReadFileBytes(folder + "/lan.set") + '\0';
    AppPaths::setExeDirOverride(folder);
    out += WriteLanguageFile("English") ? "lan.set written" : "lan.set refused";
    out += '\0';
    AppPaths::setExeDirOverride({});
    const bool locked = LoginConfig::Read(folder + "/locked.set").Write(line);
    out += locked ? "locked.set written" : "locked.set refused";
    WriteChildResult(out);
}
