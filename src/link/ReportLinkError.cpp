#include "link/ModbusLink.h"

#include <atomic>
#include <optional>

namespace {
std::atomic<void (*)(const std::string&)> g_programErrorHandler{nullptr};
} // namespace

void SetProgramErrorHandler(void (*handler)(const std::string& text)) {
    g_programErrorHandler = handler;
}

void ReportLinkError(int result, std::string_view tag, const LinkErrorReport& report) {
    // An exchange refused under an ended hold: the holder hears of the end through its hold.
    if (result == 0 || result == kHoldEnded)
        return;
    const ExchangeFailure failure = report.failure ? *report.failure : LastExchangeFailure();
    // One refusal, one box: the pending stops have shown this one as they kept it.
    if (failure.said && failure.kind == LinkFailure::Refused)
        return;
    // No exchange failed behind this record: nothing is known of the link, which is left as it is.
    if (failure.kind == LinkFailure::None) {
        const std::string text = ProgramErrorText(tag);
        if (auto* handler = g_programErrorHandler.load())
            handler(text);
        std::optional<CommLock::UnlockAll> released;
        if (g_hCommMutex)
            released.emplace(*g_hCommMutex);
        ShowMessage(text, MsgIcon::Error);
        return;
    }
    // The hook runs with the caller's hold: the link-lost handler expects the lock held. A reply that came
    // back (an exception, a garbled answer) means the drive is there: only a missing reply or a failing port
    // loses the link.
    if (report.notifyLinkLost && LosesLink(result, failure))
        NotifyLinkLost();

    // Never show a box while holding the lock: a poll waiting for it would stall behind the open box.
    std::optional<CommLock::UnlockAll> released;
    if (g_hCommMutex)
        released.emplace(*g_hCommMutex);

    const std::string tagText(tag);
    const auto say = [&report](const std::string& text) {
        ShowMessage(report.more.empty() ? text : text + "\n" + report.more, report.icon);
    };
    if (result == kLinkFailed && failure.kind == LinkFailure::Refused) {
        // The drive answered: it is shown as the drive's refusal, whatever the link flag says.
        say(RefusalText(failure, tag, report.valueText));
    } else if (result == kLinkFailed) {
        // While the scan owns the link the flag is the scan's: the program's own link is down.
        if (report.testConnected && (!g_bConnected || LinkOwnedByScan()))
            return;
        say(report.timeoutText.empty() ? "Communication timeout(" + tagText + ")!" : report.timeoutText);
    } else if (result == EMBBADEXC && !report.unsupportedAsLibraryText) {
        say("The operation is not supported(" + tagText + ")");
    } else {
        say(modbus_strerror(result));
    }
}
