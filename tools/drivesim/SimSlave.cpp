#include "drivesim/SimSlave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kRegisterCount = 0x10000;
// Parameter PnXYZ is register 0xXYZ.
constexpr int kParameterRegisters = 0x1000;
constexpr uint8_t kNone = 0;
constexpr uint8_t kRead = 1;
constexpr uint8_t kReadWrite = 2;
} // namespace

SimSlave::SimSlave(int address)
    : m_address(address), m_epoch(std::chrono::steady_clock::now()), m_regs(kRegisterCount, 0),
      m_access(kRegisterCount, kNone) {}

void SimSlave::mapLocked(int addr, int count, uint8_t access) {
    for (int i = 0; i < count; ++i) {
        uint8_t& a = m_access[(addr + i) & 0xFFFF];
        a = std::max(a, access);
    }
}

bool SimSlave::allowedLocked(int addr, int count, uint8_t access) const {
    if (addr < 0 || count < 0 || addr + count > kRegisterCount)
        return false;
    for (int i = 0; i < count; ++i) {
        if (m_access[addr + i] < access)
            return false;
    }
    return true;
}

void SimSlave::mapReadable(int addr, int count) {
    std::lock_guard lk(m_mutex);
    mapLocked(addr, count, kRead);
}

void SimSlave::mapWritable(int addr, int count) {
    std::lock_guard lk(m_mutex);
    mapLocked(addr, count, kReadWrite);
}

bool SimSlave::canRead(int addr, int count) const {
    std::lock_guard lk(m_mutex);
    return allowedLocked(addr, count, kRead);
}

bool SimSlave::canWrite(int addr, int count) const {
    std::lock_guard lk(m_mutex);
    return allowedLocked(addr, count, kReadWrite);
}

void SimSlave::setRange(int addr, int regs, long long min, long long max) {
    std::lock_guard lk(m_mutex);
    m_ranges[addr] = {regs == 2 ? 2 : 1, min, max};
}

bool SimSlave::acceptsValues(int addr, const std::vector<uint16_t>& values) const {
    std::lock_guard lk(m_mutex);
    const int end = addr + static_cast<int>(values.size());
    // A two-register parameter may start one register before the write.
    for (auto it = m_ranges.lower_bound(addr - 1); it != m_ranges.end() && it->first < end; ++it) {
        const int first = it->first;
        const Range& r = it->second;
        if (first + r.regs <= addr)
            continue;
        auto word = [&](int reg) {
            return reg >= addr && reg < end ? values[reg - addr] : m_regs[reg & 0xFFFF];
        };
        long long value = 0;
        if (r.regs == 2) {
            const uint32_t bits = static_cast<uint32_t>(word(first + 1)) << 16 | word(first);
            value = r.min < 0 ? static_cast<long long>(static_cast<int32_t>(bits)) : static_cast<long long>(bits);
        } else {
            value = r.min < 0 ? static_cast<long long>(static_cast<int16_t>(word(first))) : word(first);
        }
        if (value < r.min || value > r.max)
            return false;
    }
    return true;
}

uint16_t SimSlave::get(int addr) const {
    std::lock_guard lk(m_mutex);
    return m_regs[addr & 0xFFFF];
}

std::vector<uint16_t> SimSlave::get(int addr, int count) const {
    std::lock_guard lk(m_mutex);
    std::vector<uint16_t> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = m_regs[(addr + i) & 0xFFFF];
    return out;
}

void SimSlave::set(int addr, uint16_t value) {
    std::lock_guard lk(m_mutex);
    mapLocked(addr, 1, kRead);
    m_regs[addr & 0xFFFF] = value;
}

void SimSlave::set(int addr, const std::vector<uint16_t>& values) {
    std::lock_guard lk(m_mutex);
    mapLocked(addr, static_cast<int>(values.size()), kRead);
    for (size_t i = 0; i < values.size(); ++i)
        m_regs[(addr + i) & 0xFFFF] = values[i];
}

void SimSlave::set32(int addr, uint32_t value) {
    set(addr, {static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(value >> 16)});
}

std::vector<uint16_t> SimSlave::textWords(std::string_view text, int regs) {
    std::vector<uint16_t> words(regs, 0);
    for (size_t i = 0; i < text.size() && i < 2 * static_cast<size_t>(regs); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        words[i / 2] |= (i % 2 == 0) ? static_cast<uint16_t>(byte << 8) : byte;
    }
    return words;
}

void SimSlave::setText(int addr, int regs, std::string_view text) {
    set(addr, textWords(text, regs));
}

std::string SimSlave::text(int addr, int regs) const {
    std::string out;
    for (uint16_t w : get(addr, regs)) {
        for (int byte : {w >> 8, w & 0xFF}) {
            if (byte == 0)
                return out;
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

void SimSlave::setMoving(int addr, int centre, int amplitude, std::chrono::milliseconds period) {
    std::lock_guard lk(m_mutex);
    mapLocked(addr, 1, kRead);
    m_moving[addr & 0xFFFF] =
        Motion{centre, amplitude, period.count() > 0 ? period : std::chrono::seconds(1)};
}

void SimSlave::freeze(int addr) {
    std::lock_guard lk(m_mutex);
    m_moving.erase(addr & 0xFFFF);
}

void SimSlave::freezeAll() {
    std::lock_guard lk(m_mutex);
    m_moving.clear();
}

bool SimSlave::isMoving(int addr) const {
    std::lock_guard lk(m_mutex);
    return m_moving.count(addr & 0xFFFF) != 0;
}

void SimSlave::keepFactoryParameters() {
    std::lock_guard lk(m_mutex);
    m_factoryParameters.assign(m_regs.begin(), m_regs.begin() + kParameterRegisters);
}

void SimSlave::restoreFactoryParameters() {
    std::lock_guard lk(m_mutex);
    if (m_factoryParameters.empty())
        std::fill(m_regs.begin(), m_regs.begin() + kParameterRegisters, 0);
    else
        std::copy(m_factoryParameters.begin(), m_factoryParameters.end(), m_regs.begin());
}

void SimSlave::onWrite(int addr, WriteHook hook) {
    std::lock_guard lk(m_mutex);
    if (hook) {
        mapLocked(addr, 1, kReadWrite);
        m_hooks[addr & 0xFFFF] = std::move(hook);
    } else {
        m_hooks.erase(addr & 0xFFFF);
    }
}

SimSlave::WriteHook SimSlave::writeHook(int addr) const {
    std::lock_guard lk(m_mutex);
    auto it = m_hooks.find(addr & 0xFFFF);
    return it == m_hooks.end() ? WriteHook{} : it->second;
}

void SimSlave::setLater(int addr, uint16_t value, std::chrono::milliseconds delay) {
    std::lock_guard lk(m_mutex);
    mapLocked(addr, 1, kRead);
    m_later[addr & 0xFFFF] = {std::chrono::steady_clock::now() + delay, value};
}

void SimSlave::cancelLater(int addr) {
    std::lock_guard lk(m_mutex);
    m_later.erase(addr & 0xFFFF);
}

void SimSlave::applyDue() {
    std::lock_guard lk(m_mutex);
    applyDueLocked();
}

void SimSlave::goSilent(std::chrono::milliseconds duration) {
    std::lock_guard lk(m_mutex);
    m_silentUntil = std::chrono::steady_clock::now() + duration;
}

bool SimSlave::isSilent() const {
    std::lock_guard lk(m_mutex);
    return std::chrono::steady_clock::now() < m_silentUntil;
}

void SimSlave::applyDueLocked() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_later.begin(); it != m_later.end();) {
        if (it->second.first <= now) {
            m_regs[it->first] = it->second.second;
            it = m_later.erase(it);
        } else {
            ++it;
        }
    }
}

void SimSlave::onRead(int addr, ReadHook hook) {
    std::lock_guard lk(m_mutex);
    if (hook) {
        mapLocked(addr, 1, kRead);
        m_readHooks[addr & 0xFFFF] = std::move(hook);
    } else {
        m_readHooks.erase(addr & 0xFFFF);
    }
}

std::vector<uint16_t> SimSlave::readFromBus(int addr, int count) {
    std::vector<std::pair<int, ReadHook>> hooks;
    {
        std::lock_guard lk(m_mutex);
        for (auto it = m_readHooks.lower_bound(addr); it != m_readHooks.end() && it->first < addr + count;
             ++it)
            hooks.emplace_back(*it);
    }
    {
        std::lock_guard lk(m_mutex);
        applyDueLocked();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_epoch).count();
        for (const auto& [reg, m] : m_moving) {
            if (reg < addr || reg >= addr + count)
                continue;
            // Each register gets its own phase so that neighbours do not move in step.
            const double phase =
                2 * std::numbers::pi * (t / std::chrono::duration<double>(m.period).count()) +
                static_cast<double>(reg % 7);
            m_regs[reg] = static_cast<uint16_t>(m.centre + std::lround(m.amplitude * std::sin(phase)));
        }
    }
    // After the wander, so that a value the drive produces (a running motor's speed) has the last word.
    // Outside the lock: a hook sets registers through this object.
    for (auto& [reg, hook] : hooks)
        hook(*this, reg);
    return get(addr, count);
}

void SimSlave::writeFromBus(int addr, const std::vector<uint16_t>& values) {
    {
        std::lock_guard lk(m_mutex);
        applyDueLocked();
    }
    set(addr, values);
    for (size_t i = 0; i < values.size(); ++i) {
        WriteHook hook;
        {
            std::lock_guard lk(m_mutex);
            auto it = m_hooks.find((addr + static_cast<int>(i)) & 0xFFFF);
            if (it != m_hooks.end())
                hook = it->second;
        }
        // Outside the lock: a hook sets registers through this object.
        if (hook)
            hook(*this, addr + static_cast<int>(i), values[i]);
    }
}
