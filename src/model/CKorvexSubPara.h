#pragma once
// One sub-field of a parameter value: a digit or a group of digits with its own meaning and choices.

#include <string>
#include <vector>

class CKorvexSubPara {
public:
    virtual ~CKorvexSubPara() = default;

    int SubParameterLen = 1; // digits of the value, counted from the right after the earlier sub-fields
    std::string id;          // "n.0" .. "n.3"
    std::string SubParameterName;
    std::string SubParameterDes;
    std::vector<std::string> choices; // each begins with the digits it stands for ("1:Enabled")
};
