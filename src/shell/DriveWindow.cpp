#include "shell/DriveWindow.h"

#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "platform/ui/Application.h"
#include "shell/ExchangeLock.h"
#include "shell/FootLine.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// Every bound window, by the window. Looked up on the GUI thread as events are delivered, and by Of from
// any thread.
std::mutex g_windowsMutex;
std::unordered_map<const QObject*, DriveWindow*> g_windows;

thread_local DriveWindow* t_current = nullptr;
thread_local bool t_speaks = false;
// Saved values going back to the window's drive: they were read from it, so an ended session does not hold
// them back.
thread_local bool t_puttingBack = false;

// What an event's delivery replaced, given back when it ends.
struct Delivery {
    DriveWindow* window;
    bool speaks;
    ExchangeGate gate;
};
thread_local std::vector<Delivery> t_deliveries;

// The window a receiver belongs to: its own window, or the one it was opened over.
DriveWindow* Lookup(const QObject* object) {
    std::lock_guard lock(g_windowsMutex);
    if (g_windows.empty())
        return nullptr;
    for (const QObject* o = object; o;) {
        if (auto it = g_windows.find(o); it != g_windows.end())
            return it->second;
        const auto* w = qobject_cast<const QWidget*>(o);
        o = w ? static_cast<const QObject*>(w->parentWidget()) : o->parent();
    }
    return nullptr;
}

// An event is delivered: its handlers act for the receiver's window. A delivery nested in a handler of the
// same window keeps what that handler set up (a hold's pen); one to another window, or to none, starts
// afresh, so a box's or the main frame's handlers never act under a feature's pen.
void* EnterDelivery(QObject* receiver) {
    DriveWindow* window = Lookup(receiver);
    t_deliveries.push_back({t_current, t_speaks, ThreadExchangeGate()});
    if (window && window == t_current)
        return nullptr;
    DriveWindow::SetThisThreadActing(DriveWindow::Acting{window, window != nullptr, {}});
    return nullptr;
}

void LeaveDelivery(void*) {
    const Delivery d = t_deliveries.back();
    t_deliveries.pop_back();
    t_current = d.window;
    t_speaks = d.speaks;
    SetThreadExchangeGate(d.gate);
}

[[maybe_unused]] const bool g_hooksInstalled = [] {
    Application::SetScopeHooks({&EnterDelivery, &LeaveDelivery});
    return true;
}();

std::string Format(const char* format, int slave) {
    char text[600];
    std::snprintf(text, sizeof text, format, slave);
    return text;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

} // namespace

DriveWindow::DriveWindow(QWidget* window, std::function<bool()> reload)
    : QObject(window), m_window(window), m_reload(std::move(reload)) {
    {
        std::lock_guard lock(g_windowsMutex);
        g_windows[window] = this;
    }
    m_line = new FootLine(
        window, [this] { return OnAnotherDrive() ? QString::fromStdString(AnotherDriveText()) : QString(); });
    if (g_bOnlineMode)
        BindToConnected();
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &DriveWindow::Watch);
    watch->start(100);
}

DriveWindow::~DriveWindow() {
    std::lock_guard lock(g_windowsMutex);
    for (auto it = g_windows.begin(); it != g_windows.end();)
        it = it->second == this ? g_windows.erase(it) : std::next(it);
}

DriveWindow* DriveWindow::Of(const QObject* object) {
    return Lookup(object);
}

DriveWindow* DriveWindow::Current() {
    return t_current;
}

void DriveWindow::BindToConnected() {
    m_slave = PendingStops::ConnectedSlave();
    m_identity = PendingStops::ConnectedIdentity();
    ValuesRead();
}

bool DriveWindow::OnItsDrive() const {
    return m_slave != 0 && g_bConnected && PendingStops::IsConnectedDrive(m_slave, m_identity);
}

bool DriveWindow::OnAnotherDrive() const {
    return m_slave != 0 && g_bConnected && g_nPollHold.load() == 0 &&
           !PendingStops::IsConnectedDrive(m_slave, m_identity);
}

bool DriveWindow::ValuesCurrent() const {
    return !m_reload || m_readSession.load() == DriveOwner::Session();
}

void DriveWindow::ValuesRead() {
    m_readSession = DriveOwner::Session();
}

DriveWindow::Refusal DriveWindow::Check(bool write) const {
    // Bound to no drive, or the link down (the exchange then fails as it always did), or lent to a scan.
    if (m_slave == 0 || !g_bConnected || g_nPollHold.load() > 0)
        return Refusal::None;
    if (!PendingStops::IsConnectedDrive(m_slave, m_identity))
        return Refusal::AnotherDrive;
    // A stop or a leave is not computed from anything the window shows.
    if (write && !ValuesCurrent() && !t_puttingBack && !PendingStops::WritingStop())
        return Refusal::OldValues;
    return Refusal::None;
}

bool DriveWindow::MayAct() {
    const Refusal why = Check(true);
    if (why == Refusal::None)
        return true;
    Refuse(why);
    return false;
}

std::string DriveWindow::AnotherDriveText() const {
    return Format(Tr("此窗口是为地址为%d的驱动器打开的，程序现在连接的是另一台驱动器，此窗口不再向驱动器写入。"
                     "请关闭此窗口后重新打开。",
                     "This window was opened for the drive at address %d; the program is now connected to "
                     "another drive, and this window writes nothing to it. Close this window and open it "
                     "again."),
                  m_slave);
}

void DriveWindow::Refuse(Refusal why) {
    if (why == Refusal::AnotherDrive) {
        ShowMessageUnlocked(AnotherDriveText(), MsgIcon::Warning);
        return;
    }
    const bool read = m_reload && m_reload();
    if (read)
        ValuesRead();
    ShowMessageUnlocked(
        read
            ? Format(Tr("此窗口读取数值后，程序重新连接了驱动器。已从地址为%d的驱动器重新读取窗口中的数值，"
                        "未写入任何数据。请核对数值后再试。",
                        "The program connected to the drive again after this window read its values. They "
                        "have been read again from the drive at address %d and nothing was written: check "
                        "them, then try again."),
                     m_slave)
            : Format(Tr("此窗口读取数值后，程序重新连接了驱动器，且无法从地址为%d的驱动器重新读取数值。"
                        "未写入任何数据，请在通讯恢复后再试。",
                        "The program connected to the drive again after this window read its values, and "
                        "they could not be read again from the drive at address %d. Nothing was written; try "
                        "again when the link is back."),
                     m_slave),
        MsgIcon::Warning);
}

int DriveWindow::Gate(const void* context, bool write) {
    auto* window = static_cast<DriveWindow*>(const_cast<void*>(context));
    const Refusal why = window->Check(write);
    if (why == Refusal::None)
        return 0;
    // The gate runs with the lock held: the window says why once the handler is over, one box at a time.
    // By then the program may be elsewhere: the window says what holds when it speaks.
    if (t_speaks && !window->m_refusalPosted.exchange(true))
        GuiThread::postTo(window, [window] {
            if (const Refusal now = window->Check(true); now != Refusal::None)
                window->Refuse(now);
            window->m_refusalPosted = false;
        });
    return kHoldEnded;
}

void DriveWindow::Guard(std::initializer_list<QWidget*> controls) {
    for (QWidget* c : controls) {
        m_guarded.push_back({c, c->isEnabled()});
        c->installEventFilter(this);
    }
    ApplyGuard();
}

bool DriveWindow::eventFilter(QObject* watched, QEvent* event) {
    // While on another drive a guarded control stays disabled; what the window asked for is kept for later.
    if (event->type() == QEvent::EnabledChange && m_onAnother && !m_applying)
        for (Guarded& g : m_guarded)
            if (g.control == watched && g.control->isEnabled()) {
                g.wanted = true;
                m_applying = true;
                g.control->setEnabled(false);
                m_applying = false;
            }
    return QObject::eventFilter(watched, event);
}

void DriveWindow::ApplyGuard() {
    m_applying = true;
    for (Guarded& g : m_guarded) {
        if (!g.control)
            continue;
        if (m_onAnother) {
            g.wanted = g.control->isEnabled();
            g.control->setEnabled(false);
        } else {
            g.control->setEnabled(g.wanted);
        }
    }
    m_applying = false;
}

void DriveWindow::Watch() {
    const bool onAnother = OnAnotherDrive();
    if (onAnother == m_onAnother)
        return;
    m_onAnother = onAnother;
    ApplyGuard();
    m_line->Update();
    emit driveChanged();
}

DriveWindow::PutBackResult DriveWindow::PutBack(const std::vector<SavedValue>& values, const void* owner) {
    PutBackResult result;
    size_t i = 0;
    {
        CommLock::Guard guard(*g_hCommMutex);
        // After whatever is still kept for the drive (its leave first): behind it, or not now.
        if (OnItsDrive() && PendingStops::MayWrite() && !PendingStops::PendingFor(m_slave, m_identity)) {
            Scope acting(this);
            const bool before = std::exchange(t_puttingBack, true);
            for (; i < values.size(); ++i) {
                const int rc = PendingStops::WriteRestore(values[i].addr, values[i].value, values[i].more);
                if (rc == 0) {
                    result.written.push_back(values[i].name);
                    continue;
                }
                if (LastFailureWasRefusal()) {
                    result.refused.push_back(values[i].name);
                    continue;
                }
                // No answer: the link is lost, and this value and the rest wait for it.
                if (rc == kLinkFailed && !LastFailureHadReply())
                    NotifyLinkLost();
                break;
            }
            t_puttingBack = before;
        }
        std::vector<PendingStops::Restore> rest;
        for (size_t k = i; k < values.size(); ++k) {
            rest.push_back({values[k].addr, values[k].value, values[k].name, values[k].more});
            result.kept.push_back(values[k].name);
        }
        PendingStops::AddRestores(owner, m_slave, m_identity, rest);
    }
    return result;
}

std::string DriveWindow::NotPutBackText(const PutBackResult& result) const {
    std::string text;
    if (!result.kept.empty())
        text += Format(IsEnglish() ? "These saved values were not put back on the drive at address %d: "
                                   : "以下保存的数值未能写回地址为%d的驱动器：",
                       m_slave) +
                JoinNames(result.kept) +
                Tr("。程序再次连接到该驱动器时将首先写入。",
                   ". They are written first once the program is connected to that drive again.");
    if (!result.refused.empty())
        text += (text.empty() ? "" : "\n\n") +
                Format(IsEnglish() ? "The drive at address %d refused these saved values, which were not put "
                                     "back: "
                                   : "地址为%d的驱动器拒绝了以下保存的数值，未能写回：",
                       m_slave) +
                JoinNames(result.refused) + Tr("。", ".");
    return text;
}

DriveWindow::Scope::Scope(DriveWindow* window, bool speaks)
    : m_window(t_current), m_speaks(t_speaks), m_gate(ThreadExchangeGate()) {
    SetThisThreadActing({window, speaks, {}});
}

DriveWindow::Scope::~Scope() {
    t_current = m_window;
    t_speaks = m_speaks;
    SetThreadExchangeGate(m_gate);
}

DriveWindow::Acting DriveWindow::ThisThreadActing() {
    return {t_current, t_speaks, ThreadExchangeGate()};
}

void DriveWindow::SetThisThreadActing(const Acting& acting) {
    t_current = acting.window;
    t_speaks = acting.speaks;
    // A bare window scope gates for the window; a handed-over one keeps the gate it had (a hold's pen).
    if (acting.gate.check)
        SetThreadExchangeGate(acting.gate);
    else
        SetThreadExchangeGate(acting.window ? ExchangeGate{&DriveWindow::Gate, acting.window} : ExchangeGate{});
}
