#include "tuning/DriveExchange.h"

#include "platform/GuiThread.h"
#include "shell/ExchangeSequence.h"
#include "shell/Globals.h"
#include "shell/PollReads.h"
#include "shell/RowWrites.h"
#include "tuning/TuningHandOver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::function<void(int)>& sleepHook() {
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

Tag::Tag(int tag) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", tag);
    text = buf;
}

DriveExchange::DriveExchange(LinkErrorReport report, LinkRule rule, PollReads* polled)
    : m_report(std::move(report)), m_rule(rule), m_polled(polled) {}

void DriveExchange::Report(int result, const Tag& tag, const LinkErrorReport& report, LinkRule rule) {
    if (result == 0)
        return;
    if (rule == LinkRule::TestBefore && result == kLinkFailed) {
        if (!g_bConnected)
            return;
        LinkErrorReport shown = report;
        shown.testConnected = false;
        ReportLinkError(result, tag.text, shown);
        return;
    }
    ReportLinkError(result, tag.text, report);
}

bool DriveExchange::Done(int rc, const Tag& tag) {
    if (rc == 0)
        return true;
    m_result = rc;
    Report(rc, tag, m_report, m_rule);
    return false;
}

void DriveExchange::NameWrites(std::vector<std::string> names, std::string partWay, std::string unsure) {
    m_names = std::move(names);
    m_partWayText = std::move(partWay);
    m_unsureText = std::move(unsure);
    m_written = 0;
}

bool DriveExchange::DoneWrite(int rc, const Tag& tag) {
    if (rc == 0) {
        ++m_written;
        return true;
    }
    if (!m_names.empty() && m_written < m_names.size()) {
        const ExchangeFailure failure = LastExchangeFailure();
        const bool mayBeTaken = failure.write && !RowWrites::NotTaken(failure);
        m_partWay = m_written > 0 || mayBeTaken;
        std::vector<std::string> lines{RowWrites::WrittenText(
            {m_names.begin(), m_names.begin() + static_cast<std::ptrdiff_t>(m_written)})};
        if (mayBeTaken)
            lines.push_back(Tr("驱动器是否已接受", "Whether the drive took ") + m_names[m_written] +
                            Tr("未知。", " is not known."));
        lines.push_back(RowWrites::NotWrittenText(
            {m_names.begin() + static_cast<std::ptrdiff_t>(m_written + (mayBeTaken ? 1 : 0)),
             m_names.end()}));
        if (m_partWay)
            lines.push_back(m_written == 0 && !m_unsureText.empty() ? m_unsureText : m_partWayText);
        lines.push_back(m_report.more);
        std::string more;
        for (const std::string& line : lines)
            if (!line.empty())
                more += (more.empty() ? "" : "\n") + line;
        m_report.more = more;
        // The drive may hold part of the sequence: said also when this failure lost the link.
        if (m_partWay)
            m_report.testConnected = false;
    }
    return Done(rc, tag);
}

bool DriveExchange::Read(int addr, uint16_t& value, const Tag& tag) {
    return Read(addr, 1, &value, tag);
}

bool DriveExchange::Read(int addr, int count, uint16_t* dest, const Tag& tag) {
    if (!ok())
        return false;
    const int rc = ReadRegisters(addr, count, dest);
    if (m_polled && !m_polled->Say(addr, rc)) {
        m_result = rc;
        return false;
    }
    return Done(rc, tag);
}

bool DriveExchange::Read32(int addr, uint32_t& value, const Tag& tag) {
    uint16_t regs[2] = {};
    if (!Read(addr, 2, regs, tag))
        return false;
    value = static_cast<uint32_t>(regs[1]) << 16 | regs[0];
    return true;
}

bool DriveExchange::Write(int addr, int value, const Tag& tag) {
    return ok() && DoneWrite(WriteRegister(addr, static_cast<uint16_t>(value & 0xFFFF)), tag);
}

bool DriveExchange::Write(int addr, const std::vector<uint16_t>& values, const Tag& tag) {
    return ok() && DoneWrite(WriteRegisters(addr, static_cast<int>(values.size()), values.data()), tag);
}

bool DriveExchange::Write32(int addr, uint32_t value, const Tag& tag) {
    return Write(addr, {static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(value >> 16)}, tag);
}

bool DriveExchange::ReadWithTexts(int addr, int count, uint16_t* dest, const std::string& timeoutText,
                                  const std::string& unsupportedText) {
    if (!ok())
        return false;
    const int rc = ReadRegisters(addr, count, dest);
    if (rc == 0)
        return true;
    m_result = rc;
    // Refused before the wire because the hold ended: the owner has told the holder already.
    if (rc == kHoldEnded)
        return false;
    if (rc == kLinkFailed) {
        LinkErrorReport report = m_report;
        report.timeoutText = timeoutText;
        Report(rc, "", report, m_rule);
    } else if (rc == EMBBADEXC) {
        ShowMessageUnlocked(unsupportedText, m_report.icon);
    } else {
        ShowMessageUnlocked(modbus_strerror(rc), m_report.icon);
    }
    return false;
}

bool DriveExchange::Leave(const DriveUser& user, const Tag& tag) {
    return ok() && Done(DriveOwner::WriteLeave(DriveResource::Function, user), tag);
}

bool DriveExchange::Wait(int ms) {
    if (!ok())
        return false;
    TuningSleep(ms);
    return true;
}

void TuningSleep(int ms) {
    if (sleepHook()) {
        sleepHook()(ms);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!GuiThread::isGuiThread() || !QCoreApplication::instance()) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    // The wait is part of the caller's sequence: it goes off this thread with the caller's holds of the lock,
    // so the windows keep painting and no other handler gets in meanwhile.
    RunExchangeSequence([deadline] { std::this_thread::sleep_until(deadline); });
}

void SetTuningSleepHook(std::function<void(int)> hook) {
    sleepHook() = std::move(hook);
}
