#pragma once
// The rows of one monitor view and, per address, how it is read: the first row of an address decides, so a
// view reads each address once per poll however many rows show fields of it.

#include "model/CMainSampleData.h"

#include <map>
#include <vector>

class CSampleDataToControlBMap {
public:
    virtual ~CSampleDataToControlBMap() = default;

    std::vector<CMainSampleData> m_vecItems;
    std::map<int, CSampleData> m_mapAddress;
};
