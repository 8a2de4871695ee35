#pragma once
// The movement check (dialog 326): the moment of inertia ratio Pn103 confirmed before tuning. Next writes the
// edited value and ends with IDOK; Back reopens the dialog the check came from (the autotuning conditions or
// the custom tuning mode selection) and ends with IDCANCEL; Cancel abandons.

#include "tuning/TuningDialog.h"

class CAutotuningMovementWarningDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 326 };
    enum {
        IDC_PICTURE = 1716,
        IDC_TITLE = 1717,
        IDC_RATIO = 1718,
        IDC_BACK = 1722,
        IDC_NEXT = 1723,
        IDC_CANCEL = 1724
    };

    explicit CAutotuningMovementWarningDlg(QWidget* parent = nullptr);

    QFont m_font;
    int m_nInertiaRatio = 0;
    int m_nCustomTuningMode = 0;
    int m_nLoadMoveSel = 0;
    int m_nTuningMode = 0;
    int m_nMechanism = 0;
    int m_nMoveDistance = 0;
    int m_bHostReference = 0;
    int m_nOpener = 0; // 0 the autotuning conditions, 1 the custom tuning mode selection

    void OnNext();
    void OnBack();
    void OnCancelButton();

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    // Reads Pn103 into the ratio field; false, with the failure reported, when the read fails.
    bool ReadRatio();
};
