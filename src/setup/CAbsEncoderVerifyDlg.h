#pragma once
// The second confirmation inside the absolute encoder setup, right before the reset is sent.

#include "setup/SafetyWarningDlg.h"

class CAbsEncoderVerifyDlg : public SafetyWarningDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 227;
    explicit CAbsEncoderVerifyDlg(QWidget* parent = nullptr);
};
