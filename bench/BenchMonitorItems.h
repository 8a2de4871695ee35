#pragma once
// The monitor item sets the polling benchmarks load: each of the four views gets ten two-register rows at
// consecutive addresses, so every view makes ten reads per 50 ticks when all its rows are ticked.

#include "model/CMainSampleDataManager.h"

#include <string>

constexpr int kBenchRowsPerView = 10;

inline void FillBenchItemSet(CSampleDataToControlBMap& set, int firstAddress) {
    for (int i = 0; i < kBenchRowsPerView; ++i) {
        CMainSampleData item;
        item.Address = firstAddress + i;
        item.DataLen = 2;
        item.DataType = 1;
        item.ShowType = 10;
        item.StartBit = 0;
        item.BitLen = 16;
        item.Name = "Value " + std::to_string(i);
        set.m_vecItems.push_back(item);
        set.m_mapAddress[item.Address] = item;
    }
}

// Creates the item manager and fills the four views' sets.
inline CMainSampleDataManager* CreateBenchMonitorItems() {
    auto* items = CMainSampleDataManager::CreateInstance();
    FillBenchItemSet(items->m_status, 0xE000);
    FillBenchItemSet(items->m_motion, 0xE100);
    FillBenchItemSet(items->m_input, 0xE200);
    FillBenchItemSet(items->m_output, 0xE300);
    return items;
}
