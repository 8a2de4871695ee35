#pragma once
// What the two countermeasures of custom tuning (anti-resonance control, vibration suppression) share: each
// is run modally by custom tuning, holds the drive's function while it keeps the drive in its own tuning mode,
// and goes out the same way. Its own leave (0x2004 := 0) comes first; once the drive has taken it the
// countermeasure owes the drive nothing and its window closes, whether or not the hand-back to custom tuning
// (its mode and mechanism, then 0x2004 := 0x1203) goes through. Custom tuning goes on only after a hand-back
// that went through (m_bHandedBack); otherwise it shows itself not started. A leave the drive refuses keeps
// the window open with the refusal shown; a lost link closes it with the leave kept for the drive.

#include "shell/DriveOwner.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningDialog.h"

#include <atomic>

class CCustomTuningDlg;

class CountermeasureDlg : public TuningDialog {
    Q_OBJECT
public:
    ~CountermeasureDlg() override;

    CCustomTuningDlg* m_pCustomTuningDlg = nullptr;
    // Nonzero: custom tuning had been started in the opener, and the way out puts the drive back into custom
    // tuning mode.
    int m_bCustomTuningActive = 0;
    // 1 once the drive has left this dialog's mode and is where custom tuning expects it (back in custom
    // tuning mode when custom tuning had been started). Custom tuning resumes only then.
    int m_bHandedBack = 0;
    int m_nTuningMode = 0;
    int m_nMechanism = 0;

    // The Cancel button: leaves as Escape does.
    void OnCancelButton() { OnCancel(); }
    // Once the opener has taken the function for this dialog: the owner's end of the hold closes it.
    void WatchHold();

protected:
    // The writes that put the drive back into custom tuning mode: the tags of 0x2050, 0x2095 and
    // 0x2004 := 0x1203, and the pause after each of the first two.
    struct HandBackSteps {
        int modeTag;
        int mechanismTag;
        int entryTag;
        int pause;
    };
    // How Cancel (Escape, Enter, the close box) goes out: the leave's tag, the pause after it (alone, or
    // before the hand-back), then the hand-back.
    struct CancelSteps {
        int leaveTag;
        int pauseAlone;
        int pauseBeforeHandBack;
        HandBackSteps handBack;
    };

    CountermeasureDlg(const DlgTemplate& tpl, const DriveUser& user, std::atomic<int>& pollFlag,
                      CancelSteps cancel, QWidget* parent);

    // With the lock held: this dialog's leave, 0x2004 := 0, in the handler's block; true once the drive has
    // taken it. HandBack follows.
    bool Leave(DriveExchange& ex, int tag);
    // With the lock held, after Leave went through (and whatever the steps between did): when custom tuning
    // had been started and no step of ex has failed, the hand-back. Sets m_bHandedBack and ends the hold:
    // with nothing owed, unless an entry into custom tuning mode may have reached the drive (a time-out),
    // whose leave then stays owed to the drive.
    void HandBack(DriveExchange& ex, const HandBackSteps& steps);

    // Enter is no Finish: it leaves the mode as Escape does, never closing with the drive still in it.
    void OnOK() override { OnCancel(); }
    // Escape and the close box leave as Cancel does, so the drive neither stays in the countermeasure's mode
    // nor misses the custom tuning mode it is expected in.
    void OnCancel() override;

private:
    // The owner ended this dialog's hold (link lost, another drive; GUI thread): the leave of its mode is
    // kept for the drive, its poll ends and the window closes, so neither this dialog nor custom tuning goes
    // on once the link is back.
    void OnHoldEnded();

    const DriveUser& m_user;
    std::atomic<int>& m_pollFlag;
    const CancelSteps m_cancel;
};
