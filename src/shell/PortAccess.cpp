#include "shell/PortAccess.h"

#include "shell/Globals.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The group that owns the device file, when it can be named.
std::string OwningGroup(const std::string& port) {
    struct stat st {};
    if (::stat(port.c_str(), &st) != 0)
        return {};
    const group* g = ::getgrgid(st.st_gid);
    return g && g->gr_name ? g->gr_name : std::string();
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::string PortOpenFailureText(const std::string& headline, const std::string& port, int err) {
    std::string text = headline;
    if (err == 0)
        return text;
    text += "\n" + port + ": " + std::strerror(err);
    if (err == EACCES || err == EPERM) {
        std::string group = OwningGroup(port);
        if (group.empty() || group == "root")
            group = "dialout";
        text += "\n";
        text += Tr("当前用户无权访问该串口：请将用户加入拥有该设备的用户组（",
                   "This user may not use the port: add the user to the group that owns the device (");
        text += group;
        text += Tr("，例如 sudo usermod -aG ", ", for example sudo usermod -aG ");
        text += group + " $USER";
        text += Tr("），然后重新登录。", "), then log in again.");
    }
    return text;
}

std::string InstanceLockFailureText(InstanceLockFailure kind, const std::string& lockPath) {
    switch (kind) {
    case InstanceLockFailure::HeldByAnotherCopy:
        return Tr("程序已经启动，不能重复运行！",
                  "The program is already running; it cannot be started twice.");
    case InstanceLockFailure::Permission:
        return std::string(Tr("无权在运行目录中创建锁文件，请检查该目录的权限：",
                              "No permission to create the lock file in the runtime folder; check the "
                              "folder's permissions: ")) +
               Folder(lockPath);
    case InstanceLockFailure::Other:
        break;
    }
    std::string text = std::string(Tr("无法创建锁文件，程序不能启动：",
                                      "Cannot create the lock file, so the program cannot start: ")) +
                       lockPath;
    // The folder is the usual culprit (missing, or not writable).
    if (::access(Folder(lockPath).c_str(), W_OK) != 0)
        text += IsEnglish() ? std::string(" (") + Folder(lockPath) + ": " + std::strerror(errno) + ")"
                            : "（文件夹" + Folder(lockPath) + "不存在或不可写）";
    return text;
}
