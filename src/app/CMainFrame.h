#pragma once
// The one top-level window: menu bar and toolbar of the current language, a one-pane status bar, the four
// monitor views in equal quarters, the floating status panel, the 10 ms poll timer and the slots through
// which the poll scheduler and the menu commands reach the feature dialogs.
//
// Commands: every menu item and toolbar button is one QAction per command id (GetCommandAction). A command
// is enabled when its rule (CommandRuleAllows) allows it and a handler is registered (SetCommandHandler), so
// a command whose feature is not built stays disabled. UpdateCommandUI re-applies the rules; the frame runs
// it when a menu opens, after each command and every second.
//
// Feature dialogs reach the frame through FrameServices (GetMainFrame()): its slots, command registry and
// scheduler. Slots change through FrameServices::SetSlot or ModalSlot, under *g_hCommMutex; clearing one
// also waits until a tick that may still be inside the dialog's poll (perhaps with the lock released for a
// window call) has ended, so the dialog can go away right after.
//
// Link state: the frame polls the status panel's five registers and the keep-alive, is the link-lost
// target, shows the link state in the status bar every second, runs Online Connect and Disconnect, and
// follows the USB serial adapter through the DeviceWatcher: its removal drops the link, its return
// reconnects 2.5 s later.
//
// While a modal window is open, the window system's input to the frame never reaches the program: the
// toolkit drops a click and a close request aimed at a window a modal one blocks before any handler or
// filter could answer it. So a Disconnect or a close box pressed then can neither act nor be answered with a
// box; the frame says beforehand, at the foot beside the link state, which window to close first
// (ModalNote). Closing that window by its own way out ends what it runs, then its put-back and report, as
// every road out of it does; Disconnect and exit then work as always.

#include "app/MainMenu.h"
#include "shell/FrameServices.h"
#include "shell/PollReads.h"
#include "shell/PollScheduler.h"
#include "link/ModbusLink.h"
#include "platform/PollTimer.h"
#include "platform/SerialPorts.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QLabel;
class QSplitter;
class DeviceWatcher;
class CMonitorDlg;
class CStatusFormView;
class CMotionFormView;
class CInputSignalFormView;
class COutSignalFormView;

class CMainFrame : public QMainWindow, public FrameServices, public ILinkLostTarget {
    Q_OBJECT
public:
    // Reads the drive identity (offline: silently 0), then builds the window (OnCreate).
    CMainFrame();
    ~CMainFrame() override;

    QWidget* FrameWindow() override { return this; }

    // Commands.
    QAction* GetCommandAction(int id) const;
    void SetCommandHandler(int id, std::function<void()> handler) override;
    bool IsCommandEnabled(int id) const;
    void UpdateCommandUI();
    // Runs a command as its menu item would; nothing when it is disabled.
    void RunCommand(int id);

    // The 10 ms poll timer. Start does nothing while it runs; stop only signals (a tick that is still
    // running finishes on its own).
    void StartPollTimer() override;
    void StopPollTimer() override;
    PollScheduler& Scheduler() override { return m_scheduler; }
    // One tick as the timer runs it: takes *g_hCommMutex, dispatches, releases. Poll thread (tests may call
    // it on any thread while the timer is stopped).
    void PollTimerProc();

    // The frame's own polls (rows 23-28): the panel's registers and the keep-alive. Poll thread, lock held.
    void PollAlarmCode();
    void PollDriveStatus();
    void PollControlMode();
    void PollReferenceBits();
    void PollStatusBits();
    void PollKeepAlive();

    // The link-lost target: marks the status panel, which clears g_bConnected. Never reconnects and never
    // stops the timer. Called with the lock held (any thread).
    void OnLinkLost() override;

    // Commands 32864 and 32865. GUI thread.
    void OnOnlineConnect();
    void OnDisconnect();

    // Arrival or removal of a device, as the DeviceWatcher reports it. GUI thread.
    enum class DeviceEvent { Arrival, Removal };
    void OnDeviceChange(DeviceEvent event, const QString& deviceName);
    // How long after the adapter's return the link is opened again.
    static constexpr int kReconnectDelayMs = 2500;

    QLabel* StatusPane() const { return m_wndStatusPane; }
    // What the frame says while a modal window blocks it: which window to close before Disconnect or exit
    // can be used (the top one; under a message box, which is answered rather than closed, the window it
    // belongs to). Hidden while no modal window is open.
    QLabel* ModalNote() const { return m_modalNote; }
    // Sets the status pane's text in the current language.
    void SetStatusText(const char* chinese, const char* english);
    DeviceWatcher* DeviceNotifications() const { return m_hDevNotify; }
    // The splitter's four panes: row 0 status, motion; row 1 input, output.
    QWidget* Pane(int row, int column) const;

    unsigned m_nPollTimerId = 0; // 0: stopped
    CStatusFormView* m_pStatusView = nullptr;
    CMotionFormView* m_pMotionView = nullptr;
    CInputSignalFormView* m_pInputView = nullptr;
    COutSignalFormView* m_pOutputView = nullptr;
    CMonitorDlg* m_pMonitorDlg = nullptr;

signals:
    // The status pane's text changed.
    void statusTextChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The toolkit's word that a modal window now blocks the frame, or no longer does.
    bool event(QEvent* event) override;

private:
    // Shows or hides the modal note for the modal window on top now (the status timer keeps it current as
    // modal windows open over one another and close).
    void UpdateModalNote();
    void OnCreate();
    void CreateMenuBar();
    void CreateToolBar();
    void CreateClient();
    void CreateStatusPanel();
    void RegisterPollRows();
    void RegisterCommands();
    void HalveSplitter();
    void OnStatusTimer();
    // A read of one of the frame's polls (shell/PollReads.h); a lost link runs the link-lost handling. True
    // on success.
    bool PollRead(int address, int count, uint16_t* regs, const char* tag);
    PollReads m_pollReads; // poll thread
    void OnDeviceRemoved(const QString& deviceName);
    void OnDeviceArrived(const QString& deviceName);
    // Online Connect's dialog and the opening of the link it chose (under the caller's poll hold).
    void ConnectAfterDialog(const std::vector<std::string>& ports);
    // Runs the removal that came during Online Connect, if the adapter is still gone.
    void HandleRemovalAfterHold();
    // Whether the device's USB ids are those of the adapter of the link's port (g_strComPort).
    bool IsLinkAdapter(const QString& deviceName) const;
    // Opens the link again on the returned adapter, unless the state changed while it waited.
    void OnReconnectTimer();

    QLabel* m_wndStatusPane = nullptr;
    QLabel* m_modalNote = nullptr;
    QSplitter* m_wndSplitter = nullptr;
    std::array<QSplitter*, 2> m_rows{};
    DeviceWatcher* m_hDevNotify = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    PollScheduler m_scheduler;
    PollTimer m_pollTimer;
    int m_nStatusTimerId = 0;
    QTimer m_reconnectTimer;
    // An adapter removal that came while Online Connect held the link (its scan owns the context): handled
    // once the hold ends. Empty when none waits.
    QString m_removalDuringHold;
    // The ports with their USB ids as Online Connect found them, and those that arrived meanwhile.
    std::vector<SerialPortInfo> m_portsAtConnect;
};
