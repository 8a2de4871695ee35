#include "model/CDataFeedbackManager.h"
#include "model/DefinitionFile.h"
#include "model/DefinitionLoaders.h"
#include "model/XmlText.h"
#include "textconv/textconv.h"

namespace model {

namespace {

int ReadData(const tinyxml2::XMLElement* node, CDataFeedback& data, std::string& errText) {
    std::string text;
    if (!RequiredChildText(node, "Name", "未找到反馈数据<Name>标签!", "未找到反馈数据<Name>内容为空!", text,
                           errText) ||
        !CheckUtf8(text, errText))
        return 0;
    data.Name = text;
    if (!RequiredChildText(node, "Address", "未找到反馈数据<Address>标签!",
                           "未找到反馈数据<Address>内容为空!", text, errText) ||
        !api_hexchar_to_int(text, data.Address, errText))
        return 0;
    if (!RequiredChildText(node, "DataType", "未找到反馈数据<DataType>标签!",
                           "未找到反馈数据<DataType>内容为空!", text, errText))
        return 0;
    data.DataType = DecimalValue(text.c_str());
    const tinyxml2::XMLElement* unit = node->FirstChildElement("Unit");
    if (!unit) {
        errText = "未找到反馈数据<Unit>标签!";
        return 0;
    }
    if (const char* unitText = ElementText(unit)) {
        if (!CheckUtf8(unitText, errText))
            return 0;
        data.Unit = unitText;
    }
    // Only whole-number scale codes: "2.5" reads as 2.
    if (!RequiredChildText(node, "Compute", "未找到反馈数据<Compute>标签!",
                           "未找到反馈数据<Compute>内容为空!", text, errText))
        return 0;
    data.Compute = DecimalValue(text.c_str());
    if (!RequiredChildText(node, "Role", "未找到反馈数据<Role>标签!", "未找到反馈数据<Role>内容为空!", text,
                           errText))
        return 0;
    data.Role = DecimalValue(text.c_str());
    return 1;
}

int ReadIO(const tinyxml2::XMLElement* node, CIOFeedback& io, std::string& errText) {
    std::string text;
    if (!RequiredChildText(node, "IOName", "未找到反馈IO数据<IOName>标签!",
                           "未找到反馈IO数据<IOName>内容为空!", text, errText) ||
        !CheckUtf8(text, errText))
        return 0;
    io.IOName = text;
    if (!RequiredChildText(node, "IOAddress", "未找到反馈IO数据<IOAddress>标签!",
                           "未找到反馈IO数据<IOAddress>内容为空!", text, errText) ||
        !api_hexchar_to_int(text, io.IOAddress, errText))
        return 0;
    if (!RequiredChildText(node, "Role", "未找到反馈IO数据<Role>标签!", "未找到反馈IO数据<Role>内容为空!",
                           text, errText))
        return 0;
    io.Role = DecimalValue(text.c_str());
    return 1;
}

} // namespace

int LoadTraceXml(const std::string& exeDir, const std::string& fileName, std::string& errText) {
    std::string clearText;
    if (!ReadDefinitionFile(exeDir, fileName, clearText, errText))
        return 0;
    return LoadTraceText(clearText, errText);
}

int LoadTraceText(const std::string& clearText, std::string& errText) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (doc.Parse(clearText.data(), clearText.size()) == tinyxml2::XML_SUCCESS)
        root = doc.RootElement();
    if (!root) {
        errText = "Failed to load TraceXML!";
        return 0;
    }
    CDataFeedbackManager* manager = CDataFeedbackManager::CreateInstance();
    if (!manager) {
        errText = "Failed to load TraceXML!";
        return 0;
    }
    for (const tinyxml2::XMLElement* block = root->FirstChildElement("Datas"); block;
         block = block->NextSiblingElement()) {
        for (const tinyxml2::XMLElement* node = block->FirstChildElement("Data"); node;
             node = node->NextSiblingElement()) {
            CDataFeedback data;
            if (!ReadData(node, data, errText))
                return 0;
            manager->m_vecDataFeedbacks.push_back(data);
            manager->m_mapDataFeedbacks.try_emplace(data.Address, data);
        }
    }
    for (const tinyxml2::XMLElement* block = root->FirstChildElement("IOs"); block;
         block = block->NextSiblingElement()) {
        for (const tinyxml2::XMLElement* node = block->FirstChildElement("IO"); node;
             node = node->NextSiblingElement()) {
            CIOFeedback io;
            if (!ReadIO(node, io, errText))
                return 0;
            manager->m_vecIOFeedbacks.push_back(io);
            manager->m_mapIOFeedbacks.try_emplace(io.IOAddress, io);
        }
    }
    return 1;
}

} // namespace model
