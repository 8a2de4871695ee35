#pragma once
// The parameter file "*.vozi": text lines ended by CR LF, each a key, a comma and a value. Seven header
// lines (DataTime, ACCESS-LEVEL, SERVO-TYPE, SERVO-ID, SERVO-SOFT, MOTOR-TYPE, PnCnt) and one line per
// parameter. Readers take the lines by position and do not check the keys. Numbers use the C locale.

#include <string>
#include <vector>

class CKorvexParaManger;

struct ParaFileEntry {
    std::string id;      // "Pn" and three hexadecimal digits
    long long value = 0; // the value as the file gives it
    std::string text{};  // the value's text in the file, as read (empty for an entry to be written)
};

struct ParaFileContent {
    std::string dataTime;  // "YYYYMMDDhhmm.vozi"
    int accessLevel = 0;   // user level at saving
    std::string servoType; // drive model text
    int servoId = 0;       // drive model code
    int servoSoft = 0;     // software version word
    std::string motorType; // motor model text
    std::vector<ParaFileEntry> entries;
};

namespace ParaFile {

// The stamp of line 1 and of default file names: "%4d%02d%02d%02d%02d.vozi" of the local time.
std::string TimeStamp();

// The value a parameter's value text is saved as: the text read as a number (hexadecimal when it ends in
// "H"), its low 32 bits taken as a signed number. False when the text is not a number.
bool SaveValue(const std::string& valueText, long long& saved);

// The whole file's bytes.
std::string Format(const ParaFileContent& content);

// Reads a file's bytes. False with a description of the first problem (which line, what is wrong) when
// the header is incomplete, PnCnt is not a count, fewer parameter lines follow than it says, or a parameter
// line has no number or a value that is neither hexadecimal digits followed by H (at most eight) nor a
// decimal number. Nothing follows a value but the line's end (or a further comma).
bool Parse(const std::string& bytes, ParaFileContent& content, std::string& problem);

// The model code of a SERVO-ID value: hexadecimal after "0x" (at its start or after its first character),
// else decimal, and a decimal number below 100 read again as hexadecimal.
int ParseServoId(const std::string& value);

// The value texts a file gives the parameters of the definitions, each in its parameter's form. A stored
// value is taken whenever its parameter's registers can hold it: the low 16 (one register) or 32 bits (two)
// read in the parameter's form, so the unsigned form 65531 of a signed one-register parameter is -5, as the
// original program's files hold it. A value outside the parameter's documented range is given all the same,
// marked, with the message naming it (in the file's own text) in `outOfRange`; only a value no register
// pattern of the parameter can be (one register: below -32768 or above 65535) is left out and named in
// `notLoaded`. Numbers the definitions lack are passed over. A file is never refused for one value.
struct LoadedValue {
    std::string id;
    std::string text;
    bool inRange = true;
};
struct LoadReport {
    std::vector<std::string> outOfRange; // one message per value loaded outside its range
    std::vector<std::string> notLoaded;  // one message per value left out
};
std::vector<LoadedValue> ValueTexts(const std::vector<ParaFileEntry>& entries,
                                    const CKorvexParaManger& definitions, LoadReport& report);

// The most bytes a parameter file may have: far more than any drive's full set of parameter lines (a few
// hundred lines of some twenty characters), small enough to read at once without stalling the window.
constexpr size_t kMaxParaFileBytes = 1 << 20;

// Writes the bytes to a temporary file in the same folder and renames it over `path`, so a failure never
// leaves half a file and keeps the old one. Where the folder takes no new file but `path` is a file that
// may be written, it is rewritten in place. False with a message naming the file.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& errText);

// The file's bytes; false with a message naming the file when it cannot be read or holds more than
// maxBytes (checked before it is read, so a huge file costs nothing).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& errText,
                   size_t maxBytes = kMaxParaFileBytes);

// The boxes of a parameter file that could not be read, parsed or written, in the interface language: each
// says what became of the load or the save before the file and its cause (detail).
std::string NotOpenedText(const std::string& detail);
std::string DamagedText(const std::string& detail);
std::string NotSavedText(const std::string& detail);

} // namespace ParaFile
