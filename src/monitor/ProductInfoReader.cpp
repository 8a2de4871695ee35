#include "monitor/ProductInfoReader.h"

#include "shell/ExchangeLock.h"
#include "link/ModbusLink.h"
#include "monitor/DriveRecordTexts.h"

namespace {

// untaggedUnsupported: the exception message without its tag (the drive serial number's read).
bool ProductInfoRead(int addr, int count, uint16_t* regs, const char* tag, bool untaggedUnsupported = false) {
    const int rc = ReadRegisters(addr, count, regs);
    if (rc == 0)
        return true;
    if (rc == EMBBADEXC && untaggedUnsupported) {
        ShowMessageUnlocked("The operation is not supported", MsgIcon::Error);
        return false;
    }
    ReportLinkError(rc, tag, {.icon = MsgIcon::Error});
    return false;
}

} // namespace

bool ReadProductInfo(bool english, const ProductFieldSetter& setField) {
    uint16_t regs[11] = {};
    if (!ProductInfoRead(0xC800, 8, regs, "0x20AB"))
        return false;
    setField(kFieldDriveModel, DriveTextFromRegisters(regs, 8));

    if (!ProductInfoRead(0xC005, 2, regs, "0x20AC"))
        return false;
    if (auto spec = SpecialSpecificationText(regs[0], english))
        setField(kFieldSpecialSpec, *spec);
    setField(kFieldSoftwareVersion, FormatHex4(regs[1]));

    if (!ProductInfoRead(0xC808, 8, regs, "0xC808", true))
        return false;
    setField(kFieldDriveSerial, DriveTextFromRegisters(regs, 8));

    if (!ProductInfoRead(0xC002, 1, regs, "0x20AD"))
        return false;
    setField(kFieldFpgaVersion, FormatHex4(regs[0]));

    if (!ProductInfoRead(0xC811, 11, regs, "0x20AE"))
        return false;
    setField(kFieldMotorModel, DriveTextFromRegisters(regs, 11));

    if (!ProductInfoRead(0xE705, 2, regs, "0x209C"))
        return false;
    const int kind = EncoderKind(regs[0]);

    if (!ProductInfoRead(ResolutionRegister(kind), 2, regs, "0x20AF"))
        return false;
    setField(kFieldResolution, ResolutionText(kind, regs[0], regs[1]));

    if (!ProductInfoRead(0xC00D, 1, regs, "0x20B0"))
        return false;
    setField(kFieldEncoderType, EncoderTypeText(regs[0], english));

    if (!ProductInfoRead(0xC00E, 1, regs, "0x20B1"))
        return false;
    setField(kFieldEncoderVersion, FormatDec4(regs[0]));

    if (!ProductInfoRead(0xC81C, 8, regs, "0x20B2"))
        return false;
    setField(kFieldMotorSerial, DriveTextFromRegisters(regs, 8));
    return true;
}
