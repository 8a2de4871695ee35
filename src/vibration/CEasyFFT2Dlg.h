#pragma once
// The Easy FFT notch setting (dialog 270): writes the search result into the step's notch filter stage,
// switching the stage on in Pn408.

#include "tuning/TuningDialog.h"

#include <string>

class DriveWindow;

class CEasyFFT2Dlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 270 };
    enum {
        IDC_WRITING = 1296,
        IDC_DOWN_ARROW = 1309,
        IDC_RIGHT_ARROW = 1310,
        IDC_CURRENT = 1311,
        IDC_NEW = 1312
    };

    explicit CEasyFFT2Dlg(QWidget* parent = nullptr);

    std::string m_strCurrentFrequency;
    std::string m_strNewFrequency;
    int m_nPn408 = 0;
    int m_nNewFrequency = 0;
    int m_nStep = 1;
    QFont m_font;

    void OnWriting();

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    // Reads Pn408 and Pn409 again and shows them; true when both reads went through.
    bool ReloadNotch();
    // The drive the search ran on: Pn408's other digits are kept as that drive holds them.
    DriveWindow* m_drive = nullptr;
};
