#pragma once
// Which rows of a monitor view are ticked and which register addresses the poll reads for them: one read
// per distinct address of the ticked rows, in row order. The GUI thread ticks and unticks rows while the
// poll thread takes snapshots, so both go through one small lock of its own (the GUI never waits for the
// bus).

#include <map>
#include <mutex>
#include <vector>

class MonitorTickList {
public:
    struct Snapshot {
        std::vector<int> addresses;            // distinct addresses of the ticked rows, in row order
        std::vector<std::pair<int, int>> rows; // (row, address) of every ticked row, in row order
    };

    // One entry per row (row i reads addresses[i]); every row unticked.
    void reset(const std::vector<int>& addresses);
    // Returns false (and changes nothing) for a row the list does not have.
    bool setTicked(int row, bool ticked);
    bool isTicked(int row) const;
    int rowCount() const;
    Snapshot snapshot() const;

private:
    void rebuildPollAddresses();

    mutable std::mutex m_mutex;
    std::vector<int> m_vecChecked;      // 1 while row i is ticked
    std::map<int, int> m_mapRowAddress; // row -> register address
    std::vector<int> m_vecPollAddresses;
};
