#pragma once
// The safety warning in front of the program JOG dialog.

#include "setup/SafetyWarningDlg.h"

class CJogPragramWarningDlg : public SafetyWarningDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 290;
    explicit CJogPragramWarningDlg(QWidget* parent = nullptr);
};
