#include "shell/DriveWindow.h"

#include "link/ModbusLink.h"
#include "platform/CollectedMessages.h"
#include "platform/CommLock.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/ExchangeLock.h"
#include "shell/FootLine.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Every bound window, by the window. Looked up on the GUI thread as events are delivered, and by Of from
// any thread.
std::mutex g_windowsMutex;
std::unordered_map<const QObject*, DriveWindow*> g_windows;
// The program's own windows, which belong to no drive (under g_windowsMutex).
std::unordered_set<const QObject*> g_programWindows;

// What windows not yet shown declared for their binding (GUI thread).
struct Declared {
    std::function<bool()> reload;
    DriveWindow::Reads reads = DriveWindow::Reads::Nothing;
    std::vector<QPointer<QWidget>> writers;
};
std::unordered_map<const QObject*, Declared> g_declared;

thread_local DriveWindow* t_current = nullptr;
thread_local bool t_speaks = false;
// Saved values going back to the window's drive: they were read from it, so an ended session does not hold
// them back.
thread_local bool t_puttingBack = false;
// The put-backs windows owe their drives, oldest first (GUI thread).
struct OwedPutBack {
    QPointer<DriveWindow> window;
    const void* key;
    DriveWindow::Debt debt;
};
std::vector<OwedPutBack> g_debts;

// The owner learns which function owes which drive whenever the debts change.
void PublishOwing() {
    std::vector<DriveOwner::Owing> owing;
    for (const OwedPutBack& d : g_debts)
        if (d.window && d.debt.owner)
            owing.push_back({d.debt.owner, d.window->Slave(), d.window->Identity()});
    DriveOwner::SetOwing(std::move(owing));
}
// The window reading again what it shows: its own rule on old values does not hold back that read.
thread_local const DriveWindow* t_reloading = nullptr;
// What that reload kept of the engineer's values.
thread_local std::vector<std::string>* t_keptByReload = nullptr;
// The window whose own opening (its dialog's OnInitDialog) this thread runs: the gate notes its reads.
thread_local DriveWindow* t_opening = nullptr;
// Links opened so far (GUI thread): a window reads once bound only on a link it has not tried on yet.
uint64_t g_linkOpenings = 0;

// Acting for no window: nothing but the program's own exchanges reaches the bus. A refusal here is a window
// or a handler the binding missed, so it is logged for whoever runs the program.
int RefuseForNoWindow(const void*, bool write) {
    qWarning("An exchange (%s) acting for no window was refused before the wire", write ? "write" : "read");
    return kHoldEnded;
}
constexpr ExchangeGate kNoWindowGate{&RefuseForNoWindow, nullptr};

int AllowProgramExchange(const void*, bool) {
    return 0;
}
// The gate's context names the exchange, for whoever looks at a thread in a debugger.
constexpr const char* kProgramExchangeNames[] = {"connect", "device removal check", "menu command",
                                                 "owner's writes", "poll"};

// What an event's delivery replaced, given back when it ends.
struct Delivery {
    DriveWindow* window;
    bool speaks;
    ExchangeGate gate;
};
thread_local std::vector<Delivery> t_deliveries;

// What a dialog's opening replaced, given back when it ends.
struct Opening {
    Delivery before;
    DriveWindow* opening;
};
thread_local std::vector<Opening> t_openings;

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

// Whether a window the program shows is bound as it is first shown: not the program's own windows, nor
// Qt's boxes and file dialogs, pop-ups, tool tips or splash screens, which act for no drive.
bool BindsByDefault(const QWidget* window) {
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        break;
    default:
        return false;
    }
    if (qobject_cast<const QMessageBox*>(window) || qobject_cast<const QFileDialog*>(window))
        return false;
    std::lock_guard lock(g_windowsMutex);
    return g_programWindows.count(window) == 0;
}

} // namespace

// The application's deliveries: an event's handlers act for the receiver's window, which is bound as it is
// first shown.
struct DriveWindowDelivery {
    // The window is shown for the first time with no binding of its own. One that declared what it reads and
    // writes gets its own binding, on the drive of the window it was opened over (its parent's, or the
    // showing handler's); any other acts for the window it was opened over, or gets a default binding.
    static void BindAsShown(QWidget* window) {
        if (!window->isWindow() || !BindsByDefault(window))
            return;
        {
            std::lock_guard lock(g_windowsMutex);
            if (g_windows.count(window) != 0)
                return;
        }
        DriveWindow* over = Lookup(window);
        if (const auto declared = g_declared.find(window); declared != g_declared.end()) {
            auto* drive = declared->second.reload ? new DriveWindow(window, declared->second.reload)
                                                  : new DriveWindow(window, declared->second.reads);
            if (over)
                drive->BindTo(over);
            std::vector<QWidget*> writers;
            for (const QPointer<QWidget>& w : declared->second.writers)
                if (w)
                    writers.push_back(w);
            drive->Guard(writers);
            g_declared.erase(declared);
            return;
        }
        if (over)
            return;
        if (DriveWindow* opener = t_current) {
            {
                std::lock_guard lock(g_windowsMutex);
                g_windows[window] = opener;
            }
            QObject::connect(window, &QObject::destroyed, [window] {
                std::lock_guard lock(g_windowsMutex);
                g_windows.erase(window);
            });
            return;
        }
        // Declared nothing: what it shows it read as it opened, if anything, and it cannot read it again.
        new DriveWindow(window, DriveWindow::Reads::AsItOpens);
    }

    // A dialog opens: its OnInitDialog acts for the window it opens (bound now if no binding covers it yet),
    // not for the command or handler that opened it, so its reads are its window's and the gate sees them.
    static void* EnterOpening(TemplateDialog* dialog) {
        if (dialog->isWindow())
            BindAsShown(dialog);
        t_openings.push_back({{t_current, t_speaks, ThreadExchangeGate()}, t_opening});
        DriveWindow* window = Lookup(dialog);
        if (!window)
            return nullptr;
        // Opened by a handler of its own window: what that handler set up (a hold's pen) stays.
        if (window != t_current)
            DriveWindow::SetThisThreadActing(DriveWindow::Acting{window, true, ExchangeGate{}});
        if (window->m_window == dialog)
            t_opening = window;
        return nullptr;
    }

    static void LeaveOpening(void*) {
        const Opening o = t_openings.back();
        t_openings.pop_back();
        // The window's own opening is over: reads it made that the link did not carry were missed.
        if (DriveWindow* window = t_opening;
            window && window != o.opening && window->m_openingReads && !window->OnItsDrive())
            window->MarkNotRead(window->m_slave != 0 && !window->m_provisional ? Freshness::NotRead::Missed
                                                                               : Freshness::NotRead::NoLink);
        t_opening = o.opening;
        t_current = o.before.window;
        t_speaks = o.before.speaks;
        SetThreadExchangeGate(o.before.gate);
    }

    // An event is delivered: its handlers act for the receiver's window. A delivery nested in a handler of
    // the same window keeps what that handler set up (a hold's pen); one to another window, or to none,
    // starts afresh, so a box's or the main frame's handlers never act under a feature's pen.
    static void* Enter(QObject* receiver, QEvent* event) {
        if (event->type() == QEvent::Show && receiver->isWidgetType())
            BindAsShown(static_cast<QWidget*>(receiver));
        DriveWindow* window = Lookup(receiver);
        t_deliveries.push_back({t_current, t_speaks, ThreadExchangeGate()});
        if (window && window == t_current)
            return nullptr;
        DriveWindow::SetThisThreadActing(
            DriveWindow::Acting{window, window != nullptr, window ? ExchangeGate{} : kNoWindowGate});
        return nullptr;
    }

    static void Leave(void*) {
        const Delivery d = t_deliveries.back();
        t_deliveries.pop_back();
        t_current = d.window;
        t_speaks = d.speaks;
        SetThreadExchangeGate(d.gate);
    }
};

namespace {

[[maybe_unused]] const bool g_hooksInstalled = [] {
    Application::SetScopeHooks({&DriveWindowDelivery::Enter, &DriveWindowDelivery::Leave});
    TemplateDialog::SetInitHooks({&DriveWindowDelivery::EnterOpening, &DriveWindowDelivery::LeaveOpening});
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
    : DriveWindow(window, Reads::AsItOpens) {
    // An empty reload reads nothing again: the window reads only as it opens.
    m_reload = std::move(reload);
}

DriveWindow::DriveWindow(QWidget* window, Reads reads) : QObject(window), m_window(window), m_reads(reads) {
    {
        std::lock_guard lock(g_windowsMutex);
        g_windows[window] = this;
    }
    // The line says what the guard does: both are set by Watch, at the same moment.
    m_line = new FootLine(window, [this] { return m_lineText; });
    BindTo(t_current);
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &DriveWindow::Watch);
    watch->start(100);
}

DriveWindow::~DriveWindow() {
    std::erase_if(g_debts, [this](const OwedPutBack& d) { return d.window == this; });
    PublishOwing();
    std::lock_guard lock(g_windowsMutex);
    for (auto it = g_windows.begin(); it != g_windows.end();)
        it = it->second == this ? g_windows.erase(it) : std::next(it);
}

DriveWindow* DriveWindow::Of(const QObject* object) {
    return Lookup(object);
}

void DriveWindow::Declare(QWidget* window, std::function<bool()> reload,
                          const std::vector<QWidget*>& writers) {
    Declare(window, Reads::AsItOpens, writers);
    g_declared[window].reload = std::move(reload);
}

void DriveWindow::Declare(QWidget* window, Reads reads, const std::vector<QWidget*>& writers) {
    Declared& d = g_declared[window];
    d.reads = reads;
    d.writers.assign(writers.begin(), writers.end());
    QObject::connect(window, &QObject::destroyed, [window] { g_declared.erase(window); });
}

DriveWindow* DriveWindow::Current() {
    return t_current;
}

void DriveWindow::BindTo(const DriveWindow* opener) {
    // A window opened over a bound window belongs to that window's drive, whichever is connected.
    if (!opener || opener->m_slave == 0) {
        // With no link up nothing can be read: the window's drive is the one the next link opens to.
        m_provisional = !g_bOnlineMode || !g_bConnected;
        if (g_bOnlineMode)
            BindToConnected();
        return;
    }
    m_slave = opener->m_slave;
    m_identity = opener->m_identity;
    m_id = opener->m_id;
    m_label = opener->m_label;
    m_provisional = opener->m_provisional;
    ValuesRead();
}

void DriveWindow::BindToConnected() {
    m_slave = PendingStops::ConnectedSlave();
    m_identity = PendingStops::ConnectedIdentity();
    m_id = DriveConnection::Connected();
    m_label = g_strDriveLabel;
    ValuesRead();
}

void DriveWindow::LinkOpened() {
    ++g_linkOpenings;
    std::vector<DriveWindow*> drives;
    {
        std::lock_guard lock(g_windowsMutex);
        for (const auto& [window, drive] : g_windows)
            if (std::find(drives.begin(), drives.end(), drive) == drives.end())
                drives.push_back(drive);
    }
    for (DriveWindow* drive : drives) {
        if (drive->m_provisional) {
            drive->m_provisional = false;
            drive->BindToConnected();
            // What it shows came from no drive: one that reads it reads it from this one before it writes.
            if (drive->ReadsFromItsDrive())
                drive->MarkNotRead(Freshness::NotRead::NoLink);
            // Heard once the link's opening is over, with the lock released.
            QMetaObject::invokeMethod(
                drive,
                [drive] {
                    drive->Watch();
                    emit drive->bound();
                },
                Qt::QueuedConnection);
        }
        if (drive->m_fresh.NotReadYet() && drive->m_reload)
            QMetaObject::invokeMethod(drive, &DriveWindow::ReadOnceBound, Qt::QueuedConnection);
    }
}

bool DriveWindow::ReadsFromItsDrive() const {
    return m_reload || m_openingReads;
}

void DriveWindow::MarkNotRead(Freshness::NotRead why) {
    // The first reason stands: a window opened with no link up is said to have been, whatever it met later.
    m_fresh.MarkNotRead(why);
}

void DriveWindow::ReadOnceBound() {
    // Read already on this link (LinkBack, a refusal, an earlier call), nothing left to read, or a window
    // closed meanwhile.
    if (!m_fresh.NotReadYet() || !m_reload || m_triedOnLink == g_linkOpenings || !OnItsDrive() || !m_window ||
        !m_window->isVisible())
        return;
    // The link's opening, or a scan, still has the bus: the read waits until it is over.
    if (g_nPollHold.load() > 0 || LinkOwnedByScan()) {
        QTimer::singleShot(50, this, &DriveWindow::ReadOnceBound);
        return;
    }
    const Scope acting(this, true);
    ReadAgain();
}

bool DriveWindow::OnItsDrive() const {
    return m_slave != 0 && g_bConnected && PendingStops::IsConnectedDrive(m_slave, m_identity);
}

bool DriveWindow::OnAnotherDrive() const {
    return m_slave != 0 && g_bConnected && g_nPollHold.load() == 0 &&
           !PendingStops::IsConnectedDrive(m_slave, m_identity);
}

bool DriveWindow::ValuesCurrent() const {
    if (!m_reload && m_reads == Reads::Nothing && !m_openingReads)
        return true;
    return m_fresh.Current();
}

void DriveWindow::ValuesRead() {
    m_fresh.Read();
}

DriveWindow::Refusal DriveWindow::Check(bool write) const {
    // Bound to no drive, or the link down (the exchange then fails as it always did), or lent to a scan.
    if (m_slave == 0 || !g_bConnected || g_nPollHold.load() > 0)
        return Refusal::None;
    if (!PendingStops::IsConnectedDrive(m_slave, m_identity))
        return Refusal::AnotherDrive;
    // A stop or a leave is not computed from anything the window shows.
    if (write && !ValuesCurrent() && t_reloading != this && !t_puttingBack && !PendingStops::WritingStop())
        return Refusal::OldValues;
    return Refusal::None;
}

bool DriveWindow::ReadAgain() {
    if (!m_reload)
        return true;
    std::vector<std::string> kept;
    m_triedOnLink = g_linkOpenings;
    const DriveWindow* before = std::exchange(t_reloading, this);
    std::vector<std::string>* keptBefore = std::exchange(t_keptByReload, &kept);
    const bool read = m_reload();
    t_reloading = before;
    t_keptByReload = keptBefore;
    m_keptByReload = std::move(kept);
    if (read && OnItsDrive())
        ValuesRead();
    return read;
}

void DriveWindow::KeptByReload(const std::string& what) {
    if (t_keptByReload)
        t_keptByReload->push_back(what);
}

bool DriveWindow::Reloading() {
    return t_reloading != nullptr;
}

std::string DriveWindow::KeptByReloadText() const {
    if (m_keptByReload.empty())
        return {};
    return Tr("（窗口中输入或载入的数值除外，已保留：", " (all but what was typed or loaded in the window, "
                                                        "which was kept: ") +
           JoinNames(m_keptByReload) + Tr("）", ")");
}

bool DriveWindow::ReadOnOpening() {
    // The window's reads, whoever opens it; no link up: its drive is the next link's, nothing is read yet.
    const Scope acting(this, true);
    if (!m_reload)
        return true;
    if (!OnItsDrive())
        MarkNotRead(Freshness::NotRead::NoLink);
    const bool read = ReadAgain() && OnItsDrive();
    if (!read)
        MarkNotRead(Freshness::NotRead::Missed);
    return read;
}

bool DriveWindow::ShownForAnotherDrive(DriveWindow* drive, QWidget* window) {
    if (!drive || !window || !drive->OnAnotherDrive())
        return false;
    window->raise();
    window->activateWindow();
    ShowMessageUnlocked(drive->AnotherDriveText(), MsgIcon::Warning);
    return true;
}

bool DriveWindow::CurrentOrReadAgain() {
    if (!OnItsDrive() || ValuesCurrent())
        return true;
    return ReadAgain();
}

bool DriveWindow::MayAct() {
    const Refusal why = Check(true);
    if (why == Refusal::None)
        return true;
    Refuse(why);
    return false;
}

std::string DriveWindow::AnotherDriveText() const {
    // What the window holds stays: the way on is its own drive, which at its address is reached by Online
    // Connect, and at the same address only once the cable (or the adapter) is back on it.
    if (PendingStops::ConnectedSlave() == m_slave)
        return Format(
            Tr("此窗口是为地址为%d的驱动器打开的，程序现在在该地址连接的是另一台驱动器（型号或序列号不同），"
               "此窗口不再向驱动器写入。请重新连接该驱动器后继续使用此窗口。",
               "This window was opened for the drive at address %d; the drive the program is now connected "
               "to at that address is another one (another model or serial number), and this window writes "
               "nothing to it. Connect that drive again to go on with this window."),
            m_slave);
    return Format(
        Tr("此窗口是为地址为%d的驱动器打开的，程序现在连接的是另一台驱动器，此窗口不再向驱动器写入。"
           "请重新连接该驱动器后继续使用此窗口。",
           "This window was opened for the drive at address %d; the program is now connected to another "
           "drive, and this window writes nothing to it. Connect to that drive again to go on with this "
           "window."),
        m_slave);
}

bool DriveWindow::RefusedWithNoLink(const char* chinese, const char* english, const char* thenChinese,
                                    const char* thenEnglish) const {
    if (g_bConnected)
        return false;
    // A window whose drive is known names it: at its address Online Connect reaches it again.
    const bool named = m_slave != 0 && !m_provisional;
    const std::string head = named ? Format(Tr("程序未连接地址为%d的驱动器，",
                                               "The program is not connected to the drive at address %d: "),
                                            m_slave)
                                   : Tr("程序未连接驱动器，", "The program is not connected to a drive: ");
    const std::string way =
        named ? Tr("。请用在线连接连接该驱动器后再", ". Connect to it with Online Connect, then ")
              : Tr("。请用在线连接连接驱动器后再", ". Connect with Online Connect, then ");
    ShowMessageUnlocked(head + Tr(chinese, english) + way + Tr(thenChinese, thenEnglish) + Tr("。", "."),
                        MsgIcon::Warning);
    return true;
}

std::string DriveWindow::NotSentText(Refusal why) const {
    if (why == Refusal::AnotherDrive)
        return Format(Tr("此窗口操作时，程序连接的不是此窗口所属的地址为%d的驱动器，未写入任何数据。"
                         "请在程序连接该驱动器后再试。",
                         "When this window acted, the program was connected to another drive than this "
                         "window's, the drive at address %d. Nothing was written; try again once the program "
                         "is connected to it."),
                      m_slave);
    return Format(Tr("此窗口操作时，窗口中的数值是程序重新连接地址为%d的驱动器之前读取的，未写入任何数据。"
                     "请核对数值后再试。",
                     "When this window acted, its values had been read before the program connected to the "
                     "drive at address %d again. Nothing was written: check the values, then try again."),
                  m_slave);
}

void DriveWindow::Refuse(Refusal why) {
    if (why == Refusal::AnotherDrive) {
        ShowMessageUnlocked(AnotherDriveText(), MsgIcon::Warning);
        return;
    }
    if (!m_reload) {
        // A window with no reload cannot read again what it shows: only a window opened afresh can.
        ShowMessageUnlocked(
            Format(m_fresh.NotReadYet()
                       ? Tr("此窗口未能从地址为%d的驱动器读取它显示的数值，且无法重新读取，未写入任何数据。"
                            "请关闭此窗口后重新打开。",
                            "This window could not read what it shows from the drive at address %d, and it "
                            "cannot read it again. Nothing was written: close this window and open it again.")
                       : Tr("此窗口打开后，程序重新连接了地址为%d的驱动器，此窗口无法重新读取它显示的数值，"
                            "未写入任何数据。请关闭此窗口后重新打开。",
                            "The program connected to the drive at address %d again after this window "
                            "opened, and this window cannot read again what it shows. Nothing was written: "
                            "close this window and open it again."),
                   m_slave),
            MsgIcon::Warning);
        return;
    }
    // Values never read are read for the first time, and the box says why they were not.
    const int kind = !m_fresh.NotReadYet() ? 0 : m_fresh.Why() == Freshness::NotRead::NoLink ? 1 : 2;
    // What the reload says of its own (a value the drive refused) goes into this one box.
    CollectedMessages said;
    const bool read = ReadAgain();
    said.End();
    // Read; or, with the link up, the drive answered without a value the window cannot work without (its
    // answer was said as the reload met it); or the link went meanwhile.
    const int outcome = read ? 0 : OnItsDrive() ? 1 : 2;
    // Read, the text goes on after what the reload kept (KeptByReloadText).
    struct Text {
        const char* chinese;
        const char* english;
        const char* chineseRest = "";
        const char* englishRest = "";
    };
    static constexpr Text kAgain[] = {
        {"此窗口读取数值后，程序重新连接了驱动器。已从地址为%d的驱动器重新读取窗口中的数值",
         "The program connected to the drive again after this window read its values. They have been read "
         "again from the drive at address %d",
         "，未写入任何数据。请核对数值后再试。", " and nothing was written: check them, then try again."},
        {"此窗口读取数值后，程序重新连接了驱动器，但地址为%d的驱动器未能再次给出此窗口的全部数值。"
         "未写入任何数据。请在驱动器给出这些数值后再试。",
         "The program connected to the drive again after this window read its values, and the drive at "
         "address %d did not give them all again. Nothing was written; try again once the drive gives them."},
        {"此窗口读取数值后，程序重新连接了驱动器，且无法从地址为%d的驱动器重新读取数值。"
         "未写入任何数据，请在通讯恢复后再试。",
         "The program connected to the drive again after this window read its values, and they could not be "
         "read again from the drive at address %d. Nothing was written; try again when the link is back."}};
    static constexpr Text kFirst[] = {
        {"此窗口是在未连接驱动器时打开的。已从地址为%d的驱动器读取窗口中的数值",
         "This window was opened while no drive was connected. Its values have now been read from the drive "
         "at address %d",
         "，未写入任何数据。请核对数值后再试。", " and nothing was written: check them, then try again."},
        {"此窗口是在未连接驱动器时打开的，地址为%d的驱动器未能给出此窗口的全部数值。"
         "未写入任何数据。请在驱动器给出这些数值后再试。",
         "This window was opened while no drive was connected, and the drive at address %d did not give all "
         "its values. Nothing was written; try again once the drive gives them."},
        {"此窗口是在未连接驱动器时打开的，无法从地址为%d的驱动器读取数值。"
         "未写入任何数据，请在通讯恢复后再试。",
         "This window was opened while no drive was connected, and its values could not be read from the "
         "drive at address %d. Nothing was written; try again when the link is back."}};
    static constexpr Text kMissed[] = {
        {"此窗口未能读取窗口中的数值。现已从地址为%d的驱动器读取这些数值",
         "This window could not read its values before. They have now been read from the drive at "
         "address %d",
         "，未写入任何数据。请核对数值后再试。", " and nothing was written: check them, then try again."},
        {"此窗口未能读取窗口中的数值，地址为%d的驱动器仍未给出此窗口的全部数值。"
         "未写入任何数据。请在驱动器给出这些数值后再试。",
         "This window could not read its values before, and the drive at address %d still did not give "
         "them all. Nothing was written; try again once the drive gives them."},
        {"此窗口未能读取窗口中的数值，且仍无法从地址为%d的驱动器读取。"
         "未写入任何数据，请在通讯恢复后再试。",
         "This window could not read its values before, and they could not be read from the drive at "
         "address %d now either. Nothing was written; try again when the link is back."}};
    const Text* const texts[] = {kAgain, kFirst, kMissed};
    const Text& text = texts[kind][outcome];
    const std::string kept = outcome == 0 ? KeptByReloadText() : std::string();
    ShowMessageUnlocked(Format(Tr(text.chinese, text.english), m_slave) +
                            (outcome == 0 ? SaidByReloadNote(said) : std::string()) + kept +
                            Tr(text.chineseRest, text.englishRest) + SaidByReloadText(said),
                        MsgIcon::Warning);
}

std::string DriveWindow::SaidByReloadNote(const CollectedMessages& said) {
    return said.empty() ? std::string()
                        : Tr("（以驱动器给出的为限，见下文）", " as far as the drive gave them (see below)");
}

std::string DriveWindow::SaidByReloadText(const CollectedMessages& said) {
    return said.empty() ? std::string() : "\n\n" + said.Text();
}

bool DriveWindow::HandedRead(const std::function<void()>& show) {
    if (!OnItsDrive())
        return false;
    // Put in as the window's own reload puts what it reads: what the engineer typed or chose stays.
    std::vector<std::string> kept;
    const DriveWindow* before = std::exchange(t_reloading, this);
    std::vector<std::string>* keptBefore = std::exchange(t_keptByReload, &kept);
    show();
    t_reloading = before;
    t_keptByReload = keptBefore;
    ValuesRead();
    return true;
}

int DriveWindow::Gate(const void* context, bool write) {
    auto* window = static_cast<DriveWindow*>(const_cast<void*>(context));
    // A read of the window's own opening: the window works from what it reads there, and a read the link
    // cannot carry leaves it not read.
    if (!write && t_opening == window) {
        window->m_openingReads = true;
        if (!g_bConnected)
            window->MarkNotRead(window->m_slave == 0 || window->m_provisional ? Freshness::NotRead::NoLink
                                                                              : Freshness::NotRead::Missed);
    }
    const Refusal why = window->Check(write);
    if (why == Refusal::None)
        return 0;
    // The gate runs with the lock held: the window says why once the handler is over, one box at a time.
    // By then the program may be elsewhere: the window says what holds when it speaks, and when nothing is in
    // the way any more (the link went meanwhile, or the values were read again), that the request was not
    // sent, so a refusal is never silent. A gate met inside an exchange sequence speaks after the sequence.
    if (t_speaks && !window->m_refusalPosted.exchange(true))
        GuiThread::postAfterSequences([alive = QPointer<DriveWindow>(window), window, why] {
            if (!alive)
                return;
            const Scope acting(window, true);
            if (const Refusal now = window->Check(true); now != Refusal::None)
                window->Refuse(now);
            else
                ShowMessageUnlocked(window->NotSentText(why), MsgIcon::Warning);
            window->m_refusalPosted = false;
        });
    return kHoldEnded;
}

void DriveWindow::Guard(const std::vector<QWidget*>& controls) {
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
    // Its words follow the drive connected (another address, or another drive at the window's address).
    m_lineText = onAnother ? QString::fromStdString(AnotherDriveText()) : QString();
    const bool changed = onAnother != m_onAnother;
    m_onAnother = onAnother;
    if (changed)
        ApplyGuard();
    m_line->Update();
    if (changed)
        emit driveChanged();
}

DriveWindow::PutBackResult DriveWindow::PutBack(const std::vector<SavedValue>& values, const DriveUser* owner) {
    PutBackResult result;
    size_t i = 0;
    {
        CommLock::Guard guard(*g_hCommMutex);
        // After whatever is still kept for the drive (its leave first, refused or not yet sent): behind it,
        // or not now.
        result.behindKept = OnItsDrive() && PendingStops::PendingFor(m_slave, m_identity);
        if (OnItsDrive() && PendingStops::MayWrite() && !result.behindKept) {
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
                // No answer, or a garbled one: this value and the rest are kept (the link is lost without an
                // answer). A request that went to the line may have been taken all the same.
                if (LastExchangeFailure().kind != LinkFailure::NotSent)
                    result.mayBeTaken = values[i].name;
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

void DriveWindow::Owe(const void* key, Debt debt) {
    Settle(key);
    g_debts.push_back({this, key, std::move(debt)});
    PublishOwing();
}

void DriveWindow::Settle(const void* key) {
    std::erase_if(g_debts, [key](const OwedPutBack& d) { return d.key == key; });
    PublishOwing();
}

void DriveWindow::PayOwedBeforeClose() {
    if (!g_hCommMutex)
        return;
    std::vector<const void*> due;
    for (const OwedPutBack& d : g_debts)
        if (d.window && d.window->OnItsDrive())
            due.push_back(d.key);
    // Each is taken off the list before it is paid: a window told of its put-back may say so in a box, and
    // a debt settled meanwhile is not paid.
    for (const void* key : due) {
        const auto it = std::find_if(g_debts.begin(), g_debts.end(),
                                     [key](const OwedPutBack& d) { return d.key == key; });
        if (it == g_debts.end() || !it->window)
            continue;
        OwedPutBack owed = std::move(*it);
        g_debts.erase(it);
        PublishOwing();
        const PutBackResult result = owed.window->PutBack(owed.debt.values(), owed.debt.owner);
        if (owed.debt.paid)
            owed.debt.paid(result);
    }
}

std::string DriveWindow::OwedRefusal(const std::vector<PlannedWrite>& writes) {
    // A set a window still owes (its function goes on), or saved values already on their way back to the
    // drive, kept behind what it has not taken yet (a refused leave): either would undo the write.
    const DriveUser* owing = nullptr;
    const DriveUser* keeping = nullptr;
    std::string owed, kept;
    for (const PlannedWrite& w : writes) {
        const DriveUser* heldBy = nullptr;
        for (const OwedPutBack& d : g_debts) {
            if (!d.window || !d.window->OnItsDrive() || !d.debt.owner || !d.debt.values)
                continue;
            for (const SavedValue& v : d.debt.values()) {
                const int end = v.addr + 1 + static_cast<int>(v.more.size());
                if (v.addr < w.addr + w.count && w.addr < end)
                    heldBy = d.debt.owner;
            }
            if (heldBy)
                break;
        }
        if (heldBy) {
            // One function at a time owes a drive its set (DriveOwner::SetOwing): the first one found is
            // named.
            if (!owing)
                owing = heldBy;
            owed += (owed.empty() ? "" : ", ") + w.name;
            continue;
        }
        // Only PutBack keeps restores, under the function whose values they are.
        if (const auto* by = static_cast<const DriveUser*>(PendingStops::RestoreKeptFor(w.addr, w.count))) {
            if (!keeping)
                keeping = by;
            kept += (kept.empty() ? "" : ", ") + w.name;
        }
    }
    if (owing)
        return Tr("", "When ") + std::string(owing->Name()) + Tr("结束时将恢复", " ends it puts back ") +
               owed +
               Tr("：现在写入的数值不会保留。未写入任何数据。请先结束",
                  ": a value written now would not stay. Nothing was written. End ") +
               owing->Name() +
               Tr("（保留其结果或取消），再重新写入。",
                  " first (keep its result or cancel it), then write again.");
    if (keeping)
        return Tr("", "The saved values of ") + std::string(keeping->Name()) + Tr("保存的数值（", " (") +
               kept +
               Tr("）尚待写回此驱动器，须等驱动器接受之前为其保留的写入：现在写入的数值不会保留。"
                  "未写入任何数据。写回后再重新写入。",
                  ") are still to be put back on this drive, once it takes what is kept for it before them: a "
                  "value written now would not stay. Nothing was written. Write again once they are back.");
    return {};
}

std::string DriveWindow::NotPutBackText(const PutBackResult& result) const {
    std::string text;
    if (!result.kept.empty()) {
        // What is true as the window says it: on its drive the values wait behind what is kept before them
        // (a stop the drive refused, a stop or saved values whose answer came back garbled), or, with nothing
        // before them, go again at once after the drive's garbled answer to one of them.
        const char* when =
            !OnItsDrive() ? Tr("。程序再次连接到该驱动器时将首先写入。",
                               ". They are written first once the program is connected to that drive again.")
            : !result.behindKept
                ? Tr("。程序已连接到该驱动器：这些数值将立即按顺序重新写入。",
                     ". The program is connected to that drive: they are written again at once, in their "
                     "order.")
            : PendingStops::RefusalKeptFor(m_slave, m_identity)
                ? Tr("。程序已连接到该驱动器：驱动器接受了之前为其保留的写入后（被拒绝的停止命令"
                     "每秒重发一次），将写入这些数值。",
                     ". The program is connected to that drive: they are written once the drive has taken what "
                     "is kept for it before them (a stop it refused is sent again every second).")
            : PendingStops::StopKeptFor(m_slave, m_identity)
                ? Tr("。程序已连接到该驱动器：驱动器接受了之前为其保留的写入后（驱动器未正确应答的停止命令"
                     "每秒重发一次），将写入这些数值。",
                     ". The program is connected to that drive: they are written once the drive has taken what "
                     "is kept for it before them (a stop the drive has not answered properly is sent again every "
                     "second).")
                : Tr("。程序已连接到该驱动器：驱动器接受了之前为其保留的写入后（驱动器未正确应答的保存数值"
                     "每秒重发一次），将写入这些数值。",
                     ". The program is connected to that drive: they are written once the drive has taken what "
                     "is kept for it before them (saved values the drive has not answered properly are sent "
                     "again every second).");
        text += Format(IsEnglish() ? "These saved values were not put back on the drive at address %d: "
                                   : "以下保存的数值未能写回地址为%d的驱动器：",
                       m_slave) +
                JoinNames(result.kept) + when;
        if (!result.mayBeTaken.empty())
            text += Tr("驱动器可能已接受", " The drive may hold ") + result.mayBeTaken +
                    Tr("（其应答未到或有误），仍将再次写入。",
                       " already (its answer never came or came garbled); it is written again all the same.");
    }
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
    SetThisThreadActing({window, speaks, window ? ExchangeGate{} : kNoWindowGate});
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

DriveWindow::ForProgram::ForProgram(ProgramExchange what) : m_before(ThisThreadActing()) {
    t_current = nullptr;
    t_speaks = false;
    SetThreadExchangeGate({&AllowProgramExchange, kProgramExchangeNames[static_cast<int>(what)]});
}

DriveWindow::ForProgram::~ForProgram() {
    t_current = m_before.window;
    t_speaks = m_before.speaks;
    SetThreadExchangeGate(m_before.gate);
}

bool DriveWindow::ThisThreadActsAs(ProgramExchange what) {
    const ExchangeGate gate = ThreadExchangeGate();
    return gate.check == &AllowProgramExchange && gate.context == kProgramExchangeNames[static_cast<int>(what)];
}

void DriveWindow::ProgramWindow(QWidget* window) {
    std::lock_guard lock(g_windowsMutex);
    g_programWindows.insert(window);
    QObject::connect(window, &QObject::destroyed, [window] {
        std::lock_guard lock(g_windowsMutex);
        g_programWindows.erase(window);
    });
}
