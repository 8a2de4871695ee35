#pragma once
// The advanced adjustment chooser (dialog 351): custom tuning or gain switching. Each button ends the
// chooser, reads the drive's current values for the dialog it opens and runs that dialog modally.

#include "tuning/TuningDialog.h"

class CTuningCustomDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 351 };
    enum { IDC_ARROW1 = 1821, IDC_ARROW2 = 1822, IDC_CUSTOM = 1823, IDC_GAIN_SWITCH = 1824 };

    explicit CTuningCustomDlg(QWidget* parent = nullptr);

    int m_nWriteProhibit = 0;
    int m_n2050 = 0;
    int m_n2095 = 0;
    int m_n1140 = 0;
    int m_n1145 = 0;
    int m_n1160 = 0;
    int m_n1161 = 0;
    int m_n1408 = 0;
    int m_n1409 = 0;
    int m_n140C = 0;

    void OnCustom();
    void OnGainSwitch();

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;
};
