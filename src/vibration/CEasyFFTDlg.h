#pragma once
// The Easy FFT resonance search (dialog 263), run modally by the Easy FFT command with the main frame's slot
// set around its modal loop. It enters the drive's Easy FFT function, switches the servo, starts measurements
// (polled every 50 ticks) and watches the link (every 100 ticks); Measurement Complete leaves the function
// and opens the notch setting for the step's stage.
//
// The command holds the drive's function for the window (DriveUsers::EasyFft); every exchange that enters,
// drives or leaves the function goes through that hold's pen, so it reaches only the drive the function was
// entered on, in that link session. Servo OFF, Measurement Complete and the window's close leave the function
// through the hold (a leave that fails is kept for the drive and said once) and end it; Servo ON takes it
// again. When the owner ends the hold (the link lost, another drive connected) it keeps the
// stop and the leave for the drive and the window shows the servo off; nothing starts again until the
// engineer switches the servo on.

#include "shell/DriveOwner.h"
#include "shell/PollReads.h"
#include "tuning/TuningDialog.h"

class DriveWindow;
class HoldEndedLine;
class KeptLeaveWatch;
class PendingStopLine;

class CEasyFFTDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 263 };
    enum {
        IDC_LAMP = 1260,
        IDC_SERVO = 1262,
        IDC_AMPLITUDE = 1267,
        IDC_RUN = 1268,
        IDC_DIRECTION = 1270,
        IDC_RESONANCE = 1272,
        IDC_NOTCH = 1273,
        IDC_SPIN = 1290,
        IDC_STAGE = 1291,
        IDC_SERVO_STATE = 1293,
        IDC_COMPLETE = 1294,
    };

    CEasyFFTDlg(int step, QWidget* parent = nullptr);
    ~CEasyFFTDlg() override;

    int m_nStep;
    // The amplitude the search takes (0x2062), as its spin arrows keep it.
    static constexpr int kMinAmplitude = 1;
    static constexpr int kMaxAmplitude = 800;
    int m_nAmplitude = 15;
    int m_bServoOn = 0;
    int m_bReEnterFunction = 0;
    // The GUI thread's: the measurement poll hands its result over with the window update that shows it.
    int m_nResultFrequency = 0;
    QFont m_font;

    void OnServo();
    void OnRun();
    // The spin's proposed change: -1 lowers the amplitude (not below 1), +1 raises it (not above 800).
    void OnDeltaposAmplitude(int delta);
    void OnMeasurementComplete();
    // The scheduler's polls: poll thread, lock held.
    void PollMeasurement();
    void PollServoStatus();
    // The line that tells while the owner keeps this window's stop or leave for its drive.
    PendingStopLine* PendingLine() const { return m_pendingLine; }
    // The drive the window was opened for; its polls act for it.
    DriveWindow* Drive() const { return m_drive; }

protected:
    bool OnInitDialog() override;
    // Enter, Escape and the close box stop the search and leave the function before the window ends.
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    // The function's leave (0x2000 := 0, after a running measurement's stop) through the hold, with the
    // site's tag: true when the drive took it. The hold is over afterwards either way.
    bool LeaveFunction(int tag);
    // Enter, Escape, the close box and the window's end: the polls end and the function is left.
    void LeaveOnClose();
    // Takes the pen of the current hold and asks to hear when the owner ends it (lock held).
    void WatchHold();
    // The owner ended the hold (link lost, another drive): it keeps the stop and the leave for the drive;
    // the window shows the servo off, offers no Measurement Complete and runs no measurement poll.
    void OnHoldEnded();
    void ShowServoOff();
    // The hold ended with its leave kept for the drive (refused, unanswered, or the owner ended the hold).
    void ShowLeaveKept();
    // The pen of the hold the function was entered under; read by the measurement poll with the lock held.
    DrivePen m_pen;
    PendingStopLine* m_pendingLine = nullptr;
    // The drive the window was opened on; Servo ON enters the function on no other.
    DriveWindow* m_drive = nullptr;
    HoldEndedLine* m_endedLine = nullptr;
    KeptLeaveWatch* m_leave = nullptr;
    // The polls' reads: an answer without the values is said once, not at every period (poll thread).
    PollReads m_pollReads;
};
