#include "shell/DriveOwner.h"

#include "link/ModbusLink.h"
#include "platform/GuiThread.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int kFunctionRegister = 0x2000;
// The registers that put the drive into a function, command it there or take it out.
constexpr int kFunctionRegisters[] = {0x2000, 0x2001, 0x2004, 0x2005, 0x2008};

struct Hold {
    const DriveUser* user = nullptr;
    int slave = 0;
    std::string identity;
    uint64_t session = 0;
    std::vector<DriveWrite> leave;
    // Taken while no link was open, and none opened since: nothing under it has reached a drive.
    bool linkDown = false;
    QPointer<QObject> noticeReceiver;
    std::function<void()> notice;
};

std::mutex g_ownerMutex;
// The saved sets functions owe, by drive (under g_ownerMutex).
std::vector<DriveOwner::Owing> g_owing;

// With g_ownerMutex held.
const DriveUser* OwingOnConnected(const DriveUser* except) {
    for (const DriveOwner::Owing& o : g_owing)
        if (o.user != except && !(except && except->partOf == o.user) &&
            PendingStops::IsConnectedDrive(o.slave, o.identity))
            return o.user;
    return nullptr;
}
std::array<Hold, 2> g_holds{};
// The link session: changes when the link is lost or a link to another drive is opened.
std::atomic<uint64_t> g_session{1};
// The last hold the owner ended was ended as the program closed a link that still answered.
std::atomic<bool> g_endedByClose{false};
// While a holder hears of its end (its notice runs, on the GUI thread): what ended that hold. A notice posted
// at a lost link and run after a later Disconnect ended another hold still names its own end.
thread_local std::optional<bool> t_noticeEndedByClose;
// Whether the last link to end was closed by the engineer's Disconnect, and whether a link was taken since
// (an attempt that took none, a connect that failed, ends no link of its own).
std::atomic<bool> g_linkEndedByDisconnect{false};
std::atomic<bool> g_linkTakenSinceDisconnect{false};
// The drive of the current session (0 until a hold or a link opening names it), and its identity. Under
// g_ownerMutex.
int g_sessionSlave = 0;
std::string g_sessionIdentity;

Hold& Slot(DriveResource resource) {
    return g_holds[resource == DriveResource::Function ? 0 : 1];
}

// Ends user's hold and returns it (user empty when user did not hold the resource).
Hold OwnerTake(DriveResource resource, const DriveUser& user) {
    std::lock_guard lock(g_ownerMutex);
    Hold& hold = Slot(resource);
    if (hold.user != &user)
        return {};
    return std::exchange(hold, Hold{});
}

std::vector<std::pair<int, uint16_t>> Writes(const std::vector<DriveWrite>& leave, size_t from = 0) {
    std::vector<std::pair<int, uint16_t>> writes;
    for (size_t i = from; i < leave.size(); ++i)
        writes.emplace_back(leave[i].addr, leave[i].value);
    return writes;
}

// A leave is one sequence: a register it writes twice (a stop's 0x2008, then the leave's) is kept twice.
// A hold that never had a link owes nothing.
void KeepLeavePending(const Hold& hold) {
    if (hold.user && !hold.linkDown)
        PendingStops::AddSequence(hold.user, hold.slave, Writes(hold.leave), hold.identity);
}

// Tells the holder that the owner ended its hold; with g_ownerMutex held, so that a receiver going away on
// its own thread either cleared the notice first or loses the posted call with it.
// Runs a holder's notice, which asks what ended its hold (LastEndWasClose).
void HearEnd(const std::function<void()>& notice, bool byClose) {
    const std::optional<bool> before = std::exchange(t_noticeEndedByClose, byClose);
    notice();
    t_noticeEndedByClose = before;
}

void PostEndNotice(Hold& hold) {
    if (hold.notice && hold.noticeReceiver)
        QMetaObject::invokeMethod(
            hold.noticeReceiver.data(), [notice = std::move(hold.notice)] { HearEnd(notice, false); },
            Qt::QueuedConnection);
}

// Before a feature is let in or refused: a first hold of the exchange lock writes what is owed to the drive
// first (a thread that already holds it has done so).
void WriteWhatIsOwed() {
    if (g_hCommMutex && !g_hCommMutex->heldByCurrentThread())
        CommLock::Guard flush(*g_hCommMutex);
}

// A stop or leave the connected drive answered without taking it (it goes again a second later).
bool StopStillOwed() {
    return g_bConnected &&
           PendingStops::RefusedFor(PendingStops::ConnectedSlave(), PendingStops::ConnectedIdentity());
}

// Why nothing new starts on the connected drive while a stop it was sent is still owed.
void SayStopStillOwed() {
    // A refused stop was not taken; one whose answer came back garbled may have been: the drive has not
    // said so.
    const int slave = PendingStops::ConnectedSlave();
    const bool refused = PendingStops::RefusalKeptFor(slave, PendingStops::ConnectedIdentity());
    char text[400];
    std::snprintf(text, sizeof text,
                  refused ? Tr("地址为%d的驱动器尚未接受之前的停止命令，该命令将继续重发，直到驱动器接受。"
                               "在此之前不会启动新的功能。",
                               "The drive at address %d has not yet taken an earlier stop, which is sent "
                               "again until it does. Nothing new is started on it until then.")
                          : Tr("地址为%d的驱动器尚未正确应答之前的停止命令，该命令将继续重发，直到驱动器"
                               "正确应答。在此之前不会启动新的功能。",
                               "The drive at address %d has not yet answered an earlier stop properly; it is "
                               "sent again until the drive does. Nothing new is started on it until then."),
                  slave);
    ShowMessageUnlocked(text, MsgIcon::Warning);
}

// The gate of a HeldExchanges scope: asked before each register operation of its thread.
int CheckPen(const void* context, bool /*write*/) {
    const DrivePen& pen = *static_cast<const DrivePen*>(context);
    if (!pen.valid() || pen.session != g_session.load())
        return kHoldEnded;
    // With the link down the operation itself answers 138, as it always did.
    if (!g_bConnected)
        return 0;
    // The bus is lent to a scan or a link opening, which address whichever drive they probe.
    if (g_nPollHold.load() > 0)
        return kHoldEnded;
    modbus_t* ctx = GetModbusContext();
    if (PendingStops::ConnectedSlave() == pen.slave && ctx && modbus_get_slave(ctx) == pen.slave)
        return 0;
    // The program talks to another drive and nobody ended the session yet: end it now.
    DriveOwner::LinkOpened();
    return kHoldEnded;
}

// A refusal of the write check not yet shown: one box at a time.
std::atomic<bool> g_functionRefusalPosted{false};

// One function at a time on a drive, below the features: a write to a function register while a hold of the
// function exists on the connected drive goes only as the holder's (under its pen), the owner's own, or a
// stop.
int CheckFunctionWrite(int addr, int count) {
    bool touches = false;
    for (int reg : kFunctionRegisters)
        touches = touches || (reg >= addr && reg < addr + count);
    if (!touches || PendingStops::WritingStop())
        return 0;
    if (DriveWindow::ThisThreadActsAs(ProgramExchange::OwnerWrites))
        return 0;
    const ExchangeGate gate = ThreadExchangeGate();
    const DriveUser* holder = nullptr;
    {
        std::lock_guard lock(g_ownerMutex);
        const Hold& hold = Slot(DriveResource::Function);
        if (!hold.user || hold.slave != PendingStops::ConnectedSlave())
            return 0;
        holder = hold.user;
    }
    if (gate.check == &CheckPen && static_cast<const DrivePen*>(gate.context)->user == holder)
        return 0;
    // The write is under way with the lock held: the holder is named once the handler or tick is over.
    if (!g_functionRefusalPosted.exchange(true))
        GuiThread::postAfterSequences([holder] {
            ShowMessage(DriveOwner::RefusalText(DriveResource::Function, *holder), MsgIcon::Warning);
            g_functionRefusalPosted = false;
        });
    return kHoldEnded;
}

[[maybe_unused]] const bool g_writeCheckInstalled = [] {
    SetWriteCheck(&CheckFunctionWrite);
    return true;
}();

} // namespace

const char* DriveUser::Name() const {
    return Tr(chinese, english);
}

bool DriveOwner::TryTake(DriveResource resource, const DriveUser& user) {
    // A window takes only on its own drive, with what it shows read in this session.
    if (const DriveWindow* window = DriveWindow::Current(); window && !window->MayTake())
        return false;
    std::lock_guard lock(g_ownerMutex);
    Hold& hold = Slot(resource);
    if (hold.user == &user)
        return true;
    if (hold.user || StopStillOwed())
        return false;
    if (resource == DriveResource::Function && OwingOnConnected(&user))
        return false;
    hold = Hold{};
    hold.user = &user;
    hold.slave = PendingStops::ConnectedSlave();
    hold.identity = PendingStops::ConnectedIdentity();
    if (g_sessionSlave == 0) {
        g_sessionSlave = hold.slave;
        g_sessionIdentity = hold.identity;
    }
    hold.session = g_session.load();
    hold.linkDown = !g_bConnected;
    if (resource == DriveResource::Function)
        hold.leave.push_back({kFunctionRegister, 0});
    return true;
}

bool DriveOwner::TakeOrRefuse(DriveResource resource, const DriveUser& user) {
    // The window says why it may not take (and reads again what it shows, when that is why).
    if (DriveWindow* window = DriveWindow::Current(); window && !window->MayAct())
        return false;
    WriteWhatIsOwed();
    if (TryTake(resource, user))
        return true;
    const DriveUser* holder = Holder(resource);
    if (!holder && resource == DriveResource::Function)
        holder = OwingFunction(&user);
    if (!holder && StopStillOwed()) {
        SayStopStillOwed();
        return false;
    }
    // The holder may have let go in between; then the refusal would name nobody, so ask once more.
    if (!holder)
        return TakeOrRefuse(resource, user);
    ShowMessageUnlocked(RefusalText(resource, *holder), MsgIcon::Warning);
    return false;
}

void DriveOwner::SetLeave(DriveResource resource, const DriveUser& user, std::vector<DriveWrite> leave) {
    std::lock_guard lock(g_ownerMutex);
    Hold& hold = Slot(resource);
    if (hold.user == &user)
        hold.leave = std::move(leave);
}

int DriveOwner::WriteLeave(DriveResource resource, const DriveUser& user, AfterLeave after) {
    Hold hold;
    {
        std::lock_guard lock(g_ownerMutex);
        hold = Slot(resource);
    }
    if (hold.user != &user)
        return 0;
    if (!PendingStops::IsConnectedDrive(hold.slave, hold.identity) || hold.session != g_session.load()) {
        Give(resource, user);
        return after == AfterLeave::KeepHold ? kHoldEnded : 0;
    }
    if (!PendingStops::MayWrite()) {
        Give(resource, user);
        const DriveWrite first = hold.leave.empty() ? DriveWrite{kFunctionRegister, 0} : hold.leave.front();
        return PendingStops::NotSent(first.addr, first.value);
    }
    // Checked above; the leave is the owner's own write.
    const DriveWindow::ForProgram direct(ProgramExchange::OwnerWrites);
    for (size_t i = 0; i < hold.leave.size(); ++i) {
        const DriveWrite& w = hold.leave[i];
        const int result = WriteRegister(w.addr, w.value);
        if (result == 0)
            continue;
        // Whatever the failure, the rest of the leave is kept for the hold's drive: a refusal is shown and
        // sent again later, a lost one goes once the link is back.
        const bool answered = LastFailureHadReply();
        const bool refused = LastFailureWasRefusal();
        Hold ended = OwnerTake(resource, user);
        PendingStops::AddSequence(ended.user, ended.slave, Writes(ended.leave, i), ended.identity);
        for (size_t k = i; k < ended.leave.size(); ++k)
            PendingStops::Keep(ended.user, ended.leave[k].addr, ended.leave[k].value, ended.slave, answered,
                               refused && k == i, ended.identity);
        return result;
    }
    if (after == AfterLeave::End)
        ConfirmLeave(resource, user);
    return 0;
}

void DriveOwner::ConfirmLeave(DriveResource resource, const DriveUser& user) {
    OwnerTake(resource, user);
}

void DriveOwner::EntryFailed(DriveResource resource, const DriveUser& user, int result) {
    // A standard exception reply also comes back as 138: the drive refused, it did not take the entry. An
    // entry that never went to the line (the link was down) cannot have been taken either.
    if (result == kLinkFailed && !LastFailureWasRefusal() && LastFailureReachedWire())
        Give(resource, user);
    else
        ConfirmLeave(resource, user);
}

void DriveOwner::Give(DriveResource resource, const DriveUser& user) {
    KeepLeavePending(OwnerTake(resource, user));
}

const DriveUser* DriveOwner::Holder(DriveResource resource) {
    std::lock_guard lock(g_ownerMutex);
    return Slot(resource).user;
}

int DriveOwner::HoldSlave(DriveResource resource) {
    std::lock_guard lock(g_ownerMutex);
    return Slot(resource).user ? Slot(resource).slave : 0;
}

std::string DriveOwner::RefusalText(DriveResource resource, const DriveUser& holder) {
    if (resource == DriveResource::Function)
        return IsEnglish() ? std::string("The drive is in use by ") + holder.english +
                                 ". End it first, then try again."
                           : std::string("驱动器正在执行") + holder.chinese + "，请先结束该功能后再试。";
    return IsEnglish() ? std::string("The drive's trace block is in use by ") + holder.english +
                             ". End it first, then try again."
                       : std::string("驱动器的跟踪功能正被") + holder.chinese + "使用，请先结束后再试。";
}

bool DriveOwner::FunctionFreeOrRefuse(const DriveUser* own) {
    WriteWhatIsOwed();
    const DriveUser* holder = Holder(DriveResource::Function);
    if (!holder)
        holder = OwingFunction(own);
    // A drive that has not taken a stop it was sent is still in that function, with nobody holding it: what
    // would change it waits as a new function does.
    if (!holder && StopStillOwed()) {
        SayStopStillOwed();
        return false;
    }
    if (!holder || holder == own)
        return true;
    ShowMessageUnlocked(RefusalText(DriveResource::Function, *holder), MsgIcon::Warning);
    return false;
}

int DriveOwner::StopOwedTo() {
    return StopStillOwed() ? PendingStops::ConnectedSlave() : 0;
}

void DriveOwner::SetOwing(std::vector<Owing> owing) {
    std::lock_guard lock(g_ownerMutex);
    g_owing = std::move(owing);
}

const DriveUser* DriveOwner::OwingFunction(const DriveUser* except) {
    std::lock_guard lock(g_ownerMutex);
    return OwingOnConnected(except);
}

void DriveOwner::Reset() {
    std::lock_guard lock(g_ownerMutex);
    g_holds = {};
    g_owing.clear();
    g_sessionSlave = 0;
    g_sessionIdentity.clear();
    ++g_session;
    g_endedByClose = false;
    g_linkEndedByDisconnect = false;
    g_linkTakenSinceDisconnect = false;
}

DrivePen DriveOwner::Pen(DriveResource resource, const DriveUser& user) {
    std::lock_guard lock(g_ownerMutex);
    const Hold& hold = Slot(resource);
    if (hold.user != &user)
        return {};
    return {hold.slave, hold.session, hold.user};
}

bool DriveOwner::PenCurrent(const DrivePen& pen) {
    // The session ends when the program connects to another drive, so a current session names the drive.
    return pen.valid() && pen.session == g_session.load() && g_bConnected &&
           PendingStops::ConnectedSlave() == pen.slave;
}

DrivePen DriveOwner::ConnectedPen() {
    if (!g_bConnected)
        return {};
    return {PendingStops::ConnectedSlave(), g_session.load()};
}

uint64_t DriveOwner::Session() {
    return g_session.load();
}

void DriveOwner::SetEndNotice(DriveResource resource, const DriveUser& user, QObject* receiver,
                              std::function<void()> notice) {
    std::lock_guard lock(g_ownerMutex);
    Hold& hold = Slot(resource);
    if (hold.user != &user)
        return;
    hold.noticeReceiver = receiver;
    hold.notice = std::move(notice);
}

namespace {
using EndNotice = std::pair<QPointer<QObject>, std::function<void()>>;

// With g_ownerMutex held: ends the session and the holds (the trace block's only when `traceBlockToo`). The
// holders' notices are posted, or handed to `heardNow` for the caller to run on the GUI thread itself.
void EndSession(bool traceBlockToo, std::vector<EndNotice>* heardNow = nullptr) {
    ++g_session;
    g_sessionSlave = 0;
    g_sessionIdentity.clear();
    for (size_t i = 0; i < g_holds.size(); ++i) {
        Hold& hold = g_holds[i];
        if (!hold.user || (i == 1 && !traceBlockToo))
            continue;
        // What ended the last hold: the holders are heard at once only when the program closes the link
        // itself, and a posted notice says its own end (HearEnd). An end that finds no hold leaves it.
        g_endedByClose = heardNow != nullptr;
        KeepLeavePending(hold);
        if (!heardNow)
            PostEndNotice(hold);
        else if (hold.notice && hold.noticeReceiver)
            heardNow->emplace_back(hold.noticeReceiver, std::move(hold.notice));
        hold = Hold{};
    }
}
} // namespace

void DriveOwner::EndAllHolds() {
    if (g_linkTakenSinceDisconnect)
        g_linkEndedByDisconnect = false;
    std::lock_guard lock(g_ownerMutex);
    EndSession(false);
}

void DriveOwner::EndAllHoldsBeforeClose() {
    std::vector<EndNotice> notices;
    {
        // The first take writes what was owed before; the flush then the leaves of the holds ended here, and
        // tries once more what the drive refused a moment ago.
        std::optional<CommLock::Guard> guard;
        if (g_hCommMutex)
            guard.emplace(*g_hCommMutex);
        {
            std::lock_guard lock(g_ownerMutex);
            EndSession(false, &notices);
        }
        PendingStops::DueNow();
        PendingStops::Flush();
    }
    for (auto& [receiver, notice] : notices)
        if (receiver)
            HearEnd(notice, true);
    // The saved values the windows owe the drive go after every stop and leave, while it still answers.
    DriveWindow::PayOwedBeforeClose();
}

void DriveOwner::LinkClosedByDisconnect() {
    g_linkEndedByDisconnect = true;
    g_linkTakenSinceDisconnect = false;
}

bool DriveOwner::LastLinkEndWasDisconnect() {
    return g_linkEndedByDisconnect.load();
}

bool DriveOwner::LastEndWasClose() {
    // Asked by a holder as it hears of its end, the answer is that end's.
    return t_noticeEndedByClose.value_or(g_endedByClose.load());
}

bool DriveOwner::Renew(DriveResource resource, const DriveUser& user) {
    std::lock_guard lock(g_ownerMutex);
    Hold& hold = Slot(resource);
    if (hold.user != &user || !g_bConnected || !PendingStops::IsConnectedDrive(hold.slave, hold.identity))
        return false;
    hold.session = g_session.load();
    if (g_sessionSlave == 0) {
        g_sessionSlave = hold.slave;
        g_sessionIdentity = PendingStops::ConnectedIdentity();
    }
    return true;
}

void DriveOwner::LinkOpened() {
    g_linkTakenSinceDisconnect = true;
    const int now = PendingStops::ConnectedSlave();
    const std::string identity = PendingStops::ConnectedIdentity();
    // Another drive: another address, or another identity at the same address (a cable moved).
    const auto other = [&](int slave, const std::string& known) {
        return slave != now || (!known.empty() && !identity.empty() && known != identity);
    };
    std::lock_guard lock(g_ownerMutex);
    bool moved = g_sessionSlave != 0 && other(g_sessionSlave, g_sessionIdentity);
    for (const Hold& hold : g_holds)
        moved = moved || (hold.user && other(hold.slave, hold.identity));
    if (moved)
        EndSession(true);
    for (Hold& hold : g_holds)
        hold.linkDown = false;
    g_sessionSlave = now;
    g_sessionIdentity = identity;
}

HeldExchanges::HeldExchanges(DrivePen pen)
    : m_pen(pen), m_ok(DriveOwner::PenCurrent(pen)), m_before(SetThreadExchangeGate({&CheckPen, &m_pen})) {}

HeldExchanges::~HeldExchanges() {
    SetThreadExchangeGate(m_before);
}

std::optional<HeldExchanges> PenIfHeld(DriveResource resource, const DriveUser& user) {
    if (!DriveOwner::Holds(resource, user))
        return std::nullopt;
    return std::optional<HeldExchanges>(std::in_place, resource, user);
}

DriveHold::DriveHold(DriveResource resource, const DriveUser& user) : m_resource(resource) {
    if (DriveOwner::TakeOrRefuse(resource, user))
        m_user = &user;
}

DriveHold::DriveHold(DriveHold&& other) noexcept
    : m_resource(other.m_resource), m_user(std::exchange(other.m_user, nullptr)) {}

DriveHold& DriveHold::operator=(DriveHold&& other) noexcept {
    if (this != &other) {
        Give();
        m_resource = other.m_resource;
        m_user = std::exchange(other.m_user, nullptr);
    }
    return *this;
}

void DriveHold::ConfirmLeave() {
    if (m_user)
        DriveOwner::ConfirmLeave(m_resource, *std::exchange(m_user, nullptr));
}

void DriveHold::Give() {
    if (m_user)
        DriveOwner::Give(m_resource, *std::exchange(m_user, nullptr));
}

FirstWritesHold::FirstWritesHold(const DriveUser& user) : m_user(user) {
    m_ok = DriveOwner::Holds(DriveResource::Function, user) ||
           (m_taken = DriveOwner::TakeOrRefuse(DriveResource::Function, user));
    if (m_taken)
        DriveOwner::SetLeave(DriveResource::Function, user, {});
}

void FirstWritesHold::KeepForWindow() {
    if (m_taken)
        DriveOwner::SetLeave(DriveResource::Function, m_user, {{kFunctionRegister, 0}});
    m_taken = false;
}

FirstWritesHold::~FirstWritesHold() {
    if (m_taken)
        DriveOwner::ConfirmLeave(DriveResource::Function, m_user);
}
