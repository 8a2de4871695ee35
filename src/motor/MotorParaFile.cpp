#include "motor/MotorParaFile.h"

#include "motor/MotorParamTable.h"
#include "motor/MotorValueText.h"
#include "params/ParaFile.h"
#include "textconv/textconv.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

namespace MotorParaFile {
namespace {

std::string Gbk(const std::string& utf8) {
    std::string gbk, err;
    return api_utf8_to_gbk(utf8, gbk, err) ? gbk : utf8;
}

std::string LowerHex(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", value);
    return buf;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// One to eight hexadecimal digits and "H" (either case), as the parameter files write hex values: in the
// list's form, upper case and at least four digits ("10H" gives "0010H").
bool ShortHexText(const std::string& raw, std::string& listForm) {
    const size_t first = raw.find_first_not_of(' ');
    const std::string text =
        first == std::string::npos ? std::string() : raw.substr(first, raw.find_last_not_of(' ') + 1 - first);
    if (text.size() < 2 || text.size() > 9 || (text.back() != 'H' && text.back() != 'h'))
        return false;
    std::string digits = text.substr(0, text.size() - 1);
    for (char& c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    listForm = std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits + "H";
    return true;
}

// A file value entered into a row: a row in hex form takes a decimal value as hex text (PnE01 with the
// user-motor code in its top four bits), and a short hex text in the list's form.
std::string EnteredValue(const MotorListRow& row, const MotorFileEntry& e) {
    using MotorText::IsHexForm;
    if (!(IsHexForm(row.before) || IsHexForm(row.after)) || IsHexForm(e.value))
        return e.value;
    if (std::string hex; ShortHexText(e.value, hex))
        return hex;
    unsigned v = static_cast<unsigned>(MotorText::LeadingInt(e.value));
    if (SameIgnoringCase(e.number, "PnE01"))
        v = (v & 0x0FFF) | 0x2000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return std::string(buf) + "H";
}

} // namespace

std::vector<MotorListRow> CollectRows(const std::vector<MotorListRow>& list, bool needAfter) {
    std::vector<MotorListRow> rows;
    for (const MotorListRow& r : list) {
        if (r.index.empty() || r.number.empty() || (needAfter && r.after.empty()))
            break;
        rows.push_back(r);
    }
    return rows;
}

std::string FileNameOf(const std::string& model) {
    std::string name = model;
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c))
            c = '_';
    return name;
}

std::string DateStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d%02d%02d.vozi", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

std::string Format(const Header& h, const std::vector<MotorFileEntry>& entries) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line("DataTime," + h.stamp);
    line("ACCESS-LEVEL,1");
    line(h.online ? "SERVO-TYPE," + Gbk(h.servoType) : std::string("SERVO-TYPE,Offline"));
    line("SERVO-ID, 0x" + LowerHex(static_cast<unsigned>(h.servoId)));
    line(h.online ? "SERVO-SOFT," + LowerHex(h.servoSoft) : std::string("SERVO-SOFT,0"));
    line("MOTOR-TYPE," + Gbk(h.model));
    line("PnCnt," + std::to_string(entries.size()));
    for (const MotorFileEntry& e : entries)
        line(e.number + "," + e.value);
    return out;
}

bool Read(const std::string& path, Content& content, std::string& errText) {
    std::string bytes;
    if (!ParaFile::ReadWholeFile(path, bytes, errText))
        return false;
    return Parse(bytes, path, content, errText);
}

bool Parse(const std::string& bytes, const std::string& path, Content& content, std::string& errText) {
    ParaFileContent checked;
    std::string problem;
    if (!ParaFile::Parse(bytes, checked, problem)) {
        errText = path + ": " + problem;
        return false;
    }
    // The reader has checked every parameter line; their value texts are taken as they stand.
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    Content c;
    c.servoId = checked.servoId;
    for (size_t i = 0; i < checked.entries.size(); ++i) {
        const std::string& line = lines[7 + i];
        const size_t comma = line.find(',');
        const size_t next = line.find(',', comma + 1);
        c.entries.push_back(
            {checked.entries[i].id,
             line.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1)});
    }
    content = std::move(c);
    return true;
}

bool AcceptsDriveId(bool strict, int fileId, int servoId) {
    return fileId == servoId || (!strict && fileId == 0);
}

std::vector<std::string> Merge(std::vector<MotorListRow>& rows, const std::vector<MotorFileEntry>& entries,
                               std::vector<size_t>* merged) {
    std::vector<std::string> unknown;
    for (const MotorFileEntry& e : entries) {
        // Each line finds its own row, so a number the list does not hold costs only its own line.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const MotorListRow& r) { return r.number == e.number; });
        if (row == rows.end()) {
            const int address = ParamNumberAddress(e.number);
            row = std::find_if(rows.begin(), rows.end(), [&](const MotorListRow& r) {
                return address >= 0 && ParamNumberAddress(r.number) == address;
            });
        }
        if (row == rows.end())
            unknown.push_back(e.number);
        else {
            row->after = EnteredValue(*row, e);
            if (merged)
                merged->push_back(static_cast<size_t>(row - rows.begin()));
        }
    }
    return unknown;
}

} // namespace MotorParaFile
