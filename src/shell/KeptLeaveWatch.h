#pragma once
// What a feature window may say of the servo once it no longer holds the drive's function. Its leave
// (0x2000 := 0, which also switches the servo off) either reached the drive, and the servo is off, or the
// drive's owner keeps it for the window's drive (the link went, or the drive refused it), and the drive may
// still be in the function with its servo on: the window says it does not know until the kept leave has gone.

#include <QObject>
#include <functional>

struct DriveUser;
class QTimer;
class QWidget;

class KeptLeaveWatch : public QObject {
    Q_OBJECT
public:
    // show(true): the servo is off; show(false): the window does not know. user: the feature the owner keeps
    // the leave under; the window's binding (shell/DriveWindow.h) names the drive.
    KeptLeaveWatch(QWidget* window, const DriveUser& user, std::function<void(bool off)> show);
    // The window's hold is over: shows what is known now and, while the leave is kept, again once it has
    // gone.
    void Follow();
    // The window holds the function again: nothing more to follow.
    void Stop();
    // Whether the owner keeps the leave for the window's drive.
    bool Kept() const;

    // The servo state of a window that does not know it.
    static const char* UnknownText();

private:
    void Check();

    QWidget* m_window;
    const DriveUser& m_user;
    std::function<void(bool)> m_show;
    QTimer* m_timer;
};
