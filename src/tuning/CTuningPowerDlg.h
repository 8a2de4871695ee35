#pragma once
// The notice that the changed Pn170 takes effect only after the drive's power is cycled (dialog 314).

#include "tuning/TuningDialog.h"

class CTuningPowerDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 314 };
    enum { IDC_OK = 1640, IDC_PICTURE = 1634 };

    explicit CTuningPowerDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;
};
