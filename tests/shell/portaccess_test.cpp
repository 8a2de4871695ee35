// The words for a port or lock that could not be had: the system's reason, and for a permission problem
// what the engineer can change.
#include "common/LanguageCheck.h"
#include "shell/Globals.h"
#include "shell/PortAccess.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PortCase {
    const char* language;
    int err;
    std::string expected; // {group} stands for the group that owns the device file
};

class PortOpenFailureTest : public testing::TestWithParam<PortCase> {
protected:
    void SetUp() override {
        m_device = std::filesystem::temp_directory_path() / ("lumeto-port-" + std::to_string(::getpid()));
        std::ofstream(m_device).put('x');
        // The device's own group is named (a root-owned one is not a group a user should join).
        if (::geteuid() == 0 && ::getgrnam("dialout")) {
            ASSERT_EQ(::chown(m_device.c_str(), 0, ::getgrnam("dialout")->gr_gid), 0);
        }
        const group* g = ::getgrgid(GroupOf(m_device));
        m_group = g ? g->gr_name : "dialout";
        if (m_group == "root")
            m_group = "dialout";
    }
    void TearDown() override {
        std::filesystem::remove(m_device);
        g_strLanguage = "English";
    }
    static gid_t GroupOf(const std::filesystem::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_gid;
    }
    std::filesystem::path m_device;
    std::string m_group;
};

TEST_P(PortOpenFailureTest, SaysWhyAndForPermissionWhatToDo) {
    const auto& c = GetParam();
    g_strLanguage = c.language;
    std::string expected = c.expected;
    const std::string device = m_device.string();
    for (std::size_t at; (at = expected.find("{group}")) != std::string::npos;)
        expected.replace(at, 7, m_group);
    for (std::size_t at; (at = expected.find("{port}")) != std::string::npos;)
        expected.replace(at, 6, device);
    EXPECT_EQ(PortOpenFailureText("COM串口初始化失败", device, c.err), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortOpenFailureTest,
    testing::Values(
        PortCase{"English", 0, "COM串口初始化失败"},
        PortCase{"English", ENOENT, "COM串口初始化失败\n{port}: No such file or directory"},
        PortCase{"English", EBUSY, "COM串口初始化失败\n{port}: Device or resource busy"},
        PortCase{
            "English", EACCES,
            "COM串口初始化失败\n{port}: Permission denied\nThis user may not use the port: add the user to "
            "the group that owns the device ({group}, for example sudo usermod -aG {group} $USER), then "
            "log in again."},
        PortCase{
            "Chinese", EACCES,
            "COM串口初始化失败\n{port}: Permission denied\n当前用户无权访问该串口：请将用户加入拥有该设备的"
            "用户组（{group}，例如 sudo usermod -aG {group} $USER），然后重新登录。"}),
    [](const auto& info) { return std::string(info.param.language) + std::to_string(info.param.err); });

TEST(InstanceLockFailureTest, OnlyAHeldLockMeansAlreadyRunning) {
    g_strLanguage = "English";
    EXPECT_EQ(InstanceLockFailureText(InstanceLockFailure::HeldByAnotherCopy, "/run/user/1/Lumeto.lock"),
              "The program is already running; it cannot be started twice.");
    EXPECT_EQ(InstanceLockFailureText(InstanceLockFailure::Permission, "/run/user/1/Lumeto.lock"),
              "No permission to create the lock file in the runtime folder; check the folder's permissions: "
              "/run/user/1");
    EXPECT_EQ(InstanceLockFailureText(InstanceLockFailure::Other, "/no-such-folder/Lumeto.lock"),
              "Cannot create the lock file, so the program cannot start: /no-such-folder/Lumeto.lock "
              "(/no-such-folder: No such file or directory)");
    // In Chinese not a word of English, the paths aside.
    g_strLanguage = "Chinese";
    EXPECT_EQ(InstanceLockFailureText(InstanceLockFailure::HeldByAnotherCopy, "/run/user/1/Lumeto.lock"),
              "程序已经启动，不能重复运行！");
    EXPECT_EQ(InstanceLockFailureText(InstanceLockFailure::Permission, "/run/user/1/Lumeto.lock"),
              "无权在运行目录中创建锁文件，请检查该目录的权限：/run/user/1");
    const std::string other =
        InstanceLockFailureText(InstanceLockFailure::Other, "/no-such-folder/Lumeto.lock");
    EXPECT_EQ(
        other,
        "无法创建锁文件，程序不能启动：/no-such-folder/Lumeto.lock（文件夹/no-such-folder不存在或不可写）");
    EXPECT_EQ(ForeignPart(other, true, {"/no-such-folder/Lumeto.lock", "/no-such-folder"}), "");
    g_strLanguage = "English";
}

} // namespace
