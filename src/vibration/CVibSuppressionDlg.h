#pragma once
// Vibration suppression (dialog 385), run modally by custom tuning with the main frame's slot set around its
// modal loop and polled every 50 ticks while it is open: the residual vibration frequency the drive measures
// is taken over or dialled, sent to the drive in vibration suppression mode, confirmed by the drive, then
// stored (Finish) or left (Cancel). When custom tuning had been started, both put the drive back into custom
// tuning mode.

#include "shell/PollReads.h"
#include "vibration/CountermeasureDlg.h"

#include <atomic>
#include <cstdint>

// The palette of the digit display (nonzero: active) and the poll's blink counter; process-wide.
extern std::atomic<int> g_bVibDigitsActive;
extern std::atomic<int> g_nVibBlinkCount;

class CVibSuppressionDlg : public CountermeasureDlg {
    Q_OBJECT
public:
    enum { IDD = 385 };
    enum {
        IDC_STEP1 = 1967,
        IDC_STEP2 = 1968,
        IDC_STEP3 = 1969,
        IDC_RESIDUAL = 1972,
        IDC_INDICATOR = 1973,
        IDC_INPUT = 1974,
        IDC_DIGIT_FIRST = 1975, // 1975..1979, then the point 1981 and 1980
        IDC_DIGIT_LAST = 1980,
        IDC_POINT = 1981,
        IDC_UP_10HZ = 1983,
        IDC_UP_1HZ = 1984,
        IDC_UP_TENTH = 1985,
        IDC_DOWN_10HZ = 1987,
        IDC_DOWN_1HZ = 1988,
        IDC_DOWN_TENTH = 1989,
        IDC_STATUS = 1990,
        IDC_SET = 1991,
        IDC_RESET = 1992,
        IDC_FINISH = 1993,
        IDC_CANCEL = 1994,
    };

    // The frequency the drive takes, in 0.1 Hz (1.0 to 100.0 Hz).
    static constexpr int kMinFrequency = 10;
    static constexpr int kMaxFrequency = 1000;

    explicit CVibSuppressionDlg(QWidget* parent = nullptr);

    int m_nSetFrequency = 0;
    // The poll (poll thread) and the handlers (GUI thread) both touch these.
    std::atomic<int> m_nCurrentFrequency{0};
    int m_nInitialFrequency = 0;
    std::atomic<int> m_nResidualFrequency{0};
    std::atomic<int> m_bSetting{0};
    QFont m_font;

    static int GetDigitBitmapId(int code);
    void ShowSetFrequencyDigits();

    void OnInput();
    void OnSet();
    void OnReset();
    void OnFinish();
    // A step button: 0.1 Hz units, negative down.
    void Step(int step);
    // The scheduler's poll: poll thread, lock held.
    void PollFrequency();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnPaint(QPainter& painter) override;

private:
    // The poll's reads (poll thread).
    PollReads m_pollReads;
};
