#pragma once
// The software reset. Its one button sends the drive's software reset function (0x2006 to 0x2000, then 1 to
// 0x2001). The drive stops answering for about five seconds, so the dialog then stops the poll timer, runs
// the frame's link-lost handling and closes the Modbus context, and fills its bar over five seconds before it
// closes by itself. The engineer reconnects afterwards.
//
// How an opener (the Software Reset command, the motor installation wizard) runs it:
//   CResetDlg dlg;                          // no parent
//   const int r = TemplateDialog::RunModal(dlg);
// r is QDialog::Accepted (1, IDOK) once the five seconds have run out after a reset, QDialog::Rejected when
// the engineer closed the dialog first (Esc or the close box). After a reset, whatever r is, the poll timer
// is stopped, the link-lost handling has run (g_bConnected is 0) and the context is closed. Without a reset,
// or when the reset command failed, nothing has changed, except that a timeout has run the link-lost
// handling. Call it on the GUI thread without holding the exchange lock; GetMainFrame() is the frame whose
// poll timer and link-lost handling it uses.
//
// A reset would throw the drive out of a function another feature keeps it in: while one holds the drive's
// function the dialog does not open, whoever opens it, and r is QDialog::Rejected after the box naming the
// holder. The opener's own function (the wizard's detection, which its poll is leaving) does not keep it
// closed; a hold still there at the button is refused at the write, before the wire.
//
// Pressed while the link is down, the button opens the link again to the dialog's drive (shell/LinkBack.h)
// and says so; the reset goes on the next press.

#include "platform/ui/DialogTemplate.h"

#include <QFont>

class QProgressBar;
struct DriveUser;
class QPushButton;

// Timer ticks counted since the last reset; 0 when no count runs.
extern int g_nResetTicks;

class CResetDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 222;
    static constexpr int kTickMs = 100;
    static constexpr int kTicks = 50;

    explicit CResetDlg(QWidget* parent = nullptr, const DriveUser* openersOwn = nullptr);

    // The reset button.
    void OnReset();
    // One tick of the count (any timer of the dialog): the bar advances; the last one closes with IDOK.
    void OnTimer();
    bool IsCounting() const { return m_nTimerId != 0; }

    QPushButton* m_btnReset;
    QProgressBar* m_progress;
    QFont m_font;

protected:
    bool MayRun() override;
    bool OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;
    // Ending the dialog early stops the count.
    void done(int result) override;

private:
    void KillCountTimer();

    int m_nTimerId = 0;
    const DriveUser* m_openersOwn;
};
