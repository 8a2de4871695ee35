#pragma once
// The drive identity the main window reads once when it is built: the series flag, the voltage class and
// the specification and firmware version word. Read without the exchange lock (no poll runs yet); offline
// every read fails at once without a message and the three values are 0.

#include <cstdint>

struct DriveIdentity {
    int w2Series = 0;
    int voltageClass = 0;
    int softVersion = 0;
};

// The series rule: when the two words at 0xC002 differ, the low four bits of the second decide; when they
// are equal the drive model text decides ("W2" in its first register, high byte first).
int ClassifyW2Series(uint16_t first, uint16_t second, bool modelTextIsW2);

// Reads the identity and reports each failed read by the common rule (error icon). A failed read gives 0
// for its own value and does not stop the reads after it.
DriveIdentity ReadDriveIdentity();
