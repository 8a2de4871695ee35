#pragma once
// Drive behaviours on writes to the function and command registers. Later behaviours (functions that run
// and end, capture buffers, tuning runs) hook in the same way: SimSlave::onWrite on their register.

#include "drivesim/SimSlave.h"

namespace DriveRegs {
constexpr int kFunction = 0x2000;   // function code, 0 = none
constexpr int kCommand = 0x2001;    // 1 execute the function, 4 servo on, 0 stop
constexpr int kStatusBits = 0xE110; // two words; bit 16 (bit 0 of 0xE111) = servo on
constexpr int kDriveState = 0xE51B; // 6 base blocked, 7 running
constexpr int kStateBaseBlock = 6;
constexpr int kStateRunning = 7;
constexpr int kFunctionParaInit = 0x1005;
constexpr int kCommandExecute = 1;
} // namespace DriveRegs

// Servo on and off through the command register; leaving a function (0 to the function register) stops it.
// Parameter initialisation: with the function register at 0x1005, the execute command (1) puts every
// parameter back to its factory value (the drive leaves the function register as it is). The execute command
// also runs the alarm functions (drivesim/AlarmBehaviours.h).
void InstallBasicBehaviours(SimSlave& slave);
