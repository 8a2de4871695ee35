#include "model/CMainSampleDataManager.h"
#include "model/DefinitionFile.h"
#include "model/DefinitionLoaders.h"
#include "model/XmlText.h"
#include "textconv/textconv.h"

#include <cstdio>

namespace model {

namespace {

struct ViewFile {
    const char* tag;        // the view's name in the messages
    const char* loadFailed; // the file cannot be parsed
    const char* noRoot;     // the clear text has no root element
    CSampleDataToControlBMap CMainSampleDataManager::*items;
};

const ViewFile& FileOf(MonitorView view) {
    static const ViewFile files[] = {
        {"Status", "Failed to load StatusXML!", "Failed to load StatusXML!",
         &CMainSampleDataManager::m_status},
        {"Motion", "Failed to load MotionXML!", "Failed to load MotionXML!",
         &CMainSampleDataManager::m_motion},
        {"Input", "Failed to load InputXML!", "Failed to load InputXMLDoc根节点失败!",
         &CMainSampleDataManager::m_input},
        {"Output", "Failed to load OutputXML!", "Failed to load OutputXML!",
         &CMainSampleDataManager::m_output},
    };
    return files[static_cast<int>(view)];
}

// A required field: "未找到<Status><Data>下<Address>标签!" when missing, "...标签内容为空!" without text.
int ReadField(const tinyxml2::XMLElement* node, const char* tag, const char* name, std::string& text,
              std::string& errText) {
    const std::string where = std::string("<") + tag + "><Data>下<" + name + ">标签";
    return RequiredChildText(node, name, "未找到" + where + "!", where + "内容为空!", text, errText);
}

int ReadOptional(const tinyxml2::XMLElement* node, const char* name, std::string& out, std::string& errText) {
    const char* text = ElementText(node->FirstChildElement(name));
    if (!text)
        return 1;
    if (!CheckUtf8(text, errText))
        return 0;
    out = text;
    return 1;
}

int ReadItem(const tinyxml2::XMLElement* node, const char* tag, CMainSampleData& item, std::string& errText) {
    std::string text;
    if (!ReadField(node, tag, "Address", text, errText) || !api_hexchar_to_int(text, item.Address, errText))
        return 0;
    if (!ReadField(node, tag, "DataLen", text, errText))
        return 0;
    item.DataLen = DecimalValue(text.c_str());
    if (!ReadField(node, tag, "DataType", text, errText))
        return 0;
    item.DataType = DecimalValue(text.c_str());
    if (!ReadField(node, tag, "ShowType", text, errText))
        return 0;
    item.ShowType = DecimalValue(text.c_str());
    if (!ReadField(node, tag, "StartBit", text, errText))
        return 0;
    item.StartBit = DecimalValue(text.c_str());
    // Fields outside a 64-bit value would make the views shift by an undefined amount.
    if (item.StartBit < 0 || item.StartBit > 63) {
        errText = std::string("<") + tag + "><Data>下<StartBit>标签的值" + std::to_string(item.StartBit) +
                  "超出范围0～63!";
        return 0;
    }
    if (!ReadField(node, tag, "BitLen", text, errText))
        return 0;
    item.BitLen = DecimalValue(text.c_str());
    if (item.BitLen < 0 || item.BitLen > 64) {
        errText = std::string("<") + tag + "><Data>下<BitLen>标签的值" + std::to_string(item.BitLen) +
                  "超出范围0～64!";
        return 0;
    }
    // A field length of 0 means one bit, as the bit extraction reads it; every view then shows one bit.
    if (item.BitLen == 0)
        item.BitLen = 1;
    if (!ReadField(node, tag, "Name", text, errText) || !CheckUtf8(text, errText))
        return 0;
    item.Name = text;
    return ReadOptional(node, "SignalName", item.SignalName, errText) &&
           ReadOptional(node, "Unit", item.Unit, errText);
}

// How the views read and show an item: one register (2 bytes, type 1 unsigned or 2 signed) or two (4 bytes,
// type 3 or 4), shown in decimal (10), hexadecimal (16) or binary (2). Anything else would show 0 or
// nothing for ever; the message names the file and the item.
int CheckItemForm(const CMainSampleData& item, const char* tag, const std::string& fileName,
                  std::string& errText) {
    const char* field = nullptr;
    int value = 0;
    const char *expectedCn = nullptr, *expectedEn = nullptr;
    if (item.DataLen != 2 && item.DataLen != 4) {
        field = "DataLen";
        value = item.DataLen;
        expectedCn = "2或4";
        expectedEn = "2 or 4";
    } else if (item.DataLen == 2 ? item.DataType != 1 && item.DataType != 2
                                 : item.DataType != 3 && item.DataType != 4) {
        field = "DataType";
        value = item.DataType;
        expectedCn = item.DataLen == 2 ? "1或2" : "3或4";
        expectedEn = item.DataLen == 2 ? "1 or 2 with DataLen 2" : "3 or 4 with DataLen 4";
    } else if (item.ShowType != 2 && item.ShowType != 10 && item.ShowType != 16) {
        field = "ShowType";
        value = item.ShowType;
        expectedCn = "2、10或16";
        expectedEn = "2, 10 or 16";
    } else {
        return 1;
    }
    char address[16];
    std::snprintf(address, sizeof address, "0x%04X", static_cast<unsigned>(item.Address));
    const std::string file = fileName.empty() ? std::string("<") + tag + ">" : fileName;
    const std::string v = std::to_string(value);
    errText = "监视定义文件" + file + "中" + address + "项" + item.Name + "的<" + field + ">为" + v +
              "，应为" + expectedCn + "! (" + file + ": the " + tag + " item " + address + " \"" + item.Name +
              "\" has " + field + " " + v + "; " + expectedEn + " expected)";
    return 0;
}

} // namespace

int LoadMonitorXml(MonitorView view, const std::string& exeDir, const std::string& fileName,
                   std::string& errText) {
    std::string clearText;
    if (!ReadDefinitionFile(exeDir, fileName, clearText, errText))
        return 0;
    return LoadMonitorText(view, clearText, errText, fileName);
}

int LoadMonitorText(MonitorView view, const std::string& clearText, std::string& errText) {
    return LoadMonitorText(view, clearText, errText, {});
}

int LoadMonitorText(MonitorView view, const std::string& clearText, std::string& errText,
                    const std::string& fileName) {
    const ViewFile& file = FileOf(view);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(clearText.data(), clearText.size()) != tinyxml2::XML_SUCCESS) {
        errText = file.loadFailed;
        return 0;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        errText = file.noRoot;
        return 0;
    }
    CMainSampleDataManager* manager = CMainSampleDataManager::CreateInstance();
    if (!manager) {
        errText = file.loadFailed;
        return 0;
    }
    CSampleDataToControlBMap& set = manager->*file.items;
    for (const tinyxml2::XMLElement* node = root->FirstChildElement("Data"); node;
         node = node->NextSiblingElement()) {
        CMainSampleData item;
        if (!ReadItem(node, file.tag, item, errText) || !CheckItemForm(item, file.tag, fileName, errText))
            return 0;
        set.m_vecItems.push_back(item);
        // The first item of an address decides how that address is read.
        set.m_mapAddress.try_emplace(item.Address, static_cast<const CSampleData&>(item));
    }
    return 1;
}

} // namespace model
