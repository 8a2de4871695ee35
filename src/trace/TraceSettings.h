#pragma once
// The trace settings block: sixteen ints that travel between the main frame (kept between openings of the
// trace dialog), the trace dialog, its settings dialog, each history entry and the trace file. The field
// order is the block order everywhere (the frame keeps it as a plain array of sixteen).

#include <array>

struct TraceSettings {
    int SamplingCycle = 1;     // time between samples in units of 125 us (register 0x2103)
    int HighPrecision = 0;     // 1: 32-bit samples, 500 a capture; 0: 16-bit samples, 1000 a capture
    int TraceData1 = 0;        // Address of the data signal on Data1; 0 = channel not used
    int TraceData2 = 0;        //
    int TraceData3 = 0;        //
    int TraceIO1 = 0;          // IOAddress of the IO signal on IO1; 0 = channel not used
    int TraceIO2 = 0;          //
    int TraceIO3 = 0;          //
    int PriTrigger = 0;        // pre-trigger in percent of the capture, 0..100
    int TriggerCondition = 0;  // 0 trigger A, 1 A and B, 2 A or B
    int TriggerA = 0;          // trigger word: channel code * 256 + edge code; 0 = not used
    int TriggerA_Level = 0;    // in display units
    int TriggerA_EdgeType = 0; // edge code alone, for display
    int TriggerB = 0;          //
    int TriggerB_Level = 0;    //
    int TriggerB_EdgeType = 0; //

    static constexpr int kFields = 16;
    // The most the drive's 16-bit sampling cycle register takes: 0xFFFF x 125 us.
    static constexpr int kMaxSamplingCycle = 0xFFFF;

    int& field(int index);
    int field(int index) const;
    std::array<int, kFields> toArray() const;
    static TraceSettings fromArray(const std::array<int, kFields>& values);

    // Address of data channel k (0..2) and of IO channel k (0..2).
    int dataAddress(int k) const;
    int ioAddress(int k) const;
    bool anyIO() const { return TraceIO1 != 0 || TraceIO2 != 0 || TraceIO3 != 0; }
    // Samples per channel of a capture: 1000, or 500 in high precision.
    int samplesPerCapture() const { return HighPrecision ? 500 : 1000; }

    bool operator==(const TraceSettings&) const = default;
};
