#pragma once
// Fetching a completed triggered capture from the trace control block and decoding it: the capture status,
// the rings of the channels in use (eleven requests each, 100 registers at a time), the trigger index, the
// window cut out of the rings at the trigger and the samples it holds. Runs on the poll thread with the
// exchange lock held and touches no window.

#include "model/FeedbackScaling.h"
#include "trace/TraceSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One capture: data samples as integers (signed or unsigned 16-bit, or signed 32-bit), IO samples 0 or 1;
// empty for a channel not in use.
struct TraceCaptureData {
    std::array<std::vector<int>, 3> data;
    std::array<std::vector<int>, 3> io;
    std::string stamp; // local time the capture was seen complete, "%y%m%d %H:%M:%S"
    // The scale words of the drive the capture was made on: its values are scaled with these wherever it is
    // shown, restored or saved, whichever drive the program is on by then.
    ScaleWords scale;
};

// The four rings (Data1, Data2, Data3, IO word), 1024 registers each; a ring not fetched stays empty.
using TraceRings = std::array<std::vector<uint16_t>, 4>;

// Register position in the rings where the window begins: J * w - PriTrigger * 10 (w = 2 in high
// precision), plus 1024 when negative.
int TraceWindowStart(int triggerIndex, int priTrigger, bool highPrecision);

// Decodes the window from `start`: 1000 samples (or 500 register pairs) per channel in use. dataTypes are the
// DataType of the Data1..3 definitions (0 = signed 16-bit samples).
void DecodeTraceRings(const TraceRings& rings, int start, const TraceSettings& s,
                      const std::array<int, 3>& dataTypes, TraceCaptureData& out);

enum class TraceFetch {
    NotComplete, // the drive has not finished the capture; nothing else was exchanged
    Failed,      // an exchange failed or a definition is missing: reported, g_bPollTrace cleared
    Complete,    // out holds the capture
};

// Status read, definition look-up, ring fetch, trigger index and decoding, with each failure reported with
// its tag (the caller holds the exchange lock, which the report releases around its box).
TraceFetch FetchTraceCapture(const TraceSettings& s, TraceCaptureData& out);

// The local time as the capture's stamp.
std::string TraceTimeStamp();
