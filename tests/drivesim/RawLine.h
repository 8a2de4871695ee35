#pragma once
// The program's end of the simulated line without libmodbus: raw bytes in and out, so tests can send what
// no master library would (torn frames, bad CRCs, unknown functions).

#include "drivesim/Rtu.h"

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

class RawLine {
public:
    explicit RawLine(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0) {
            termios tio{};
            ::tcgetattr(m_fd, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~RawLine() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Sends the bytes, with the CRC appended unless told otherwise.
    void send(std::vector<uint8_t> bytes, bool appendCrc = true) {
        if (appendCrc)
            Rtu::AppendCrc(bytes);
        (void)!::write(m_fd, bytes.data(), bytes.size());
    }

    // Reads until `expected` bytes have come or the line stays quiet for `quiet`.
    std::vector<uint8_t> receive(size_t expected,
                                 std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) {
        std::vector<uint8_t> out;
        while (out.size() < expected) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0)
                break;
            uint8_t buf[512];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

private:
    int m_fd = -1;
};

// A reply frame as the drive should send it: the bytes with their CRC.
inline std::vector<uint8_t> WithCrc(std::vector<uint8_t> bytes) {
    Rtu::AppendCrc(bytes);
    return bytes;
}
