#pragma once
// How one monitored register address is read.

class CSampleData {
public:
    virtual ~CSampleData() = default;

    int Address = 0;
    int DataLen = 2;  // bytes: 2 (one register) or 4 (two registers, low word first)
    int DataType = 0; // 1 unsigned 16-bit, 2 signed 16-bit, 3 unsigned 32-bit, 4 signed 32-bit
};
