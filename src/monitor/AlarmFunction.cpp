#include "monitor/AlarmFunction.h"

#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "link/ModbusLink.h"

#include <thread>

const AlarmFunctionSteps kAlarmResetSteps{0x2001,
                                          "0x1004",
                                          "0x1005",
                                          "0x200A",
                                          MsgIcon::None,
                                          MsgIcon::Error,
                                          std::chrono::milliseconds(1),
                                          "报警信息重置未在3秒内完成(0x200A)!",
                                          "The alarm reset did not complete within 3 seconds(0x200A)!",
                                          &DriveUsers::AlarmReset};
const AlarmFunctionSteps kHistoryClearSteps{
    0x1006,
    "0x1006",
    "0x1007",
    "0x200C",
    MsgIcon::None,
    MsgIcon::None,
    std::chrono::milliseconds(0),
    "历史报警清除未在3秒内完成(0x200C)!",
    "The alarm history clear did not complete within 3 seconds(0x200C)!",
    &DriveUsers::HistoryClear};

AlarmFunctionOutcome TakeAlarmFunction(const AlarmFunctionSteps& steps) {
    if (DriveOwner::TakeOrRefuse(DriveResource::Function, *steps.user))
        return {};
    return {.result = AlarmFunctionOutcome::Held};
}

namespace {
// After a failed step once the drive may be in the function: an answer means the line works, so the leave
// goes now (a refusal of it is kept and said once by the owner); without one it is kept for the drive.
void LeaveAfterFailure(const DriveUser& user, bool answered) {
    if (answered)
        DriveOwner::WriteLeave(DriveResource::Function, user);
    else
        DriveOwner::Give(DriveResource::Function, user);
}
} // namespace

AlarmFunctionOutcome ExecuteAlarmFunction(const AlarmFunctionSteps& steps,
                                          const std::function<void()>& idle) {
    const DriveUser& user = *steps.user;
    const HeldExchanges pen(DriveResource::Function, user);
    const auto deadline = std::chrono::steady_clock::now() + kAlarmFunctionLimit;
    bool entered = false;
    auto failed = [&](int rc, const char* tag, MsgIcon icon) {
        // Judged from the failed exchange before the leave makes another.
        AlarmFunctionOutcome outcome{AlarmFunctionOutcome::LinkFailed, rc, tag, icon, LastExchangeFailure()};
        if (entered)
            LeaveAfterFailure(user, LastFailureHadReply());
        else
            DriveOwner::EntryFailed(DriveResource::Function, user, rc);
        return outcome;
    };
    for (;;) {
        if (int rc = WriteRegister(0x2000, steps.function))
            return failed(rc, steps.functionTag, steps.writeIcon);
        entered = true;
        if (int rc = WriteRegister(0x2001, 1))
            return failed(rc, steps.commandTag, steps.writeIcon);
        uint16_t state = 0;
        if (int rc = ReadRegisters(0x2000, 1, &state))
            return failed(rc, steps.readTag, steps.readIcon);
        // Done, the drive has left the function itself; a drive that never completes is left as it is.
        if (state == 0 || std::chrono::steady_clock::now() >= deadline) {
            DriveOwner::ConfirmLeave(DriveResource::Function, user);
            return {.result = state == 0 ? AlarmFunctionOutcome::Done : AlarmFunctionOutcome::NotCompleted};
        }
        if (steps.passPause.count() > 0)
            std::this_thread::sleep_for(steps.passPause);
        if (idle)
            idle();
    }
}

void ReportAlarmFunctionFailure(const AlarmFunctionSteps& steps, const AlarmFunctionOutcome& outcome) {
    if (outcome.result == AlarmFunctionOutcome::LinkFailed)
        ReportLinkError(outcome.rc, outcome.tag, {.icon = outcome.icon, .failure = &outcome.failure});
    else if (outcome.result == AlarmFunctionOutcome::NotCompleted)
        ShowMessageUnlocked(Tr(steps.notCompletedChinese, steps.notCompletedEnglish), MsgIcon::Warning);
}
