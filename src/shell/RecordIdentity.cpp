#include "shell/RecordIdentity.h"

#include "link/ModbusLink.h"

bool ReadRecordIdentity(RecordIdentity& identity) {
    uint16_t type[8] = {}, id = 0, motor[11] = {};
    const struct {
        int address, count;
        uint16_t* words;
        const char* tag;
    } reads[] = {{0xC800, 8, type, "0x20CB"}, {0xC000, 1, &id, "0x20CC"}, {0xC811, 11, motor, "0x20CD"}};
    for (const auto& r : reads) {
        if (const int rc = ReadRegisters(r.address, r.count, r.words)) {
            ReportLinkError(rc, r.tag);
            return false;
        }
    }
    char typeText[2 * 8 + 1], motorText[2 * 11 + 1];
    RegistersToText(type, 8, typeText);
    RegistersToText(motor, 11, motorText);
    identity = {typeText, id, motorText};
    return true;
}
