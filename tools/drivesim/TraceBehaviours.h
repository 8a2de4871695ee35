#pragma once
// The drive's one capture unit: the trace control block (0x2006, 0x2007, 0x2100..0x2152, 0x2200..0x220B),
// its status registers (0x2204..0x2206) and the ring buffers from 0x4000.
//
// The block is a set of plain registers; TraceBlockModel reads back what a program wrote into them. A write
// of 1 to 0x2007 starts the function that 0x2006 holds and a write of 0 to 0x2006 stops the running one.
// The triggered trace (0x2000) is built in: it takes the block as it stands at the start, samples the
// drive's signals every cycle x 125 us from then on, waits for the trigger after the pre-trigger samples,
// and reports the capture complete (0x2205 = 3, trigger ring position in 0x2204, rings filled) once the
// samples after the trigger have been taken in real time. Other capture functions (the realtime trace,
// 0x200A) plug in with SetTraceFunctionHandler and use the same model, clock and signals.

#include "drivesim/SimSlave.h"

#include <array>
#include <cstdint>
#include <functional>

namespace TraceSimRegs {
constexpr int kFunction = 0x2006;
constexpr int kCommand = 0x2007;
constexpr int kCaptureMode = 0x2100;
constexpr int kSampleFormat = 0x2101; // 3 16-bit, 4 32-bit (register pairs, low word first), 1 packed
constexpr int kSamplingCycle = 0x2103;
constexpr int kRingLength = 0x210A;
constexpr int kDataSource = 0x2130; // + k
constexpr int kIOSource = 0x2150;   // + k
constexpr int kPreTrigger = 0x2200;
constexpr int kTriggerA = 0x2201;
constexpr int kTriggerALevel = 0x2202; // two registers, low word first
constexpr int kTriggerIndex = 0x2204;
constexpr int kCaptureStatus = 0x2205;
constexpr int kWriteIndex = 0x2206;
constexpr int kTriggerCondition = 0x2208;
constexpr int kTriggerB = 0x2209;
constexpr int kTriggerBLevel = 0x220A;
constexpr int kRingBase = 0x4000;

constexpr int kFunctionTrace = 0x2000;
constexpr int kFunctionRealtime = 0x200A;
constexpr int kFormat32 = 4;
// Capture status: waiting for the trigger, taking the samples after it, complete.
constexpr int kStatusArmed = 1;
constexpr int kStatusTriggered = 2;
constexpr int kStatusComplete = 3;
} // namespace TraceSimRegs

// The block as its registers hold it.
struct TraceBlockModel {
    int function = 0;
    int mode = 0;
    int format = 0;
    int cycle = 0; // units of 125 us
    int ringLength = 0;
    std::array<int, 3> dataSource{};
    std::array<int, 3> ioSource{};
    int preTrigger = 0;
    int triggerA = 0;
    int32_t levelA = 0;
    int condition = 0;
    int triggerB = 0;
    int32_t levelB = 0;

    static TraceBlockModel Read(const SimSlave& slave);
    // Seconds between samples (a cycle of 0 counts as 1).
    double samplePeriod() const;
    bool wide() const { return format == TraceSimRegs::kFormat32; }
    int ringAddress(int ring) const { return TraceSimRegs::kRingBase + ring * ringLength; }
};

// The drive's clock for its signals: seconds since the simulator first needed it.
double TraceSimClock();
// A data signal's sample at time t in the drive's units for that signal (what its ring holds; the high
// precision signals 0x81..0x84 are 1024 times finer). Source 0 and unknown sources give 0.
int32_t TraceSignalSample(int source, double t);
// An IO signal's level at time t (0 or 1).
int TraceSignalBit(int source, double t);

// A capture function other than the triggered trace: start runs on 0x2007 <- 1 while 0x2006 holds its code,
// stop on 0x2006 <- 0 while it runs.
struct TraceFunctionHandler {
    std::function<void(SimSlave& slave, const TraceBlockModel& block)> start;
    std::function<void(SimSlave& slave)> stop;
};
void SetTraceFunctionHandler(int function, TraceFunctionHandler handler);

void InstallTraceBehaviours(SimSlave& slave);
