#include "model/ConfigXml.h"

#include "model/XmlText.h"

namespace model {

namespace {

struct Section {
    const char* element; // section element
    const char* idLabel; // how the entry-without-id message names it
    bool entryRequired;  // the first three sections must have entries
    std::string DefinitionFileNames::*file;
};

const Section kSections[] = {
    {"Parameter", "Parameter", true, &DefinitionFileNames::parameterFile},
    {"Trace", "Trace", true, &DefinitionFileNames::traceFile},
    {"ALarm", "Alarm", true, &DefinitionFileNames::alarmFile},
    {"Status", "Status", false, &DefinitionFileNames::statusFile},
    {"Motion", "Motion", false, &DefinitionFileNames::motionFile},
    {"Input", "Input", false, &DefinitionFileNames::inputFile},
    {"Output", "Output", false, &DefinitionFileNames::outputFile},
};

int ReadSection(const tinyxml2::XMLElement* root, const Section& s, const std::string& language, int servoId,
                DefinitionFileNames& names, std::string& errText) {
    const std::string tag = std::string("<") + s.element + ">";
    const tinyxml2::XMLElement* section = root->FirstChildElement(s.element);
    if (!section) {
        errText = "未找到Config.xml文件" + tag + "标签!";
        return 0;
    }
    const tinyxml2::XMLElement* entry = section->FirstChildElement("ServoType");
    if (!entry) {
        if (!s.entryRequired)
            return 1;
        errText = "Config.xml文件" + tag + "标签下<ServoType>标签内容为空!";
        return 0;
    }
    for (; entry; entry = entry->NextSiblingElement()) {
        const char* id = entry->Attribute("id");
        if (!id) {
            errText = std::string("Config.xml文件<") + s.idLabel + ">标签下<ServoType>标签属性id内容为空!";
            return 0;
        }
        if (DecimalValue(id) != servoId)
            continue;
        for (const tinyxml2::XMLElement* item = entry->FirstChildElement("File"); item;
             item = item->NextSiblingElement()) {
            const char* lan = item->Attribute("lan");
            if (!lan) {
                errText = "Config.xml文件" + tag + "<ServoType><File>标签属性lan内容为空!";
                return 0;
            }
            if (language != lan)
                continue;
            const char* file = ElementText(item);
            if (!file) {
                errText = "Config.xml文件" + tag + "标签下<File>标签内容为空!";
                return 0;
            }
            names.*s.file = file;
            break;
        }
    }
    return 1;
}

} // namespace

int LoadConfigXml(tinyxml2::XMLDocument& doc, const std::string& configPath, const std::string& language,
                  int servoId, DefinitionFileNames& names, std::string& errText) {
    const tinyxml2::XMLError rc = doc.LoadFile(configPath.c_str());
    if (rc == tinyxml2::XML_ERROR_FILE_NOT_FOUND || rc == tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED ||
        rc == tinyxml2::XML_ERROR_FILE_READ_ERROR) {
        errText = "Failed to load Config.xml: cannot open \"" + configPath + "\"";
        return 0;
    }
    if (rc != tinyxml2::XML_SUCCESS) {
        errText = "Failed to load Config.xml: \"" + configPath + "\" is not well-formed XML (line " +
                  std::to_string(doc.ErrorLineNum()) + ", " + doc.ErrorName() + ")";
        return 0;
    }
    return ReadConfigDocument(doc, language, servoId, names, errText);
}

int ReadConfigDocument(const tinyxml2::XMLDocument& doc, const std::string& language, int servoId,
                       DefinitionFileNames& names, std::string& errText) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        errText = "未找到Config.xml文件根节点标签<Config>!";
        return 0;
    }
    const tinyxml2::XMLElement* lang = root->FirstChildElement("Language");
    if (!lang) {
        errText = "未找到Config.xml文件<Language>标签!";
        return 0;
    }
    const char* langText = ElementText(lang);
    if (!langText) {
        errText = "Config.xml文件<Language>标签内容为空!";
        return 0;
    }
    names.language = language.empty() ? std::string(langText) : language;

    for (const Section& s : kSections)
        if (!ReadSection(root, s, names.language, servoId, names, errText))
            return 0;

    const tinyxml2::XMLElement* realtime = root->FirstChildElement("RealTime");
    if (!realtime) {
        errText = "未找到Config.xml文件<Realtime>标签!";
        return 0;
    }
    const tinyxml2::XMLElement* dir = realtime->FirstChildElement("FileDir");
    if (!dir) {
        errText = "未找到Config.xml文件<FileDir>标签!";
        return 0;
    }
    const char* dirText = ElementText(dir);
    if (!dirText) {
        errText = "Config.xml文件<FileDir>标签文本为空!";
        return 0;
    }
    names.realtimeDir = dirText;
    return 1;
}

} // namespace model
