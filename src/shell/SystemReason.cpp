#include "shell/SystemReason.h"

#include "shell/Globals.h"

#include <cerrno>
#include <cstring>

std::string SystemReason(int err) {
    switch (err) {
    case ENOENT:
        return Tr("文件或文件夹不存在", "No such file or directory");
    case EACCES:
    case EPERM:
        return Tr("没有访问权限", "Permission denied");
    case EISDIR:
        return Tr("这是一个文件夹", "Is a directory");
    case ENOSPC:
        return Tr("磁盘空间不足", "No space left on device");
    case EROFS:
        return Tr("文件系统只读", "Read-only file system");
    default:
        return IsEnglish() ? std::string(std::strerror(err)) : "系统错误" + std::to_string(err);
    }
}
