#include "shell/HoldToRun.h"

#include "platform/CommLock.h"
#include "shell/CMyButton.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <optional>

namespace {

constexpr int kLinkTimeout = 138;
constexpr int kStatusPair = 0xE110;
constexpr int kCommandRegister = 0x2001;
constexpr uint16_t kForward = 2;
constexpr uint16_t kReverse = 3;
constexpr int kWatchMs = 50;

} // namespace

HoldToRun::HoldToRun(QWidget* dialog, std::initializer_list<CMyButton*> buttons, Actions actions)
    : QObject(dialog), m_dialog(dialog), m_actions(std::move(actions)) {
    for (CMyButton* b : buttons) {
        b->m_pTarget = nullptr; // the dialog points them here once it is active
        b->installEventFilter(this);
    }
    dialog->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            End();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus went to a window other than the dialog (a box, another window).
        if (now && now->window() != m_dialog->window())
            End();
    });

    m_pendingLine = new PendingStopLine(dialog, this);

    m_watch = new QTimer(this);
    m_watch->setInterval(kWatchMs);
    connect(m_watch, &QTimer::timeout, this, &HoldToRun::Watch);
}

HoldToRun::~HoldToRun() = default;

QLabel* HoldToRun::PendingLabel() const {
    return m_pendingLine->Label();
}

void HoldToRun::ShowPendingOf(const void* owner) {
    m_pendingLine->AddOwner(owner);
}

PendingStopLine::PendingStopLine(QWidget* dialog, const void* owner)
    : FootLine(dialog, [this] { return Text(); }), m_owners{owner} {}

QString PendingStopLine::Text() const {
    // A bound dialog tells of what is owed to its own drive (address and identity) only; an unbound one of
    // what is owed to any.
    const DriveWindow* bound = DriveWindow::Of(parent());
    const int slave = bound ? bound->Slave() : 0;
    const std::string identity = bound ? bound->Identity() : std::string();
    const bool connected = g_bConnected && (!slave || PendingStops::IsConnectedDrive(slave, identity));
    const int at = PendingStops::ConnectedSlave();
    const std::string drive = PendingStops::ConnectedIdentity();
    bool kept = false;
    bool notTaken = false;
    bool refused = false;
    for (const void* o : m_owners) {
        kept = kept || (slave ? PendingStops::Pending(o, slave, identity) : PendingStops::Pending(o));
        notTaken = notTaken || (connected && PendingStops::NotTaken(o, at, drive));
        refused = refused || (connected && PendingStops::Refused(o, at, drive));
    }
    if (!kept)
        return {};
    // The drive answered without taking the stop (or its answer came back garbled): the link works and the
    // stop goes again every second.
    if (notTaken)
        return QString::fromUtf8(
            refused
                ? Tr("驱动器尚未接受停止命令：每秒重发一次，直到驱动器接受。",
                     "The drive has not taken the stop: it is sent again every second until it does.")
                : Tr("驱动器尚未正确应答停止命令：每秒重发一次，直到驱动器正确应答。",
                     "The drive has not answered the stop properly: it is sent again every second until it "
                     "does."));
    // A bound window's stop waits for the program to be connected to its own drive again, whether the link
    // is down or up to another drive: the line names the drive.
    if (slave && !connected) {
        char text[300];
        std::snprintf(text, sizeof text,
                      Tr("停止命令尚未送达地址为%d的驱动器：程序再次连接到该驱动器时将首先发送。",
                         "Stop not yet sent to the drive at address %d: it goes first once the program is "
                         "connected to that drive again."),
                      slave);
        return QString::fromUtf8(text);
    }
    return QString::fromUtf8(Tr("停止命令尚未送达驱动器：通讯恢复后将首先发送。",
                                "Stop not yet sent to the drive: it goes first when the link is back."));
}

void HoldToRun::Press(int direction) {
    if (m_held.exchange(1))
        return;
    m_direction = direction;
    m_watch->start();
    if (m_actions.press)
        m_actions.press(direction);
}

void HoldToRun::Release() {
    Stop(Road::Release);
}

void HoldToRun::End() {
    Stop(Road::Lost);
}

void HoldToRun::EndFromPoll() {
    Stop(Road::Poll);
}

void HoldToRun::StartFailed(int result) {
    m_held = 0;
    if (result == 0)
        return;
    if (LastFailureHadReply() && PendingStops::MayWrite())
        PendingStops::WriteOrKeep(this, m_actions.stopRegister, m_actions.stopValue);
    else if (result == kLinkTimeout)
        PendingStops::Add(this, m_actions.stopRegister, m_actions.stopValue);
    QMetaObject::invokeMethod(
        this, [this] { UpdatePendingLabel(); }, Qt::QueuedConnection);
}

void HoldToRun::Stop(Road road) {
    if (!m_held.exchange(0))
        return;
    if (!m_actions.stopOwed || !m_actions.stopOwed()) {
        if (road == Road::Release && m_actions.releasedIdle)
            m_actions.releasedIdle();
        return;
    }
    {
        // The stop is the dialog's, whichever window's event ended the hold (a focus change, another window
        // activated): it goes only where the dialog's drive is. Acting for the dialog already (its poll,
        // under its hold's pen), the stop keeps that.
        DriveWindow* dialog = DriveWindow::Of(m_dialog);
        std::optional<DriveWindow::Scope> acting;
        if (DriveWindow::Current() != dialog)
            acting.emplace(dialog, road == Road::Release);
        CommLock::Guard hold(*g_hCommMutex);
        int result = 0;
        if (PendingStops::MayWrite())
            result = PendingStops::WriteOrKeep(this, m_actions.stopRegister, m_actions.stopValue);
        else {
            // The link is down, or the bus is lent to a scan or a link opening: the stop waits for the link.
            PendingStops::Add(this, m_actions.stopRegister, m_actions.stopValue);
            m_direction = 0;
        }
        if (result != 0) {
            m_direction = 0;
            // A refusal is the drive's answer, not a lost link: the pending stops show it and send the stop
            // again. A stop refused under an ended hold is the owner's: it keeps the leave for the drive.
            // Only the release reports a lost link in a box: the other roads run inside another window's
            // change or a poll that reports its own failure; the pending line tells the rest.
            const bool toldElsewhere = result == kHoldEnded || LastFailureWasRefusal();
            if (!toldElsewhere && (road == Road::Release || result != kLinkTimeout))
                ReportLinkError(result, m_actions.stopTag, m_actions.stopReport);
            else if (!toldElsewhere && g_bConnected && !LastFailureHadReply())
                NotifyLinkLost();
        }
    }
    QMetaObject::invokeMethod(
        this, [this] { UpdatePendingLabel(); }, Qt::QueuedConnection);
}

void HoldToRun::KeepAlive(const KeepAliveSites& sites) {
    // A failure is reported as its exchange met it: the stop written in between makes an exchange of its own.
    LinkErrorReport report = sites.report;
    ExchangeFailure failure;
    report.failure = &failure;
    uint16_t status[2] = {};
    int result = ReadRegisters(kStatusPair, 2, status);
    // The status is read at every period: the drive's answer without it is said once.
    const bool say = m_statusReads.Say(kStatusPair, result);
    if (result != 0) {
        failure = LastExchangeFailure();
        if (result == kLinkTimeout || result == kHoldEnded)
            EndFromPoll();
        if (say)
            ReportLinkError(result, sites.statusTag, report);
        return;
    }
    const int direction = Direction();
    if (!Held() || (direction != 1 && direction != 2))
        return;
    result = WriteRegister(kCommandRegister, direction == 1 ? kForward : kReverse);
    if (result == 0)
        return;
    failure = LastExchangeFailure();
    EndFromPoll();
    const std::string& tag = direction == 1 ? sites.forwardTag
                             : result == EMBBADEXC && !sites.reverseUnsupportedTag.empty()
                                 ? sites.reverseUnsupportedTag
                                 : sites.reverseTag;
    ReportLinkError(result, tag, report);
}

void HoldToRun::Watch() {
    // A scan sets the connected flag at every address it probes; the hold went with the link all the same.
    if (Held() && (!g_bConnected || g_nPollHold.load() > 0))
        End();
    if (StopPending() && g_bConnected && g_nPollHold.load() == 0 && g_hCommMutex) {
        CommLock::Guard hold(*g_hCommMutex);
        PendingStops::Flush();
    }
    UpdatePendingLabel();
}

void HoldToRun::UpdatePendingLabel() {
    m_pendingLine->Update();
    if (StopPending() || Held())
        m_watch->start();
    else
        m_watch->stop();
}

bool HoldToRun::event(QEvent* e) {
    if (e->type() == CMyButton::kPressed || e->type() == CMyButton::kReleased) {
        const int direction = *static_cast<CMyButton::HoldEvent*>(e)->payload();
        if (e->type() == CMyButton::kPressed)
            Press(direction);
        else
            Release();
        return true;
    }
    return QObject::event(e);
}

bool HoldToRun::eventFilter(QObject* watched, QEvent* e) {
    if (Held()) {
        switch (e->type()) {
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::WindowDeactivate:
        case QEvent::WindowBlocked:
        case QEvent::EnabledChange:
            End();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                End();
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, e);
}
