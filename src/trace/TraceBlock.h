#pragma once
// The drive's trace control block as the trace programs it: register addresses, the encodings of the
// pre-trigger and the trigger levels, and the arming sequence as a list of writes with the tag and icon each
// call site reports a failure with. The realtime trace and the inertia identification program the same block
// with their own sequences; the addresses here are the one description of it.

#include "model/FeedbackScaling.h"
#include "platform/MessageSink.h"
#include "trace/TraceSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TraceReg {
constexpr int kFunction = 0x2006;      // 0 stop, 0x2000 triggered trace, 0x200A realtime trace
constexpr int kCommand = 0x2007;       // 1 start the function set in kFunction
constexpr int kCaptureMode = 0x2100;   // 3 triggered single capture, 2 continuous ring
constexpr int kSampleFormat = 0x2101;  // 3 16-bit, 4 32-bit, 1 packed
constexpr int kSamplingCycle = 0x2103; // units of 125 us
constexpr int kRingLength = 0x210A;    // registers per ring
constexpr int kDataCompanion = 0x2120; // + k, always 0
constexpr int kDataSource = 0x2130;    // + k
constexpr int kIOCompanion = 0x2140;   // + k, always 0
constexpr int kIOSource = 0x2150;      // + k
constexpr int kPreTrigger = 0x2200;    // samples before the trigger sample
constexpr int kTriggerA = 0x2201;      // trigger word
constexpr int kTriggerALevel = 0x2202; // two registers, low word first
constexpr int kTriggerIndex = 0x2204;  // ring position of the trigger sample
constexpr int kCaptureStatus = 0x2205; // 3 = complete
constexpr int kWriteIndex = 0x2206;    // continuous mode: next ring position written
constexpr int kTriggerCondition = 0x2208;
constexpr int kTriggerB = 0x2209;
constexpr int kTriggerBLevel = 0x220A; // two registers
constexpr int kRingBase = 0x4000;      // ring k at kRingBase + k * ring length

constexpr int kFunctionStop = 0;
constexpr int kFunctionTrace = 0x2000;
constexpr int kFunctionRealtime = 0x200A;
constexpr int kCommandStart = 1;
constexpr int kModeTriggered = 3;
constexpr int kModeContinuous = 2;
constexpr int kFormat16 = 3;
constexpr int kFormat32 = 4;
constexpr int kFormatPacked = 1;
constexpr int kStatusComplete = 3;
constexpr int kTraceRingLength = 1024;
} // namespace TraceReg

// One write of a sequence and how its failure is reported.
struct TraceBlockWrite {
    int address;
    std::vector<uint16_t> values; // one register, or a level's two (low word first)
    std::string tag;              // "0x1149"
    MsgIcon icon;

    bool operator==(const TraceBlockWrite&) const = default;
};

// Samples kept before the trigger: PriTrigger percent of the 1000 (or 500) samples of a capture.
int TracePreTriggerSamples(int priTrigger, bool highPrecision);
// The scale factor of a trigger's level with the scale words of the drive it is armed on: that of the data
// signal of the channel the word names (Data1, Data2, every other channel code Data3); 1 for the word 0, a
// channel without signal or an unknown signal.
double TraceTriggerFactor(const TraceSettings& s, int triggerWord, const ScaleWords& words);
// A level in display units as the drive takes it: trunc(level * s / f), s = 1, or 1024 in high precision.
int TraceEncodeLevel(int level, bool highPrecision, double factor);
// Whether that encoding fits the two registers of a level (a signed 32-bit number) without being cut.
bool TraceLevelFits(int level, bool highPrecision, double factor);

// The arming sequence: Start writes all 26 steps with its tags (0x1149...); the continuous re-arm of the
// capture poll starts at step 2 with its own tags (0x1131...). levelA and levelB are the encoded levels.
enum class TraceArmKind { Start, Rearm };
std::vector<TraceBlockWrite> TraceArmSequence(const TraceSettings& s, int levelA, int levelB,
                                              TraceArmKind kind);

// Runs the writes in order under the caller's hold of the exchange lock. On the first failure it runs
// beforeReport (a poll clears its running flag before its box), reports the failure (ReportLinkError with
// the write's tag and icon) and returns the result; 0 when every write succeeded.
int WriteTraceSequence(const std::vector<TraceBlockWrite>& writes,
                       const std::function<void()>& beforeReport = {});
