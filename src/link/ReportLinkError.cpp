#include "link/ModbusLink.h"

#include <optional>

void ReportLinkError(int result, std::string_view tag, const LinkErrorReport& report) {
    if (result == 0)
        return;
    // The hook runs with the caller's hold: the link-lost handler expects the lock held.
    if (result == kLinkFailed && report.notifyLinkLost)
        NotifyLinkLost();

    // Never show a box while holding the lock: a poll waiting for it would stall behind the open box.
    std::optional<CommLock::UnlockAll> released;
    if (g_hCommMutex)
        released.emplace(*g_hCommMutex);

    const std::string tagText(tag);
    if (result == kLinkFailed) {
        // While the scan owns the link the flag is the scan's: the program's own link is down.
        if (report.testConnected && (!g_bConnected || LinkOwnedByScan()))
            return;
        ShowMessage(report.timeoutText.empty() ? "Communication timeout(" + tagText + ")!"
                                               : report.timeoutText,
                    report.icon);
    } else if (result == EMBBADEXC && !report.unsupportedAsLibraryText) {
        ShowMessage("The operation is not supported(" + tagText + ")", report.icon);
    } else {
        ShowMessage(modbus_strerror(result), report.icon);
    }
}
