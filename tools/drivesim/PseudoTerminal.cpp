#include "drivesim/PseudoTerminal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal() {
    close();
}

bool PseudoTerminal::open(const std::string& linkPath, std::string& errText) {
    close();
    if (!linkPath.empty()) {
        struct stat st {};
        if (::lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            errText = linkPath + ": exists and is not a symbolic link";
            return false;
        }
    }
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        errText = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // Raw from the start, so nothing is echoed or translated before the program sets its own modes.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    const char* name = ::ttyname(slave);
    m_slavePath = name ? name : "";
    ::close(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    m_master = master;

    if (!linkPath.empty()) {
        // Replace the link in one step, so the name never points nowhere while the program looks.
        const std::string tmp = linkPath + ".new";
        ::unlink(tmp.c_str());
        if (::symlink(m_slavePath.c_str(), tmp.c_str()) != 0 ||
            ::rename(tmp.c_str(), linkPath.c_str()) != 0) {
            errText = linkPath + ": " + std::strerror(errno);
            ::unlink(tmp.c_str());
            close();
            return false;
        }
        m_linkPath = linkPath;
    }
    return true;
}

void PseudoTerminal::close() {
    if (!m_linkPath.empty()) {
        ::unlink(m_linkPath.c_str());
        m_linkPath.clear();
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    m_slavePath.clear();
}
