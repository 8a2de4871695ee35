#pragma once
// Wizard page 4, save parameters: the drive's motor parameters before the change against the values the
// conversion computed. Leaving the page with Next downloads the after values (DownloadParameters); Upload
// reads the drive's values again; Save and Open keep the list in a motor parameter file.

#include "motor/MotorParamListPage.h"
#include "motor/MotorWriteLedger.h"

class QProgressBar;

class CMotorInstallSub4Dlg : public MotorParamListPage {
    Q_OBJECT
public:
    static constexpr int IDD = 431;

    explicit CMotorInstallSub4Dlg(QWidget* parent = nullptr);

    // Writes the after values in list order behind the PnE01 gate, then the model name when the gate
    // opened; each written row's after value becomes its before value. Takes the exchange lock. Every after
    // value is checked first: one that is not a 16-bit value, or is outside its parameter's range (a file may
    // hold anything), is named in a message and nothing is written; so is a closed link. The first row that
    // fails stops the download, and one box names it and the rows not written. The values were computed
    // from what the wizard's drive held: its binding keeps them from any other drive. False unless the whole
    // download was written.
    bool DownloadParameters();
    void OnDownload();
    void OnUpload();
    QProgressBar* Progress() const { return m_progress; }

    // A download has begun writing since the wizard last came back to page 3: Cancel puts the opening
    // values back.
    int m_bDownloaded = 0;
    // A download has begun writing to the drive in this run of the wizard (Back does not clear it).
    bool m_bWritten = false;
    // Where the download notes what it changed on the drive (the wizard's); none for a page on its own.
    MotorWriteLedger* m_ledger = nullptr;

private:
    QProgressBar* m_progress;
};
