#pragma once
// The safety warning in front of the JOG dialog.

#include "setup/SafetyWarningDlg.h"

class CJogOperationWarningDlg : public SafetyWarningDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 265;
    explicit CJogOperationWarningDlg(QWidget* parent = nullptr);
};
