#include "rttrace/RtRing.h"

#include <algorithm>
#include <cmath>

namespace RtRing {

Take PlanTake(int readIndex, int writeIndex) {
    Take t;
    if (writeIndex >= readIndex) {
        t.count = writeIndex - readIndex;
        t.nextRead = writeIndex;
    } else {
        t.count = kLength - readIndex;
        t.nextRead = 0;
    }
    if (t.count > kMaxTake) {
        t.count = kMaxTake;
        t.nextRead = readIndex + kMaxTake;
    }
    t.registers = std::min(kMaxTake, kLength - readIndex);
    return t;
}

int Backlog(int readIndex, int writeIndex) {
    return ((writeIndex - readIndex) % kLength + kLength) % kLength;
}

Lap PlanLap(int readIndex, int writeIndex, double estimatedWords) {
    Lap lap;
    const int modular = Backlog(readIndex, writeIndex);
    const double laps = std::round((estimatedWords - modular) / kLength);
    lap.written = modular + static_cast<long long>(std::max(0.0, laps)) * kLength;
    if (!lap.lapped()) {
        lap.kept = static_cast<int>(lap.written);
        lap.readIndex = readIndex;
        return lap;
    }
    lap.kept = kLength - kLapMargin;
    lap.lost = lap.written - lap.kept;
    lap.readIndex = ((writeIndex - lap.kept) % kLength + kLength) % kLength;
    return lap;
}

PackedSample Decode(uint16_t word) {
    const int raw = word & 0x7FFF;
    return {(raw & 0x4000) ? raw - 0x8000 : raw, (word >> 15) & 1};
}

} // namespace RtRing
