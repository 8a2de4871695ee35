#include "motor/MotorWriteLedger.h"

#include "link/ModbusLink.h"
#include "shell/RowWrites.h"

#include <algorithm>

void MotorWriteLedger::Note(int addr, int result, uint16_t before) {
    if (result != 0 && RowWrites::NotTaken(LastExchangeFailure()))
        return;
    m_changedInSequence = true;
    if (!Changed(addr))
        m_before.emplace_back(addr, before);
    std::erase(m_unsure, addr);
    if (result != 0)
        m_unsure.push_back(addr);
}

bool MotorWriteLedger::Unsure(int addr) const {
    return std::find(m_unsure.begin(), m_unsure.end(), addr) != m_unsure.end();
}

void MotorWriteLedger::End(bool whole) {
    if (m_changedInSequence)
        m_partWritten = !whole;
    m_changedInSequence = false;
}

bool MotorWriteLedger::Changed(int addr) const {
    return std::any_of(m_before.begin(), m_before.end(), [addr](const auto& e) { return e.first == addr; });
}

void MotorWriteLedger::Clear() {
    m_before.clear();
    m_unsure.clear();
    m_changedInSequence = false;
    m_partWritten = false;
}
