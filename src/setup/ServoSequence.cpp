#include "setup/ServoSequence.h"

using namespace std::chrono_literals;

StepResult EnterFunction(uint16_t function, const StepSite& write, const StepSite& readBack,
                         bool* confirmed) {
    *confirmed = false;
    if (auto failure = WriteStep(DriveReg::kFunction, function, write.tag, write.report))
        return failure;
    DriveWait(200ms);
    uint16_t shown = 0;
    if (auto failure = ReadStep(DriveReg::kFunction, 1, &shown, readBack.tag, readBack.report))
        return failure;
    *confirmed = shown == function;
    return std::nullopt;
}

StepResult RunServoOn(const ServoOnPlan& plan, ServoOnEnd* end) {
    *end = ServoOnEnd::Off;
    if (plan.enter && plan.confirm) {
        bool confirmed = false;
        if (auto failure = EnterFunction(plan.function, plan.enterSite, plan.confirmSite, &confirmed))
            return failure;
        if (!confirmed) {
            *end = ServoOnEnd::NotEntered;
            return std::nullopt;
        }
    } else if (plan.enter) {
        if (auto failure =
                WriteStep(DriveReg::kFunction, plan.function, plan.enterSite.tag, plan.enterSite.report))
            return failure;
    }
    if (plan.writeMode)
        if (auto failure = WriteStep(DriveReg::kMode, 1, plan.modeSite.tag, plan.modeSite.report))
            return failure;
    if (auto failure = WriteStep(DriveReg::kCommand, 4, plan.commandSite.tag, plan.commandSite.report))
        return failure;
    DriveWait(200ms);
    uint16_t status[2] = {};
    if (auto failure =
            ReadStep(DriveReg::kStatusBits, 2, status, plan.statusSite.tag, plan.statusSite.report))
        return failure;
    *end = ServoOnBit(status) ? ServoOnEnd::On : ServoOnEnd::Off;
    return std::nullopt;
}
