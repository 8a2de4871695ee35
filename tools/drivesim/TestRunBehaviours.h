#pragma once
// The test run functions of the drive: JOG, origin search and program JOG. Each is entered through the
// function register and moves while the servo is on and the direction command (2 forward, 3 reverse) is
// given; 0 stops the motion and, in these functions, leaves the servo on. A drive with an alarm does not
// switch the servo on. A drive set never to complete its functions never finds the origin and never ends
// a program. The setup functions are installed with them (drivesim/SetupBehaviours.h).

#include "drivesim/SimSlave.h"

#include <chrono>
#include <cstdint>

namespace TestRunRegs {
constexpr int kMode = 0x2008;
constexpr int kOriginStatus = 0x2030;  // 0 not found yet, 1 found, 2 failed
constexpr int kProgramStatus = 0x2031; // 0 idle, 1 running, 2 finished
constexpr int kJogState = 0x2034;      // 0 stopped, 1 forward, 2 reverse
constexpr int kCurrentAlarm = 0xE50A;
constexpr int kMotorKind = 0xE705; // high byte of the first word
constexpr uint16_t kFunctionJog = 0x1002;
constexpr uint16_t kFunctionOriginSearch = 0x1003;
constexpr uint16_t kFunctionProgramJog = 0x1004;
constexpr uint16_t kCommandForward = 2;
constexpr uint16_t kCommandReverse = 3;
// How long a search takes to find the origin after the last direction command, and a program to finish.
constexpr std::chrono::milliseconds kOriginSearchTime{300};
constexpr std::chrono::milliseconds kProgramRunTime{600};
} // namespace TestRunRegs

// Adds to the behaviours already installed on the function and command registers.
void InstallTestRunBehaviours(SimSlave& slave);
