#pragma once
// The warning in front of the absolute encoder setup dialog.

#include "setup/SafetyWarningDlg.h"

class CAbsoluteEncoderWarningDlg : public SafetyWarningDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 225;
    explicit CAbsoluteEncoderWarningDlg(QWidget* parent = nullptr);
};
