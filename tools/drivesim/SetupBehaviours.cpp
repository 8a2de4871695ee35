#include "drivesim/SetupBehaviours.h"

#include "drivesim/DriveBehaviours.h"

using namespace SetupRegs;

namespace {

constexpr int kCurrentAlarm = 0xE50A;

void FinishAbsEncoderSetup(SimSlave& s) {
    if (s.functionsNeverComplete())
        return;
    s.setLater(DriveRegs::kFunction, 0, kAbsEncoderSetupTime);
    // The encoder alarms (A.8xx) go with the multiturn data.
    if ((s.get(kCurrentAlarm) & 0xF00) == 0x800)
        s.setLater(kCurrentAlarm, 0, kAbsEncoderSetupTime);
}

void Restart(SimSlave& s) {
    if (s.functionsNeverComplete())
        return;
    // The drive comes back with no function and the servo off.
    s.writeFromBus(DriveRegs::kFunction, {0});
    const int tenths = s.get(kRestartTenths);
    s.goSilent(std::chrono::milliseconds(tenths > 0 ? tenths * 100 : 5000));
}

void TransferEeprom(SimSlave& s, bool write) {
    s.set(kEepromStatus, 1);
    if (s.functionsNeverComplete())
        return;
    if (s.get(kEepromArea) != 0 || s.get(kEepromKey) != 0x7E) {
        s.setLater(kEepromStatus, 2, write ? kEepromWriteTime : kEepromReadTime);
        return;
    }
    const auto delay = write ? kEepromWriteTime : kEepromReadTime;
    const int from = write ? kEepromImage : kEepromStore;
    const int to = write ? kEepromStore : kEepromImage;
    const auto words = s.get(from, kEepromWords);
    for (int i = 0; i < kEepromWords; ++i)
        s.setLater(to + i, words[i], delay);
    s.setLater(kEepromStatus, 0, delay);
}

} // namespace

void InstallSetupBehaviours(SimSlave& slave) {
    auto command = slave.writeHook(DriveRegs::kCommand);
    slave.onWrite(DriveRegs::kCommand, [command](SimSlave& s, int addr, uint16_t value) {
        if (command)
            command(s, addr, value);
        if (value != DriveRegs::kCommandExecute)
            return;
        switch (s.get(DriveRegs::kFunction)) {
        case kFunctionAbsEncoderSetup:
            FinishAbsEncoderSetup(s);
            break;
        case kFunctionSoftwareReset:
            Restart(s);
            break;
        case kFunctionEepromRead:
            TransferEeprom(s, false);
            break;
        case kFunctionEepromWrite:
            TransferEeprom(s, true);
            break;
        default:
            break;
        }
    });
    // The setting shows in the prohibition register at once; the drive applies it at its next start.
    slave.onWrite(kWriteProtectSetting,
                  [](SimSlave& s, int, uint16_t value) { s.set(kWriteProhibition, value); });
}
