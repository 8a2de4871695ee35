#include "shell/DriveOwner.h"

#include "link/ModbusLink.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <array>
#include <mutex>
#include <utility>

namespace {

constexpr int kFunctionRegister = 0x2000;

struct Hold {
    const DriveUser* user = nullptr;
    int slave = 0;
    std::vector<DriveWrite> leave;
};

std::mutex g_ownerMutex;
std::array<Hold, 2> g_holds{};

Hold& Slot(DriveResource resource) {
    return g_holds[resource == DriveResource::Function ? 0 : 1];
}

// Ends user's hold and returns it (user empty when user did not hold the resource).
Hold Take(DriveResource resource, const DriveUser& user) {
    std::lock_guard lock(g_ownerMutex);
    Hold& hold = Slot(resource);
    if (hold.user != &user)
        return {};
    return std::exchange(hold, Hold{});
}

void KeepLeavePending(const Hold& hold) {
    for (const DriveWrite& w : hold.leave)
        PendingStops::Add(hold.user, w.addr, w.value, hold.slave);
}

} // namespace

const char* DriveUser::Name() const {
    return Tr(chinese, english);
}

bool DriveOwner::TryTake(DriveResource resource, const DriveUser& user) {
    std::lock_guard lock(g_ownerMutex);
    Hold& hold = Slot(resource);
    if (hold.user == &user)
        return true;
    if (hold.user)
        return false;
    hold.user = &user;
    hold.slave = PendingStops::ConnectedSlave();
    hold.leave.clear();
    if (resource == DriveResource::Function)
        hold.leave.push_back({kFunctionRegister, 0});
    return true;
}

bool DriveOwner::TakeOrRefuse(DriveResource resource, const DriveUser& user) {
    if (TryTake(resource, user))
        return true;
    const DriveUser* holder = Holder(resource);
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

int DriveOwner::WriteLeave(DriveResource resource, const DriveUser& user) {
    Hold hold;
    {
        std::lock_guard lock(g_ownerMutex);
        hold = Slot(resource);
    }
    if (hold.user != &user)
        return 0;
    if (hold.slave != PendingStops::ConnectedSlave()) {
        Give(resource, user);
        return 0;
    }
    if (!PendingStops::MayWrite())
        return kLinkFailed;
    for (const DriveWrite& w : hold.leave)
        if (const int result = WriteRegister(w.addr, w.value); result != 0)
            return result;
    ConfirmLeave(resource, user);
    return 0;
}

void DriveOwner::ConfirmLeave(DriveResource resource, const DriveUser& user) {
    Take(resource, user);
}

void DriveOwner::EntryFailed(DriveResource resource, const DriveUser& user, int result) {
    // A standard exception reply also comes back as 138: the drive refused, it did not take the entry.
    if (result == kLinkFailed && !LastFailureWasRefusal())
        Give(resource, user);
    else
        ConfirmLeave(resource, user);
}

void DriveOwner::Give(DriveResource resource, const DriveUser& user) {
    KeepLeavePending(Take(resource, user));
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

void DriveOwner::Reset() {
    std::lock_guard lock(g_ownerMutex);
    g_holds = {};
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
