#pragma once
// The gain set custom tuning saves when it starts and writes back when it is left without Complete: 25
// registers, of which tuning modes 0 and 1 (one level) read and restore 15, modes 2 and 3 (two levels) all.

#include "tuning/SavedGains.h"

#include <cstdint>
#include <vector>

namespace CustomTuningGains {

// Pn100, Pn101, Pn102, Pn121, Pn123, Pn125, Pn140..Pn148, Pn160..Pn163, Pn401, Pn408, Pn409, Pn40A, Pn40C,
// Pn40D.
SavedGains MakeSavedSet();

bool TwoLevels(int tuningMode);

// The reads of the start.
const std::vector<RegisterBlock>& StartReads(int tuningMode);
// The write-back of a stop (after 0x2095 and 0x2004 <- 0).
const std::vector<RegisterBlock>& StopWrites(int tuningMode);
// The write-back of the close (after the mode writes).
const std::vector<RegisterBlock>& CloseWrites(int tuningMode);

// The tags of the stop's 0x2095 and 0x2004 writes, and of the close's 0x2095, 0x2051 (0: not written) and
// 0x2004 writes.
struct ModeTags {
    int mechanism;
    int level;
    int leave;
};
ModeTags StopModeTags(int tuningMode);
ModeTags CloseModeTags(int tuningMode);

// The countermeasure selections and frequencies custom tuning shows and hands on: vibration suppression
// (Pn140, Pn145), anti-resonance (Pn160, Pn161) and the notches (Pn408, Pn409, Pn40C).
struct Selections {
    uint16_t vibSuppSelect = 0, vibSuppFreq = 0, antiResSelect = 0, antiResFreq = 0;
    uint16_t notchSelect = 0, notch1Freq = 0, notch2Freq = 0;

    // False, with the failure reported through the exchange, when a read fails.
    bool Read(DriveExchange& ex);

    template <class Window>
    void CopyTo(Window& w) const {
        w.m_nVibSuppSelect = vibSuppSelect;
        w.m_nVibSuppFreq = vibSuppFreq;
        w.m_nAntiResSelect = antiResSelect;
        w.m_nAntiResFreq = antiResFreq;
        w.m_nNotchSelect = notchSelect;
        w.m_nNotch1Freq = notch1Freq;
        w.m_nNotch2Freq = notch2Freq;
    }
};

} // namespace CustomTuningGains
