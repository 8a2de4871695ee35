#pragma once
// The drive identity the windows compute from (g_bW2Series, g_nVoltageClass, g_nServoSoftVersion): the series
// flag, the voltage class and the specification and firmware version word. The main window reads it when it
// is built, without the exchange lock (no poll runs yet); offline every read fails at once without a message
// and the three values are 0. It is the connected drive's: a link opened to another drive (one of the same
// type may carry other firmware), or the first link after an offline start, reads it again as the link is
// taken (DriveConnection::Take), so that nothing of the drive before serves this one.

#include <cstdint>
#include <string>

struct DriveIdentity {
    int w2Series = 0;
    int voltageClass = 0;
    int softVersion = 0;
};

// The series rule: when the two words at 0xC002 differ, the low four bits of the second decide; when they
// are equal the drive model text decides ("W2" in its first register, high byte first).
int ClassifyW2Series(uint16_t first, uint16_t second, bool modelTextIsW2);

// Reads the identity and reports each failed read by the common rule (error icon), or says nothing when not
// report. A failed read gives 0 for its own value and does not stop the reads after it.
DriveIdentity ReadDriveIdentity(bool report = true);

// The main window's read: the identity into the three globals, kept as that of the drive the link is open
// to (DriveConnection::Connected; none with no link).
void TakeDriveIdentity();
// A link just taken to the drive at `address` that `key` names (DriveId::Key), with the poll held and the
// exchange lock taken: once the main window has read the identity, that of any other drive (another address,
// or another drive there) is read again, without a box (a failed read leaves its value 0, as offline). The
// same drive again reads nothing.
void TakeDriveIdentityOf(int address, const std::string& key);
// The main window is gone: no link reads the identity until the next main window has read it.
void DropDriveIdentity();
