#pragma once
// "config.set" beside the executable remembers the connection dialog's last choices in one line without a
// line end: "com:" port ";bps:" baud index ";slave0:" first address ";slave1:" last address ";offline:"
// drive type index. Fields are taken by position; the key words are not checked.

#include <cstddef>
#include <string>

class LoginConfig {
public:
    // The most bytes a config.set may have: a port path and four short numbers need far fewer; a larger
    // file is not read at all.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // Reads the first line of the file (a missing file, or one larger than kMaxBytes, gives five empty
    // fields; tooLarge() tells the second).
    static LoginConfig Read(const std::string& path);
    // The same from the file's bytes (the fields of its first line; no path to write back to).
    static LoginConfig Parse(const std::string& bytes);
    // The line that Write would store for these choices.
    static std::string Format(const std::string& port, int baudIndex, const std::string& firstAddress,
                              const std::string& lastAddress, int typeIndex);

    // Replaces the file's content with the line unless it equals the line read at opening, through a
    // temporary file renamed over it. False when the line differed and could not be written (the choices
    // are then simply not remembered, and the old file stays as it was).
    bool Write(const std::string& line) const;

    const std::string& line() const { return m_line; }
    bool tooLarge() const { return m_bTooLarge; }
    const std::string& path() const { return m_path; }
    const std::string& port() const { return m_fields[0]; }
    // Number fields read like the C library's decimal conversion; an empty field counts as 0.
    int baudIndex() const;
    int firstAddress() const;
    int lastAddress() const;
    int typeIndex() const;

private:
    std::string m_path;
    std::string m_line;
    std::string m_fields[5];
    bool m_bTooLarge = false;
};
