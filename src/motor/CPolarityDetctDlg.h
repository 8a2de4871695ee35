#pragma once
// The pole detection dialog (426), opened only by the motor parameter settings dialog: it picks the drive's
// detection function from the drive series and motor kind (Fn300 asynchronous drag, 0x1300, or Fn080
// inching, 0x1080), starts it, follows it from the scheduler every 30 ticks, shows the detected pole offset
// and, on request, writes it into the drive's parameters. Only the close box closes it.
//
// Threads: the handlers run on the GUI thread under the exchange lock; PollPoleDetection runs on the poll
// thread with the lock held while the dialog is in its slot (g_pPolarityDetectDlg) and g_bPollPolarityDetect
// is set, and hands the status text to the GUI thread with every hold released.

#include "platform/ui/DialogTemplate.h"

#include <atomic>
#include <cstdint>
#include <string>

class CPolarityDetctDlg;

// The dialog's slot and running flag, read by the scheduler's motor row.
extern CPolarityDetctDlg* g_pPolarityDetectDlg;
extern std::atomic<int> g_bPollPolarityDetect;
// The dialog's process-wide values (one dialog at a time).
extern int g_bPoleDetectFn300;
extern uint16_t g_nPoleDetectDots;
extern uint16_t g_wPolePnE01;
extern int g_nPoleDetectState;

class CPolarityDetctDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 426;
    enum ControlId {
        IDC_EXECUTE_LABEL = 2321,
        IDC_START = 1,
        IDC_STATUS = 2325,
        IDC_OFFSET_LABEL = 2324,
        IDC_OFFSET = 2327,
        IDC_UPDATE = 2,
    };

    explicit CPolarityDetctDlg(QWidget* parent = nullptr);
    ~CPolarityDetctDlg() override;

    // Texts, the drive's settings and the method; false when a step failed (after its message).
    bool OnInitDialog() override;
    int RunModal();
    void OnStartDetection();
    void OnUpdatePoleOffset();
    // The scheduler's poll (poll thread, exchange lock held on entry and return).
    void PollPoleDetection();
    // The status text for the running detection and its dot counter.
    static std::string RunningText(int dots);

    int m_nPoleFlags = 0;
    int m_nPoleAngle = 0;
    int m_nDragStatus = 0;
    int m_nDragFlags = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowStatus(const std::string& text);
    void PollFn300();
    void PollFn080();
    // The owner ended the detection's hold (the link lost, another drive), lock held: a running detection
    // ends and its leave is kept for the drive it was started on.
    void EndRunOnLinkLoss();
    // The owner's end notice (GUI thread): the detection ends and the window says it stopped.
    void EndAfterHoldEnded();

    // A detection was ended by the owner and the window has not said so yet (under the exchange lock).
    bool m_bRunCutOff = false;
};
