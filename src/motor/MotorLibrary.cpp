#include "motor/MotorLibrary.h"

#include "motor/MotorLanguage.h"
#include "motor/MotorValueText.h"
#include "params/ParaFile.h"
#include "textconv/textconv.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace MotorLibrary {
namespace {

const char* const kHeader[kHeaderLines] = {
    "Lumeto+ user motor library",
    "Lines 1 to 10 are this header; every further line is one motor.",
    ",model,power(W),rated current(A),max current(A),rated torque(Nm|N),max torque(Nm|N),rated "
    "speed(min-1|mm/s),max speed(min-1|mm/s),inertia(10^-6kg.m2|kg),pole pitch(mm),poles,back "
    "EMF(mV/min-1|V/(m/s)),resistance(ohm),Ld(mH),Lq(mH),lead angle 0,lead angle 1,lead angle 2,Kp,Ki,offset "
    "angle(deg),reserved 1,advanced function 2,overload base(%),overload middle 1(%),overload middle "
    "2(%),overload time 1(s),overload time 2(s),encoder type,single-turn,multi-turn,reserved 2",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

bool EndsWithCsv(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".csv";
}

bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        if (more == 4)
            return false;
        for (size_t k = 1; k <= more; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += more + 1;
    }
    return true;
}

// A name from the file: UTF-8 as it stands, otherwise the drive software's GBK.
bool NameFromFile(const std::string& bytes, std::string& utf8) {
    if (IsValidUtf8(bytes)) {
        utf8 = bytes;
        return true;
    }
    std::string err;
    return api_gbk_to_utf8(bytes, utf8, err) != 0;
}

std::string NameToFile(const std::string& utf8) {
    std::string gbk, err;
    return api_utf8_to_gbk(utf8, gbk, err) ? gbk : utf8;
}

// A numeric token: true when it begins with a number (after blanks).
bool StartsWithNumber(const std::string& token) {
    size_t i = 0;
    while (i < token.size() && std::isspace(static_cast<unsigned char>(token[i])))
        ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        ++i;
    if (i < token.size() && token[i] == '.')
        ++i;
    return i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]));
}

std::string Num(int v) {
    return std::to_string(v);
}
std::string Num(double v) {
    return MotorText::Fixed(v, 6);
}

std::string StripLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// The lines of a file's bytes, without their line ends.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(StripLineEnd(line));
    return lines;
}

bool IsBlank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

std::string SeriesFolder(const std::string& exeDir, const std::string& voltage, bool w2) {
    return exeDir + "/Motorlib/" + voltage + "/" + (w2 ? "W2" : "Q5");
}

const char* VoltageOf(int voltageClass) {
    return voltageClass == 2 ? "400V" : "200V";
}

void ListCsvFiles(const std::string& folder, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& e : entries) {
        const std::string name = e.path().filename().string();
        std::error_code typeError;
        if (e.is_directory(typeError)) {
            if (EndsWithCsv(name))
                ListCsvFiles(folder + "/" + name, out);
        } else if (EndsWithCsv(name)) {
            out.push_back(folder + "/" + name);
        }
    }
}

std::vector<std::string> SeriesNames(const std::string& folder) {
    std::vector<std::string> paths;
    ListCsvFiles(folder, paths);
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        const std::string file = path.substr(path.find_last_of('/') + 1);
        const std::string series = file.substr(0, file.size() - 4);
        if (series != kUserSeries)
            names.push_back(series);
    }
    names.push_back(kUserSeries);
    return names;
}

bool ParseMotorLine(const std::string& rawLine, CMotorPara& m) {
    const std::string line = StripLineEnd(rawLine);
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        const size_t start = line.find_first_not_of(',', i);
        if (start == std::string::npos)
            break;
        const size_t end = line.find(',', start);
        tokens.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        i = end == std::string::npos ? line.size() : end;
    }
    if (tokens.empty())
        return false;
    bool good = tokens.size() >= kFields && NameFromFile(tokens[0], m.m_strModel);
    if (!good && !NameFromFile(tokens[0], m.m_strModel))
        m.m_strModel = tokens[0];
    // The fields after the name, in file order; each is an int or a double.
    struct Field {
        int* i;
        double* d;
    };
    const Field fields[kFields - 1] = {
        {&m.m_nPower, nullptr},
        {nullptr, &m.m_dRatedCurrent},
        {nullptr, &m.m_dMaxCurrent},
        {nullptr, &m.m_dRatedTorque},
        {nullptr, &m.m_dMaxTorque},
        {&m.m_nRatedSpeed, nullptr},
        {&m.m_nMaxSpeed, nullptr},
        {nullptr, &m.m_dInertia},
        {nullptr, &m.m_dPolePitch},
        {&m.m_nPoles, nullptr},
        {nullptr, &m.m_dBackEmf},
        {nullptr, &m.m_dResistance},
        {nullptr, &m.m_dLd},
        {nullptr, &m.m_dLq},
        {&m.m_nLeadAngle0, nullptr},
        {&m.m_nLeadAngle1, nullptr},
        {&m.m_nLeadAngle2, nullptr},
        {&m.m_nCurrentKp, nullptr},
        {&m.m_nCurrentKi, nullptr},
        {&m.m_nOffsetAngle, nullptr},
        {&m.m_nReserved1, nullptr},
        {&m.m_nAdvFunc2, nullptr},
        {&m.m_nOverloadBase, nullptr},
        {&m.m_nOverloadMiddle1, nullptr},
        {&m.m_nOverloadMiddle2, nullptr},
        {&m.m_nOverloadTime1, nullptr},
        {&m.m_nOverloadTime2, nullptr},
        {&m.m_nEncoderType, nullptr},
        {&m.m_nSingleTurnBits, nullptr},
        {&m.m_nMultiTurnBits, nullptr},
        {&m.m_nReserved2, nullptr},
    };
    for (size_t f = 0; f < kFields - 1 && f + 1 < tokens.size(); ++f) {
        const std::string& token = tokens[f + 1];
        const double v = MotorText::LeadingDouble(token);
        // A number an int field cannot hold, or none at all, would be read as 0: the line is no motor.
        if (!StartsWithNumber(token) || !std::isfinite(v) ||
            (fields[f].i && (v >= 2147483648.0 || v <= -2147483649.0)))
            good = false;
        if (fields[f].i)
            *fields[f].i = MotorText::TruncInt(v);
        else
            *fields[f].d = v;
    }
    return good;
}

std::string FormatMotorLine(const CMotorPara& m) {
    std::string s = "," + NameToFile(m.m_strModel);
    for (const std::string& v : {Num(m.m_nPower),
                                 Num(m.m_dRatedCurrent),
                                 Num(m.m_dMaxCurrent),
                                 Num(m.m_dRatedTorque),
                                 Num(m.m_dMaxTorque),
                                 Num(m.m_nRatedSpeed),
                                 Num(m.m_nMaxSpeed),
                                 Num(m.m_dInertia),
                                 Num(m.m_dPolePitch),
                                 Num(m.m_nPoles),
                                 Num(m.m_dBackEmf),
                                 Num(m.m_dResistance),
                                 Num(m.m_dLd),
                                 Num(m.m_dLq),
                                 Num(m.m_nLeadAngle0),
                                 Num(m.m_nLeadAngle1),
                                 Num(m.m_nLeadAngle2),
                                 Num(m.m_nCurrentKp),
                                 Num(m.m_nCurrentKi),
                                 Num(m.m_nOffsetAngle),
                                 Num(m.m_nReserved1),
                                 Num(m.m_nAdvFunc2),
                                 Num(m.m_nOverloadBase),
                                 Num(m.m_nOverloadMiddle1),
                                 Num(m.m_nOverloadMiddle2),
                                 Num(m.m_nOverloadTime1),
                                 Num(m.m_nOverloadTime2),
                                 Num(m.m_nEncoderType),
                                 Num(m.m_nSingleTurnBits),
                                 Num(m.m_nMultiTurnBits),
                                 Num(m.m_nReserved2)})
        s += "," + v;
    return s;
}

SeriesFile ReadSeriesFile(const std::string& path) {
    SeriesFile result;
    std::error_code ec;
    if (!fs::exists(path, ec))
        return result;
    std::string bytes, err;
    if (!ParaFile::ReadWholeFile(path, bytes, err)) {
        // The system's reason is English; the Chinese text names the file alone.
        result.problem = MotorChinese() ? "电机库文件" + path + "无法读取!" : "Motor library file " + err;
        return result;
    }
    return ParseSeriesText(bytes, path);
}

SeriesFile ParseSeriesText(const std::string& bytes, const std::string& path) {
    SeriesFile result;
    const std::vector<std::string> lines = SplitLines(bytes);
    std::vector<int> bad;
    for (size_t i = kHeaderLines; i < lines.size(); ++i) {
        if (IsBlank(lines[i]))
            continue;
        CMotorPara motor;
        if (ParseMotorLine(lines[i], motor)) {
            result.motors.push_back(motor);
            result.lineNumbers.push_back(static_cast<int>(i) + 1);
        } else {
            bad.push_back(static_cast<int>(i) + 1);
        }
    }
    if (!bad.empty()) {
        std::string list;
        for (size_t k = 0; k < bad.size() && k < 5; ++k)
            list += (k ? ", " : "") + std::to_string(bad[k]);
        if (bad.size() > 5)
            list += ", ...";
        result.problem =
            MotorChinese()
                ? "电机库文件" + path + "的第" + list + "行不是电机数据(应为" + std::to_string(kFields) +
                      "个字段：型号名称和各项数值)，其余电机已列出。"
                : "Motor library file " + path + ": line " + list + " is not a motor (" +
                      std::to_string(kFields) +
                      " fields, the model name and its numbers, are expected); the other motors are listed.";
    }
    return result;
}

int WriteFileLine(const std::string& path, int n, const std::string& text, std::string& errText) {
    std::vector<std::string> lines;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::string bytes;
        if (!ParaFile::ReadWholeFile(path, bytes, errText))
            return 0;
        lines = SplitLines(bytes);
    }
    for (size_t i = lines.size(); i < static_cast<size_t>(kHeaderLines); ++i)
        lines.push_back(kHeader[i]);
    if (n > kHeaderLines && static_cast<size_t>(n) <= lines.size()) {
        lines[n - 1] = text;
    } else {
        lines.push_back(text);
        n = static_cast<int>(lines.size());
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    std::error_code dirError;
    fs::create_directories(fs::path(path).parent_path(), dirError);
    return ParaFile::WriteFileAtomically(path, out, errText) ? n : 0;
}

} // namespace MotorLibrary
