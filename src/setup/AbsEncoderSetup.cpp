#include "setup/AbsEncoderSetup.h"

#include "model/CVemraAlarmManager.h"

#include <cstdio>

namespace AbsEncoderSetup {

StepResult ReadCurrentAlarm(uint16_t* code) {
    return ReadStep(DriveReg::kCurrentAlarm, 1, code, "0x2000", SiteReport(MsgIcon::Error));
}

std::string AlarmText(uint16_t code, bool* known) {
    *known = true;
    if (code == 0)
        return "Normal";
    char head[16];
    std::snprintf(head, sizeof head, "A.%X", code);
    CVemraAlarm alarm;
    const CVemraAlarmManager* alarms = CVemraAlarmManager::GetInstance();
    if (alarms && alarms->FindAlarm(code, &alarm))
        return std::string(head) + ":" + alarm.Des;
    *known = false;
    return head;
}

StepResult Run(std::chrono::milliseconds limit, bool* timedOut) {
    *timedOut = false;
    const LinkErrorReport site = SiteReport(MsgIcon::Error);
    if (auto failure = WriteStep(DriveReg::kFunction, kFunction, "0x1001", site))
        return failure;
    if (auto failure = WriteStep(DriveReg::kCommand, 2, "0x1002", site))
        return failure;
    if (auto failure = WriteStep(DriveReg::kCommand, 1, "0x1003", site))
        return failure;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        uint16_t function = 0;
        if (auto failure = ReadStep(DriveReg::kFunction, 1, &function, "0x2001", site))
            return failure;
        if (function == 0)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) {
            *timedOut = true;
            return std::nullopt;
        }
    }
}

StepResult Leave() {
    return LeaveStep(DriveResource::Function, DriveUsers::AbsEncoderSetup, "0x1001",
                     SiteReport(MsgIcon::Error));
}

} // namespace AbsEncoderSetup
