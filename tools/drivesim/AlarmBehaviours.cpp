#include "drivesim/AlarmBehaviours.h"

#include "drivesim/DriveBehaviours.h"

#include <vector>

namespace {

void ShiftIn(SimSlave& slave, int addr, int wordsPerEntry, const std::vector<uint16_t>& newest) {
    const int total = AlarmRegs::kHistoryLength * wordsPerEntry;
    std::vector<uint16_t> words = slave.get(addr, total);
    words.insert(words.begin(), newest.begin(), newest.end());
    words.resize(total);
    slave.set(addr, words);
}

} // namespace

void SetMotorDataAtAlarm(SimSlave& slave, const AlarmMotorData& motor) {
    auto word = [](int32_t v) { return static_cast<uint16_t>(v); };
    slave.set(AlarmRegs::kMotorWords, {word(motor[0]), word(motor[1]), word(motor[2]), word(motor[3])});
    slave.set32(AlarmRegs::kMotorValue32, static_cast<uint32_t>(motor[4]));
    slave.set(AlarmRegs::kMotorWord, word(motor[5]));
    slave.set(AlarmRegs::kMotorPair, {word(motor[6]), word(motor[7])});
}

void RaiseAlarm(SimSlave& slave, uint16_t code, uint32_t stampTenths, const AlarmMotorData& motor) {
    slave.set(AlarmRegs::kCurrentAlarm, code);
    ShiftIn(slave, AlarmRegs::kHistoryCodes, 1, {code});
    ShiftIn(slave, AlarmRegs::kHistoryStamps, 2,
            {static_cast<uint16_t>(stampTenths & 0xFFFF), static_cast<uint16_t>(stampTenths >> 16)});
    SetMotorDataAtAlarm(slave, motor);
}

bool RunAlarmFunction(SimSlave& slave, uint16_t function) {
    if (function != AlarmRegs::kFunctionAlarmReset && function != AlarmRegs::kFunctionHistoryClear)
        return false;
    // A drive that never completes keeps the code in the function register and changes nothing.
    if (slave.functionsNeverComplete())
        return true;
    if (function == AlarmRegs::kFunctionAlarmReset) {
        slave.set(AlarmRegs::kCurrentAlarm, 0);
    } else {
        slave.set(AlarmRegs::kHistoryCodes, std::vector<uint16_t>(AlarmRegs::kHistoryLength, 0));
        slave.set(AlarmRegs::kHistoryStamps, std::vector<uint16_t>(2 * AlarmRegs::kHistoryLength, 0));
    }
    slave.set(DriveRegs::kFunction, 0);
    return true;
}
