#include "trace/TraceFile.h"

#include "shell/Globals.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr const char* kEol = "\r\n";
constexpr int kAnyInt = std::numeric_limits<int>::min();
constexpr int kAnyIntMax = std::numeric_limits<int>::max();
constexpr int kTraceFileMaxCycle = TraceSettings::kMaxSamplingCycle;

// Keys of header lines 7 to 28; the colour lines have none.
constexpr const char* kColourNames[6] = {"Data1 colour", "Data2 colour", "Data3 colour",
                                         "IO1 colour",   "IO2 colour",   "IO3 colour"};
constexpr const char* kSectionKeys[6] = {"DataTrace1-TraceSize", "DataTrace2-TraceSize",
                                         "DataTrace3-TraceSize", "I/Otrace1-TraceSize",
                                         "I/Otrace2-TraceSize",  "I/Otrace3-TraceSize"};
constexpr const char* kChannelKeys[6] = {"TraceData1", "TraceData2", "TraceData3",
                                         "TraceIO1",   "TraceIO2",   "TraceIO3"};

// A message of any length: a file's path is named whole, however deep its folder.
std::string Fmt(const char* format, auto... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// "%.6f" with a '.' whatever the process locale; room for the 309 digits of the largest double.
std::string FixedSix(double value) {
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, r.ptr);
}

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

bool OnlyBlanks(std::string_view s) {
    return SkipBlanks(s).empty();
}

bool ParseInt(std::string_view s, int& value) {
    s = SkipBlanks(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    return r.ec == std::errc() && OnlyBlanks(std::string_view(r.ptr, s.data() + s.size() - r.ptr));
}

bool ParseDouble(std::string_view s, double& value) {
    s = SkipBlanks(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    return r.ec == std::errc() && std::isfinite(value) &&
           OnlyBlanks(std::string_view(r.ptr, s.data() + s.size() - r.ptr));
}

// The second comma-separated field, or the whole line without a comma.
std::string_view ValueField(std::string_view line) {
    const size_t first = line.find(',');
    if (first == std::string_view::npos)
        return line;
    const std::string_view rest = line.substr(first + 1);
    return rest.substr(0, rest.find(','));
}

std::vector<std::string_view> SplitLines(const std::string& bytes) {
    std::vector<std::string_view> lines;
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

uint32_t ColourOf(int r, int g, int b) {
    auto byte = [](int v) { return static_cast<uint32_t>(((v % 256) + 256) % 256); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

// Walks the lines in order and describes the first fault.
class LineReader {
public:
    explicit LineReader(const std::string& bytes) : m_lines(SplitLines(bytes)) {}

    int lineNumber() const { return m_next; }
    bool more() const { return m_next <= static_cast<int>(m_lines.size()); }
    const std::string& fault() const { return m_fault; }

    // The next line, or false (with the fault) when the file ends before it.
    bool next(const std::string& what, std::string_view& line) {
        if (!more())
            return fail(what, Tr("缺失", "is missing"));
        line = m_lines[m_next - 1];
        ++m_next;
        return true;
    }
    bool nextInt(const std::string& what, int& value, int lo, int hi) {
        std::string_view line;
        if (!next(what, line))
            return false;
        if (!ParseInt(ValueField(line), value))
            return failHere(what, Tr("不是整数", "is not a whole number"));
        if (value < lo || value > hi)
            return failHere(what, Tr("超出范围", "is out of range"));
        return true;
    }
    // A sample line: only a missing line is a fault; `readable` tells whether it held a finite number.
    bool nextSample(const std::string& what, double& value, bool& readable) {
        std::string_view line;
        if (!next(what, line))
            return false;
        readable = ParseDouble(line, value);
        return true;
    }
    bool nextColour(const std::string& what, uint32_t& colour) {
        std::string_view line;
        if (!next(what, line))
            return false;
        int rgb[3] = {};
        for (int i = 0; i < 3; ++i) {
            const size_t comma = line.find(',');
            if ((i < 2) == (comma == std::string_view::npos) || !ParseInt(line.substr(0, comma), rgb[i]))
                return failHere(what, Tr("不是\"红,绿,蓝\"", "is not \"red,green,blue\""));
            line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        }
        colour = ColourOf(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    bool failHere(const std::string& what, const std::string& why) {
        --m_next;
        const bool r = fail(what, why);
        ++m_next;
        return r;
    }

private:
    bool fail(const std::string& what, const std::string& why) {
        m_fault = Fmt(Tr("第%d行(%s)%s", "line %d (%s) %s"), m_next, what.c_str(), why.c_str());
        return false;
    }

    std::vector<std::string_view> m_lines;
    int m_next = 1;
    std::string m_fault;
};

} // namespace

std::string TraceFileDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Fmt("%4d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
               local.tm_min);
}

std::string FormatTraceFile(const TraceFileContent& c) {
    const TraceSettings& s = c.settings;
    const int n = s.samplesPerCapture();
    std::string out;
    auto line = [&](const std::string& text) {
        out += text;
        out += kEol;
    };
    auto keyed = [&](const char* key, int value) { line(Fmt("%s,%d", key, value)); };

    line(Fmt("%s, %s", "FileType", "Trace Data File"));
    line(Fmt("%s, %s", "DateTime", c.dateTime.c_str()));
    line(Fmt("%s, %s", "SERVO-TYPE", c.servoType.c_str()));
    line(Fmt("%s%x", "SERVO-ID, 0x", static_cast<unsigned>(c.servoId)));
    line(Fmt("%s, %s", "MOTOR-TYPE", c.motorType.c_str()));
    line(Fmt("%s, %d", "DataLength", s.HighPrecision ? 2 : 1));
    for (uint32_t colour : c.colors)
        line(Fmt("%d,%d,%d", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    keyed("SamplingCycle", s.SamplingCycle * 125);
    keyed("DataSize", n);
    for (int k = 0; k < 6; ++k)
        keyed(kChannelKeys[k], k < 3 ? s.dataAddress(k) : s.ioAddress(k - 3));
    keyed("TriggerCondition", s.TriggerCondition);
    keyed("PriTrigger", s.PriTrigger);
    keyed("TriggerA_Target", (s.TriggerA >> 8) & 0xFF);
    keyed("TriggerA_Level", s.TriggerA_Level);
    keyed("TriggerA_EdgeType", s.TriggerA & 0xFF);
    keyed("TriggerB_Target", (s.TriggerB >> 8) & 0xFF);
    keyed("TriggerB_Level", s.TriggerB_Level);
    keyed("TriggerB_EdgeType", s.TriggerB & 0xFF);

    // A channel that is on writes the samples it has, up to a capture's worth, and says how many.
    for (int k = 0; k < 6; ++k) {
        const bool on = (k < 3 ? s.dataAddress(k) : s.ioAddress(k - 3)) != 0;
        const size_t have = k < 3 ? c.data[k].size() : c.io[k - 3].size();
        const int count = on ? static_cast<int>(std::min<size_t>(have, n)) : 0;
        keyed(kSectionKeys[k], count);
        for (int i = 0; i < count; ++i)
            line(FixedSix(k < 3 ? c.data[k][i] : static_cast<double>(c.io[k - 3][i])));
    }
    return out;
}

bool WriteTraceFile(const std::string& path, const TraceFileContent& content, std::string& errText) {
    const std::string bytes = FormatTraceFile(content);
    QSaveFile file(QString::fromStdString(path));
    const bool ok =
        file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit();
    if (!ok)
        errText = Fmt(Tr("无法写入跟踪文件\"%s\": %s", "Cannot write the trace file \"%s\": %s"),
                      path.c_str(), file.errorString().toStdString().c_str());
    return ok;
}

std::string TraceClampedFieldsText(const std::vector<std::string>& fields) {
    std::string text = Tr("跟踪文件中以下值超出跟踪可用的范围:",
                          "These values of the trace file are outside what a trace can use:");
    for (const std::string& f : fields)
        text += "\n" + f;
    return text;
}

std::string TraceUnreadableLinesText(const std::vector<int>& lines, size_t shown) {
    std::string numbers;
    for (size_t i = 0; i < lines.size() && i < shown; ++i)
        numbers += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > shown)
        numbers += Fmt(Tr(" 等%zu行", " and %zu more"), lines.size() - shown);
    return Fmt(
        Tr("跟踪文件中以下行的采样值无法读取,已按0读入: %s",
           "The samples on these lines of the trace file could not be read and were taken as 0: line %s"),
        numbers.c_str());
}

int ParseTraceServoId(const std::string& value, bool* readable) {
    bool ok = false;
    auto hex = [&ok](std::string_view digits) {
        unsigned v = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
        ok = r.ec == std::errc();
        return ok ? static_cast<int>(v) : 0;
    };
    const int code = [&] {
        const std::string_view v(value);
        if (v.starts_with("0x"))
            return hex(v.substr(2));
        if (v.size() > 1 && v.substr(1).starts_with("0x"))
            return hex(v.substr(3));
        const std::string_view digits = SkipBlanks(v);
        int decimal = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), decimal);
        if (r.ec != std::errc())
            return 0;
        ok = true;
        return decimal < 100 ? hex(digits) : decimal;
    }();
    if (readable)
        *readable = ok;
    return code;
}

TraceFileResult ParseTraceFile(const std::string& bytes, int currentServoId, TraceFileContent& out,
                               std::string& errText) {
    LineReader in(bytes);
    TraceFileContent c;
    std::string_view line;

    // Lines 1 to 4 decide whether the file belongs to this drive. A file too short for them, or without a
    // drive model code in line 4, is no trace file at all, whatever drive it is opened for.
    if (bytes.empty()) {
        errText = Tr("文件为空", "the file is empty");
        return TraceFileResult::NotATraceFile;
    }
    constexpr const char* kFirstKeys[4] = {"FileType", "DateTime", "SERVO-TYPE", "SERVO-ID"};
    std::string_view header[4];
    for (int i = 0; i < 4; ++i) {
        if (!in.next(kFirstKeys[i], header[i])) {
            errText = in.fault();
            return TraceFileResult::NotATraceFile;
        }
    }
    c.dateTime = std::string(SkipBlanks(ValueField(header[1])));
    c.servoType = std::string(SkipBlanks(ValueField(header[2])));
    bool readable = false;
    c.servoId = ParseTraceServoId(std::string(ValueField(header[3])), &readable);
    if (!readable) {
        in.failHere(kFirstKeys[3], Tr("不是驱动器型号代码", "is not a drive model code"));
        errText = in.fault();
        return TraceFileResult::NotATraceFile;
    }
    if (c.servoId != currentServoId) {
        errText = "文件中伺服ID与当前型号不符!";
        return TraceFileResult::ServoMismatch;
    }

    TraceSettings& s = c.settings;
    int dataLength = 0;
    int cycleUs = 0;
    int dataSize = 0;
    const bool ok = [&] {
        if (!in.next("MOTOR-TYPE", line))
            return false;
        c.motorType = std::string(SkipBlanks(ValueField(line)));
        if (!in.nextInt("DataLength", dataLength, 1, 2))
            return false;
        s.HighPrecision = dataLength == 2 ? 1 : 0;
        for (int k = 0; k < 6; ++k)
            if (!in.nextColour(kColourNames[k], c.colors[k]))
                return false;
        // A cycle under 125 us, or a pre-trigger outside 0..100 %, is what some saved files hold: loaded,
        // shown at the nearest value the trace can use, and named.
        if (!in.nextInt("SamplingCycle", cycleUs, kAnyInt, kAnyIntMax))
            return false;
        s.SamplingCycle = cycleUs / 125;
        if (cycleUs < 125) {
            s.SamplingCycle = 1;
            c.clampedFields.push_back(Fmt(Tr("第%d行(SamplingCycle)%dus小于125us,按125us显示",
                                             "line %d (SamplingCycle) %d us is under 125 us: shown as 125 us"),
                                          in.lineNumber() - 1, cycleUs));
        } else if (s.SamplingCycle > kTraceFileMaxCycle) {
            // The samples were taken at that cycle: their times are shown as stored, and the drive is never
            // given a cycle cut to its register (Start asks for another first).
            c.clampedFields.push_back(
                Fmt(Tr("第%d行(SamplingCycle)%dus超过驱动器可设定的%dus,按原值显示;开始跟踪前须重新设定采样时间",
                       "line %d (SamplingCycle) %d us is above the %d us a drive can take: shown as stored; set "
                       "another sampling time before a Start"),
                    in.lineNumber() - 1, cycleUs, kTraceFileMaxCycle * 125));
        }
        if (!in.nextInt("DataSize", dataSize, kAnyInt, kAnyIntMax))
            return false;
        // The addresses and the condition go to 16-bit registers of the drive at the next Start.
        for (int k = 0; k < 6; ++k) {
            int address = 0;
            if (!in.nextInt(kChannelKeys[k], address, 0, 0xFFFF))
                return false;
            s.field(2 + k) = address;
        }
        if (!in.nextInt("TriggerCondition", s.TriggerCondition, 0, 2) ||
            !in.nextInt("PriTrigger", s.PriTrigger, kAnyInt, kAnyIntMax))
            return false;
        if (s.PriTrigger < 0 || s.PriTrigger > 100) {
            const int shown = std::clamp(s.PriTrigger, 0, 100);
            c.clampedFields.push_back(Fmt(Tr("第%d行(PriTrigger)%d%%超出0..100%%,按%d%%显示",
                                             "line %d (PriTrigger) %d %% is outside 0..100 %%: shown as %d %%"),
                                          in.lineNumber() - 1, s.PriTrigger, shown));
            s.PriTrigger = shown;
        }
        for (const char* t : {"A", "B"}) {
            int target = 0;
            int level = 0;
            int edge = 0;
            if (!in.nextInt(Fmt("Trigger%s_Target", t), target, 0, 0xFF) ||
                !in.nextInt(Fmt("Trigger%s_Level", t), level, kAnyInt, kAnyIntMax) ||
                !in.nextInt(Fmt("Trigger%s_EdgeType", t), edge, 0, 0xFF))
                return false;
            const bool a = t[0] == 'A';
            (a ? s.TriggerA : s.TriggerB) = target * 256 + edge;
            (a ? s.TriggerA_Level : s.TriggerB_Level) = level;
            (a ? s.TriggerA_EdgeType : s.TriggerB_EdgeType) = edge;
        }
        const int n = s.samplesPerCapture();
        for (int k = 0; k < 6; ++k) {
            int count = 0;
            if (!in.nextInt(kSectionKeys[k], count, 0, n))
                return false;
            for (int i = 0; i < count; ++i) {
                double value = 0;
                bool readable = false;
                if (!in.nextSample(Fmt("%s %d", kSectionKeys[k], i + 1), value, readable))
                    return false;
                // An IO sample is 0 or 1; anything else is as unreadable as text.
                if (readable && k >= 3 && value != 0 && value != 1)
                    readable = false;
                if (!readable) {
                    value = 0;
                    c.unreadableLines.push_back(in.lineNumber() - 1);
                }
                if (k < 3)
                    c.data[k].push_back(value);
                else
                    c.io[k - 3].push_back(value != 0 ? 1 : 0);
            }
        }
        return true;
    }();
    if (!ok) {
        errText = in.fault();
        return TraceFileResult::Damaged;
    }
    out = std::move(c);
    return TraceFileResult::Ok;
}

TraceFileResult ReadTraceFile(const std::string& path, int currentServoId, TraceFileContent& out,
                              std::string& errText) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errText = Fmt(Tr("无法打开跟踪文件\"%s\"", "Cannot open the trace file \"%s\""), path.c_str());
        return TraceFileResult::CannotOpen;
    }
    // Never more than the cap and one byte, whatever the file claims to be or grows to while it is read.
    std::string bytes(kMaxTraceFileBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    if (bytes.size() > kMaxTraceFileBytes) {
        errText = Fmt(Tr("跟踪文件\"%s\"过大(超过%zu字节),未读取", "The trace file \"%s\" is too large (more than %zu "
                                                              "bytes); it was not read"),
                      path.c_str(), kMaxTraceFileBytes);
        return TraceFileResult::TooLarge;
    }
    std::string fault;
    const TraceFileResult r = ParseTraceFile(bytes, currentServoId, out, fault);
    if (r == TraceFileResult::Damaged)
        errText = Fmt(Tr("跟踪文件\"%s\"已损坏: %s", "The trace file \"%s\" is damaged: %s"), path.c_str(),
                      fault.c_str());
    else if (r == TraceFileResult::NotATraceFile)
        errText = Fmt(Tr("文件\"%s\"不是可读取的跟踪文件: %s", "The file \"%s\" is not a readable trace file: %s"),
                      path.c_str(), fault.c_str());
    else
        errText = fault;
    return r;
}
