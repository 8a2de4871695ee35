#pragma once
// The safety warning in front of the origin search.

#include "setup/SafetyWarningDlg.h"

class CSearchOrigWarningDlg : public SafetyWarningDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 259;
    explicit CSearchOrigWarningDlg(QWidget* parent = nullptr);
};
