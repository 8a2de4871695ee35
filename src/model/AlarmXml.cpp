#include "model/CVemraAlarmManager.h"
#include "model/DefinitionFile.h"
#include "model/DefinitionLoaders.h"
#include "model/XmlText.h"
#include "textconv/textconv.h"

#include <utility>
#include <vector>

namespace model {

namespace {

// An optional list such as <Causes><Cause>..</Cause></Causes>; items without text are skipped.
int ReadTextList(const tinyxml2::XMLElement* alarm, const char* listName, const char* itemName,
                 std::vector<std::string>& out, std::string& errText) {
    const tinyxml2::XMLElement* list = alarm->FirstChildElement(listName);
    if (!list)
        return 1;
    for (const tinyxml2::XMLElement* item = list->FirstChildElement(itemName); item;
         item = item->NextSiblingElement()) {
        const char* text = ElementText(item);
        if (!text)
            continue;
        if (!CheckUtf8(text, errText))
            return 0;
        out.emplace_back(text);
    }
    return 1;
}

} // namespace

int LoadAlarmXml(const std::string& exeDir, const std::string& fileName, std::string& errText) {
    std::string clearText;
    if (!ReadDefinitionFile(exeDir, fileName, clearText, errText))
        return 0;
    return LoadAlarmText(clearText, errText);
}

int LoadAlarmText(const std::string& clearText, std::string& errText) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (doc.Parse(clearText.data(), clearText.size()) == tinyxml2::XML_SUCCESS)
        root = doc.RootElement();
    if (!root) {
        errText = "Failed to load AlarmXML!";
        return 0;
    }
    CVemraAlarmManager* manager = CVemraAlarmManager::CreateInstance();
    if (!manager) {
        errText = "报警管理器创建失败";
        return 0;
    }
    manager->ClearAlarms();
    for (const tinyxml2::XMLElement* node = root->FirstChildElement("Alarm"); node;
         node = node->NextSiblingElement()) {
        CVemraAlarm alarm;
        std::string text;
        if (!RequiredChildText(node, "ID", "未找到<Alarm>下<ID>标签!", "<Alarm>下<ID>标签内容为空!", text,
                               errText))
            return 0;
        if (!api_hexchar_to_int(text, alarm.ID, errText))
            return 0;
        if (!RequiredChildText(node, "Des", "未找到<Alarm>下<Des>标签!", "<Alarm>下<Des>标签内容为空!", text,
                               errText) ||
            !CheckUtf8(text, errText))
            return 0;
        alarm.Des = text;
        if (!ReadTextList(node, "Causes", "Cause", alarm.Causes, errText) ||
            !ReadTextList(node, "Investigations", "Investigation", alarm.Investigations, errText) ||
            !ReadTextList(node, "Corrections", "Correction", alarm.Corrections, errText))
            return 0;
        const int code = alarm.ID;
        if (!manager->AddAlarm(code, std::move(alarm), errText))
            return 0;
    }
    return 1;
}

} // namespace model
