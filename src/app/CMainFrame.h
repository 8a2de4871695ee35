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
// Slots: a feature dialog that the scheduler polls or that stays open has a typed slot below. Whoever sets
// or clears the slot of a polled dialog does it while holding *g_hCommMutex (SetSlot, ModalSlot), so no
// tick is inside the poll of a dialog that goes away. Its scheduler row is registered on Scheduler().

#include "app/MainMenu.h"
#include "app/shell/PollScheduler.h"
#include "link/ModbusLink.h"
#include "platform/PollTimer.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>

class QLabel;
class QSplitter;
class DeviceWatcher;
class CMonitorDlg;
class CStatusFormView;
class CMotionFormView;
class CInputSignalFormView;
class COutSignalFormView;
class CAlarmDisplayDlg;
class CWireCheckDlg;
class CSearchOriginDLg;
class CJogOperationDlg;
class CEasyFFTDlg;
class CTraceDlg;
class CRealtimeTraceDlg;
class CJogPragramDlg;
class CAutoTuningAutomaticDlg;
class CTuningConditionSettingDlg;
class CCustomTuningDlg;
class CAntiResonanceDlg;
class CVibSuppressionDlg;
class COnlineParaEditDlg;
class CMotorInstallGuideDlg;
class CTuningAxis2Dlg;
class CAutoTuningDlg;

class CMainFrame : public QMainWindow, public ILinkLostTarget {
    Q_OBJECT
public:
    // Reads the drive identity (offline: silently 0), then builds the window (OnCreate).
    CMainFrame();
    ~CMainFrame() override;

    // Commands.
    QAction* GetCommandAction(int id) const;
    void SetCommandHandler(int id, std::function<void()> handler);
    bool IsCommandEnabled(int id) const;
    void UpdateCommandUI();
    // Runs a command as its menu item would; nothing when it is disabled.
    void RunCommand(int id);

    // The poll timer (Part of the link-state handling): the tick takes *g_hCommMutex, dispatches, releases.
    void StartPollTimer();
    void StopPollTimer();
    PollScheduler& Scheduler() { return m_scheduler; }

    // The link-lost target: marks the status panel, which clears g_bConnected. Never reconnects.
    void OnLinkLost() override;

    // Sets a slot under the exchange lock, so a running tick never sees it change halfway.
    template <class T> static void SetSlot(T*& slot, T* value) {
        CommLock::Guard guard(*g_hCommMutex);
        slot = value;
    }
    // A modal dialog's slot for the length of its modal loop.
    template <class T> class ModalSlot {
    public:
        ModalSlot(T*& slot, T* dialog) : m_slot(slot) { SetSlot(m_slot, dialog); }
        ~ModalSlot() { SetSlot<T>(m_slot, nullptr); }
        ModalSlot(const ModalSlot&) = delete;
        ModalSlot& operator=(const ModalSlot&) = delete;

    private:
        T*& m_slot;
    };

    QLabel* StatusPane() const { return m_wndStatusPane; }
    DeviceWatcher* DeviceNotifications() const { return m_hDevNotify; }
    // The splitter's four panes: row 0 status, motion; row 1 input, output.
    QWidget* Pane(int row, int column) const;

    unsigned m_nPollTimerId = 0; // 0: stopped
    CStatusFormView* m_pStatusView = nullptr;
    CMotionFormView* m_pMotionView = nullptr;
    CInputSignalFormView* m_pInputView = nullptr;
    COutSignalFormView* m_pOutputView = nullptr;
    CMonitorDlg* m_pMonitorDlg = nullptr;

    // Feature-dialog slots.
    CAlarmDisplayDlg* m_pAlarmDisplayDlg = nullptr;
    CWireCheckDlg* m_pWireCheckDlg = nullptr;
    CSearchOriginDLg* m_pSearchOriginDlg = nullptr;
    CJogOperationDlg* m_pJogOperationDlg = nullptr;
    CEasyFFTDlg* m_pEasyFFTDlg = nullptr;
    CTraceDlg* m_pTraceDlg = nullptr;
    CRealtimeTraceDlg* m_pRealtimeTraceDlg = nullptr;
    CJogPragramDlg* m_pJogProgramDlg = nullptr;
    CAutoTuningAutomaticDlg* m_pAutoTuningAutomaticDlg = nullptr;
    CTuningConditionSettingDlg* m_pTuningConditionDlg = nullptr;
    CCustomTuningDlg* m_pCustomTuningDlg = nullptr;
    CAntiResonanceDlg* m_pAntiResonanceDlg = nullptr;
    CVibSuppressionDlg* m_pVibSuppressionDlg = nullptr;
    COnlineParaEditDlg* m_pOnlineParaEditDlg = nullptr;
    CMotorInstallGuideDlg* m_pMotorInstallGuideDlg = nullptr;
    CTuningAxis2Dlg* m_pTuningAxis2Dlg = nullptr;
    CAutoTuningDlg* m_pAutoTuningDlg = nullptr;

    // The trace dialog's settings between its openings: sampling cycle 1, then fifteen 0.
    std::array<int, 16> m_traceSettings{1};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCreate();
    void CreateMenuBar();
    void CreateToolBar();
    void CreateClient();
    void RegisterViewRows();
    void HalveSplitter();
    void OnStatusTimer();

    QLabel* m_wndStatusPane = nullptr;
    QSplitter* m_wndSplitter = nullptr;
    std::array<QSplitter*, 2> m_rows{};
    DeviceWatcher* m_hDevNotify = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    PollScheduler m_scheduler;
    PollTimer m_pollTimer;
    int m_nStatusTimerId = 0;
};
