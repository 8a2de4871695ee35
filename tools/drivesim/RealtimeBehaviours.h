#pragma once
// The drive's continuous capture as the realtime trace programs it: with the trace control block set to
// the continuous ring (0x2100 = 2) of packed words (0x2101 = 1), the trace function 0x200A in 0x2006 and
// the start command 1 in 0x2007, the drive writes one word per sampling cycle (0x2103, in 125 us) into
// ring 0 (0x4000, data source 0x2130 with IO source 0x2150) and ring 1 (0x4400, 0x2131 with 0x2151),
// 1024 words each, and reports the position it writes next in 0x2206. 0x2006 = 0 stops it. The drive takes
// the start command by clearing 0x2007, so a later start is seen as a new one.
//
// The capture advances when its write index is read: as many words as the time since the start gives. Tests
// can stop the clock and produce words themselves. The signals are made up but look like a drive's: each
// data source a waveform of its own (sine, triangle, clipped sine) with a little ripple, each IO source a
// square wave.

#include "drivesim/SimSlave.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace RealtimeRegs {
constexpr int kTraceFunction = 0x2006;
constexpr int kTraceCommand = 0x2007;
constexpr int kCaptureMode = 0x2100;
constexpr int kSampleFormat = 0x2101;
constexpr int kSamplingCycle = 0x2103;
constexpr int kDataSource0 = 0x2130;
constexpr int kIOSource0 = 0x2150;
constexpr int kWriteIndex = 0x2206;
constexpr int kRing0 = 0x4000;
constexpr int kRing1 = 0x4400;
constexpr int kRingLength = 1024;
constexpr int kFunctionRealtime = 0x200A;
constexpr int kModeContinuous = 2;
constexpr int kFormatPacked = 1;
} // namespace RealtimeRegs

class RealtimeCapture {
public:
    // Takes a start or a stop that was programmed, and writes the words that are due.
    void update(SimSlave& slave);
    // With the clock stopped, words are written only by advance() (which takes a programmed start first).
    void setManualClock(bool manual);
    void advance(SimSlave& slave, int words);
    bool running() const;
    long long wordsWritten() const;

    // The word written for a channel at sample n (data and IO source as programmed, cycle in 125 us).
    static uint16_t Word(int dataSource, int ioSource, long long n, int cycle);

private:
    // Takes a start or stop programmed since the last look.
    void takeCommands(SimSlave& slave);
    void start(SimSlave& slave);
    void write(SimSlave& slave, long long words);

    mutable std::mutex m_mutex;
    bool m_bManual = false;
    bool m_bRunning = false;
    std::chrono::steady_clock::time_point m_start;
    long long m_nWritten = 0;
    int m_nCycle = 80;
    int m_data[2] = {0, 0};
    int m_io[2] = {0, 0};
};

// Hooks the capture to reads of the write index; installing again replaces the capture.
std::shared_ptr<RealtimeCapture> InstallRealtimeBehaviours(SimSlave& slave);
