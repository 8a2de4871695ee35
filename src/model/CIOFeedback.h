#pragma once
// One digital signal the trace and the realtime trace can record.

#include <string>

class CIOFeedback {
public:
    virtual ~CIOFeedback() = default;

    std::string IOName;
    int IOAddress = 0; // signal code written to an IO source register of the trace block; 0 = no signal
    int Role = 0;      // user level needed to offer it
};
