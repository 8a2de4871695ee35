#pragma once
// JOG: switches the servo on in the drive's JOG function (0x1002) and turns the motor forward or in reverse
// for as long as a direction button is held, at the JOG speed parameter, which it shows and edits.
//
// Modeless and kept in the frame's JOG slot: the JOG command creates it (after 10 to 0x2008), enters it in
// the slot and shows it; closing it leaves the JOG function (0 to 0x2000), clears its running flag and the
// slot under the exchange lock, and deletes it. While it is open the scheduler calls PollJogStatus every
// 500 ms and PollJogKeepAlive every second, which re-sends the held direction so the drive keeps moving.
// The hold itself (press, release and every road that ends it) is the shell's HoldToRun. The dialog holds
// the drive's function register (DriveOwner) while the drive is in JOG. It belongs to the drive it was opened
// for (DriveWindow): on another drive it writes nothing, and after the link came back it reads the motor kind
// and the speed again before it writes anything.

#include "platform/ui/DialogTemplate.h"
#include "setup/DriveSteps.h"

#include <QFont>
#include <atomic>

class CMyButton;
class DriveWindow;
class HoldToRun;
class KeptLeaveWatch;
class QLabel;
class QPushButton;

class CJogOperationDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 264;
    explicit CJogOperationDlg(QWidget* parent = nullptr);
    // Gone without a close (its parent went first): the drive still leaves JOG.
    ~CJogOperationDlg() override;

    void OnServoOnOff();
    void OnEditJogSpeed();
    // A direction button goes down or up: 1 forward, 2 reverse.
    void OnDirectionDown(int direction);
    void OnDirectionUp(int direction);

    // The scheduler's polls, with the exchange lock held.
    void PollJogStatus();
    void PollJogKeepAlive();
    // The drive the window belongs to; its poll rows act for it.
    DriveWindow* Drive() const { return m_drive; }

    QString m_strServoState;
    QPushButton* m_btnServoLamp;
    QPushButton* m_btnServo;
    int m_bServoOn = 0;
    CMyButton* m_btnForward;
    int m_bReenterJog = 0;
    CMyButton* m_btnReverse;
    HoldToRun* m_hold; // the held direction
    QString m_strJogSpeed = QStringLiteral("500");
    int m_nMotorKind = 0;
    QLabel* m_stcServoState;
    QLabel* m_stcJogSpeed;
    QFont m_font;

protected:
    bool OnInitDialog() override;
    // OK, Cancel and the close box: the window goes, the JOG function is left and the dialog deletes itself.
    void done(int result) override;
    // Enter closes as OK does (a focused button takes it first).
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnPress(int direction);
    // After JOG took the drive's function: the dialog hears when the owner ends the hold.
    void WatchHold();
    // GUI thread: the owner ended the hold (the link lost, another drive) and keeps its leave for the drive:
    // the window starts nothing and shows what it knows of the servo.
    void OnHoldEnded();
    // The window no longer holds JOG: the servo is off once its leave reached the drive, not known while the
    // owner keeps it.
    void ShowServoOff();
    void ShowServoLeft(bool off);
    // With the lock held: reads the motor kind and the JOG speed and shows them.
    StepResult ReadSpeed();
    // The window's reload: what it shows, read again from its drive.
    bool ReloadSpeed();
    // Stops, leaves the function and gives it back; clears the running flag and the slot.
    void Leave();
    bool m_bClosed = false;
    bool m_bOpened = false; // OnInitDialog ran: the drive may be in the function
    DriveWindow* m_drive;
    KeptLeaveWatch* m_leave;
};
