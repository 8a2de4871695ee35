#pragma once
// The pole detection dialog (426), opened only by the motor parameter settings dialog: it picks the drive's
// detection function from the drive series and motor kind (Fn300 asynchronous drag, 0x1300, or Fn080
// inching, 0x1080), starts it, follows it from the scheduler every 30 ticks, shows the detected pole offset
// and, on request, writes it into the drive's parameters. Only the close box closes it.
//
// The dialog belongs to the drive it was opened for (shell/DriveWindow.h): on another drive it starts and
// writes nothing; after the link came back it reads the drive's settings again before Update writes from
// them. A detection holds the drive's function until the function is left, by the run or by the close.
//
// Threads: the handlers run on the GUI thread under the exchange lock; PollPoleDetection runs on the poll
// thread with the lock held while the dialog is in its slot (g_pPolarityDetectDlg) and g_bPollPolarityDetect
// is set, and hands the status text to the GUI thread with every hold released.

#include "platform/ui/DialogTemplate.h"

#include <atomic>
#include <cstdint>
#include <string>

class CPolarityDetctDlg;
class DriveWindow;
class PendingStopLine;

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
    // The drive the dialog belongs to; the scheduler's row polls for it.
    DriveWindow* Drive() const { return m_drive; }

    int m_nPoleFlags = 0;
    int m_nPoleAngle = 0;
    int m_nDragStatus = 0;
    int m_nDragFlags = 0;

protected:
    // Not opened while another feature keeps the drive in its function: the detection could not start.
    bool MayRun() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The drive's settings that decide the method and where Update writes, and the offset it holds (shown,
    // and what Update writes back until a detection finds another); true when every read succeeded. At
    // opening, and again after the link came back.
    bool ReadDriveSettings();
    void ShowStartText();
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
    // A detection found the offset Update writes (under the exchange lock).
    bool m_bDetected = false;
    DriveWindow* m_drive = nullptr;
    PendingStopLine* m_pendingLine = nullptr;
};
