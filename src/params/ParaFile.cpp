#include "params/ParaFile.h"

#include "model/CKorvexParaManger.h"
#include "params/ParaValueText.h"
#include "shell/Globals.h"
#include "shell/SystemReason.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ParaFile {
namespace {

// Readers take at most this many characters of a line.
constexpr size_t kMaxLine = 511;

std::string ParaFileHex(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(value));
    return buf;
}

// The lines of the file without their line ends, each cut to kMaxLine characters.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLine)
            line.resize(kMaxLine);
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The value of a line: from the first comma to the next one or the end.
std::string ValueOf(const std::string& line) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos)
        return {};
    const size_t next = line.find(',', comma + 1);
    return line.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
}

// The text without the blanks around it.
std::string WithoutBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Writes all bytes to the descriptor, flushes them to the disk and closes it; 0 or the first error.
int WriteAndClose(int fd, const std::string& bytes) {
    int err = 0;
    for (size_t done = 0; done < bytes.size() && err == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (errno != EINTR)
            err = errno;
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

// An existing regular file opened to be rewritten, emptied; -1 for anything else (nothing waits on a pipe).
int OpenToRewrite(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool IsParaNumber(const std::string& key) {
    if (key.size() != 5 || key.compare(0, 2, "Pn") != 0)
        return false;
    for (size_t i = 2; i < key.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

} // namespace

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%4d%02d%02d%02d%02d.vozi", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min);
    return buf;
}

bool SaveValue(const std::string& valueText, long long& saved) {
    long long v = 0;
    if (!ParaText::ParseValueText(valueText, v))
        return false;
    saved =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu));
    return true;
}

std::string Format(const ParaFileContent& c) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line("DataTime," + c.dataTime);
    line("ACCESS-LEVEL," + std::to_string(c.accessLevel));
    line("SERVO-TYPE," + c.servoType);
    line("SERVO-ID, 0x" + ParaFileHex(c.servoId));
    line("SERVO-SOFT," + ParaFileHex(c.servoSoft));
    line("MOTOR-TYPE," + c.motorType);
    line("PnCnt," + std::to_string(c.entries.size()));
    for (const ParaFileEntry& e : c.entries)
        line(e.id + "," + std::to_string(e.value));
    return out;
}

int ParseServoId(const std::string& value) {
    const size_t x = value.find("0x");
    if (x == 0 || x == 1)
        return static_cast<int>(std::strtoul(value.c_str() + x + 2, nullptr, 16));
    const long long decimal = ParaText::LeadingDecimal(value);
    if (decimal < 100)
        return static_cast<int>(std::strtoul(value.c_str(), nullptr, 16));
    return static_cast<int>(decimal);
}

bool Parse(const std::string& bytes, ParaFileContent& content, std::string& problem) {
    const std::vector<std::string> lines = SplitLines(bytes);
    if (lines.size() < 7) {
        problem = Tr("文件头不完整，止于第", "the header ends at line ") + std::to_string(lines.size() + 1) +
                  Tr("行", "");
        return false;
    }
    ParaFileContent c;
    c.dataTime = ValueOf(lines[0]);
    c.accessLevel = static_cast<int>(ParaText::LeadingDecimal(ValueOf(lines[1])));
    c.servoType = ValueOf(lines[2]);
    c.servoId = ParseServoId(ValueOf(lines[3]));
    c.servoSoft = static_cast<int>(std::strtoul(ValueOf(lines[4]).c_str(), nullptr, 16));
    c.motorType = ValueOf(lines[5]);
    bool digits = false;
    const long long count = ParaText::LeadingDecimal(ValueOf(lines[6]), &digits);
    if (!digits || count < 0) {
        problem = Tr("第7行不是参数个数", "line 7 (PnCnt) holds no parameter count");
        return false;
    }
    if (lines.size() - 7 < static_cast<size_t>(count)) {
        problem = Tr("参数个数为", "PnCnt is ") + std::to_string(count) + Tr("，但其后只有", " but only ") +
                  std::to_string(lines.size() - 7) + Tr("行参数", " parameter lines follow");
        return false;
    }
    for (long long i = 0; i < count; ++i) {
        const std::string& line = lines[7 + i];
        const std::string key = line.substr(0, line.find(','));
        ParaFileEntry e{key, 0, WithoutBlanks(ValueOf(line))};
        if (line.find(',') == std::string::npos || !IsParaNumber(key) ||
            !ParaText::ParseValueText(e.text, e.value)) {
            problem = Tr("第", "line ") + std::to_string(8 + i) +
                      Tr("行不是参数号和数值：“", " is not a parameter number and value: \"") + line +
                      Tr("”", "\"");
            return false;
        }
        c.entries.push_back(std::move(e));
    }
    content = std::move(c);
    return true;
}

std::vector<LoadedValue> ValueTexts(const std::vector<ParaFileEntry>& entries,
                                    const CKorvexParaManger& definitions, LoadReport& report) {
    std::vector<LoadedValue> out;
    for (const ParaFileEntry& e : entries) {
        const CKorvexPara& d = definitions.FindParaConst(e.id);
        if (d.id != e.id)
            continue;
        const bool two = d.ParameterLen == 4;
        // Any pattern of the registers, written in either form: files keep two registers as a signed
        // 32-bit number and the original program wrote a signed one-register value in its unsigned form.
        const long long lowest = two ? INT32_MIN : INT16_MIN;
        const long long highest = two ? 0xFFFFFFFFLL : 0xFFFFLL;
        // A value is named as the file writes it: the -7 of a file is no 65529 to the one who wrote it.
        const std::string asWritten = e.text.empty() ? std::to_string(e.value) : e.text;
        if (e.value < lowest || e.value > highest) {
            report.notLoaded.push_back(
                std::string(Tr("参数", "Parameter ")) + d.id + Tr("的值", ": the value ") + asWritten +
                Tr("超出寄存器所能保存的数值，未载入", " does not fit its registers, not loaded"));
            continue;
        }
        const long long value =
            ParaText::WordsValue(d, ParaText::ToWords(e.value, two ? 2 : 1).data());
        const std::string text = ParaText::ValueText(d, value);
        std::string message;
        const bool inRange = ParaText::CheckValue(d, value, message);
        // Beside it, the value its row shows where that reads otherwise.
        if (!inRange)
            report.outOfRange.push_back(
                ParaText::OutOfRangeMessage(d, text == asWritten ? text : asWritten + " (" + text + ")"));
        out.push_back({e.id, text, inRange});
    }
    return out;
}

std::string NotOpenedText(const std::string& detail) {
    return Tr("无法打开参数文件: ", "The parameter file could not be opened: ") + detail;
}

std::string DamagedText(const std::string& detail) {
    return Tr("参数文件已损坏，未载入任何参数: ", "The parameter file is damaged, nothing was loaded: ") +
           detail;
}

std::string NotSavedText(const std::string& detail) {
    return Tr("参数文件保存失败: ", "The parameter file could not be saved: ") + detail;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& errText) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string tmp = dir + "/.vozi-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        const int refused = errno;
        // A folder that takes no new file, as with the settings files: a file there that may be written is
        // replaced in place (no temporary file protects it then).
        const int old = refused == EACCES ? OpenToRewrite(path) : -1;
        const int err = old >= 0 ? WriteAndClose(old, bytes) : refused;
        if (err != 0)
            errText = path + ": " + SystemReason(err);
        return err == 0;
    }
    int err = WriteAndClose(fd, bytes);
    // The new file gets the permissions a plain create would have given it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (err == 0 && ::chmod(tmp.c_str(), 0666 & ~mask) != 0)
        err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        errText = path + ": " + SystemReason(err);
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& errText, size_t maxBytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        errText = path + ": " + SystemReason(errno);
        return false;
    }
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        errText = path + ": " + SystemReason(EISDIR);
        return false;
    }
    const bool tooLarge = known && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes;
    std::string read;
    if (!tooLarge) {
        // Never more than the limit, even from a file that grows or is no regular file.
        read.resize(maxBytes + 1);
        f.read(read.data(), static_cast<std::streamsize>(read.size()));
        read.resize(static_cast<size_t>(f.gcount()));
    }
    if (tooLarge || read.size() > maxBytes) {
        errText = path + Tr(": 文件过大（超过", ": the file is too large (more than ") +
                  std::to_string(maxBytes) + Tr("字节），未读取", " bytes), it was not read");
        return false;
    }
    bytes = std::move(read);
    return true;
}

} // namespace ParaFile
