#pragma once
// The data blocks of one channel, reserved so that a long recording appends without reallocating.

#include "rttrace/CDataBlock.h"

#include <vector>

class CVisaulizationSetting {
public:
    static constexpr size_t kReservedBlocks = 1500;

    CVisaulizationSetting() { m_vecBlocks.reserve(kReservedBlocks); }

    std::vector<CDataBlock> m_vecBlocks;
};
