#pragma once
// Drive exchanges as the steps of a sequence. A step either succeeds or yields the failure of its call site:
// the result, the site's tag and how the site reports it. Sequences stop at the first failure and hand it
// back; the caller reports it (ReportStep) with its holds of the exchange lock still in place, as
// ReportLinkError expects. Every step is made with the exchange lock held.

#include "link/ModbusLink.h"
#include "shell/DriveOwner.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QObject;

namespace DriveReg {
constexpr int kFunction = 0x2000;         // drive function code, 0 = none
constexpr int kCommand = 0x2001;          // 1 execute, 2 forward, 3 reverse, 4 servo on, 0 stop
constexpr int kMode = 0x2008;             // prepared before some functions
constexpr int kWriteProhibition = 0x2020; // 1 = writing prohibited
constexpr int kStatusBits = 0xE110;       // two words; bit 16 of the pair = servo on
constexpr int kCurrentAlarm = 0xE50A;     // 0 = no alarm
constexpr int kMotorKind = 0xE705;        // two words; (first >> 8) & 0xE
} // namespace DriveReg

// A failed step, judged only from the exchange that failed: made from the calling thread's last exchange
// right after it (OfLastExchange), never by hand.
struct StepFailure {
    int result = 0;
    std::string tag;
    LinkErrorReport report;
    // The failure as the step met it, on whichever thread made it (a sequence runs on a worker), for the
    // report made later: a refusal stays the drive's answer whatever the reporting thread did since.
    ExchangeFailure failure;

    static StepFailure OfLastExchange(int result, std::string tag, LinkErrorReport report);

private:
    StepFailure(int result, std::string tag, LinkErrorReport report, ExchangeFailure failure);
};
using StepResult = std::optional<StepFailure>;

// How a site reports, by the icon of its boxes.
LinkErrorReport SiteReport(MsgIcon icon);

StepResult WriteStep(int addr, int value, const std::string& tag, const LinkErrorReport& report);
StepResult WriteStep32(int addr, uint32_t value, const std::string& tag, const LinkErrorReport& report);
StepResult ReadStep(int addr, int count, uint16_t* dest, const std::string& tag,
                    const LinkErrorReport& report);
// Writes user's leave through the owner (DriveOwner::WriteLeave): written, or kept for the hold's drive. A
// refusal the owner shows as it keeps the leave; the step's report then says nothing more.
StepResult LeaveStep(DriveResource resource, const DriveUser& user, const std::string& tag,
                     const LinkErrorReport& report);
// Reports a failure (ReportLinkError); nothing for an empty result.
void ReportStep(const StepResult& failure);

// The menu commands' checks (their boxes carry the error icon): the servo-on bit of 0xE110 and whether
// 0x2020 reads exactly 1.
StepResult ReadServoOn(const std::string& tag, bool* on);
StepResult ReadWriteProhibited(const std::string& tag, bool* prohibited);

// Bit 16 of (second << 16) | first of the status pair at 0xE110.
bool ServoOnBit(const uint16_t status[2]);
// A 32-bit value of two registers, low word first.
uint32_t Join32(const uint16_t words[2]);
// The motor kind from the first word at 0xE705: 4 linear, 2 speeds in min-1, others in 0.1 min-1.
int MotorKind(uint16_t firstWord);

// The fixed waits of the sequences. Tests may replace the wait (an empty hook restores the real one).
void DriveWait(std::chrono::milliseconds duration);
void SetDriveWaitHook(std::function<void(std::chrono::milliseconds)> hook);

// How a poll hands a window update to the GUI thread: queued, without waiting and without giving up the
// exchange lock, so the dialog cannot go away while its poll runs. The update is dropped when `window` is
// gone by the time it would run. On the GUI thread it runs at once.
void PostWindowUpdate(QObject* window, std::function<void()> update);
