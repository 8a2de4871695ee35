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

int LostWords(int backlogAfterLastPoll, double elapsedMs, int periodMs) {
    if (periodMs <= 0 || elapsedMs <= 0)
        return 0;
    const double written = elapsedMs / periodMs;
    // Up to 1 % clock disagreement and two words of jitter are not a loss.
    const double tolerance = 2 + written / 100;
    const double overflow = backlogAfterLastPoll + written - (kLength - 1);
    return overflow > tolerance ? static_cast<int>(std::lround(overflow)) : 0;
}

Lap PlanLap(int readIndex, int writeIndex, double estimatedWords) {
    Lap lap;
    const int modular = Backlog(readIndex, writeIndex);
    const double laps = std::round((estimatedWords - modular) / kLength);
    lap.written = modular + static_cast<long long>(std::max(0.0, laps)) * kLength;
    lap.kept = static_cast<int>(std::min<long long>(lap.written, kLength - kLapMargin));
    lap.lost = lap.written - lap.kept;
    lap.readIndex = ((writeIndex - lap.kept) % kLength + kLength) % kLength;
    return lap;
}

PackedSample Decode(uint16_t word) {
    const int raw = word & 0x7FFF;
    return {(raw & 0x4000) ? raw - 0x8000 : raw, (word >> 15) & 1};
}

} // namespace RtRing
