#pragma once
// The origin search: switches the servo on in the drive's origin search function (0x1003); while FORWARD or
// REVERSE is held the keep-alive poll sends the direction every second until the drive reports the search
// finished (0x2030 = 1) or failed (2). Modal; the opener keeps it in the frame's origin search slot for the
// length of its modal loop, and the scheduler calls PollSearchStatus every 500 ms and PollJogKeepAlive every
// second while that slot and g_bPollSearchOrigin are set. Closing leaves the function (0 to 0x2000).
// The hold itself (press, release and every road that ends it) is the shell's HoldToRun. The dialog belongs
// to the drive it was opened for (DriveWindow): on another drive it writes nothing. It shows nothing read
// from the drive that a write is computed from, so it has nothing to read again after the link came back.

#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <atomic>

class CMyButton;
class DriveWindow;
class HoldToRun;
class KeptLeaveWatch;
class QLabel;
class QPushButton;

class CSearchOriginDLg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 258;
    explicit CSearchOriginDLg(QWidget* parent = nullptr);

    void OnServoOnOff();
    // A direction button goes down or up: 1 forward, 2 reverse.
    void OnDirectionDown(int direction);
    void OnDirectionUp(int direction);

    // The scheduler's polls, with the exchange lock held.
    void PollSearchStatus();
    void PollJogKeepAlive();
    // The drive the window belongs to; its poll rows act for it.
    DriveWindow* Drive() const { return m_drive; }

    QPushButton* m_btnServoLamp;
    QPushButton* m_btnServo;
    CMyButton* m_btnForward;
    CMyButton* m_btnReverse;
    std::atomic<int> m_bServoOn{0};
    HoldToRun* m_hold; // the held direction
    QString m_strServoState;
    QLabel* m_stcSearchState;
    QString m_strSearchState;
    QLabel* m_stcServoState;
    QFont m_font;

protected:
    bool OnInitDialog() override;
    void done(int result) override;
    // Enter closes as OK does (a focused button takes it first).
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnPress(int direction);
    void ShowSearchState(const QString& text);
    // The window no longer holds the search: the servo is off once its leave reached the drive, not known
    // while the owner keeps it.
    void ShowServoOff();
    void ShowServoLeft(bool off);
    // GUI thread: the owner ended the search's hold (the link lost, another drive); the window shows what it
    // knows of the servo and starts nothing.
    void OnHoldEnded();

    DriveWindow* m_drive;
    KeptLeaveWatch* m_leave;
};
