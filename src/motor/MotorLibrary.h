#pragma once
// The motor library: comma-separated files beside the executable, one per motor series, under
// Motorlib/<200V|400V>/<W2|Q5>/. Lines 1 to 10 of a file are a free header; every further line is one motor:
// 32 fields in the order of CMotorPara, the model name first. Runs of commas count as one separator, so the
// user file's lines begin with a comma and no field is ever empty. "UserMotorlib.csv" holds the engineer's
// own motors and is the only file the program writes.
//
// Files are text in the local code page of the drive software (GBK); model names are kept as UTF-8 inside.

#include "motor/CMotorPara.h"

#include <string>
#include <vector>

namespace MotorLibrary {

constexpr int kHeaderLines = 10;
constexpr int kFields = 32;
inline const char* kUserSeries = "UserMotorlib";

// The series folder: <exe dir>/Motorlib/<voltage>/<W2|Q5>.
std::string SeriesFolder(const std::string& exeDir, const std::string& voltage, bool w2);
// The voltage folder of a drive: "400V" for voltage class 2, else "200V".
const char* VoltageOf(int voltageClass);

// Every "*.csv" file of the folder and, in place, of its sub-folders, by name within each folder.
void ListCsvFiles(const std::string& folder, std::vector<std::string>& out);
// The series of a folder for the series box: the file names less ".csv", without the user series, then the
// user series last (offered whether its file exists or not).
std::vector<std::string> SeriesNames(const std::string& folder);

// One motor line: true when it holds a motor (32 fields, every one after the name a number); a line that
// does not still fills what it has.
bool ParseMotorLine(const std::string& line, CMotorPara& motor);
// A user library line: a comma, the model name and the 31 numbers ("%d" and "%f"), each after a comma.
std::string FormatMotorLine(const CMotorPara& motor);

// What a series file holds.
struct SeriesFile {
    std::vector<CMotorPara> motors;
    std::vector<int> lineNumbers; // the file line (from 1) of each motor
    std::string problem;          // non-empty: the message to show, naming the file
};
// Reads a series file. A missing file reads as empty without a problem; an unreadable one, or lines that
// are not motors, give a problem naming the file (the good lines are still listed, and nothing is changed).
SeriesFile ReadSeriesFile(const std::string& path);
// The same for a file's bytes already read; path only names the file in the problem.
SeriesFile ParseSeriesText(const std::string& bytes, const std::string& path);

// Puts the line at line number n (from 1) of the file when that is a motor line of the file, or else after
// its last line, keeping every other line; a file with fewer than ten lines is given its header first, so
// the motor lands where a reader looks. Written to a temporary file and renamed over the old one. Returns
// the line number the line now has, or 0 with a message naming the file (the file is then as it was).
int WriteFileLine(const std::string& path, int n, const std::string& line, std::string& errText);

} // namespace MotorLibrary
