#pragma once
// One way into a connection. Every road on which the program opens the link to a drive (start-up, Online
// Connect with a drive chosen or closed without a choice, the automatic reconnection when the USB adapter
// returns, the reconnection after a software reset) opens its port in its own way and then takes the link as
// the connection to the drive at g_nSlaveAddr here, and nowhere else:
// - The drive says what it is first: its model code (0xC000), its model text (0xC800) and, where it answers
//   it, its serial number (0xC808). A refusal of the serial number only leaves it out; a garbled answer is
//   asked once more; any other failure to say what it is (no reply, a refused code or text, a second garbled
//   answer) leaves the link down, as after a failed connection.
// - A model code other than the one the program loaded its definitions for is refused (TypeChangedText): the
//   link stays down.
// - Only then does the link count as up: the drive's identity becomes the connected one
//   (PendingStops::ConnectedIdentity), its model code g_nServoId, and the drive owner hears of the opening (a
//   link to another drive, also to another one at the same address, ends the session and the holds of the
//   drive before). While the identity is read the poll is held: no tick runs, nothing kept for a drive is
//   flushed, no hold writes and no window acts, so whatever is kept goes only to the drive its identity
//   names.
//
// Two drives of one model at one address (the cable moved along a machine's line) differ by their serial
// numbers; a drive that refuses its serial number is known by its model code and model text alone.

#include <string>

// What the program knows a drive by, beside its address.
struct DriveId {
    int modelCode = 0;  // 0xC000
    std::string model;  // 0xC800, 8 registers
    std::string serial; // 0xC808, 8 registers; empty when the drive refuses it

    // The one text identities are compared by (the connected drive, a hold's drive, a window's drive, a kept
    // write's drive).
    std::string Key() const;
};

class DriveConnection {
public:
    enum class Result {
        Connected,    // the drive said what it is and is of the program's type: the link is up
        Silent,       // a read of what it is failed (rc): the link is down
        TypeChanged,  // another model code: refused, the link is down
        AnotherDrive, // not the drive the road opened the link for: refused, the link is down
    };

    // With the port just opened by the road (g_bConnected set, the context addressing g_nSlaveAddr), on the
    // thread that opened it, with or without the exchange lock (the lock is taken where it exists). Silent:
    // *rc is the failed read's result and this thread's last exchange is that read, for the road to report as
    // it reports a failed connection. The context is left as it is (the road closes it or not) and nothing is
    // shown. onlyFor: a road that opens the link again for one drive only (DriveId::Key; empty: whatever
    // drive answers) takes nothing of another one there: the program stays as it was, the link down.
    static Result Take(int* rc = nullptr, const std::string& onlyFor = {});

    // What the drive the last link opened to said it is (empty before the first): a window bound to that
    // drive keeps it, so that what it saves names its own drive wherever the program is now.
    static const DriveId& Connected();

    // The refusal of a drive of another type, in the current language ("Connection servo type has changed,
    // Please restart Lumeto.").
    static const char* TypeChangedText();

    // The main window's names of the drive (g_strWindowTitle, g_strDriveLabel, g_strServoTypeText) for the
    // drive at address that Online Connect's dialog chose, as its scan read it: they name the drive the next
    // link opens to. Every other road into a connection (closed without a choice, the adapter's return, a
    // window opening the link again) names the drive it takes itself when that is another one than the names
    // were made for (the cable moved, a twin at the address): Take reads its motor model and axis name.
    static void NameChosen(const std::string& driveModel, const std::string& motorModel,
                           const std::string& axisName, int address);

    // Forgets the drive connected and the one named (the start of a test): the next drive taken is named
    // by nothing but its road.
    static void Reset();
};
