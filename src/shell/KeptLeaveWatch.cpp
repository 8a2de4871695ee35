#include "shell/KeptLeaveWatch.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QTimer>
#include <QWidget>

namespace {
constexpr int kCheckMs = 100;
} // namespace

KeptLeaveWatch::KeptLeaveWatch(QWidget* window, const DriveUser& user, std::function<void(bool off)> show)
    : QObject(window), m_window(window), m_user(user), m_show(std::move(show)), m_timer(new QTimer(this)) {
    m_timer->setInterval(kCheckMs);
    connect(m_timer, &QTimer::timeout, this, &KeptLeaveWatch::Check);
}

bool KeptLeaveWatch::Kept() const {
    // A window bound to no drive asks for any.
    const DriveWindow* drive = DriveWindow::Of(m_window);
    return drive ? PendingStops::Pending(&m_user, drive->Slave(), drive->Identity())
                 : PendingStops::Pending(&m_user);
}

void KeptLeaveWatch::Follow() {
    const bool kept = Kept();
    m_show(!kept);
    if (kept)
        m_timer->start();
    else
        m_timer->stop();
}

void KeptLeaveWatch::Stop() {
    m_timer->stop();
}

void KeptLeaveWatch::Check() {
    if (Kept())
        return;
    m_timer->stop();
    m_show(true);
}

const char* KeptLeaveWatch::UnknownText() {
    return Tr("状态未知", "State unknown");
}
