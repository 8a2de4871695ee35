#pragma once
// The caution about the moment of inertia ratio before the advanced adjustment (dialog 350).

#include "tuning/TuningDialog.h"

class CTuningWarning2Dlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 350 };
    enum { IDC_PICTURE = 1816, IDC_TITLE = 1817, IDC_OK = 1818, IDC_CANCEL = 1819 };

    explicit CTuningWarning2Dlg(QWidget* parent = nullptr);

    QFont m_font;

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;
};
