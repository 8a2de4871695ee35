#include "rttrace/RealtimeGlobals.h"

std::atomic<int> g_nRtPollCount{0};
std::atomic<long long> g_nRtSampleCount{0};
std::atomic<int> g_nRtSegmentNo{0};

void ResetRealtimeCounters() {
    g_nRtPollCount = 0;
    g_nRtSampleCount = 0;
}
