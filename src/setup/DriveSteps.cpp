#include "setup/DriveSteps.h"

#include "platform/GuiThread.h"

#include <QPointer>

#include <mutex>
#include <thread>

namespace {
std::mutex g_waitMutex;
std::function<void(std::chrono::milliseconds)> g_waitHook;

StepResult Check(int result, const std::string& tag, const LinkErrorReport& report) {
    if (result == 0)
        return std::nullopt;
    return StepFailure::OfLastExchange(result, tag, report);
}
} // namespace

StepFailure::StepFailure(int result, std::string tag, LinkErrorReport report, ExchangeFailure failure)
    : result(result), tag(std::move(tag)), report(std::move(report)), failure(std::move(failure)) {}

StepFailure StepFailure::OfLastExchange(int result, std::string tag, LinkErrorReport report) {
    return StepFailure(result, std::move(tag), std::move(report), LastExchangeFailure());
}

LinkErrorReport SiteReport(MsgIcon icon) {
    LinkErrorReport report;
    report.icon = icon;
    return report;
}

StepResult WriteStep(int addr, int value, const std::string& tag, const LinkErrorReport& report) {
    return Check(WriteRegister(addr, static_cast<uint16_t>(value)), tag, report);
}

StepResult WriteStep32(int addr, uint32_t value, const std::string& tag, const LinkErrorReport& report) {
    const uint16_t words[2] = {static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(value >> 16)};
    return Check(WriteRegisters(addr, 2, words), tag, report);
}

StepResult ReadStep(int addr, int count, uint16_t* dest, const std::string& tag,
                    const LinkErrorReport& report) {
    return Check(ReadRegisters(addr, count, dest), tag, report);
}

StepResult LeaveStep(DriveResource resource, const DriveUser& user, const std::string& tag,
                     const LinkErrorReport& report) {
    return Check(DriveOwner::WriteLeave(resource, user), tag, report);
}

void ReportStep(const StepResult& failure) {
    if (!failure)
        return;
    LinkErrorReport report = failure->report;
    if (!report.failure)
        report.failure = &failure->failure;
    ReportLinkError(failure->result, failure->tag, report);
}

StepResult ReadServoOn(const std::string& tag, bool* on) {
    uint16_t status[2] = {};
    StepResult failure = ReadStep(DriveReg::kStatusBits, 2, status, tag, SiteReport(MsgIcon::Error));
    *on = ServoOnBit(status);
    return failure;
}

StepResult ReadWriteProhibited(const std::string& tag, bool* prohibited) {
    uint16_t value = 0;
    StepResult failure = ReadStep(DriveReg::kWriteProhibition, 1, &value, tag, SiteReport(MsgIcon::Error));
    *prohibited = value == 1;
    return failure;
}

bool ServoOnBit(const uint16_t status[2]) {
    return (status[1] & 1) != 0;
}

uint32_t Join32(const uint16_t words[2]) {
    return (static_cast<uint32_t>(words[1]) << 16) | words[0];
}

int MotorKind(uint16_t firstWord) {
    return (firstWord >> 8) & 0xE;
}

void DriveWait(std::chrono::milliseconds duration) {
    std::function<void(std::chrono::milliseconds)> hook;
    {
        std::lock_guard lk(g_waitMutex);
        hook = g_waitHook;
    }
    if (hook)
        hook(duration);
    else
        std::this_thread::sleep_for(duration);
}

void SetDriveWaitHook(std::function<void(std::chrono::milliseconds)> hook) {
    std::lock_guard lk(g_waitMutex);
    g_waitHook = std::move(hook);
}

void PostWindowUpdate(QObject* window, std::function<void()> update) {
    if (GuiThread::isGuiThread()) {
        update();
        return;
    }
    GuiThread::post([target = QPointer<QObject>(window), update = std::move(update)] {
        if (target)
            update();
    });
}
