#pragma once
// The caution in front of the software reset; its title reads "Caution" in every language.

#include "setup/SafetyWarningDlg.h"

class CWarningDlg : public SafetyWarningDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 221;
    explicit CWarningDlg(QWidget* parent = nullptr);

protected:
    void OnSetupDone() override;
};
