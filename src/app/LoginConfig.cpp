#include "app/LoginConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <QSaveFile>

LoginConfig LoginConfig::Read(const std::string& path) {
    std::string bytes;
    std::ifstream in(path, std::ios::binary);
    bool tooLarge = false;
    if (in) {
        // Never more than the limit and one byte: enough to tell a real file from one far too large.
        bytes.resize(kMaxBytes + 1);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        tooLarge = bytes.size() > kMaxBytes;
    }
    LoginConfig c = Parse(tooLarge ? std::string() : bytes);
    c.m_path = path;
    c.m_bTooLarge = tooLarge;
    return c;
}

LoginConfig LoginConfig::Parse(const std::string& bytes) {
    LoginConfig c;
    // The whole first line: a port path under /dev/serial/by-id alone can pass the old 99-character
    // limit, and cutting the line there would lose the remembered range and drive type.
    c.m_line = bytes.substr(0, bytes.find('\n'));
    while (!c.m_line.empty() && (c.m_line.back() == '\n' || c.m_line.back() == '\r'))
        c.m_line.pop_back();
    std::size_t start = 0;
    for (int i = 0; i < 5 && start <= c.m_line.size(); ++i) {
        const std::size_t end = std::min(c.m_line.find(';', start), c.m_line.size());
        const std::string field = c.m_line.substr(start, end - start);
        const std::size_t colon = field.find(':');
        c.m_fields[i] = colon == std::string::npos ? std::string() : field.substr(colon + 1);
        start = end + 1;
    }
    return c;
}

std::string LoginConfig::Format(const std::string& port, int baudIndex, const std::string& firstAddress,
                                const std::string& lastAddress, int typeIndex) {
    return "com:" + port + ";bps:" + std::to_string(baudIndex) + ";slave0:" + firstAddress +
           ";slave1:" + lastAddress + ";offline:" + std::to_string(typeIndex);
}

bool LoginConfig::Write(const std::string& line) const {
    if (line == m_line)
        return true;
    // Through a temporary file renamed over the old one: a failed write leaves the old choices whole. Where
    // the folder takes no new file but the file may be written, its content is replaced in place.
    QSaveFile file(QString::fromStdString(m_path));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size()))
        return false;
    return file.commit();
}

int LoginConfig::baudIndex() const {
    return std::atoi(m_fields[1].c_str());
}
int LoginConfig::firstAddress() const {
    return std::atoi(m_fields[2].c_str());
}
int LoginConfig::lastAddress() const {
    return std::atoi(m_fields[3].c_str());
}
int LoginConfig::typeIndex() const {
    return std::atoi(m_fields[4].c_str());
}
