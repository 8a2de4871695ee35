#pragma once
// Monitor items for the view tests: a few rows per set, some sharing one address.

#include "model/CMainSampleDataManager.h"

#include <string>

inline CMainSampleData MonitorTestItem(int address, int dataLen, int dataType, int showType, int startBit,
                                       int bitLen, const std::string& name) {
    CMainSampleData item;
    item.Address = address;
    item.DataLen = dataLen;
    item.DataType = dataType;
    item.ShowType = showType;
    item.StartBit = startBit;
    item.BitLen = bitLen;
    item.Name = name;
    item.Unit = "rpm";
    item.SignalName = "/S-" + name;
    return item;
}

// Adds the item as a row; the first row of an address decides how it is read.
inline void AddMonitorTestItem(CSampleDataToControlBMap& set, const CMainSampleData& item) {
    set.m_vecItems.push_back(item);
    set.m_mapAddress.emplace(item.Address, item);
}

// Every set: row 0 the alarm number (0xE50A, hex), rows 1 and 2 two bit fields of the 0xE110 pair, row 3 a
// signed 16-bit value at 0xE000 in decimal, row 4 a 32-bit value at 0xE002 in hexadecimal.
inline CMainSampleDataManager* FillMonitorTestItems() {
    CMainSampleDataManager* m = CMainSampleDataManager::CreateInstance();
    for (CSampleDataToControlBMap* set : {&m->m_status, &m->m_motion, &m->m_input, &m->m_output}) {
        *set = CSampleDataToControlBMap();
        AddMonitorTestItem(*set, MonitorTestItem(0xE50A, 2, 1, 16, 0, 16, "Alarm"));
        AddMonitorTestItem(*set, MonitorTestItem(0xE110, 4, 3, 2, 0, 4, "Low"));
        AddMonitorTestItem(*set, MonitorTestItem(0xE110, 4, 3, 10, 16, 1, "ServoOn"));
        AddMonitorTestItem(*set, MonitorTestItem(0xE000, 2, 2, 10, 0, 16, "Speed"));
        AddMonitorTestItem(*set, MonitorTestItem(0xE002, 4, 3, 16, 0, 32, "Position"));
    }
    return m;
}
