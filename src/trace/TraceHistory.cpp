#include "trace/TraceHistory.h"

void TraceHistory::Append(const TraceCaptureData& capture, const TraceSettings& settings) {
    if (size() >= kMaxEntries)
        m_entries.erase(m_entries.begin());
    m_entries.push_back({capture.stamp, settings, capture});
}

void TraceHistory::Remove(const std::vector<int>& ascendingIndices) {
    // The k-th index moved k places down when the k entries before it went.
    int removed = 0;
    for (int index : ascendingIndices) {
        const int at = index - removed;
        if (at < 0 || at >= size())
            continue;
        m_entries.erase(m_entries.begin() + at);
        ++removed;
    }
}

std::vector<std::string> TraceHistory::times() const {
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        out.push_back(e.time);
    return out;
}
