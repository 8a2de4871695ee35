#pragma once
// The serial ports of this machine: the ports named in LUMETO_EXTRA_PORTS (colon-separated, in their order;
// this is how a simulated drive's pseudo-terminal is offered; "path#USB#VID_xxxx&PID_yyyy" offers it as the
// port of a USB adapter with those ids), then the real ports (device paths such as
// /dev/ttyUSB0) sorted by name, so the list is stable between calls. Names have no length limit.

#include <string>
#include <vector>

struct SerialPortInfo {
    std::string name;        // what the link opens
    std::string description; // adapter or driver text, may be empty
    int vendorId = -1;       // USB VID, -1 when not a USB device
    int productId = -1;
};

namespace SerialPorts {
std::vector<SerialPortInfo> list();
std::vector<std::string> names();
} // namespace SerialPorts
