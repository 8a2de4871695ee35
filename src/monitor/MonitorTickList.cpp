#include "monitor/MonitorTickList.h"

#include <algorithm>

void MonitorTickList::reset(const std::vector<int>& addresses) {
    std::lock_guard lk(m_mutex);
    m_vecChecked.assign(addresses.size(), 0);
    m_mapRowAddress.clear();
    for (int i = 0; i < static_cast<int>(addresses.size()); ++i)
        m_mapRowAddress[i] = addresses[i];
    m_vecPollAddresses.clear();
}

bool MonitorTickList::setTicked(int row, bool ticked) {
    std::lock_guard lk(m_mutex);
    if (row < 0 || row >= static_cast<int>(m_vecChecked.size()))
        return false;
    m_vecChecked[row] = ticked ? 1 : 0;
    rebuildPollAddresses();
    return true;
}

bool MonitorTickList::isTicked(int row) const {
    std::lock_guard lk(m_mutex);
    return row >= 0 && row < static_cast<int>(m_vecChecked.size()) && m_vecChecked[row];
}

int MonitorTickList::rowCount() const {
    std::lock_guard lk(m_mutex);
    return static_cast<int>(m_vecChecked.size());
}

MonitorTickList::Snapshot MonitorTickList::snapshot() const {
    std::lock_guard lk(m_mutex);
    Snapshot s;
    s.addresses = m_vecPollAddresses;
    for (int row = 0; row < static_cast<int>(m_vecChecked.size()); ++row)
        if (m_vecChecked[row])
            s.rows.emplace_back(row, m_mapRowAddress.at(row));
    return s;
}

void MonitorTickList::rebuildPollAddresses() {
    m_vecPollAddresses.clear();
    for (int row = 0; row < static_cast<int>(m_vecChecked.size()); ++row) {
        if (!m_vecChecked[row])
            continue;
        const int address = m_mapRowAddress.at(row);
        if (std::find(m_vecPollAddresses.begin(), m_vecPollAddresses.end(), address) ==
            m_vecPollAddresses.end())
            m_vecPollAddresses.push_back(address);
    }
}
