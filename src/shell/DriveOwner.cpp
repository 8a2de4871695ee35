#include "shell/DriveOwner.h"

#include "shell/ExchangeLock.h"
#include "shell/Globals.h"

#include <array>
#include <mutex>
#include <utility>

namespace {
std::mutex g_ownerMutex;
std::array<const DriveUser*, 2> g_holders{};

const DriveUser*& Slot(DriveResource resource) {
    return g_holders[resource == DriveResource::Function ? 0 : 1];
}
} // namespace

const char* DriveUser::Name() const {
    return Tr(chinese, english);
}

bool DriveOwner::TryTake(DriveResource resource, const DriveUser& user) {
    std::lock_guard lock(g_ownerMutex);
    const DriveUser*& holder = Slot(resource);
    if (holder && holder != &user)
        return false;
    holder = &user;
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

void DriveOwner::Give(DriveResource resource, const DriveUser& user) {
    std::lock_guard lock(g_ownerMutex);
    const DriveUser*& holder = Slot(resource);
    if (holder == &user)
        holder = nullptr;
}

const DriveUser* DriveOwner::Holder(DriveResource resource) {
    std::lock_guard lock(g_ownerMutex);
    return Slot(resource);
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
    g_holders = {};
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

void DriveHold::Give() {
    if (m_user)
        DriveOwner::Give(m_resource, *std::exchange(m_user, nullptr));
}
