#pragma once
// The status panel: a small floating window over the main window with the drive's current alarm or state,
// five lamps, the control mode and four quick buttons. The poll scheduler feeds it through the Show...
// operations on the poll thread; those are entered and left with the exchange lock held, make their own
// reads with it held and change the window on the GUI thread with every hold released.

#include "monitor/MonitorPanelModel.h"
#include "platform/ui/DialogTemplate.h"

#include <QTimer>
#include <atomic>
#include <cstdint>

// The panel's check box state, kept so that a new panel starts as the last one was left.
extern std::atomic<int> g_bMonitorCheck;

class CMonitorDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 178;
    // Commands the quick buttons ask the main window for.
    static constexpr int kCmdEditParameter = 32866;
    static constexpr int kCmdTuning = 32891;
    static constexpr int kCmdTrace = 32886;
    static constexpr int kCmdDisplayAlarm = 32868;

    // The owner is the main window; the panel floats over it. The exchange lock must exist (start-up makes it
    // before the main window).
    explicit CMonitorDlg(QWidget* owner = nullptr);
    // Clears g_bConnected under the exchange lock: the panel goes away only at program end.
    ~CMonitorDlg() override;

    // Applies texts and fonts, "OFF LINE" when offline, starts the tooltip timer. GUI thread. Returns false
    // when the interface texts or fonts could not be applied (the message has been shown).
    bool OnInitDialog();

    // Poll thread (or GUI thread for ShowLinkLost and ShowDisconnected), exchange lock held on entry and on
    // return. What a poll read before the link ended is not shown after the panel was told of the end.
    void ShowAlarm(int code) { m_model.ShowAlarm(code); }
    void ShowDriveStatus(int status) { m_model.ShowDriveStatus(status); }
    void ShowControlMode(int mode) { m_model.ShowControlMode(mode); }
    void ShowStatusBits(uint16_t first, uint16_t second) { m_model.ShowStatusBits(first, second); }
    void ShowReferenceBits(uint16_t first, uint16_t second) { m_model.ShowReferenceBits(first, second); }
    void ShowLinkLost() {
        ++m_linkEnds;
        m_model.ShowLinkLost();
    }
    void ShowDisconnected() {
        ++m_linkEnds;
        m_model.ShowDisconnected();
    }

    // The System Monitor command: shows the panel again and resumes its polls. GUI thread.
    void ShowPanel();

    // Esc closes the panel like its close box.
    void reject() override;

    // Set while the panel is meant to be visible; the scheduler's panel rows test it.
    std::atomic<bool> m_bShown{false};
    bool m_bCheck;

signals:
    // A quick button asks the main window to run this command. Connect it directly: the command is handled
    // before the click returns, and a command that is disabled must do nothing.
    void commandRequested(int commandId);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Puts the model's changes on the window: on the GUI thread, with every hold of the lock released.
    void applyChanges(const std::vector<PanelChange>& changes);
    void refreshToolTip();

    // The ends of the link the panel was told of: a reading handed over before one of them is dropped.
    std::atomic<unsigned> m_linkEnds{0};
    MonitorPanelModel m_model;
    QTimer m_toolTipTimer;
    QFont m_fontSpecial; // the last font Special.xml gives the panel
};
