#pragma once
// What the feature dialogs need of the main frame: its window, its command registry, the poll timer and
// scheduler, the link-lost handling, and the feature-dialog slots the scheduler reads. The main frame
// implements it; a feature finds it through GetMainFrame(), and tests supply their own.
//
// Slots: a modal dialog's slot is set by its opener just before the modal loop and cleared when the loop
// returns (ModalSlot); a modeless dialog's slot is set when the object is created and cleared by the dialog
// when its window is destroyed. Slots change only under the exchange lock (SetSlot), so a running tick never
// sees a dialog that is going away.

#include "shell/PollScheduler.h"
#include "link/ModbusLink.h"

#include <array>
#include <functional>

class QWidget;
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

class FrameServices {
public:
    virtual ~FrameServices() = default;

    // The frame's top-level window (parent of modeless feature dialogs).
    virtual QWidget* FrameWindow() = 0;
    // Attaches a menu command's behaviour; the command is enabled by its rule once it has a handler.
    virtual void SetCommandHandler(int id, std::function<void()> handler) = 0;
    virtual void StartPollTimer() = 0;
    virtual void StopPollTimer() = 0;
    // Marks the status panel and clears g_bConnected; called with the exchange lock held.
    virtual void OnLinkLost() = 0;
    virtual PollScheduler& Scheduler() = 0;

    // Sets a slot under the exchange lock; clearing it also waits until no tick can be inside the poll of
    // what it held (WaitForTickEnd), so the caller may then destroy the dialog.
    template <class T> static void SetSlot(T*& slot, T* value) {
        {
            CommLock::Guard guard(*g_hCommMutex);
            slot = value;
        }
        if (!value)
            WaitForTickEnd();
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

    // A menu command that reads the drive first, asked with the link down (before its warning, or once its
    // warning was confirmed while the link went): one box says nothing was started and names Online Connect,
    // which is within reach again. False, and nothing said, while the link is up. GUI thread, no lock held.
    static bool CommandRefusedWithNoLink();

    // Waits until no tick runs. Every hold of the calling thread is released meanwhile, and on the GUI
    // thread its events are run, so a tick waiting for the lock or for the GUI can finish. Returns at once
    // inside a tick, and on the GUI thread inside a window call or box that a poll handed over (that poll
    // waits for it, so the tick cannot end first: a dialog must not go away from within its own poll's
    // box). Call it after something has kept new ticks from reaching what goes away (a cleared slot, a
    // PollHold).
    static void WaitForTickEnd();

    // Marks the calling thread as running a tick for the scope's lifetime (the poll timer's callback).
    class TickScope {
    public:
        TickScope();
        ~TickScope();
        TickScope(const TickScope&) = delete;
        TickScope& operator=(const TickScope&) = delete;
    };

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
};

// The main frame while it exists (null before and after).
FrameServices* GetMainFrame();
void SetMainFrame(FrameServices* frame);
