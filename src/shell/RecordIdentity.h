#pragma once
// The drive's identity that a saved recording carries in its header (the trace file, the realtime record):
// the drive model text (0xC800, 8 registers), the drive model code (0xC000) and the motor model text
// (0xC811, 11 registers), read in this order.

#include <string>

struct RecordIdentity {
    std::string servoType;
    int servoId = 0;
    std::string motorType;
};

// The caller holds the exchange lock. The first failed read is reported by the common rule with its tag
// (0x20CB, 0x20CC, 0x20CD) and ends the reading: false, and `identity` is left as it was.
bool ReadRecordIdentity(RecordIdentity& identity);
