#include "app/DriveIdentity.h"

#include "link/ModbusLink.h"

namespace {
// Each read starts from a zeroed buffer, so a failed read cannot hand on the words of the read before it.
int Read(int address, int count, uint16_t* buf, const char* tag) {
    for (int i = 0; i < count; ++i)
        buf[i] = 0;
    const int rc = ReadRegisters(address, count, buf);
    if (rc != 0) {
        for (int i = 0; i < count; ++i)
            buf[i] = 0;
        LinkErrorReport report;
        report.icon = MsgIcon::Error;
        ReportLinkError(rc, tag, report);
    }
    return rc;
}
} // namespace

int ClassifyW2Series(uint16_t first, uint16_t second, bool modelTextIsW2) {
    if (first != second)
        return (second & 0xF) != 0 ? 1 : 0;
    return modelTextIsW2 ? 1 : 0;
}

DriveIdentity ReadDriveIdentity() {
    DriveIdentity id;
    uint16_t buf[8] = {};
    Read(0xC002, 2, buf, "0x20AB");
    const uint16_t first = buf[0];
    const uint16_t second = buf[1];
    bool modelIsW2 = false;
    if (first == second) {
        Read(0xC800, 8, buf, "0x20AB");
        modelIsW2 = buf[0] == (('W' << 8) | '2');
    }
    id.w2Series = ClassifyW2Series(first, second, modelIsW2);
    Read(0xC00B, 1, buf, "0xC00B");
    id.voltageClass = buf[0] & 0xFF;
    Read(0xC005, 2, buf, "0xC00B2");
    id.softVersion = static_cast<int>(buf[1]) * 65536 + buf[0];
    return id;
}
