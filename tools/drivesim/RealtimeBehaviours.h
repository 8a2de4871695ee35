#pragma once
// The drive's continuous capture as the realtime trace programs it, plugged into the trace control block
// model (TraceBehaviours) as the capture function 0x200A: with the block set to the continuous ring
// (0x2100 = 2) of packed words (0x2101 = 1), the start command (0x2007 <- 1 while 0x2006 holds 0x200A)
// makes the drive write one word per sampling cycle (0x2103, in 125 us) into ring 0 (0x4000: data source
// 0x2130 with IO source 0x2150) and ring 1 (0x4400: 0x2131 with 0x2151), 1024 words each, and report the
// position it writes next in 0x2206; 0x2006 <- 0 stops it. A packed word is the data sample in bits 0..14
// (15-bit two's complement) and the IO bit in bit 15. The signals are the block model's.
//
// The capture advances when its write index is read: as many words as the block model's clock gives since
// the start. Tests can stop the clock and produce words themselves.

#include "drivesim/SimSlave.h"
#include "drivesim/TraceBehaviours.h"

#include <memory>
#include <mutex>

namespace RealtimeRegs {
constexpr int kRing0 = 0x4000;
constexpr int kRing1 = 0x4400;
constexpr int kRingLength = 1024;
constexpr int kModeContinuous = 2;
constexpr int kFormatPacked = 1;
} // namespace RealtimeRegs

class RealtimeCapture {
public:
    void start(SimSlave& slave, const TraceBlockModel& block);
    void stop();
    // Writes the words that are due.
    void update(SimSlave& slave);
    // With the clock stopped, words are written only by advance().
    void setManualClock(bool manual);
    void advance(SimSlave& slave, int words);
    bool running() const;
    long long wordsWritten() const;
    // The word of ring 0 or 1 at sample n of the running (or last) capture.
    uint16_t Word(int ring, long long n) const;

private:
    void write(SimSlave& slave, long long words);
    uint16_t word(int ring, long long n) const;

    mutable std::mutex m_mutex;
    bool m_bManual = false;
    bool m_bRunning = false;
    TraceBlockModel m_block;
    double m_t0 = 0;
    long long m_nWritten = 0;
};

// Hooks the capture to the block model's function 0x200A and to reads of the write index; installing
// again replaces the slave's capture.
std::shared_ptr<RealtimeCapture> InstallRealtimeBehaviours(SimSlave& slave);
