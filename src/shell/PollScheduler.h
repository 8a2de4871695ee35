#pragma once
// One tick of the 10 ms drive poll. The tick calls up to 28 rows in a fixed order; each row has its period
// and phase (fixed here, so the rhythm of the whole program lives in one table) and is registered by its
// owner with a condition and a call. The scheduler knows nothing of the frame or its dialogs: a row's
// condition reads whatever slot and running flag it needs.
//
// Threads: DispatchPolls runs on the poll thread with the exchange lock held (TickUnderLock takes it), so a
// row's call is made with the lock held and must return holding it exactly as often. Rows are registered
// before the timer starts; what changes while the program runs is what the conditions read.

#include <array>
#include <atomic>
#include <functional>

class CommLock;
class DriveWindow;

// Row numbers, in calling order.
enum PollRowNumber {
    kRowRealtimeTrace = 1,     // period 4
    kRowTuningCondition,       // 2
    kRowTrace,                 // 5
    kRowJogProgram,            // 3
    kRowMotorInstall,          // 30
    kRowAutoTuning,            // 40
    kRowCustomTuning,          // 50
    kRowCustomTuningRun,       // 50
    kRowAntiResonance,         // 50
    kRowVibSuppression,        // 50
    kRowStatusView,            // 50
    kRowMotionView,            // 50
    kRowInputView,             // 50
    kRowOutputView,            // 50
    kRowWireCheck,             // 50
    kRowSearchOrigin,          // 50
    kRowEasyFFTMeasure,        // 50
    kRowJogOperation,          // 50
    kRowJogKeepAlive,          // 100
    kRowSearchOriginKeepAlive, // 100
    kRowEasyFFTStatus,         // 100
    kRowAlarmDisplay,          // 100, runs even after an earlier row lost the link
    kRowAlarmCode,             // 100, phase 0
    kRowDriveStatus,           // 100, phase 20
    kRowControlMode,           // 100, phase 40
    kRowReferenceBits,         // 100, phase 60
    kRowStatusBits,            // 100, phase 80
    kRowKeepAlive,             // 1000
};

struct PollRow {
    std::function<bool()> condition; // empty: the row always runs when due
    std::function<void()> call;      // empty: nothing registered
    // The window the row polls for (read after the condition held): its exchanges are that window's, bound
    // to its drive (shell/DriveWindow.h); null: the row acts for no window and exchanges nothing. Empty: the
    // row acts for no window too, unless it is one of the program's own (program).
    std::function<DriveWindow*()> window{};
    // The row polls for the program itself, not for a window (the status panel, the monitor views, the
    // keep-alive): its exchanges are the program's poll (ProgramExchange::Poll). Said where the row is
    // registered (OfProgram), so a feature's row that forgets its window reaches no drive.
    bool program = false;

    // One of the program's own rows.
    static PollRow OfProgram(std::function<bool()> condition, std::function<void()> call) {
        return {std::move(condition), std::move(call), {}, true};
    }
};

struct PollRowTiming {
    int period;
    int phase;
    bool needsLink; // false only for the alarm display, which also runs after a lost link
};

class PollScheduler {
public:
    static constexpr int kRowCount = 28;
    // The tick number returns to 0 once it exceeds this.
    static constexpr long long kTickWrap = 1000000;

    // How the scheduler sees the link: online mode chosen, and a working link.
    struct LinkState {
        std::function<bool()> online;
        std::function<bool()> connected;
    };

    explicit PollScheduler(LinkState link);
    PollScheduler(const PollScheduler&) = delete;
    PollScheduler& operator=(const PollScheduler&) = delete;

    // rowNumber 1..kRowCount; other numbers are ignored.
    void setRow(int rowNumber, PollRow row);
    void clearRow(int rowNumber);
    static PollRowTiming timing(int rowNumber);

    // One tick, with the exchange lock held. Runs nothing unless online, connected, no tick is running and
    // no PollHold is in force; otherwise runs the due rows and advances g_nPollTick.
    void DispatchPolls();
    // The poll timer's callback: takes the lock, runs one tick, releases the lock.
    void TickUnderLock(CommLock& lock);

    // No tick is running.
    bool isIdle() const { return m_bPollIdle.load(); }

    // For the end of the program, before the poll timer's thread is joined: no tick runs any more, and a
    // tick still running (perhaps waiting for the GUI thread) is let finish while pumpEvents runs the GUI
    // thread's events. Call it on the GUI thread after the timer has been stopped.
    void Halt(const std::function<void()>& pumpEvents);

private:
    void runDueRows();

    LinkState m_link;
    std::array<PollRow, kRowCount> m_rows;
    std::atomic<bool> m_bPollIdle{true};
    std::atomic<bool> m_bHalted{false};
};
