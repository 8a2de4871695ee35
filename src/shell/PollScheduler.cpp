#include "shell/PollScheduler.h"

#include "platform/CommLock.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <optional>

namespace {
// Period and phase of each row, in calling order. The panel's five reads are spread over one 100-tick cycle
// so that at most one of them runs per tick.
constexpr std::array<PollRowTiming, PollScheduler::kRowCount> kTimings{{
    {4, 0, true},    {2, 0, true},    {5, 0, true},    {3, 0, true},    {30, 0, true},  {40, 0, true},
    {50, 0, true},   {50, 0, true},   {50, 0, true},   {50, 0, true},   {50, 0, true},  {50, 0, true},
    {50, 0, true},   {50, 0, true},   {50, 0, true},   {50, 0, true},   {50, 0, true},  {50, 0, true},
    {100, 0, true},  {100, 0, true},  {100, 0, true},  {100, 0, false}, {100, 0, true}, {100, 20, true},
    {100, 40, true}, {100, 60, true}, {100, 80, true}, {1000, 0, true},
}};

bool validRow(int rowNumber) {
    return rowNumber >= 1 && rowNumber <= PollScheduler::kRowCount;
}
} // namespace

PollScheduler::PollScheduler(LinkState link) : m_link(std::move(link)) {}

void PollScheduler::setRow(int rowNumber, PollRow row) {
    if (validRow(rowNumber))
        m_rows[rowNumber - 1] = std::move(row);
}

void PollScheduler::clearRow(int rowNumber) {
    setRow(rowNumber, {});
}

PollRowTiming PollScheduler::timing(int rowNumber) {
    return validRow(rowNumber) ? kTimings[rowNumber - 1] : PollRowTiming{0, 0, true};
}

void PollScheduler::DispatchPolls() {
    // The idle flag is taken before the gates are read, so that once Halt has seen the scheduler idle no
    // tick can get past them.
    bool idle = true;
    if (!m_bPollIdle.compare_exchange_strong(idle, false))
        return; // a row of the running tick came back here
    // A stop that the link lost goes before every poll once the link is back. A flush that loses the link
    // again leaves the rows that run regardless (the alarm display's); the others see the link gone.
    if (!m_bHalted.load() && g_nPollHold.load() == 0 && m_link.online() && m_link.connected()) {
        PendingStops::Flush();
        runDueRows();
    }
    m_bPollIdle.store(true);
}

void PollScheduler::runDueRows() {
    const long long tick = g_nPollTick.load();
    for (int i = 0; i < kRowCount; ++i) {
        const PollRow& row = m_rows[i];
        const PollRowTiming& t = kTimings[i];
        if (!row.call || tick % t.period != t.phase)
            continue;
        // A poll that lost the link stops the rows after it.
        if (t.needsLink && !m_link.connected())
            continue;
        if (row.condition && !row.condition())
            continue;
        if (row.window || !row.program) {
            DriveWindow::Scope acting(row.window ? row.window() : nullptr);
            row.call();
        } else {
            DriveWindow::ForProgram acting(ProgramExchange::Poll);
            row.call();
        }
    }
    long long next = tick + 1;
    if (next > kTickWrap)
        next = 0;
    g_nPollTick.store(next);
}

void PollScheduler::Halt(const std::function<void()>& pumpEvents) {
    m_bHalted = true;
    while (!isIdle())
        pumpEvents();
}

void PollScheduler::TickUnderLock(CommLock& lock) {
    // The tick's own flush comes after its gate (DispatchPolls).
    std::optional<CommLock::Guard> guard;
    {
        PendingStops::NoFlushOnTake later;
        guard.emplace(lock);
    }
    DispatchPolls();
}
