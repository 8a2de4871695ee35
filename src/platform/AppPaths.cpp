#include "platform/AppPaths.h"

#include <filesystem>
#include <mutex>

namespace {
std::mutex g_mutex;
std::string g_override;
} // namespace

namespace AppPaths {

std::string exeDir() {
    {
        std::lock_guard lk(g_mutex);
        if (!g_override.empty())
            return g_override;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

std::string exeFile(const std::string& name) {
    return (std::filesystem::path(exeDir()) / name).string();
}

void setExeDirOverride(const std::string& dir) {
    std::lock_guard lk(g_mutex);
    g_override = dir;
}

} // namespace AppPaths
