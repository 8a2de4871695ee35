#pragma once
// The gain set custom tuning saves when it starts and writes back when it is left without Complete: 25
// registers, of which tuning modes 0 and 1 (one level) read and restore 15, modes 2 and 3 (two levels) all.

#include "tuning/SavedGains.h"

#include <vector>

namespace CustomTuningGains {

// Pn100, Pn101, Pn102, Pn121, Pn123, Pn125, Pn140..Pn148, Pn160..Pn163, Pn401, Pn408, Pn409, Pn40A, Pn40C,
// Pn40D.
SavedGains MakeSavedSet();

bool TwoLevels(int tuningMode);

// The reads of the start.
const std::vector<RegisterBlock>& StartReads(int tuningMode);
// The write-back of a stop (after 0x2095 and 0x2004 <- 0).
const std::vector<RegisterBlock>& StopWrites(int tuningMode);
// The write-back of the close (after the mode writes).
const std::vector<RegisterBlock>& CloseWrites(int tuningMode);

// The tags of the stop's 0x2095 and 0x2004 writes, and of the close's 0x2095, 0x2051 (0: not written) and
// 0x2004 writes.
struct ModeTags {
    int mechanism;
    int level;
    int leave;
};
ModeTags StopModeTags(int tuningMode);
ModeTags CloseModeTags(int tuningMode);

} // namespace CustomTuningGains
