#pragma once
// What the two windows that turn the motor while a direction button is held share (JOG and the origin
// search): the servo button with its lamp and state, FORWARD and REVERSE held through the shell's HoldToRun,
// the window's drive (DriveWindow) guarding the controls that write, and what the window says of the servo
// once its hold is over (KeptLeaveWatch). Each window states its own steps: its entry, what a press starts,
// its servo on and off, its polls and its leave.

#include "platform/ui/DialogTemplate.h"
#include "shell/HoldToRun.h"

#include <QFont>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CMyButton;
class DriveWindow;
class KeptLeaveWatch;
class QLabel;
class QPushButton;
struct DriveUser;

class HoldToRunDialog : public TemplateDialog {
    Q_OBJECT
public:
    // The template's FORWARD and REVERSE controls.
    static QWidget* HoldButton(QWidget* parent);

    // The servo button: on in the window's function, or off (leaving it).
    virtual void OnServoOnOff() = 0;
    // A direction button goes down or up: 1 forward, 2 reverse.
    void OnDirectionDown(int direction);
    void OnDirectionUp(int direction);
    // The keep-alive poll, every second with the exchange lock held: while the servo is on it drives the held
    // run, through the window's hold.
    void PollJogKeepAlive();
    // The drive the window belongs to; its poll rows act for it.
    DriveWindow* Drive() const { return m_drive; }

    QPushButton* m_btnServoLamp;
    QPushButton* m_btnServo;
    CMyButton* m_btnForward;
    CMyButton* m_btnReverse;
    // Read by the poll thread.
    std::atomic<int> m_bServoOn{0};
    HoldToRun* m_hold; // the held direction
    QString m_strServoState;
    QLabel* m_stcServoState;
    QFont m_font;

protected:
    // The controls of the window's template that the shared steps use.
    struct Controls {
        int lamp;
        int servo;
        int forward;
        int reverse;
        int servoState;
    };
    // The window's own part in what is shared.
    struct Setup {
        Controls controls;
        // The feature whose hold of the drive's function the window's run goes through.
        const DriveUser& user;
        // The stop a release writes, and how its failure is reported.
        std::string stopTag;
        LinkErrorReport stopReport;
        // The keep-alive's call sites.
        HoldToRun::KeepAliveSites keepAlive;
        // The window's reload (DriveWindow; empty for a window that shows only what its poll reads), and
        // the controls that write beside the servo and direction buttons.
        std::function<bool()> reload;
        std::vector<int> writers = {};
    };
    HoldToRunDialog(const DlgTemplate& tpl, QWidget* parent, Setup setup);

    // The servo is on: the motion the pressed direction asks for starts (GUI thread, no lock held).
    virtual void OnPress(int direction) = 0;
    // GUI thread: the owner ended the window's hold (the link lost, another drive) and keeps its leave for
    // the drive: the held button ends and the window shows the servo off.
    virtual void OnHoldEnded();
    // The window no longer holds its function: the servo is off once the leave reached the drive, not known
    // while the owner keeps it.
    virtual void ShowServoOff();
    // The servo is on in the window's function; offCaption is the servo button's caption now.
    void ShowServoOn(const char* offCaption);
    // After the window's function was taken: the window hears when the owner ends the hold.
    void WatchHold();

    // The first steps of the window's initialisation: its texts (false, said, when they cannot be applied),
    // the dialog font on the buttons and their pictures.
    bool InitControls();
    // The direction buttons report to the hold from now on.
    void ArmDirections();

    // Servo on needs the window's drive: true while the link is up; otherwise that is said once, before
    // anything is taken or written (shell/LinkBack.h).
    bool LinkUpForServoOn();

    // Enter closes as OK does (a focused button takes it first).
    void keyPressEvent(QKeyEvent* e) override;

    DriveWindow* m_drive;
    KeptLeaveWatch* m_leave;

private:
    void ShowServoLeft(bool off);

    const DriveUser& m_user;
    HoldToRun::KeepAliveSites m_keepAlive;
};
