#pragma once
// Wizard page 4, save parameters: the drive's motor parameters before the change against the values the
// conversion computed. Leaving the page with Next downloads the after values (DownloadParameters); Upload
// reads the drive's values again; Save and Open keep the list in a motor parameter file.

#include "motor/MotorParamListPage.h"
#include "shell/DriveOwner.h"

class QProgressBar;

class CMotorInstallSub4Dlg : public MotorParamListPage {
    Q_OBJECT
public:
    static constexpr int IDD = 431;

    explicit CMotorInstallSub4Dlg(QWidget* parent = nullptr);

    // Writes the after values in list order behind the PnE01 gate, then the model name when the gate
    // opened; each written row's after value becomes its before value. Takes the exchange lock. Every after
    // value is checked first: one that is not a 16-bit value (a file may hold anything) is named in a
    // message and nothing is written. The values were computed from what one drive held: they go only to
    // pen's drive, in its session; otherwise that is said and nothing is written. False when nothing was
    // downloaded.
    bool DownloadParameters(const DrivePen& pen);
    void OnDownload();
    void OnUpload();
    QProgressBar* Progress() const { return m_progress; }

    int m_bDownloaded = 0;
    // The pen of the values the list was computed from (the wizard's opening values); the hidden Download
    // button writes through it.
    const DrivePen* m_pValuesPen = nullptr;

private:
    QProgressBar* m_progress;
};
