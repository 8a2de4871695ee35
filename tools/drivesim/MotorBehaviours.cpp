#include "drivesim/MotorBehaviours.h"

#include "drivesim/DriveBehaviours.h"
#include "drivesim/MotionState.h"

#include <string>

using namespace MotorRegs;

namespace {

std::chrono::milliseconds DetectionTime(const SimSlave& s) {
    const int tenths = s.get(kDetectTenths);
    return std::chrono::milliseconds(tenths > 0 ? tenths * 100 : 1500);
}

void SetServoBit(SimSlave& s, bool on) {
    const int high = DriveRegs::kStatusBits + 1;
    const uint16_t bits = s.get(high);
    s.set(high, static_cast<uint16_t>(on ? (bits | 1) : (bits & ~1)));
}

void StartDrag(SimSlave& s) {
    s.set(kDragStatus, 1);
    s.set(kDragFlags, 0);
    // The drag turns the motor until the detection has its result.
    SetMotion(s, MotionRegs::kUndirected);
    if (s.functionsNeverComplete())
        return;
    const auto delay = DetectionTime(s);
    EndMotionLater(s, delay);
    s.setLater(kDragAngle, s.get(kNextDragAngle), delay);
    s.setLater(kDragFlags, s.get(kNextDragFlags), delay);
    s.setLater(kDragStatus, s.get(kNextDragStatus), delay);
}

void StartInching(SimSlave& s) {
    SetServoBit(s, true);
    s.set(kDriveState, kStateDetecting);
    s.set(kInchStatus, 1);
    SetMotion(s, MotionRegs::kUndirected);
    if (s.functionsNeverComplete())
        return;
    const auto delay = DetectionTime(s);
    EndMotionLater(s, delay);
    s.setLater(kInchAngle, s.get(kNextInchAngle), delay);
    s.setLater(kInchStatus, s.get(kNextInchStatus), delay);
}

void StopDetections(SimSlave& s) {
    for (int addr : {kDragAngle, kDragStatus, kDragFlags, kInchAngle, kInchStatus})
        s.cancelLater(addr);
    s.set(kInchStatus, 0);
    ClearMotion(s);
    if (s.get(kDriveState) == kStateDetecting)
        s.set(kDriveState, DriveRegs::kStateBaseBlock);
}

// The name block, first character in the low byte, up to its first zero byte.
std::string NameOf(const SimSlave& s) {
    std::string name;
    for (uint16_t w : s.get(kNameBlock + 1, kNameRegs - 1)) {
        for (const uint8_t byte : {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)}) {
            if (byte == 0)
                return name;
            name += static_cast<char>(byte);
        }
    }
    return name;
}

} // namespace

void InstallMotorBehaviours(SimSlave& slave) {
    slave.set(kRatedCurrent, 40);
    slave.set(kMaxCurrent, 120);
    slave.set(kOverloadLevels, 0x1473); // base 115 %, middle 200 %
    slave.set(kOverloadTimes, 0x050A);  // 100 s at the middle level, 5 s at the maximum
    slave.set(kNextDragAngle, 100);
    slave.set(kNextDragStatus, 4);
    slave.set(kNextDragFlags, 0x0101);
    slave.set(kNextInchAngle, 1234);
    slave.set(kNextInchStatus, 2);

    auto command = slave.writeHook(DriveRegs::kCommand);
    slave.onWrite(DriveRegs::kCommand, [command](SimSlave& s, int addr, uint16_t value) {
        if (command)
            command(s, addr, value);
        const uint16_t function = s.get(DriveRegs::kFunction);
        if (function == kFunctionDrag && value == 4)
            StartDrag(s);
        else if (function == kFunctionInching && value == DriveRegs::kCommandExecute &&
                 s.get(kInchStatus) != 1)
            StartInching(s);
    });
    auto function = slave.writeHook(DriveRegs::kFunction);
    slave.onWrite(DriveRegs::kFunction, [function](SimSlave& s, int addr, uint16_t value) {
        if (function)
            function(s, addr, value);
        if (value == 0)
            StopDetections(s);
    });
    // The block is written in one request; its last register completes it.
    slave.onWrite(kNameBlock + kNameRegs - 1, [](SimSlave& s, int, uint16_t) {
        if (s.get(kNameBlock) == kNameMarker && (s.get(kPnE01) & 0xF000) == 0x2000)
            s.setText(kMotorModel, kMotorModelRegs, NameOf(s));
    });
}
