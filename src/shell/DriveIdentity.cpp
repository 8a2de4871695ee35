#include "shell/DriveIdentity.h"

#include "link/ModbusLink.h"
#include "shell/DriveConnection.h"
#include "shell/Globals.h"

namespace {

// Whether the main window has read the identity, and of which drive (DriveOf; empty: with no link).
bool g_identityTaken = false;
std::string g_identityOf;

// Drives of one model are told apart by their address as well as by what they say they are.
std::string DriveOf(int address, const std::string& key) {
    return std::to_string(address) + "@" + key;
}

void IdentityKeep(const DriveIdentity& identity, const std::string& key) {
    g_bW2Series = identity.w2Series;
    g_nVoltageClass = identity.voltageClass;
    g_nServoSoftVersion = identity.softVersion;
    g_identityTaken = true;
    g_identityOf = key;
}

// Each read starts from a zeroed buffer, so a failed read cannot hand on the words of the read before it.
int IdentityRead(int address, int count, uint16_t* buf, const char* tag, bool report) {
    for (int i = 0; i < count; ++i)
        buf[i] = 0;
    const int rc = ReadRegisters(address, count, buf);
    if (rc != 0) {
        for (int i = 0; i < count; ++i)
            buf[i] = 0;
        if (report) {
            LinkErrorReport failure;
            failure.icon = MsgIcon::Error;
            ReportLinkError(rc, tag, failure);
        }
    }
    return rc;
}

} // namespace

int ClassifyW2Series(uint16_t first, uint16_t second, bool modelTextIsW2) {
    if (first != second)
        return (second & 0xF) != 0 ? 1 : 0;
    return modelTextIsW2 ? 1 : 0;
}

DriveIdentity ReadDriveIdentity(bool report) {
    DriveIdentity id;
    uint16_t buf[8] = {};
    IdentityRead(0xC002, 2, buf, "0x20AB", report);
    const uint16_t first = buf[0];
    const uint16_t second = buf[1];
    bool modelIsW2 = false;
    if (first == second) {
        IdentityRead(0xC800, 8, buf, "0x20AB", report);
        modelIsW2 = buf[0] == (('W' << 8) | '2');
    }
    id.w2Series = ClassifyW2Series(first, second, modelIsW2);
    IdentityRead(0xC00B, 1, buf, "0xC00B", report);
    id.voltageClass = buf[0] & 0xFF;
    IdentityRead(0xC005, 2, buf, "0xC00B2", report);
    id.softVersion = static_cast<int>(buf[1]) * 65536 + buf[0];
    return id;
}

void TakeDriveIdentity() {
    IdentityKeep(ReadDriveIdentity(), g_bConnected ? DriveOf(g_nSlaveAddr, DriveConnection::Connected().Key()) : "");
}

void TakeDriveIdentityOf(int address, const std::string& key) {
    const std::string drive = DriveOf(address, key);
    if (!g_identityTaken || drive == g_identityOf)
        return;
    IdentityKeep(ReadDriveIdentity(false), drive);
}

void DropDriveIdentity() {
    g_identityTaken = false;
    g_identityOf.clear();
}
