#pragma once
// JOG: switches the servo on in the drive's JOG function (0x1002) and turns the motor forward or in reverse
// for as long as a direction button is held, at the JOG speed parameter, which it shows and edits.
//
// Modeless and kept in the frame's JOG slot: the JOG command creates it (after 10 to 0x2008), enters it in
// the slot and shows it; closing it leaves the JOG function (0 to 0x2000), clears its running flag and the
// slot under the exchange lock, and deletes it. While it is open the scheduler calls PollJogStatus every
// 500 ms and PollJogKeepAlive every second, which re-sends the held direction so the drive keeps moving.
// The hold itself (press, release and every road that ends it) is the shell's HoldToRun, and what JOG shares
// with the origin search (the servo button, the direction buttons, the keep-alive) is HoldToRunDialog's. The
// dialog holds the drive's function register (DriveOwner) while the drive is in JOG. It belongs to the drive
// it was opened for (DriveWindow): on another drive it writes nothing, and after the link came back it reads
// the motor kind and the speed again before it writes anything.

#include "setup/DriveSteps.h"
#include "testrun/HoldToRunDialog.h"

class QLabel;

class CJogOperationDlg : public HoldToRunDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 264;
    explicit CJogOperationDlg(QWidget* parent = nullptr);
    // Gone without a close (its parent went first): the drive still leaves JOG.
    ~CJogOperationDlg() override;

    void OnServoOnOff() override;
    void OnEditJogSpeed();

    // The scheduler's poll, with the exchange lock held (the keep-alive is the shared one).
    void PollJogStatus();

    int m_bReenterJog = 0;
    QString m_strJogSpeed = QStringLiteral("500");
    int m_nMotorKind = 0;
    QLabel* m_stcJogSpeed;

protected:
    bool OnInitDialog() override;
    // OK, Cancel and the close box: the window goes, the JOG function is left and the dialog deletes itself.
    void done(int result) override;

private:
    void OnPress(int direction) override;
    // A hold the owner ended after the window closed has nothing left to show.
    void OnHoldEnded() override;
    // Servo on again enters JOG again.
    void ShowServoOff() override;
    // With the lock held: reads the motor kind and the JOG speed and shows them.
    StepResult ReadSpeed();
    // The window's reload: what it shows, read again from its drive.
    bool ReloadSpeed();
    // The JOG speed is set on the drive: false, said, with no link up.
    bool SpeedLinkUp() const;
    // Stops, leaves the function and gives it back; clears the running flag and the slot.
    void Leave();
    bool m_bClosed = false;
    bool m_bOpened = false; // OnInitDialog ran: the drive may be in the function
};
