#pragma once
// The drive's continuous capture as the realtime trace reads it: two rings of 1024 packed words (Data1 with
// IO1 in ring 0, Data2 with IO2 in ring 1), and the write index the drive reports. What one poll takes of
// the rings, how a packed word decodes, and how to tell that the drive has overwritten words not yet read.

#include <cstdint>

namespace RtRing {

constexpr int kLength = 1024;       // words per ring
constexpr int kMaxTake = 50;        // words per channel that one poll takes at most
constexpr int kRing0 = 0x4000;      // Data1 / IO1
constexpr int kRing1 = 0x4400;      // Data2 / IO2
constexpr int kWriteIndex = 0x2206; // the position the drive writes next

// What one poll takes: `count` new words from the read index, read as `registers` registers (the 50-word
// window, cut at the end of the ring); `nextRead` is where the next poll continues.
struct Take {
    int count = 0;
    int registers = 0;
    int nextRead = 0;
};

// readIndex and writeIndex lie in 0..kLength-1. When the drive has wrapped (write < read) only the words up
// to the end of the ring are taken; the next poll continues at 0.
Take PlanTake(int readIndex, int writeIndex);

// Words written but not yet taken.
int Backlog(int readIndex, int writeIndex);

// Words kept back from the drive's write position after a lap: the oldest words of the ring are the next
// it overwrites, and the reader needs a few polls to catch up with the survivors.
constexpr int kLapMargin = 64;

// What the drive wrote since the read index, and where reading goes on. `estimatedWords` (from the clock)
// only picks the lap: the exact count agrees with the ring positions modulo kLength, so a clock that runs
// fast or slow by anything under half a ring still gives the exact count. Below kLength words nothing was
// overwritten: every word is kept and reading goes on at the read index. From kLength on the drive has
// lapped the reader: `lost` words are gone, the `kept` before the write index survive and are read from
// `readIndex` on.
struct Lap {
    long long written = 0;
    long long lost = 0;
    int kept = 0;
    int readIndex = 0;
    bool lapped() const { return written >= kLength; }
};
Lap PlanLap(int readIndex, int writeIndex, double estimatedWords);

// A packed word: bits 0..14 a 15-bit two's-complement sample, bit 15 the channel's IO bit.
struct PackedSample {
    int value = 0;
    int bit = 0;
};
PackedSample Decode(uint16_t word);

} // namespace RtRing
