#pragma once
// The alarm reset and the alarm history clear as the drive runs them: the function code to 0x2000 and the
// execute command to 0x2001, written again in every pass, until 0x2000 reads 0. A drive that never returns
// 0x2000 to 0 would hold the caller (and every poll waiting for the exchange lock) for good, so the wait is
// bounded and the caller reports that the function did not complete.

#include "link/ModbusLink.h"
#include "platform/MessageSink.h"
#include "shell/DriveOwner.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct AlarmFunctionSteps {
    uint16_t function;
    const char* functionTag; // the write of the function code
    const char* commandTag;  // the write of the execute command
    const char* readTag;     // the read of 0x2000
    MsgIcon writeIcon;
    MsgIcon readIcon;
    std::chrono::milliseconds passPause; // after each pass that still reads nonzero
    // Shown when the limit runs out, in Chinese and in English.
    const char* notCompletedChinese;
    const char* notCompletedEnglish;
    // The function's hold of the drive, under which it runs.
    const DriveUser* user;
};

// The alarm reset: code 0x2001, tags 0x1004, 0x1005, 0x200A, 1 ms between passes.
extern const AlarmFunctionSteps kAlarmResetSteps;
// The history clear: code 0x1006, tags 0x1006, 0x1007, 0x200C, no pause.
extern const AlarmFunctionSteps kHistoryClearSteps;

// How long a function may take before the caller gives up waiting.
constexpr std::chrono::milliseconds kAlarmFunctionLimit{3000};

struct AlarmFunctionOutcome {
    enum Result {
        Done,         // 0x2000 read 0
        LinkFailed,   // an exchange failed: rc, tag, icon
        NotCompleted, // 0x2000 still read nonzero when the limit ran out
        Held,         // the function could not be taken: nothing was sent, and the owner has said why
    } result = Done;
    int rc = 0;
    std::string tag = {};
    MsgIcon icon = MsgIcon::None;
    // The failed exchange as the thread that made it met it (the function runs on a sequence's worker).
    ExchangeFailure failure = {};
};

// Takes the function for steps.user (DriveOwner::TakeOrRefuse); Held, the refusal said, while another
// feature keeps the drive in its function: the function code would throw the drive out of it mid-motion,
// under that feature's window. GUI thread, with the exchange lock held.
AlarmFunctionOutcome TakeAlarmFunction(const AlarmFunctionSteps& steps);

// Runs the function under the hold TakeAlarmFunction took, and ends that hold on every road; the caller
// holds the exchange lock. A step that fails once the drive may be in the function is followed by the
// function's leave: at once when the drive answered (a refusal, a garbled reply), kept for the drive when the
// link is lost. `idle` runs after every pass that did not end it.
AlarmFunctionOutcome ExecuteAlarmFunction(const AlarmFunctionSteps& steps, const std::function<void()>& idle);

// Reports a failed exchange or a missed limit (the caller still holds the lock): a failed exchange by the
// common rule (a timeout only while still connected), the missed limit with the function's message; both
// boxes are shown with the lock released.
void ReportAlarmFunctionFailure(const AlarmFunctionSteps& steps, const AlarmFunctionOutcome& outcome);
