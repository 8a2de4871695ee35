#pragma once
// The motor installation wizard's two detections as the wizard hands them over between its pages and the
// scheduler's poll: each tick steps the run of the phase page (5) or the pole page (6) and hands its view to
// the page; a run that ends, is stopped from its page, by a page change or by the wizard's end leaves the
// drive's function through the detections' hold, and a lost link ends it with its leave kept for the drive it
// was started on. The drive is given back once no run is on and none is still to be left.
//
// Threads: PollDetection runs on the poll thread with the exchange lock held while g_bPollMotorInstall is
// set; it hands its window updates to the GUI thread with every hold released. The rest runs on the GUI
// thread and changes the run state only under the lock.

#include <atomic>
#include <functional>

class CMotorInstallSub5Dlg;
class CMotorInstallSub6Dlg;

class WizardDetections {
public:
    // motorUnchanged: the wizard's flag, set again when a pole detection succeeds (the detected angle is the
    // one the download then keeps).
    WizardDetections(CMotorInstallSub5Dlg* phasePage, CMotorInstallSub6Dlg* polePage, int* motorUnchanged)
        : m_page5(phasePage), m_page6(polePage), m_motorUnchanged(motorUnchanged) {}

    // The scheduler's poll (poll thread, exchange lock held on entry and return).
    void PollDetection();
    // Ends the detection polling: clears the flag and the pages' runs and leaves a function still running.
    void StopDetections();
    // Ends the runs of the pages named, under the exchange lock.
    void EndRuns(bool phase, bool pole);
    // The owner ended the detections' hold (the link lost, another drive), lock held: a run on either page
    // ends and its leave is kept for the drive it was started on. Called by the poll that finds the hold
    // ended and by the owner's end notice, whichever comes first.
    void EndRunsOnLinkLoss();

private:
    // One page's detection for one tick (poll thread, lock held): steps the run, hands its view to the page
    // and keeps the record of a run that has not left the function yet.
    void PollDetectionHalf(std::atomic<int>& running, int& wasRunning, int& state,
                           const std::function<void()>& step,
                           const std::function<std::function<void()>(bool left)>& view);
    std::function<void()> PhaseView(bool left);
    std::function<void()> PoleView(bool left);
    // Leaves the function through the detections' hold: written, or kept for the hold's drive.
    void LeaveDetectionFunction();
    // Gives the drive back once no run is on and none is still to be left.
    void GiveDriveIfIdle();

    CMotorInstallSub5Dlg* m_page5;
    CMotorInstallSub6Dlg* m_page6;
    int* m_motorUnchanged;
    // The poll's memory between ticks (poll thread only).
    int m_bPhaseWasRunning = 0;
    int m_bPoleWasRunning = 0;
    int m_nBlinkCount = 0;
    // Runs ended by a lost link so far: a poll that notices the count changed during its step or its
    // hand-over leaves the run's record alone.
    std::atomic<int> m_nRunsCutOff{0};
};
