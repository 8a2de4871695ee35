#pragma once
// The drive's alarm records and the two functions that change them: the current alarm, the history of the
// last ten alarms with their time stamps, the motor values recorded at the last alarm, the alarm reset and
// the history clear. Both functions run when the execute command (1) arrives while their code is in the
// function register, and end by returning the function register to 0, unless the drive is set to never
// complete its functions.

#include "drivesim/SimSlave.h"

#include <array>
#include <cstdint>

namespace AlarmRegs {
constexpr int kCurrentAlarm = 0xE50A;
constexpr int kHistoryCodes = 0xE500;  // ten codes, newest first
constexpr int kHistoryStamps = 0xE52A; // ten 32-bit stamps, low word first, in 0.1 s
constexpr int kHistoryLength = 10;
constexpr int kMotorWords = 0xE800;   // four signed words
constexpr int kMotorValue32 = 0xE804; // one signed 32-bit value, low word first
constexpr int kMotorWord = 0xE820;    // one unsigned word
constexpr int kMotorPair = 0xE822;    // two signed words
constexpr uint16_t kFunctionAlarmReset = 0x2001;
constexpr uint16_t kFunctionHistoryClear = 0x1006;
} // namespace AlarmRegs

// The eight motor values recorded at an alarm, in register order: 0xE800..0xE803, 0xE804 (32 bits), 0xE820,
// 0xE822, 0xE823.
using AlarmMotorData = std::array<int32_t, 8>;

// An alarm occurs: it becomes the current alarm and the newest history entry (the oldest drops out), with its
// time stamp in 0.1 s, and the motor values of the moment are recorded.
void RaiseAlarm(SimSlave& slave, uint16_t code, uint32_t stampTenths, const AlarmMotorData& motor);
void SetMotorDataAtAlarm(SimSlave& slave, const AlarmMotorData& motor);

// Carries out an alarm function on the execute command; false when the code is not one of them.
bool RunAlarmFunction(SimSlave& slave, uint16_t function);
