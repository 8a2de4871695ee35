#include "platform/SerialPorts.h"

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
            if (!item.empty() &&
                std::none_of(ports.begin(), ports.end(), [&](const auto& p) { return p.name == item; }))
                ports.push_back({item, "simulated drive", -1, -1});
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
