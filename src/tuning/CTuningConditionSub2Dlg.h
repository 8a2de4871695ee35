#pragma once
// Page 2 of the identification wizard, "Reference Transmission" (dialog 333): builds the speed reference
// (a trapezoid forward and back, one value per 0.5 ms) from page 1's move and writes it into the drive's
// reference table from 0xA000 with a progress bar; when the table is complete the wizard's Next is enabled.

#include "tuning/TuningDialog.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CTuningConditionSettingDlg;

class CTuningConditionSub2Dlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 333 };
    enum { IDC_CAPTION = 1780, IDC_START = 1781, IDC_CANCEL = 1782, IDC_PICTURE = 1783, IDC_PROGRESS = 1784 };

    CTuningConditionSub2Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent);

    std::atomic<int> m_bDownloading{0}; // cleared by Cancel while the download runs off the GUI thread
    int m_nSavedPn100 = 0;
    int m_nSavedPn101 = 0;
    int m_nSavedPn102 = 0;
    int m_nSavedPn103 = 0;
    int m_nSavedPn109 = 0;
    int m_nSavedPn520 = 0;
    int m_nEncoderScale = 0;
    int m_nMotorKind = 0;
    double m_dAccel = 0;
    double m_dSpeed = 0;
    double m_dDistance = 0;
    int m_nAccelTime = 0;
    int m_nConstTime = 0;
    double m_dAccelIncrement = 0;
    double m_dTopSpeed = 0;
    int m_nAccelSteps = 0;
    int m_nConstSteps = 0;
    QFont m_font;

    void OnStartDownload();
    void OnCancelDownload();
    // True while the download runs (inside OnStartDownload).
    bool IsBusy() const { return m_bBusy; }
    int Progress() const;

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    CTuningConditionSettingDlg* m_pWizard;
    bool m_bBusy = false;
};
