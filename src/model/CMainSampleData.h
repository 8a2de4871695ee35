#pragma once
// One row of a monitor view: a value, or a bit field of it, read from a register address.

#include "model/CSampleData.h"

#include <string>

class CMainSampleData : public CSampleData {
public:
    int ShowType = 0; // 10 decimal, 16 hexadecimal, 2 binary digits
    int StartBit = 0; // lowest bit of the field
    int BitLen = 0;   // bits of the field
    std::string SignalName;
    std::string Unit;
    std::string Name;
};
