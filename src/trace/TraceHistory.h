#pragma once
// The last ten captures of the trace dialog, oldest first, each with the settings it was made with and the
// time it completed. Kept in memory only; GUI thread only (the capture poll appends through its hand-over to
// the GUI thread).

#include "trace/TraceCapture.h"
#include "trace/TraceSettings.h"

#include <string>
#include <vector>

class TraceHistory {
public:
    static constexpr int kMaxEntries = 10;

    struct Entry {
        std::string time;
        TraceSettings settings;
        TraceCaptureData capture; // capture.stamp == time
    };

    // Drops the oldest entry when ten are held.
    void Append(const TraceCaptureData& capture, const TraceSettings& settings);
    // Removes the entries at these indices (ascending; indices out of range are skipped).
    void Remove(const std::vector<int>& ascendingIndices);

    int size() const { return static_cast<int>(m_entries.size()); }
    const Entry& at(int index) const { return m_entries.at(index); }
    std::vector<std::string> times() const;

private:
    std::vector<Entry> m_entries;
};
