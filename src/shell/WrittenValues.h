#pragma once
// A value the program wrote is shown as written. Every write the drive takes, whichever window, sequence or
// put-back made it, is heard by the windows of that drive that show the register written, so no window goes
// on showing what the drive held before another window of the program wrote over it. Heard below the
// features, at the link (SetWriteObserver), so no writer can forget to tell; told on the GUI thread once the
// writer's exchange is over, and only while the link session the write was made in goes on and the program
// is connected to the watching window's drive (DriveWindow::Of).

#include <cstdint>
#include <functional>

class QObject;

class WrittenValues {
public:
    // heard(value) on the GUI thread for every write of register addr the drive connected takes, as long as
    // receiver exists and its window's drive is that drive. GUI thread.
    static void Watch(QObject* receiver, int addr, std::function<void(uint16_t)> heard);
};
