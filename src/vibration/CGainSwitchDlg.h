#pragma once
// Gain switching for the stopped state (dialog 353): the waiting time, the switching time and the gain while
// stopped, set over a timing picture; Set writes them with the switching condition.

#include "tuning/TuningDialog.h"

class CGainSwitchDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 353 };
    enum {
        IDC_PICTURE = 1827,
        IDC_WAIT = 1829,
        IDC_SWITCH = 1830,
        IDC_RUNNING = 1834,
        IDC_STOPPED = 1835,
        IDC_PERCENT = 1838,
        IDC_SET = 1839
    };

    explicit CGainSwitchDlg(QWidget* parent = nullptr);

    int m_nGainSwitchSelect = 0;
    int m_nWaitTime = 0;
    int m_nSwitchTime = 0;
    int m_nRunningGain = 0;
    int m_nStoppedGain = 0;
    QFont m_font;

    // Reads the switching condition, the times and both gains from the drive into the members. False, with
    // the failure reported, when a read fails.
    bool ReadValues();

    void OnSet();
    // The button has no action of its own.
    void OnSetInPercent() {}

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    void ShowValues();
};
