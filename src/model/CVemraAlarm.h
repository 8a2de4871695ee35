#pragma once
// One alarm definition: what a drive alarm code means and how to find and remove its cause.

#include <string>
#include <vector>

class CVemraAlarm {
public:
    virtual ~CVemraAlarm() = default;

    int ID = 0; // alarm code
    std::string Des;
    std::vector<std::string> Causes;
    std::vector<std::string> Investigations;
    std::vector<std::string> Corrections;
};
