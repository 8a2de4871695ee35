#pragma once
// The motor installation functions of the drive: the asynchronous drag (function 0x1300, started by the
// servo-on command, reporting angle, status and flags at 0x2087..0x2089) and the inching pole detection
// (0x1080, started by the execute command, reporting its status at 0x2032 and the angle at 0xE083 while the
// drive state reads 8), and the motor name block: the 0x5A5A marker at 0x3050 with the model name after it,
// first character in the low byte, which the drive takes as its motor model text (0xC811) while PnE01 says
// the motor data are the user's. The drive's ratings (0xC070, 0xC071) and overload settings (0xE17, 0xE18)
// are seeded here; a profile may override them.
//
// What the next detection reports is kept in the simulator's own block (0x2E50..), which a test sets.

#include "drivesim/SimSlave.h"

#include <chrono>
#include <cstdint>

namespace MotorRegs {
constexpr int kInchStatus = 0x2032; // 0 idle, 1 detecting, 2 done, 3 failed
constexpr int kDragOption1 = 0x2085;
constexpr int kDragOption2 = 0x2086;
constexpr int kDragAngle = 0x2087;
constexpr int kDragStatus = 0x2088; // 1 running, 3 failed, 4 done
constexpr int kDragFlags = 0x2089;
constexpr int kInchAngle = 0xE083; // 0.1 degree
constexpr int kDriveState = 0xE51B;
constexpr int kStateDetecting = 8;
constexpr int kNameBlock = 0x3050; // marker, then 15 registers of name
constexpr int kNameRegs = 16;
constexpr uint16_t kNameMarker = 0x5A5A;
constexpr int kMotorModel = 0xC811; // 11 registers, two characters each, high byte first
constexpr int kMotorModelRegs = 11;
constexpr int kPnE01 = 0xE01;
constexpr int kRatedCurrent = 0xC070; // A x 10 x 1.414
constexpr int kMaxCurrent = 0xC071;
constexpr int kOverloadLevels = 0xE17; // base %, middle % / 10
constexpr int kOverloadTimes = 0xE18;  // time 1 s / 10, time 2 s
constexpr uint16_t kFunctionDrag = 0x1300;
constexpr uint16_t kFunctionInching = 0x1080;
// The simulator's own block: the results of the next detection and how long it takes.
constexpr int kNextDragAngle = 0x2E50;
constexpr int kNextDragStatus = 0x2E51;
constexpr int kNextDragFlags = 0x2E52;
constexpr int kNextInchAngle = 0x2E53;  // 0.1 degree
constexpr int kNextInchStatus = 0x2E54; // 2 done, 3 failed
constexpr int kDetectTenths = 0x2E55;   // 0.1 s; 0 = 1.5 s
} // namespace MotorRegs

// Adds to the behaviours already installed on the function and command registers.
void InstallMotorBehaviours(SimSlave& slave);
