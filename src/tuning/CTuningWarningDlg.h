#pragma once
// The tuning safety warning (dialog 312), shown first by every Tuning command: OK ("执行") goes on.

#include "tuning/TuningDialog.h"

class CTuningWarningDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 312 };
    enum {
        IDC_EXECUTE = 1619,
        IDC_CANCEL = 1620,
        IDC_PICTURE = 1617,
        IDC_TITLE = 1618,
        IDC_ITEM1 = 1810,
        IDC_ITEM6 = 1815
    };

    explicit CTuningWarningDlg(QWidget* parent = nullptr);

    QFont m_font;

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;
};
