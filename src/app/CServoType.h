#pragma once
// A drive type of "ServoType.xml": the name shown in the connection dialog and the model code that
// register 0xC000 of such a drive holds.

#include <string>
#include <vector>

class CServoType {
public:
    CServoType() = default;
    CServoType(std::string name, int id) : m_strName(std::move(name)), m_nId(id) {}
    virtual ~CServoType() = default;
    CServoType(const CServoType&) = default;
    CServoType& operator=(const CServoType&) = default;

    std::string m_strName; // <Type>
    int m_nId = 0;         // <ID>, decimal
};

// Loads the drive types in file order: the root's first <Servo> child and every element sibling after it.
// An entry without <Type> has an empty name, one without <ID> code 0. False when the file is missing or not
// well-formed XML.
bool LoadServoTypes(const std::string& path, std::vector<CServoType>& types);
