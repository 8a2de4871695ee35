#pragma once
// Hold-to-run: a motion that lasts only while a direction button is held (JOG, origin search). A press
// starts it; the release ends it with the stop write, and so does every road on which the release can be
// lost: the button or the window losing focus or activation, a modal window opening over the dialog, the
// dialog hiding or closing, Esc or Enter, the application going inactive, and a lost link.
//
// A stop that could not reach the drive stays pending for that drive (PendingStops) and is written before
// anything else there once the link is back: as the exchange lock is next taken by a tick or a handler. A
// start whose write failed with an answer (a garbled reply, an exception) tries the stop at once on the line
// that still works. The dialog shows a line while its stop is pending.

#include "link/ModbusLink.h"
#include "shell/FootLine.h"
#include "shell/PendingStops.h"
#include "shell/PollReads.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMyButton;
class QLabel;
class QTimer;
class QWidget;

// The line at the foot of a dialog that tells while one of its stops is pending, and what it waits for: the
// link, the program's return to the dialog's drive, or that drive taking a stop it answered without taking.
// The dialog grows to make room for it only while the line is shown; the line follows PendingStops by itself.
class PendingStopLine : public FootLine {
    Q_OBJECT
public:
    PendingStopLine(QWidget* dialog, const void* owner);
    // The line tells of what is kept under this owner too (the owner's record of the dialog's hold, kept
    // under the feature's DriveUser).
    void AddOwner(const void* owner) { m_owners.push_back(owner); }

private:
    // What the line says of the stops kept for the dialog's drive; empty when none is kept.
    QString Text() const;

    std::vector<const void*> m_owners;
};

class HoldToRun : public QObject {
    Q_OBJECT
public:
    struct Actions {
        // GUI thread, no lock held: a direction button went down (1 forward, 2 reverse). The hold counts
        // from here; the action may end it again (StartFailed) or clear the direction (SetDirection(0)).
        std::function<void(int direction)> press;
        // Whether a stop is owed when the hold ends (the servo is on).
        std::function<bool()> stopOwed;
        // The button came up with no stop owed.
        std::function<void()> releasedIdle;
        // The stop: register := value, and how its failure is reported.
        int stopRegister = 0x2001;
        uint16_t stopValue = 0;
        std::string stopTag;
        LinkErrorReport stopReport;
    };

    // Watches the dialog and the buttons, which report their press and release to this object; adds the
    // pending-stop line at the foot of the dialog.
    HoldToRun(QWidget* dialog, std::initializer_list<CMyButton*> buttons, Actions actions);
    ~HoldToRun() override;

    bool Held() const { return m_held.load() != 0; }
    // 1 forward, 2 reverse, 0 none (a press the dialog refused).
    int Direction() const { return m_direction.load(); }
    void SetDirection(int direction) { m_direction = direction; }
    bool StopPending() const { return PendingStops::Pending(this); }
    QLabel* PendingLabel() const;
    // The pending line tells of what the drive's owner keeps for this dialog's hold (owner: its DriveUser).
    void ShowPendingOf(const void* owner);

    // GUI thread.
    void Press(int direction);
    void Release();
    // Ends the hold on a road other than the release: the stop is written, no box for a lost link.
    void End();
    // With the lock held, right after the failed exchange of a start: the hold ends. The drive may have
    // taken the start: after an answer of any kind the stop is written at once (the line works), after a
    // time-out it is kept pending.
    void StartFailed(int result);
    // From a poll, with the lock held: the hold ends with the stop (a failed keep-alive, a lost link).
    void EndFromPoll();
    // The hold ends without the stop write: the caller writes its own (a search that found its end).
    void Drop() { m_held = 0; }
    // Keeps a write the link refused as this dialog's pending stop.
    void KeepPending(int addr, uint16_t value) { PendingStops::Add(this, addr, value); }

    // The keep-alive poll's call sites, reported with the icon of `report`.
    struct KeepAliveSites {
        std::string statusTag;             // the status pair read at 0xE110
        std::string forwardTag;            // 2 to the command register
        std::string reverseTag;            // 3 to the command register
        std::string reverseUnsupportedTag; // its tag in the not-supported text, when it differs
        LinkErrorReport report;
    };
    // The keep-alive, from a poll with the lock held: reads the status pair, then while the button is held
    // sends its direction again so the drive keeps moving. A lost link or a refused direction ends the hold
    // with the stop (kept pending while the link is down).
    void KeepAlive(const KeepAliveSites& sites);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Road { Release, Lost, Poll };
    void Stop(Road road);
    void Watch();
    void UpdatePendingLabel();

    QWidget* m_dialog;
    Actions m_actions;
    std::atomic<int> m_held{0};
    std::atomic<int> m_direction{0};
    PendingStopLine* m_pendingLine = nullptr;
    QTimer* m_watch = nullptr;
    // The keep-alive's status reads (poll thread).
    PollReads m_statusReads;
};
