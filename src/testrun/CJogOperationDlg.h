#pragma once
// JOG: switches the servo on in the drive's JOG function (0x1002) and turns the motor forward or in reverse
// for as long as a direction button is held, at the JOG speed parameter, which it shows and edits.
//
// Modeless and kept in the frame's JOG slot: the JOG command creates it (after 10 to 0x2008), enters it in
// the slot and shows it; closing it leaves the JOG function (0 to 0x2000), clears its running flag and the
// slot under the exchange lock, and deletes it. While it is open the scheduler calls PollJogStatus every
// 500 ms and PollJogKeepAlive every second, which re-sends the held direction so the drive keeps moving.

#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <atomic>

class CMyButton;
class QLabel;
class QPushButton;

class CJogOperationDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 264;
    explicit CJogOperationDlg(QWidget* parent = nullptr);

    void OnServoOnOff();
    void OnEditJogSpeed();
    // A direction button goes down or up: 1 forward, 2 reverse.
    void OnDirectionDown(int direction);
    void OnDirectionUp(int direction);

    // The scheduler's polls, with the exchange lock held.
    void PollJogStatus();
    void PollJogKeepAlive();

    QString m_strServoState;
    QPushButton* m_btnServoLamp;
    QPushButton* m_btnServo;
    int m_bServoOn = 0;
    CMyButton* m_btnForward;
    std::atomic<int> m_nJogDirection{0};
    int m_bReenterJog = 0;
    CMyButton* m_btnReverse;
    std::atomic<int> m_bJogHeld{0};
    QString m_strJogSpeed = QStringLiteral("500");
    int m_nMotorKind = 0;
    QLabel* m_stcServoState;
    QLabel* m_stcJogSpeed;
    QFont m_font;

protected:
    bool OnInitDialog() override;
    // The direction buttons' press and release.
    bool event(QEvent* event) override;
    // OK, Cancel and the close box: the window goes, the JOG function is left and the dialog deletes itself.
    void done(int result) override;

private:
    bool m_bClosed = false;
};
