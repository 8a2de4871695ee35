#pragma once
// Page 4 of the identification wizard, "Write Result" (dialog 340): the identified ratio beside the Pn103 of
// the opening; Write Result writes it into Pn103 and Pn100, Pn101, Pn102, Pn109 and Pn520 back to their
// opening values, then enables the wizard's Finish.

#include "tuning/TuningDialog.h"

class CTuningConditionSettingDlg;

class CTuningConditionSub4Dlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 340 };
    enum {
        IDC_TITLE = 1797,
        IDC_PICTURE = 1798,
        IDC_IDENTIFIED = 1800,
        IDC_ARROW = 1801,
        IDC_PN103 = 1803,
        IDC_WRITE = 1804
    };

    CTuningConditionSub4Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent);

    QFont m_fontXml;
    int m_nSavedPn100 = 0;
    int m_nSavedPn101 = 0;
    int m_nSavedPn102 = 0;
    int m_nSavedPn103 = 0;
    int m_nSavedPn109 = 0;
    int m_nSavedPn520 = 0;
    int m_nIdentifiedRatio = 0;
    QFont m_font;

    void OnWriteResult();

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    CTuningConditionSettingDlg* m_pWizard;
};
