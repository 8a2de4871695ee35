#pragma once
// The autotuning run window (dialog 324): modeless, kept in the main frame's slot, deleting itself when its
// window is destroyed. It switches the servo (drive-moved mode) or checks that the host controller has it
// on, starts and stops the drive's autotuning, follows it through the 40-tick poll with step lamps, stores
// the result on Finish, and otherwise leaves the function and writes the saved tuning set back when it
// closes.

#include "shell/DriveOwner.h"
#include "tuning/SavedGains.h"
#include "tuning/TuningDialog.h"

#include <QPointer>
#include <atomic>
#include <cstdint>

class CAutoTuningDlg;
class DriveWindow;
class HoldEndedLine;
class KeptLeaveWatch;
class PendingStopLine;

// Counts the polls of a run; the blinking lamp is green on an odd count.
extern std::atomic<uint64_t> g_nAutoTuningBlinkCount;
// 1 once the poll has sent the apply command of a host-reference run.
extern std::atomic<int> g_bAutoTuningApplyDone;

class CAutoTuningAutomaticDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 324 };
    enum {
        IDC_LAMP_WAITING = 1683,
        IDC_LAMP_OSCILLATION = 1684,
        IDC_LAMP_GAIN_SEARCH = 1685,
        IDC_LAMP_COMPLETE = 1686,
        IDC_LAMP_INERTIA = 1687,
        IDC_NOTCH_LAMP = 1688,
        IDC_NOTCH_LABEL = 1689,
        IDC_ANTIRES_LAMP = 1690,
        IDC_ANTIRES_LABEL = 1691,
        IDC_VIB_LAMP = 1692,
        IDC_VIB_LABEL = 2003,
        IDC_SERVO_GROUP = 1693,
        IDC_SERVO_LAMP = 1694,
        IDC_SERVO_TEXT = 1695,
        IDC_SERVO = 1696,
        IDC_TUNING_GROUP = 1697,
        IDC_START = 1698,
        IDC_MODE_LABEL = 1699,
        IDC_MODE_TEXT = 1700,
        IDC_MECHANISM_LABEL = 1701,
        IDC_MECHANISM_TEXT = 1702,
        IDC_DISTANCE_LABEL = 1703,
        IDC_DISTANCE = 1704,
        IDC_CONVERTED = 1705,
        IDC_CONVERTED_UNIT = 1706,
        IDC_BACK = 1707,
        IDC_FINISH = 1708,
        IDC_CANCEL = 1709,
        IDC_PRECAUTION = 1710,
        IDC_DISTANCE_UNIT = 1711,
        IDC_ARROW_WAITING = 1712,
        IDC_ARROW_INERTIA = 1713,
        IDC_ARROW_OSCILLATION = 1714,
        IDC_ARROW_GAIN_SEARCH = 1715,
        IDC_GUIDANCE = 1725,
    };

    explicit CAutoTuningAutomaticDlg(QWidget* parent = nullptr);
    ~CAutoTuningAutomaticDlg() override;

    int m_bServoOn = 0;
    // Set by Start on the GUI thread, cleared there or by the poll thread (a run stopped after a failed
    // write), read by both: atomic.
    std::atomic<int> m_bRunning{0};
    int m_bFinished = 0;
    int m_nLoadMoveSel = 0;
    int m_nTuningMode = 0;
    int m_nMechanism = 0;
    int m_nTuningStatus = 0;
    int m_nMoveDistance = 0;
    int m_nNotchSelect = 0;
    int m_nAntiResSelect = 0;
    int m_nVibSuppSelect = 0;
    float m_fMoveDistance = 0;
    int m_nRunCommand = 2;
    int m_nStep = 0;
    int m_bHostReference = 0;
    // The conditions wrote the default tuning set before the window opened.
    int m_bDefaultParams = 0;
    // The conditions window whose Next opened this one (the main window's, or one custom tuning runs
    // modally): Back goes back to it while it exists.
    QPointer<CAutoTuningDlg> m_openedBy;
    SavedGains m_nSavedGains;
    int m_nRatioDen = 0;
    int m_nRatioNum = 0;
    int m_nEncoderScale = 0;
    int m_nMotorKind = 0;
    QFont m_font;

    void OnServoOnOff();
    void OnStartTuning();
    void OnFinish();
    void OnBack();
    void OnCancelButton();
    // The scheduler's poll, every 40 ticks while the slot and g_bPollAutoTuning are set: poll thread, lock
    // held on entry and on return.
    void PollTuningStatus();
    // The drive the window was opened for (the one its conditions were written to and its saved set read
    // from); its poll acts for it.
    DriveWindow* Drive() const { return m_drive; }
    // Whether the conditions window shows the conditions this window was opened with (the default set
    // included).
    bool StartedFrom(const CAutoTuningDlg& conditions) const;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    void ArrangeControls();
    // The saved set is owed to the drive (SavedGains::Written): from the opening, and again from each Start
    // once a Disconnect has put it back.
    void OweSavedSet();
    // Shows the mode, the mechanism and the distance the members hold, and takes the run command from the
    // distance.
    void ShowConditions();
    // Reads the conditions and the distance's conversion again from the drive and shows them; true when every
    // read went through.
    bool ReloadConditions();
    // An entry into the function (or the tuning mode) failed with rc: the hold is given back, with the leave
    // owed only when the entry reached the drive.
    void EntryFailed(int rc);
    bool InertiaStep() const { return m_nLoadMoveSel != 1 && !m_bHostReference; }
    void ShowStopped();
    // Leaves the function (and a host-reference run's tuning mode), every write tried even when one fails;
    // true when all went through. The drive is given back once it has left.
    bool LeaveFunction();
    // Drive-moved: the function hold's leave, with the run's stop (0x2008 := 1, 0x2001 := 4) first while a
    // run may go (runGoing), the function's leave (0x2000 := 0, 0x2008 := 1) alone otherwise. The owner
    // writes it, or keeps it for the hold's drive when it ends the hold. A host-reference run's leave is its
    // tuning mode's, set as it takes the function.
    void SetRunLeave(bool runGoing);
    // Poll thread, lock held: the run command or the apply write failed. The drive may have taken it, so the
    // polling ends and the run is stopped at once when the drive answers; with the link gone the owner keeps
    // the stop in the hold's leave.
    void EndRunAfterFailedWrite();
    // Lock held: the run's stop (drive-moved: 0x2008 := 1, 0x2001 := 4; host reference: 0x2005 := 0,
    // 0x2004 := 0), silent; true when both went through.
    bool WriteRunStop();
    // Lock held: the run has stopped; the window shows it (posted).
    void RunStopped();
    void SetFace(int id, unsigned colorRef);
    // After the function hold is taken: its pen and the owner's notice.
    void WatchHold();
    // GUI thread: the owner ended the hold (the link lost, another drive) and keeps the run's stop and the
    // leave for the drive; the window shows the run stopped and the servo off, and its poll is off.
    void OnHoldEnded();
    // The pen of the function hold, kept after it ends for the writes that follow the leave.
    DrivePen m_pen;
    // The drive out of the function (or the tuning mode) again: autotuning goes on in this window and keeps
    // the drive, owing it nothing, until the window closes.
    void LeftFunction();
    // Autotuning's one hold (tuning/AutoTuningHold.h): taken by the conditions before their first write and
    // kept until this window closes; the function (or a host-reference run's tuning mode) is entered under it
    // from Servo ON (drive-moved) or Start (host reference) until left.
    DriveHold& m_functionHold;
    // The drive is in the function (or the tuning mode) under the hold: the close's leave is owed. Cleared on
    // the poll thread too (a host-reference run that ended).
    std::atomic<bool> m_bInFunction{false};
    // The window took the function at least once: only then does its close write the function's leave.
    bool m_bEverHeld = false;
    DriveWindow* m_drive = nullptr;
    PendingStopLine* m_pendingLine = nullptr;
    HoldEndedLine* m_endedLine = nullptr;
    KeptLeaveWatch* m_leave = nullptr;
};
