#include "app/CServoType.h"

#include <cstdlib>
#include <tinyxml2.h>

bool LoadServoTypes(const std::string& path, std::vector<CServoType>& types) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root)
        return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Servo"); e; e = e->NextSiblingElement()) {
        CServoType type;
        if (const tinyxml2::XMLElement* name = e->FirstChildElement("Type"); name && name->GetText())
            type.m_strName = name->GetText();
        if (const tinyxml2::XMLElement* id = e->FirstChildElement("ID"); id && id->GetText())
            type.m_nId = std::atoi(id->GetText());
        types.push_back(std::move(type));
    }
    return true;
}
