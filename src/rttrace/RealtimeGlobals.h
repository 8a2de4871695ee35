#pragma once
// Process-wide counters of the realtime sampler. The poll and sample counts restart with every start and
// when the dialog closes; the segment number runs on for the life of the program, so later recordings
// continue the numbering.

#include <atomic>

extern std::atomic<int> g_nRtPollCount;         // polls that took part in sampling since the start
extern std::atomic<long long> g_nRtSampleCount; // samples since the start; a sample's time is count x period
extern std::atomic<int> g_nRtSegmentNo;         // number of the last record segment opened

void ResetRealtimeCounters();
