#include "platform/SerialPorts.h"

#include "platform/DeviceWatcher.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace SerialPorts {

std::vector<SerialPortInfo> list() {
    // Ports named in LUMETO_EXTRA_PORTS come first: someone asked for them by name (the simulated drive).
    std::vector<SerialPortInfo> ports;
    if (const char* extra = std::getenv("LUMETO_EXTRA_PORTS")) {
        std::stringstream ss(extra);
        std::string item;
        while (std::getline(ss, item, ':')) {
            // A port may stand for a USB adapter: "path#USB#VID_xxxx&PID_yyyy", as the device watcher names
            // it.
            SerialPortInfo port{item.substr(0, item.find('#')), "simulated drive", -1, -1};
            if (item.find('#') != std::string::npos) {
                int vid = 0;
                int pid = 0;
                if (ParseUsbIds(QString::fromStdString(item), vid, pid)) {
                    port.vendorId = vid;
                    port.productId = pid;
                }
            }
            if (!port.name.empty() &&
                std::none_of(ports.begin(), ports.end(), [&](const auto& p) { return p.name == port.name; }))
                ports.push_back(std::move(port));
        }
    }
    std::vector<SerialPortInfo> real;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortInfo p;
        p.name = info.systemLocation().toStdString();
        p.description = info.description().toStdString();
        if (info.hasVendorIdentifier())
            p.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            p.productId = info.productIdentifier();
        if (std::none_of(ports.begin(), ports.end(), [&](const auto& e) { return e.name == p.name; }))
            real.push_back(std::move(p));
    }
    std::sort(real.begin(), real.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ports.insert(ports.end(), real.begin(), real.end());
    return ports;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (auto& p : list())
        out.push_back(p.name);
    return out;
}

} // namespace SerialPorts
