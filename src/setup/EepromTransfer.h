#pragma once
// The encoder EEPROM transfers as drive functions, without windows. Both open the motor data area (0 to
// 0x2000, 0 to 0x2080, 0x7E to 0x2081), start their function (0x200B read, 0x200C write) and wait for the
// status register 0x2082: 1 busy, 0 done, 2 or more failed. Made with the exchange lock held, waits
// included; the caller leaves the function afterwards (Leave), whatever the outcome.

#include "setup/DriveSteps.h"

#include <cstdint>
#include <functional>
#include <string>

namespace EepromTransfer {

enum class Status {
    Done,
    Failed, // the drive reported 2 or more
    Busy,   // still busy after the last status read
};

// Reads the 64 words (20 status reads 100 ms apart at most).
StepResult Upload(uint16_t* image, Status* status);
// Writes words 0..39, then the serial number and the model (cut to 16 and 22 bytes), then starts the write
// and waits for it (100 status reads 500 ms apart at most). progress receives 0..100 as the bar shows it. The
// first failed step ends it and says what the encoder holds: what it held, before the command went or when
// the drive refused it; not known, when the command met no answer or a garbled one, or the wait failed after
// it.
StepResult Download(const uint16_t* setImage, const std::string& serial, const std::string& model,
                    const std::function<void(int)>& progress, Status* status);
// Leaves the function (0 to 0x2000) under holder's hold. The access's own hold ends with it, its leave kept
// for the drive when it fails (DriveOwner::WriteLeave); under another feature's hold (the motor installation
// wizard's) the function stays that feature's, which owes its leave until it gives the drive back.
StepResult Leave(const DriveUser& holder);

} // namespace EepromTransfer
