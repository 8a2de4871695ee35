#pragma once
// Anti-resonance control (dialog 377), run modally by custom tuning with the main frame's slot set around its
// modal loop: the frequency found by the drive's detection (polled every 50 ticks) or held by the drive, then
// adjusted with the damping gain and applied at once; Finish stores it, Cancel only leaves the mode. When
// custom tuning had been started, both put the drive back into custom tuning mode.

#include "shell/PollReads.h"
#include "vibration/CountermeasureDlg.h"

class CAntiResonanceDlg : public CountermeasureDlg {
    Q_OBJECT
public:
    enum { IDD = 377 };
    enum {
        IDC_GUIDE1 = 1923,
        IDC_GUIDE2 = 1924,
        IDC_GUIDE3 = 1925,
        IDC_GUIDE4 = 1926,
        IDC_BEFORE = 1933,
        IDC_FREQ_FIRST = 1935, // cells 1935..1940
        IDC_FREQ_UP_1000 = 1947,
        IDC_FREQ_DOWN_1000 = 1948,
        IDC_FREQ_UP_100 = 1945,
        IDC_FREQ_DOWN_100 = 1946,
        IDC_FREQ_UP_10 = 1943,
        IDC_FREQ_DOWN_10 = 1944,
        IDC_FREQ_UP_1 = 1941,
        IDC_FREQ_DOWN_1 = 1942,
        IDC_GAIN_FIRST = 1949, // cells 1949..1954
        IDC_GAIN_UP_100 = 1959,
        IDC_GAIN_DOWN_100 = 1960,
        IDC_GAIN_UP_10 = 1957,
        IDC_GAIN_DOWN_10 = 1958,
        IDC_START_ADJUST = 1963,
        IDC_FINISH = 1965,
        IDC_CANCEL = 1966,
        IDC_CAUTION = 1995,
        IDC_CAUTION_TEXT = 1996,
        IDC_AUTO_DETECT = 1998,
        IDC_MANUAL_SET = 1999,
    };

    explicit CAntiResonanceDlg(QWidget* parent = nullptr);

    int m_bAdjusting = 0;
    int m_nFrequency = 0;
    int m_nDampingGain = 0;

    int GetDigitBitmapId(int code) const;

    void OnAutoDetect();
    void OnManualSet();
    void OnStartAdjust();
    void OnFinish();
    // A step button of the frequency (Hz) or the damping gain (%).
    void Step(int id);
    // The scheduler's poll while a detection runs: poll thread, lock held.
    void PollVibrationDetection();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    // The guide's arrows: bitmap 381 at its own size, centred in each gap between two guide pictures.
    void OnPaint(QPainter& painter) override;

public:
    // Where the arrow below guide picture k (0..2) is drawn: the top-left corner of the bitmap.
    QPoint GuideArrowAt(int k) const;

private:
    void ShowFrequency();
    void ShowDamping();
    void ShowNoValues();
    void EnableSteps(bool frequency, bool damping);
    void SetMethodPressed(bool autoDetect, bool manual);

    // The poll's reads (poll thread).
    PollReads m_pollReads;
};
