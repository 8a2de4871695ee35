#pragma once
// The simulator's end of a serial line: the master side of a pseudo-terminal, optionally offered under a
// stable path (a symlink to the current /dev/pts/N) so that a re-created terminal keeps its name, as a USB
// adapter that is pulled and plugged keeps its device name.

#include <string>

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates a raw-mode terminal and points linkPath (when not empty) at its slave side. The slave side is
    // left closed: the program opens it. Returns false with a message on failure.
    bool open(const std::string& linkPath, std::string& errText);
    // Closes the master side and removes the link: whoever has the slave side open sees the line die.
    void close();

    bool isOpen() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    const std::string& slavePath() const { return m_slavePath; }
    // The path to offer: the link when there is one, otherwise the slave device.
    std::string portPath() const { return m_linkPath.empty() ? m_slavePath : m_linkPath; }

private:
    int m_master = -1;
    std::string m_slavePath;
    std::string m_linkPath;
};
