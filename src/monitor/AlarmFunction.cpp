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
                                          "The alarm reset did not complete within 3 seconds(0x200A)!"};
const AlarmFunctionSteps kHistoryClearSteps{
    0x1006,
    "0x1006",
    "0x1007",
    "0x200C",
    MsgIcon::None,
    MsgIcon::None,
    std::chrono::milliseconds(0),
    "历史报警清除未在3秒内完成(0x200C)!",
    "The alarm history clear did not complete within 3 seconds(0x200C)!"};

AlarmFunctionOutcome CheckAlarmFunctionFree() {
    if (const DriveUser* holder = DriveOwner::Holder(DriveResource::Function))
        return {.result = AlarmFunctionOutcome::Held,
                .text = DriveOwner::RefusalText(DriveResource::Function, *holder)};
    return {};
}

AlarmFunctionOutcome ExecuteAlarmFunction(const AlarmFunctionSteps& steps,
                                          const std::function<void()>& idle) {
    const auto deadline = std::chrono::steady_clock::now() + kAlarmFunctionLimit;
    auto failed = [](int rc, const char* tag, MsgIcon icon) {
        return AlarmFunctionOutcome{AlarmFunctionOutcome::LinkFailed, rc, tag, icon, LastExchangeFailure()};
    };
    for (;;) {
        if (int rc = WriteRegister(0x2000, steps.function))
            return failed(rc, steps.functionTag, steps.writeIcon);
        if (int rc = WriteRegister(0x2001, 1))
            return failed(rc, steps.commandTag, steps.writeIcon);
        uint16_t state = 0;
        if (int rc = ReadRegisters(0x2000, 1, &state))
            return failed(rc, steps.readTag, steps.readIcon);
        if (state == 0)
            return {};
        if (std::chrono::steady_clock::now() >= deadline)
            return {.result = AlarmFunctionOutcome::NotCompleted};
        if (steps.passPause.count() > 0)
            std::this_thread::sleep_for(steps.passPause);
        if (idle)
            idle();
    }
}

void ReportAlarmFunctionFailure(const AlarmFunctionSteps& steps, const AlarmFunctionOutcome& outcome) {
    if (outcome.result == AlarmFunctionOutcome::LinkFailed)
        ReportLinkError(outcome.rc, outcome.tag, {.icon = outcome.icon, .failure = &outcome.failure});
    else if (outcome.result == AlarmFunctionOutcome::Held)
        ShowMessageUnlocked(outcome.text, MsgIcon::Warning);
    else if (outcome.result == AlarmFunctionOutcome::NotCompleted)
        ShowMessageUnlocked(Tr(steps.notCompletedChinese, steps.notCompletedEnglish), MsgIcon::Warning);
}
