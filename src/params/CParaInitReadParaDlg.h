#pragma once
// Fourth step of parameter initialisation: the read-back of every parameter from the drive, one exchange per
// parameter. A worker thread holds the exchange lock for one register read at a time and never while it
// touches a window: it posts its progress to the dialog, and the dialog reports a failure itself once the
// worker has ended. Escape or the close box ask the worker to stop; the dialog closes when it has, so no
// worker outlives its dialog and nothing waits for a worker that waits for the window.

#include "link/ModbusLink.h"
#include "platform/ui/DialogTemplate.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;

class CParaInitReadParaDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 417 };
    enum ControlId { IDC_PICTURE = 2230, IDC_TEXT = 2228, IDC_PROGRESS = 2229 };

    explicit CParaInitReadParaDlg(QWidget* parent = nullptr);
    ~CParaInitReadParaDlg() override;

    // The values read, one per parameter in definition order, empty for a parameter the drive refused; fewer
    // when the read-back stopped early. Waits for the worker first: the dialog's window may be gone while its
    // last read is still running.
    std::vector<std::optional<int>> WaitForValues();
    QProgressBar* m_progress;
    QLabel* m_staticText;

    void reject() override;

protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Target {
        std::string id;
        int regs;
        int address; // -1 when the number is not one
    };
    void ParaInitReadThread();
    void OnWorkerDone();

    std::vector<Target> m_targets;
    std::vector<std::optional<int>> m_vecValues; // written by the worker only
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    bool m_bRunning = false;
    // The worker's first failed read (the drive's refusal, after which it went on, or the lost link that
    // ended it); read by the GUI thread after it has joined the worker.
    int m_nResult = 0;
    ExchangeFailure m_failure;
    std::string m_strFailedId;
    std::string m_strConversionError;
};
