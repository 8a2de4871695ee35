#include "motor/MotorDetection.h"

#include "link/ModbusLink.h"
#include "motor/MotorDriveIo.h"
#include "motor/MotorLanguage.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <cstdio>
#include <string_view>

namespace MotorDetection {
namespace {

constexpr const char* kMotorDetectionNoLoadWarning =
    "Waring!During motor setup there should be no load on motor.Verify will enable the drive and move the "
    "motor at 80% of the motor continuous current.";

int DetectionShow(const std::string& text, MsgIcon icon) {
    return ShowMessageUnlocked(text, icon);
}

// The motor installation's one pair of exchanges with their reports.
constexpr auto DetectionRead = &MotorDriveIo::ReadAndReport;
constexpr auto DetectionWrite = &MotorDriveIo::WriteAndReport;

// States 2 to 6: one read of the servo-on bit per step; the drive has five polls to switch it on.
void WaitForServoOn(int& state) {
    uint16_t bits[2] = {};
    if (!DetectionRead(kRegStatusBits, 2, bits, "0x20815", MsgIcon::None)) {
        state = kFailed;
        return;
    }
    if (bits[1] & 1)
        state = 7;
    else
        state = state == 6 ? kFailed : state + 1;
}

// One exchange of the start checks and its report. A check that never reached the drive (the link down)
// entered nothing there: the detections' hold owes nothing for it, judged before the report, whose lost-link
// handling would keep the hold's leave.
bool Checked(int rc, std::string_view tag, MsgIcon icon) {
    if (rc != 0 && !LastFailureReachedWire())
        DriveOwner::ConfirmLeave(DriveResource::Function, DriveUsers::MotorDetection);
    ReportLinkError(rc, tag, {.icon = icon});
    return rc == 0;
}

void LeaveFunction(int& state) {
    // Left, or kept for the drive by the owner: either way the run is over here.
    LeaveThroughHold("0x10FE7");
    state = kLeft;
}

} // namespace

std::string DriveStateRefusal(int driveState) {
    switch (driveState) {
    case 1:
        return MotorTr(
            "伺服存在报警，请解除报警后再执行该操作！",
            "There is an alarm in the servo. Please reset the alarm before executing the operation！");
    case 3:
    case 4:
    case 5:
        return MotorTr(
            "伺服存在正反转禁止，请解除正反转禁止后再执行该操作！",
            "There is a forward and reverse prohibition in the servo. Please release the forward and "
            "reverse prohibition before performing the operation.");
    case 7:
        return MotorTr("伺服处在run模式，请解除run后再执行该操作！",
                       "If the servo is in run mode, please release run and then perform the operation.");
    case 8:
        return MotorTr("伺服已处在磁极检出中，无法再执行该操作！",
                       "The servo is in pole detection and cannot be executed again.");
    default:
        return {};
    }
}

std::string AlarmText(uint16_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%03X", static_cast<unsigned>(code));
    return std::string(MotorTr("伺服出现报警：", "Servo alarm ： ")) + hex;
}

bool RunStartChecks() {
    uint16_t driveState = 0;
    if (!Checked(ReadRegisters(kRegDriveState, 1, &driveState), "0x200D1", MsgIcon::Warning))
        return false;
    if (const std::string refusal = DriveStateRefusal(driveState); !refusal.empty()) {
        DetectionShow(refusal, MsgIcon::Warning);
        return false;
    }
    if (!Checked(WriteRegister(kRegFunction, 0), "0x10FC1", MsgIcon::None))
        return false;
    uint16_t bits[2] = {};
    if (!Checked(ReadRegisters(kRegStatusBits, 2, bits), "0x2012", MsgIcon::Warning))
        return false;
    if (!(bits[0] & 0x2000)) {
        DetectionShow(MotorTr("伺服主电未上，无法再执行该操作！",
                     "The servo main power is not on, so the operation cannot be executed."),
             MsgIcon::Warning);
        return false;
    }
    return Checked(WriteRegister(kRegWriteProhibition, 0), "0x10081", MsgIcon::Warning) &&
           Checked(WriteRegister(kRegMode, 2), "0x10081", MsgIcon::Warning);
}

void RunDragDetection(DragRecord& r) {
    switch (r.state) {
    case 0:
        if (!RunStartChecks()) {
            r.state = kStopped;
            return;
        }
        DetectionShow(kMotorDetectionNoLoadWarning, MsgIcon::None);
        r.state = 1;
        return;
    case 1:
        if (!DetectionWrite(kRegFunction, kFunctionDrag, "0x10FC1", MsgIcon::None)) {
            r.state = kStopped;
            return;
        }
        r.state = DetectionWrite(kRegDragOption1, r.optionWord1, "0x10FC2", MsgIcon::None) &&
                          DetectionWrite(kRegDragOption2, r.optionWord2, "0x10FC3", MsgIcon::None) &&
                          DetectionWrite(kRegCommand, 4, "0x10FD4", MsgIcon::None)
                      ? 2
                      : kFailed;
        return;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        WaitForServoOn(r.state);
        return;
    case 7: {
        uint16_t alarm = 0;
        if (!DetectionRead(kRegAlarm, 1, &alarm, "0x2000", MsgIcon::Error)) {
            r.state = kFailed;
            return;
        }
        if (alarm != 0) {
            r.alarmCode = alarm;
            r.state = kStopped;
        }
        uint16_t words[3] = {};
        if (!DetectionRead(kRegDragResult, 3, words, "0x209C6", MsgIcon::Error)) {
            r.state = kFailed;
            return;
        }
        r.angle = words[0];
        r.status = words[1];
        r.flags = words[2];
        if (r.status > 2)
            r.state = 8;
        return;
    }
    case 8:
        if (r.status == 3) {
            r.state = kFailed;
        } else if ((r.flags & 0xFFF) == 0) {
            r.optionWord2 = 0;
            r.state = 11;
        } else if ((r.flags & 0xF00) == 0x200) {
            r.state = kFailed;
        } else {
            r.optionWord2 = 0;
            if (r.flags & 1) {
                r.optionWord2 |= 1;
                r.angle = 359 - r.angle;
            }
            if ((r.flags & 0xF00) == 0x100)
                r.optionWord2 |= 2;
            r.state = 11;
        }
        return;
    case 11:
        r.state = kSucceeded;
        return;
    case kSucceeded:
    case kFailed:
    case kStopped:
        LeaveFunction(r.state);
        return;
    default:
        return;
    }
}

void RunInchingDetection(int& state, int& angle, uint16_t& alarmCode) {
    switch (state) {
    case 0:
        if (!RunStartChecks()) {
            state = kStopped;
            return;
        }
        state = DetectionWrite(kRegFunction, kFunctionInching, "0x10081", MsgIcon::Warning) ? 1 : kFailed;
        return;
    case 1:
        state = DetectionWrite(kRegCommand, 1, "0x10081", MsgIcon::Warning) ? 2 : kFailed;
        return;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        WaitForServoOn(state);
        return;
    case 7: {
        uint16_t alarm = 0;
        if (!DetectionRead(kRegAlarm, 1, &alarm, "0x2000", MsgIcon::Error)) {
            state = kFailed;
            return;
        }
        if (alarm != 0) {
            alarmCode = alarm;
            state = kStopped;
        }
        uint16_t status = 0;
        if (!DetectionRead(kRegInchStatus, 1, &status, "0x200D1", MsgIcon::Warning)) {
            state = kFailed;
            return;
        }
        if (status == 3) {
            state = kFailed;
            return;
        }
        if (status == 2) {
            state = 11;
            return;
        }
        uint16_t driveState = 0;
        if (!DetectionWrite(kRegCommand, 1, "0x10081", MsgIcon::Warning) ||
            !DetectionRead(kRegDriveState, 1, &driveState, "0x200D1", MsgIcon::Warning)) {
            state = kFailed;
            return;
        }
        if (driveState != 8) {
            if (const std::string refusal = DriveStateRefusal(driveState); !refusal.empty())
                DetectionShow(refusal, MsgIcon::Warning);
            state = kFailed;
        }
        return;
    }
    case 11: {
        uint16_t value = 0;
        if (!DetectionRead(kRegInchAngle, 1, &value, "0x200D2", MsgIcon::Warning))
            value = 0;
        angle = value / 10;
        state = kSucceeded;
        DetectionWrite(kRegCommand, 0, "0x10081", MsgIcon::Warning);
        return;
    }
    case kSucceeded:
    case kFailed:
    case kStopped:
        LeaveFunction(state);
        return;
    default:
        return;
    }
}

int ProbeInchingFunction() {
    const ExchangeHold hold;
    const HeldExchanges pen(DriveResource::Function, DriveUsers::MotorDetection);
    const int entry = WriteRegister(kRegFunction, kFunctionInching);
    if (entry != 0) {
        // Judged right after the exchange: a time-out may have entered, an answer did not.
        DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::MotorDetection, entry);
        ReportLinkError(entry, "0x10807", {.icon = MsgIcon::Error});
        return 0;
    }
    // A leave that fails is kept for the drive by the owner, and said once.
    return LeaveThroughHold("0x10808", MsgIcon::Error, DriveOwner::AfterLeave::KeepHold) == 0 ? 1 : 0;
}

int LeaveThroughHold(const char* tag, MsgIcon icon, DriveOwner::AfterLeave after) {
    // Without a line to write on the owner keeps the leave as it stands; nothing was exchanged to report.
    const bool exchanged = PendingStops::MayWrite();
    const int rc = DriveOwner::WriteLeave(DriveResource::Function, DriveUsers::MotorDetection, after);
    if (rc == 0)
        return 0;
    // Judged before anything else is exchanged.
    const bool refused = exchanged && LastFailureWasRefusal();
    DriveOwner::Give(DriveResource::Function, DriveUsers::MotorDetection);
    // A refusal is shown by the kept leave's own box, once.
    if (exchanged && !refused)
        ReportLinkError(rc, tag, {.icon = icon});
    return rc;
}

} // namespace MotorDetection
