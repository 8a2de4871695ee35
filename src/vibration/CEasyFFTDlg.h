#pragma once
// The Easy FFT resonance search (dialog 263), run modally by the Easy FFT command with the main frame's slot
// set around its modal loop. It enters the drive's Easy FFT function, switches the servo, starts measurements
// (polled every 50 ticks) and watches the link (every 100 ticks); Measurement Complete leaves the function
// and opens the notch setting for the step's stage.

#include "shell/LinkLoss.h"
#include "tuning/TuningDialog.h"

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
    // The link was lost during a measurement: the first poll on the returned link stops the search and
    // leaves the function (poll thread, lock held).
    int m_bLeavePending = 0;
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
    // Whether the window's closing leave (0x2000 := 0) reached the drive.
    bool FunctionLeft() const { return m_bLeft; }

protected:
    bool OnInitDialog() override;
    // Enter, Escape and the close box stop the search and leave the function before the window ends.
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    void LeaveFunction();
    // The link is lost during a measurement (whichever row noticed; lock held): the stop and the leave are
    // kept for the drive and the measurement poll ends.
    void KeepStopForLostLink();
    bool m_bLeft = false;
    LinkLossWatch m_linkWatch;
};
