#pragma once
// The tuning-less change prompt (dialog 313): shows Pn170's current and changed setting and asks whether to
// change it. The opener sets the two texts before DoModal and reads m_nChange after IDOK.

#include "tuning/TuningDialog.h"

#include <string>

class CTuningAxisDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 313 };
    enum {
        IDC_CURRENT = 1623,
        IDC_CHANGED = 1625,
        IDC_CHANGE = 1629,
        IDC_KEEP = 1630,
        IDC_OK = 1632,
        IDC_CANCEL = 1633
    };

    explicit CTuningAxisDlg(QWidget* parent = nullptr);

    int m_nChange = 1; // 1 "改变" (change), 0 "不改变"
    std::string m_strCurrent;
    std::string m_strChanged;

    void OnChange() { m_nChange = 1; }
    void OnKeep() { m_nChange = 0; }

protected:
    bool OnInitDialog() override;
};
