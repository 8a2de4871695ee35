#pragma once
// The setup functions of the drive: absolute encoder setup, software reset, the write prohibition setting and
// the encoder EEPROM transfers. The axis name (0x3000..) and the wiring inputs and outputs (0xE006, 0xE007)
// are plain registers a test sets. A drive set never to complete its functions leaves them hanging: the
// absolute encoder setup keeps its function code, a transfer stays busy, a software reset does nothing.
//
// The simulator keeps what has no register of its own in a block the program never addresses (0x2E00..):
// the encoder's EEPROM and the length of a restart.

#include "drivesim/SimSlave.h"

#include <chrono>
#include <cstdint>

namespace SetupRegs {
constexpr int kWriteProtectSetting = 0x2003; // a new write prohibition setting
constexpr int kWriteProhibition = 0x2020;    // 1 = writing prohibited
constexpr int kAxisName = 0x3000;            // 16 registers, two characters each, high byte first
constexpr int kAxisNameRegs = 16;
constexpr int kInputs = 0xE006;
constexpr int kOutputs = 0xE007;
constexpr int kModelText = 0xC800; // 8 registers
constexpr int kEepromArea = 0x2080;
constexpr int kEepromKey = 0x2081;    // 0x7E opens the motor data area
constexpr int kEepromStatus = 0x2082; // 1 busy, 0 done, 2 failed
constexpr int kEepromImage = 0x2C00;  // 64 words
constexpr int kEepromWords = 64;
constexpr uint16_t kFunctionAbsEncoderSetup = 0x1008;
constexpr uint16_t kFunctionSoftwareReset = 0x2006;
constexpr uint16_t kFunctionEepromRead = 0x200B;
constexpr uint16_t kFunctionEepromWrite = 0x200C;
constexpr std::chrono::milliseconds kAbsEncoderSetupTime{200};
constexpr std::chrono::milliseconds kEepromReadTime{150};
constexpr std::chrono::milliseconds kEepromWriteTime{300};
// The simulator's own block.
constexpr int kEepromStore = 0x2E00;   // the encoder's EEPROM, 64 words
constexpr int kRestartTenths = 0x2E40; // how long a software reset keeps the drive silent, 0.1 s; 0 = 5 s
} // namespace SetupRegs

// Adds to the behaviours already installed on the function and command registers.
void InstallSetupBehaviours(SimSlave& slave);
