#pragma once
// The confirmation that autotuning starts from the default tuning parameters (dialog 323): OK writes the
// default tuning set and ends with IDOK; a failed write keeps the dialog open. A write that stopped part-way
// is named, and the tuning is not started from this confirmation however it closes (PartWritten).

#include "tuning/TuningDialog.h"

class CAutoTuningWarningDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 323 };
    enum { IDC_PICTURE = 1679, IDC_TITLE = 1680, IDC_CONFIRM = 1681, IDC_CANCEL = 1682 };

    explicit CAutoTuningWarningDlg(QWidget* parent = nullptr);

    QFont m_font;

    void OnConfirm();
    bool PartWritten() const { return m_bPartWritten; }

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    bool m_bPartWritten = false;
};
