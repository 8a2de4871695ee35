#pragma once
// Third step of parameter initialisation: about one second of progress while the drive resets its
// parameters. A worker thread moves the bar from 1 to 100 in 10 ms steps and then closes the dialog; it only
// posts to the dialog, never waits for it. Escape and the close box do nothing while it runs: the second is
// the drive's time to reset. The dialog waits for its worker before it goes away.

#include "platform/ui/DialogTemplate.h"

#include <atomic>
#include <thread>

class QProgressBar;

class CParaInitProgressDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 416 };
    enum ControlId { IDC_TEXT = 2227, IDC_PROGRESS = 2226 };

    explicit CParaInitProgressDlg(QWidget* parent = nullptr);
    ~CParaInitProgressDlg() override;

    QProgressBar* m_progress;

    void reject() override;

protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ParaInitProgressThread();
    void OnWorkerDone();

    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    bool m_bRunning = false;
};
