#pragma once
// The register sets of autotuning: the 23 tuning parameters saved before a run and written back when a run
// is abandoned, the reads that save them, and the default tuning set that can be written before a run.

#include "tuning/SavedGains.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace AutoTuningSets {

// Pn100, Pn101, Pn102, Pn103, Pn121, Pn123, Pn125, Pn140..Pn147, Pn160, Pn163, Pn401, Pn408, Pn409, Pn40A,
// Pn40C, Pn40D.
SavedGains MakeSavedSet();

// The reads that fill the saved set in the conditions dialog's Next. With a host reference Pn103 is not read:
// the movement check confirms it.
const std::vector<RegisterBlock>& SavedSetReads(bool hostReference);
// The tag of the saved-set read whose timeout box is shown without testing the connected flag.
constexpr int kUntestedReadTag = 0x201E;

// The write-back of the saved set when the run window closes without Finish: every register on its own, in
// the set's order; Pn103 only without a host reference.
std::vector<RegisterBlock> RestoreWrites(bool hostReference);

// One row of the default tuning set: its register, its value and the tag of the conditions dialog's repeat
// write. Pn103 is not part of it.
struct DefaultRow {
    int addr;
    int value;
    int repeatTag;
};
const std::array<DefaultRow, 22>& DefaultSet();

// The confirmation's writes of the default set: six single writes, a block of 8 from Pn140, three single
// writes, a block of 3 from Pn408 and a block of 2 from Pn40C.
struct DefaultWrite {
    int addr;
    std::vector<uint16_t> values;
    int tag;
};
std::vector<DefaultWrite> ConfirmWrites();

// The parameters each write sets, as a box names them: "Pn100", or "Pn140-Pn147" for a block.
std::vector<std::string> WriteNames(const std::vector<DefaultWrite>& writes);
// Said when the default set stopped part-way: the tuning does not start on it, and the confirmation's Cancel
// puts back the set saved before it.
std::string NotStartedText();

} // namespace AutoTuningSets
