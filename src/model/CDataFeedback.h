#pragma once
// One data signal the trace and the realtime trace can record.

#include <string>

class CDataFeedback {
public:
    virtual ~CDataFeedback() = default;

    std::string Name;
    int Address = 0;      // signal code written to a data source register of the trace block; 0 = no signal
    int DataType = 0;     // 0: signed 16-bit samples, other: unsigned; 2: high-precision trace only
    std::string Unit;     // may be empty
    double Compute = 0.0; // scale code, see GetComputeFactor
    int Role = 0;         // user level needed to offer it
};
