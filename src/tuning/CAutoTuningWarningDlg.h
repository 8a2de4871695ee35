#pragma once
// The confirmation that autotuning starts from the default tuning parameters (dialog 323): OK writes the
// default tuning set and ends with IDOK; a failed write keeps the dialog open. A write that stopped part-way
// is named, and the tuning is not started from this confirmation however it closes (PartWritten). The
// defaults are autotuning's writes: once a lost link has ended its hold while the confirmation is open, OK
// writes nothing, says so and closes it, and the tuning is not started from it (Ended).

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
    bool Ended() const { return m_bEnded; }

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    // Autotuning's hold has ended (a lost link): said, the confirmation closed, true.
    bool EndedWithItsHold();
    bool m_bPartWritten = false;
    bool m_bEnded = false;
};
