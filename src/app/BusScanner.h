#pragma once
// The connection dialog's bus scan: opens a context of its own on the port, probes a range of slave
// addresses for drives of our family and closes the context again. It runs without the exchange lock, so
// the caller keeps the poll scheduler out (PollHold) while it runs, and owns the link meanwhile
// (ScanOwnsLink): what another thread tries on it is refused before the wire. Plain C++: the dialog runs it
// on a worker thread and shows what the callbacks report.

#include <functional>
#include <string>
#include <utility>

struct ScanRow {
    int address = 0;
    std::string driveModel; // 0xC800.. (16 registers read, the first 8 as text: 16 characters)
    std::string motorModel; // 0xC811.., 22 characters
    std::string axisName;   // 0x3000.., 32 characters
    int modelCode = 0;      // 0xC000
};

class BusScanner {
public:
    struct Callbacks {
        std::function<void(int position)> progress;    // 0..100
        std::function<void(const ScanRow& row)> found; // a drive of our family
        std::function<void(int address)> foreign;      // a drive that answered but is not ours
        // Asked before each address; true ends the scan there (optional).
        std::function<bool()> cancelled;
    };

    // The addresses a typed range means: reversed ends are swapped and each end is brought into the valid
    // slave addresses 1..247, so the first run's 0..0 scans address 1.
    static std::pair<int, int> Range(int first, int last);

    // The device name the scan opens for a port. Only some systems need a special form for high port
    // numbers; elsewhere it is the port name itself.
    static std::string DeviceName(const std::string& port);

    // Scans the addresses Range(first, last) means. Closes any context before it starts and its own when
    // it ends, and leaves the connected flag clear. False when the port could not be opened, with the
    // system's reason in errText and its errno (0 when the context could not be made) in errNo.
    static bool Run(const std::string& deviceName, int baud, int first, int last, const Callbacks& callbacks,
                    std::string* errText = nullptr, int* errNo = nullptr);
};
