#pragma once
// The motor parameter file of the wizard's parameter lists ("*.vozi"): a seven-line header (date stamp,
// access level, drive type, drive id, firmware, motor model, count) and one line per parameter with the
// value text as the list shows it ("PnE00,6000H", "PnF02,400"). CR LF line ends; texts in GBK.
//
// The parameter file of the parameter editor has the same frame; its reader (params/ParaFile.h) checks the
// header, the count and every parameter line, and writes files safely, and this file uses it for that. The
// motor file keeps the list's value texts rather than numbers, so its lines are formatted here and its value
// texts taken from the lines the reader has checked.

#include <string>
#include <vector>

// One row of a parameter list: columns 0 (index), 1 (number), 4 (value before) and 5 (value after).
struct MotorListRow {
    std::string index;
    std::string number;
    std::string before;
    std::string after;
};

// A parameter line of a file: the number and its value text.
struct MotorFileEntry {
    std::string number;
    std::string value;
};

namespace MotorParaFile {

// The list's rows from row 0 up to the first whose column 0 or 1 is empty (and, with needAfter, column 5).
std::vector<MotorListRow> CollectRows(const std::vector<MotorListRow>& list, bool needAfter);

// "%d%02d%02d.vozi" of the local date.
std::string DateStamp();

struct Header {
    std::string stamp;
    bool online = false;
    std::string servoType; // UTF-8
    int servoId = 0;
    unsigned servoSoft = 0;
    std::string model; // UTF-8
};
std::string Format(const Header& header, const std::vector<MotorFileEntry>& entries);

struct Content {
    int servoId = 0;
    std::vector<MotorFileEntry> entries;
};
// Reads a file; false with a message naming the file and its fault.
bool Read(const std::string& path, Content& content, std::string& errText);
// The same for a file's bytes; path names the file in the message.
bool Parse(const std::string& bytes, const std::string& path, Content& content, std::string& errText);

// Whether a list takes a file of that drive id: page 7 (strict) only the drive's own, page 4 also id 0.
bool AcceptsDriveId(bool strict, int fileId, int servoId);

// Puts each of the file's values into the after column of the row of its number, whatever the order of the
// lines. Returns the numbers the list does not hold (their lines change nothing), for the caller to name;
// merged, when given, gets the index of each row a value went into.
std::vector<std::string> Merge(std::vector<MotorListRow>& rows, const std::vector<MotorFileEntry>& entries,
                               std::vector<size_t>* merged = nullptr);

// A file name of the model for the save dialog: characters that would name a folder or that a file name
// cannot hold ("/", "\\", ":", "*", "?", quotes, "<", ">", "|", control characters) become "_".
std::string FileNameOf(const std::string& model);

} // namespace MotorParaFile
