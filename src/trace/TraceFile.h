#pragma once
// The trace file "*.std": a capture with the settings it was made with, as 8-bit text with CR LF line ends
// and C-locale numbers. Lines, in this order: six "Key, value" lines (FileType, DateTime, SERVO-TYPE,
// SERVO-ID, MOTOR-TYPE, DataLength), six colour lines "r,g,b", then "Key,value" lines (SamplingCycle in us,
// DataSize, TraceData1..3, TraceIO1..3, TriggerCondition, PriTrigger, and target, level and edge of triggers
// A and B), then six sections (Data1..3, IO1..3) of a count line and that many "%.6f" sample lines.
//
// The reader takes each value from the second comma-separated field of its line and relies on the order of
// the lines, not on the keys. It reads the whole file before anything is used, so a damaged file changes
// nothing; it refuses a file whose header cannot be used: a value out of what its register holds (channel
// addresses 0..0xFFFF, trigger condition 0..2, ...), counts above the capture size of its precision, or
// counts that outrun the file. A sample that cannot be read is taken as 0 and its line reported; a sampling
// cycle under 125 us or a pre-trigger outside 0..100 % is taken at the nearest usable value and named, and a
// sampling cycle above what the drive's register holds is kept as stored (the samples' times) and named.

#include "trace/TraceSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TraceFileContent {
    std::string dateTime;             // "%4d%02d%02d%02d%02d": year, month, day, hour, minute
    std::string servoType;            // drive model text
    int servoId = 0;                  // drive model code
    std::string motorType;            // motor model text
    std::array<uint32_t, 6> colors{}; // 0x00BBGGRR, Data1..3, IO1..3
    TraceSettings settings;
    std::array<std::vector<double>, 3> data; // in the signals' units
    std::array<std::vector<int>, 3> io;      // 0 or 1
    // Read only: the lines whose sample could not be read (older versions of the program wrote an infinite
    // value as "1.#INF00", for instance); each was taken as 0.
    std::vector<int> unreadableLines;
    // Read only: the fields whose stored value the trace cannot use as it is (a sampling cycle under 125 us,
    // a pre-trigger outside 0..100 %), each named with its line; the settings hold the nearest usable value.
    std::vector<std::string> clampedFields;
};

enum class TraceFileResult {
    Ok,
    CannotOpen,    // errText names the file
    ServoMismatch, // the file's SERVO-ID is not the current drive model code
    NotATraceFile, // errText names the file and says why: it is empty, or has no drive model code in line 4
    Damaged,       // errText names the file, the line and what is wrong with it
    TooLarge,      // errText names the file and the cap; nothing was parsed
};

// The most bytes a trace file may have: several times the largest file the program writes (six sections of
// at most 1000 sample lines), small enough to read at once.
constexpr size_t kMaxTraceFileBytes = 4u << 20;

// The file's bytes. Each section holds at most the capture size of the precision (1000 or 500) samples;
// a channel that is off writes a count of 0.
std::string FormatTraceFile(const TraceFileContent& content);
// Writes through a temporary file in the same folder that is renamed over `path`, so a failure leaves any
// old file as it was. false with a message naming the file.
bool WriteTraceFile(const std::string& path, const TraceFileContent& content, std::string& errText);

// Parses a whole file. errText (for Damaged and NotATraceFile) describes the line and the fault, without the
// file name.
// Ok with out.unreadableLines not empty: the file was read, those samples as 0.
TraceFileResult ParseTraceFile(const std::string& bytes, int currentServoId, TraceFileContent& out,
                               std::string& errText);
TraceFileResult ReadTraceFile(const std::string& path, int currentServoId, TraceFileContent& out,
                              std::string& errText);

// The note that names the lines of samples taken as 0 ("line 37, 40, 41"); at most `shown` numbers, then
// how many more.
std::string TraceUnreadableLinesText(const std::vector<int>& lines, size_t shown = 10);

// The note that names the fields shown at the nearest usable value, one a line.
std::string TraceClampedFieldsText(const std::vector<std::string>& fields);

// The drive model code of a SERVO-ID value: "0x" + hex at its first or second character is hexadecimal;
// otherwise decimal, and a decimal below 100 is read again as hexadecimal; unreadable gives 0 (and `readable`
// false).
int ParseTraceServoId(const std::string& value, bool* readable = nullptr);

// The local time as the DateTime field.
std::string TraceFileDateTime();
