#include "platform/SerialPorts.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace SerialPorts {

std::vector<SerialPortInfo> list() {
    std::vector<SerialPortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortInfo p;
        p.name = info.systemLocation().toStdString();
        p.description = info.description().toStdString();
        if (info.hasVendorIdentifier())
            p.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            p.productId = info.productIdentifier();
        ports.push_back(std::move(p));
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    if (const char* extra = std::getenv("LUMETO_EXTRA_PORTS")) {
        std::stringstream ss(extra);
        std::string item;
        while (std::getline(ss, item, ':')) {
            if (item.empty())
                continue;
            if (std::none_of(ports.begin(), ports.end(), [&](const auto& p) { return p.name == item; }))
                ports.push_back({item, "simulated drive", -1, -1});
        }
    }
    return ports;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (auto& p : list())
        out.push_back(p.name);
    return out;
}

} // namespace SerialPorts
