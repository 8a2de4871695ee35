#pragma once
// The Easy FFT safety warning (dialog 262), shown first by every Easy FFT command: OK goes on.

#include "tuning/TuningDialog.h"

class CEasyFFTWarningDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 262 };
    enum { IDC_OK = 1256, IDC_CANCEL = 1257, IDC_PICTURE = 1258, IDC_TITLE = 1259 };

    explicit CEasyFFTWarningDlg(QWidget* parent = nullptr);

    QFont m_font;

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;
};

// The question asked when both notch filter stages are in use (dialog 276): Continue or Not Continue, then
// OK.
class CEasyFFTPreviewDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 276 };
    enum {
        IDC_PICTURE = 1313,
        IDC_CONTINUE = 1314,
        IDC_NOT_CONTINUE = 1315,
        IDC_OK = 1316,
        IDC_CANCEL = 1317
    };

    explicit CEasyFFTPreviewDlg(QWidget* parent = nullptr);

    int m_nChoice = -1; // -1 nothing chosen, 0 Continue, 1 Not Continue

    void OnOkButton();

protected:
    void OnPaint(QPainter& painter) override;
};
