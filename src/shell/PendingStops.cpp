#include "shell/PendingStops.h"

#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "platform/GuiThread.h"
#include "shell/DriveWindow.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct PendingWrite {
    const void* owner;
    int slave;
    int addr;
    uint16_t value;
    std::function<void()> delivered;
    // The drive's identity when it was kept; empty: whichever drive answers at slave.
    std::string identity;
    bool refusalShown = false;
    // The drive answered this write without taking it, or with a reply that came back garbled.
    bool answered = false;
    // The drive's latest answer to it was a refusal, not a garbled reply (which it may have taken).
    bool refused = false;
    // A saved value put back (its name): refused, it is dropped and said rather than sent again.
    std::string restoreName{};
    // A restore's registers after addr, written in the same request.
    std::vector<uint16_t> more{};
    // A refused write is not sent again before this.
    Clock::time_point notBefore{};
};

constexpr auto kRefusedRetry = std::chrono::seconds(1);

std::mutex g_pendingMutex;
std::vector<PendingWrite> g_pending;
// One flush at a time in the whole program: a flush that loses the link runs the link-lost handling, whose
// window update lets another thread take the lock and would flush the same list again.
std::atomic<bool> g_flushing{false};

std::string RegisterText(int addr) {
    return QString("0x%1").arg(addr, 4, 16, QChar('0')).toUpper().replace("0X", "0x").toStdString();
}

std::string PendingRefusalText(const PendingWrite& w) {
    const std::string target = RegisterText(w.addr) + " := " + std::to_string(w.value);
    return IsEnglish() ? "The drive at address " + std::to_string(w.slave) + " refused the stop (" + target +
                             "): the motor may still be moving or the drive may still be in its function. "
                             "The stop is sent again until the drive takes it."
                       : "地址为" + std::to_string(w.slave) + "的驱动器拒绝了停止命令(" + target +
                             ")：电机可能仍在运行，或驱动器仍处于该功能中。停止命令将继续重发，直到驱动器接受。";
}

// The box waits for the GUI thread's event loop, where no exchange is in progress.
void ShowRefusal(const PendingWrite& w) {
    GuiThread::postAfterSequences([text = PendingRefusalText(w)] { ShowMessageUnlocked(text, MsgIcon::Warning); });
}

void ShowRestoreRefused(const PendingWrite& w) {
    std::string value = w.restoreName + " := " + std::to_string(w.value);
    for (uint16_t word : w.more)
        value += ", " + std::to_string(word);
    GuiThread::postAfterSequences(
        [text = IsEnglish() ? "The drive at address " + std::to_string(w.slave) +
                                  " refused the saved value " + value + ", which was not put back."
                            : "地址为" + std::to_string(w.slave) + "的驱动器拒绝了保存的数值" + value +
                                  "，该数值未能写回。"] { ShowMessageUnlocked(text, MsgIcon::Warning); });
}

bool SameWrite(const PendingWrite& a, const PendingWrite& b) {
    return a.owner == b.owner && a.slave == b.slave && a.addr == b.addr && a.value == b.value &&
           a.identity == b.identity && a.more == b.more;
}

std::mutex g_identityMutex;
std::string g_connectedIdentity;

} // namespace

int PendingStops::WriteRestore(int addr, uint16_t value, const std::vector<uint16_t>& more) {
    if (more.empty())
        return WriteRegister(addr, value);
    std::vector<uint16_t> words{value};
    words.insert(words.end(), more.begin(), more.end());
    return WriteRegisters(addr, static_cast<int>(words.size()), words.data());
}

namespace {

bool SameDrive(const PendingWrite& w, int slave, const std::string& identity) {
    return w.slave == slave && (w.identity.empty() || identity.empty() || w.identity == identity);
}

void Erase(const PendingWrite& w) {
    std::lock_guard lock(g_pendingMutex);
    for (auto it = g_pending.begin(); it != g_pending.end(); ++it)
        if (SameWrite(*it, w)) {
            g_pending.erase(it);
            return;
        }
}

// Kept after an answer that was not a success: not sent again for a while.
void MarkKept(const PendingWrite& w, bool shown) {
    std::lock_guard lock(g_pendingMutex);
    for (PendingWrite& p : g_pending)
        if (SameWrite(p, w)) {
            p.refusalShown = p.refusalShown || shown;
            p.answered = true;
            p.refused = shown;
            p.notBefore = Clock::now() + kRefusedRetry;
            return;
        }
}

bool PendingShown(const PendingWrite& w) {
    std::lock_guard lock(g_pendingMutex);
    for (const PendingWrite& p : g_pending)
        if (SameWrite(p, w))
            return p.refusalShown;
    return false;
}

// The oldest write due for the drive (one kept after an answer waits its turn again). A write waits for every
// earlier write of its owner (a leave goes in its order: its later steps only once the drive took the first),
// and a restore for every write kept for its drive before it: its values go back once the drive has left its
// function.
std::optional<PendingWrite> Next(int slave, const std::string& identity) {
    std::lock_guard lock(g_pendingMutex);
    const auto now = Clock::now();
    bool earlier = false;
    std::vector<const void*> waiting;
    for (const PendingWrite& p : g_pending) {
        if (!SameDrive(p, slave, identity))
            continue;
        const bool behindOwn = std::find(waiting.begin(), waiting.end(), p.owner) != waiting.end();
        if (p.notBefore <= now && !behindOwn && (p.restoreName.empty() || !earlier))
            return p;
        earlier = true;
        waiting.push_back(p.owner);
    }
    return std::nullopt;
}

// Whether a write kept for the drive (slave, identity) meets the condition; a null condition asks for any
// write, a null owner for any owner's.
bool AnyFor(int slave, const std::string& identity, bool (*meets)(const PendingWrite&) = nullptr,
            const void* owner = nullptr) {
    std::lock_guard lock(g_pendingMutex);
    for (const PendingWrite& p : g_pending)
        if ((!owner || p.owner == owner) && SameDrive(p, slave, identity) && (!meets || meets(p)))
            return true;
    return false;
}

thread_local bool t_noFlushOnTake = false;
thread_local bool t_writingStop = false;

// The flush at the head of every first hold of the exchange lock.
void FlushOnFirstTake(CommLock& lock) {
    if (!t_noFlushOnTake && &lock == g_hCommMutex && PendingStops::Any())
        PendingStops::Flush();
}

[[maybe_unused]] const bool g_hookInstalled = [] {
    CommLock::setFirstTakeHook(&FlushOnFirstTake);
    return true;
}();

} // namespace

int PendingStops::ConnectedSlave() {
    return g_nSlaveAddr;
}

std::string PendingStops::ConnectedIdentity() {
    std::lock_guard lock(g_identityMutex);
    return g_connectedIdentity;
}

void PendingStops::SetConnectedIdentity(std::string identity) {
    std::lock_guard lock(g_identityMutex);
    g_connectedIdentity = std::move(identity);
}

bool PendingStops::IsConnectedDrive(int slave, const std::string& identity) {
    const std::string connected = ConnectedIdentity();
    return slave == ConnectedSlave() && (identity.empty() || connected.empty() || identity == connected);
}

void PendingStops::Add(const void* owner, int addr, uint16_t value, int slave, std::function<void()> delivered,
                       const std::string& identity) {
    PendingWrite w{owner, slave, addr, value, std::move(delivered), identity};
    std::lock_guard lock(g_pendingMutex);
    for (const PendingWrite& p : g_pending)
        if (SameWrite(p, w))
            return;
    g_pending.push_back(std::move(w));
}

void PendingStops::AddSequence(const void* owner, int slave, const std::vector<std::pair<int, uint16_t>>& writes,
                               const std::string& identity) {
    std::lock_guard lock(g_pendingMutex);
    const size_t before = g_pending.size();
    for (const auto& [addr, value] : writes) {
        PendingWrite w{owner, slave, addr, value, {}, identity};
        bool kept = false;
        for (size_t i = 0; i < before && !kept; ++i)
            kept = SameWrite(g_pending[i], w);
        if (!kept)
            g_pending.push_back(std::move(w));
    }
}

void PendingStops::AddRestores(const void* owner, int slave, const std::string& identity,
                               const std::vector<Restore>& restores) {
    std::lock_guard lock(g_pendingMutex);
    for (const Restore& r : restores) {
        PendingWrite w{owner, slave, r.addr, r.value, {}, identity};
        w.restoreName = r.name;
        w.more = r.more;
        g_pending.push_back(std::move(w));
    }
}

void PendingStops::Keep(const void* owner, int addr, uint16_t value, int slave, bool answered, bool refused,
                        const std::string& identity) {
    Add(owner, addr, value, slave, {}, identity);
    if (!answered)
        return;
    const PendingWrite w{owner, slave, addr, value, {}, identity};
    if (refused && !PendingShown(w))
        ShowRefusal(w);
    MarkKept(w, refused);
    // Shown now or at an earlier refusal of the same write: either way the engineer has been told.
    if (ExchangeFailure last = LastExchangeFailure();
        refused && last.kind == LinkFailure::Refused && last.write && last.addr == addr) {
        last.said = true;
        SetLastExchangeFailure(last);
    }
}

bool PendingStops::Pending(const void* owner) {
    std::lock_guard lock(g_pendingMutex);
    for (const PendingWrite& p : g_pending)
        if (p.owner == owner)
            return true;
    return false;
}

bool PendingStops::Pending(const void* owner, int slave, const std::string& identity) {
    return AnyFor(slave, identity, nullptr, owner);
}

bool PendingStops::NotTaken(const void* owner, int slave, const std::string& identity) {
    return AnyFor(
        slave, identity, [](const PendingWrite& p) { return p.answered; }, owner);
}

bool PendingStops::Refused(const void* owner, int slave, const std::string& identity) {
    return AnyFor(
        slave, identity, [](const PendingWrite& p) { return p.refused; }, owner);
}

bool PendingStops::PendingFor(int slave, const std::string& identity) {
    return AnyFor(slave, identity);
}

const void* PendingStops::RestoreKeptFor(int addr, int count) {
    const int slave = ConnectedSlave();
    const std::string identity = ConnectedIdentity();
    std::lock_guard lock(g_pendingMutex);
    for (const PendingWrite& p : g_pending) {
        const int end = p.addr + 1 + static_cast<int>(p.more.size());
        if (!p.restoreName.empty() && SameDrive(p, slave, identity) && p.addr < addr + count && addr < end)
            return p.owner;
    }
    return nullptr;
}

bool PendingStops::RefusedFor(int slave, const std::string& identity) {
    return AnyFor(slave, identity, [](const PendingWrite& p) { return p.answered; });
}

bool PendingStops::RefusalKeptFor(int slave, const std::string& identity) {
    return AnyFor(slave, identity, [](const PendingWrite& p) { return p.refused; });
}

bool PendingStops::StopKeptFor(int slave, const std::string& identity) {
    return AnyFor(slave, identity, [](const PendingWrite& p) { return p.restoreName.empty(); });
}

bool PendingStops::Any() {
    std::lock_guard lock(g_pendingMutex);
    return !g_pending.empty();
}

namespace {
// Adds the kept write to what is said of its drive.
void Describe(const PendingWrite& p, PendingStops::KeptForDrive& kept) {
    if (p.restoreName.empty()) {
        kept.stops.push_back(RegisterText(p.addr) + " := " + std::to_string(p.value));
        return;
    }
    std::string value = p.restoreName + " := " + std::to_string(p.value);
    for (uint16_t word : p.more)
        value += ", " + std::to_string(word);
    kept.restores.push_back(value);
}
} // namespace

std::vector<PendingStops::KeptForDrive> PendingStops::KeptOutOfReach() {
    const bool up = g_bConnected != 0;
    const int slave = ConnectedSlave();
    const std::string identity = ConnectedIdentity();
    std::vector<KeptForDrive> kept;
    std::lock_guard lock(g_pendingMutex);
    for (const PendingWrite& p : g_pending) {
        if (up && SameDrive(p, slave, identity))
            continue;
        auto it = std::find_if(kept.begin(), kept.end(), [&p](const KeptForDrive& k) {
            return k.slave == p.slave && k.identity == p.identity;
        });
        if (it == kept.end())
            it = kept.insert(kept.end(), KeptForDrive{p.slave, p.identity});
        Describe(p, *it);
    }
    return kept;
}

PendingStops::KeptForDrive PendingStops::KeptFor(int slave, const std::string& identity) {
    KeptForDrive kept{slave, identity};
    std::lock_guard lock(g_pendingMutex);
    for (const PendingWrite& p : g_pending)
        if (SameDrive(p, slave, identity))
            Describe(p, kept);
    return kept;
}

bool PendingStops::MayWrite() {
    if (!g_hCommMutex || !g_hCommMutex->heldByCurrentThread())
        return false;
    // The bus scan and the link opening use the shared context without the lock: the slave it addresses is
    // whichever address the scan probes.
    if (g_nPollHold.load() > 0 || !g_bConnected)
        return false;
    // The context must address the drive the program is connected to.
    modbus_t* ctx = GetModbusContext();
    return ctx && modbus_get_slave(ctx) == ConnectedSlave();
}

bool PendingStops::Flush() {
    if (!Any())
        return true;
    // The connected slave is read only once the bus is known not to be lent to a scan or a link opening,
    // which set it.
    if (!MayWrite())
        return false;
    const int slave = ConnectedSlave();
    const std::string identity = ConnectedIdentity();
    bool expected = false;
    if (!g_flushing.compare_exchange_strong(expected, true))
        return !AnyFor(slave, identity);
    // The exchange lock orders the writes; the list's own mutex is never held across one. These are the
    // owner's writes for this drive, made under no feature's hold.
    std::optional<DriveWindow::ForProgram> owners(std::in_place, ProgramExchange::OwnerWrites);
    bool lost = false;
    while (std::optional<PendingWrite> next = Next(slave, identity)) {
        const int result = WriteRestore(next->addr, next->value, next->more);
        if (result == 0) {
            Erase(*next);
            if (next->delivered)
                next->delivered();
            continue;
        }
        if (!LastFailureHadReply()) {
            lost = true;
            break;
        }
        // The line works but the drive did not take it (a refusal, or a reply that came back garbled):
        // kept and sent again later; a refusal is shown once. A refused restore is not the drive's to take
        // later: it is dropped and said.
        const bool refusal = LastFailureWasRefusal();
        if (refusal && !next->restoreName.empty()) {
            Erase(*next);
            ShowRestoreRefused(*next);
            continue;
        }
        if (refusal && !next->refusalShown)
            ShowRefusal(*next);
        MarkKept(*next, refusal);
    }
    owners.reset();
    g_flushing = false;
    if (lost && g_bConnected)
        NotifyLinkLost();
    return !AnyFor(slave, identity);
}

void PendingStops::DueNow() {
    const int slave = ConnectedSlave();
    const std::string identity = ConnectedIdentity();
    std::lock_guard lock(g_pendingMutex);
    for (PendingWrite& p : g_pending)
        if (SameDrive(p, slave, identity))
            p.notBefore = {};
}

int PendingStops::NotSent(int addr, uint16_t value) {
    ExchangeFailure failure;
    failure.kind = LinkFailure::NotSent;
    failure.write = true;
    failure.addr = addr;
    failure.count = 1;
    failure.words = {value};
    SetLastExchangeFailure(failure);
    return kLinkFailed;
}

int PendingStops::WriteOrKeep(const void* owner, int addr, uint16_t value) {
    // The earlier ones go first; while they cannot, this one waits behind them.
    if (!MayWrite() || (!Flush() && !MayWrite())) {
        Add(owner, addr, value);
        return NotSent(addr, value);
    }
    const int slave = ConnectedSlave();
    const bool before = std::exchange(t_writingStop, true);
    const int result = WriteRegister(addr, value);
    t_writingStop = before;
    // Refused before the wire under an ended hold: the owner keeps that hold's leave for its own drive.
    if (result != 0 && result != kHoldEnded) {
        // The caller reports this failure; a refused or garbled one is sent again later, a lost one once
        // the link is back.
        Keep(owner, addr, value, slave, LastFailureHadReply(), LastFailureWasRefusal(), ConnectedIdentity());
    }
    return result;
}

bool PendingStops::WritingStop() {
    return t_writingStop;
}

PendingStops::NoFlushOnTake::NoFlushOnTake() : m_before(std::exchange(t_noFlushOnTake, true)) {}

PendingStops::NoFlushOnTake::~NoFlushOnTake() {
    t_noFlushOnTake = m_before;
}

void PendingStops::Reset() {
    {
        std::lock_guard lock(g_pendingMutex);
        g_pending.clear();
    }
    SetConnectedIdentity({});
}
