#include "model/CKorvexParaManger.h"
#include "model/DefinitionFile.h"
#include "model/DefinitionLoaders.h"
#include "model/XmlText.h"

#include <algorithm>

namespace model {

namespace {

// Value texts are hexadecimal when they end in "H"; the digits are kept in upper case.
void UpperAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

int ReadSubPara(const tinyxml2::XMLElement* node, const std::string& paraId, CKorvexSubPara& sub,
                std::string& errText) {
    const char* id = node->Attribute("id");
    if (!id) {
        errText = "参数" + paraId + "下子参数属性ID内容为空!";
        return 0;
    }
    sub.id = id;
    if (!CheckUtf8(sub.id, errText))
        return 0;
    const std::string who = "参数" + paraId + "下子参数ID=" + sub.id;
    std::string text;
    if (!RequiredChildText(node, "SubParameterName", "未找到" + who + "的<SubParameterName>标签!",
                           who + "参数名称内容为空!", text, errText) ||
        !CheckUtf8(text, errText))
        return 0;
    sub.SubParameterName = text;
    if (!RequiredChildText(node, "SubParameterLen", "未找到" + who + "的<SubParameterLen>标签!",
                           who + "参数长度内容为空!", text, errText))
        return 0;
    sub.SubParameterLen = DecimalValue(text.c_str());
    if (!RequiredChildText(node, "SubParameterDes", "未找到" + who + "的<SubParameterDes>标签!",
                           who + "参数描述内容为空!", text, errText) ||
        !CheckUtf8(text, errText))
        return 0;
    sub.SubParameterDes = text;
    if (const tinyxml2::XMLElement* set = node->FirstChildElement("SubParameterSet")) {
        for (const tinyxml2::XMLElement* sel = set->FirstChildElement("SubParameterSel"); sel;
             sel = sel->NextSiblingElement()) {
            const char* choice = ElementText(sel);
            if (!choice) {
                errText = who + "<SubParameterSel>内容为空!";
                return 0;
            }
            if (!CheckUtf8(choice, errText))
                return 0;
            sub.choices.emplace_back(choice);
        }
    }
    return 1;
}

// "Pn" and three upper-case hexadecimal digits: the number is also the register address, and every reader
// of the definitions relies on that form.
bool IsParaNumber(const std::string& id) {
    if (id.size() != 5 || id.compare(0, 2, "Pn") != 0)
        return false;
    for (size_t i = 2; i < id.size(); ++i)
        if (!((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'A' && id[i] <= 'F')))
            return false;
    return true;
}

int ReadPara(const tinyxml2::XMLElement* node, const std::string& fileName, CKorvexPara& para,
             std::string& errText) {
    const char* id = node->Attribute("id");
    if (!id) {
        errText = "未找到<ParameterNode>标签的属性ID为空!";
        return 0;
    }
    para.id = id;
    const std::string& pn = para.id;
    if (!IsParaNumber(pn)) {
        errText = "参数定义文件" + fileName + "中的参数号" + pn + "不是Pn加三位十六进制数字! (" + fileName +
                  ": the parameter number " + pn + " is not Pn followed by three hexadecimal digits)";
        return 0;
    }
    std::string text;
    if (!RequiredChildText(node, "ParameterName", "未找到参数" + pn + "<ParameterName>标签!",
                           "参数" + pn + "<ParameterName>标签内容为空!", text, errText) ||
        !CheckUtf8(text, errText))
        return 0;
    para.ParameterName = text;
    if (!RequiredChildText(node, "ParameterLen", "未找到参数" + pn + "<ParameterLen>标签!",
                           "参数" + pn + "<ParameterLen>标签内容为空!", text, errText))
        return 0;
    para.ParameterLen = DecimalValue(text.c_str());
    // One or two registers: a value of any other length has no registers to go to.
    if (para.ParameterLen != 2 && para.ParameterLen != 4) {
        errText = "参数定义文件" + fileName + "中参数" + pn + "的<ParameterLen>不是2或4! (" + fileName +
                  ": parameter " + pn + " has a ParameterLen other than 2 or 4)";
        return 0;
    }
    const tinyxml2::XMLElement* setValue = node->FirstChildElement("SetValue");
    if (!setValue) {
        errText = "未找到参数" + pn + "<SetValue>标签!";
        return 0;
    }
    if (const char* unit = ElementText(setValue)) {
        if (!CheckUtf8(unit, errText))
            return 0;
        para.SetValue = unit;
    }
    if (!RequiredChildText(node, "InputValue", "未找到参数" + pn + "<InputValue>标签!",
                           "参数" + pn + "<InputValue>标签内容为空!", text, errText) ||
        !CheckUtf8(text, errText))
        return 0;
    UpperAscii(text);
    para.InputValue = text;
    if (!RequiredChildText(node, "Role", "未找到参数" + pn + "<Role>标签!",
                           "参数" + pn + "<Role>标签内容为空!", text, errText))
        return 0;
    para.Role = DecimalValue(text.c_str());
    if (!RequiredChildText(node, "ReadWrite", "未找到参数" + pn + "<ReadWrite>标签!",
                           "参数" + pn + "<ReadWrite>标签内容为空!", text, errText))
        return 0;
    para.ReadWrite = DecimalValue(text.c_str());
    if (const char* range = ElementText(node->FirstChildElement("MinMax"))) {
        if (!CheckUtf8(range, errText))
            return 0;
        para.MinMax = range;
    }
    para.Form = ParaFormOf(para.InputValue, para.MinMax);
    for (const tinyxml2::XMLElement* subNode = node->FirstChildElement("SubParameterNode"); subNode;
         subNode = subNode->NextSiblingElement()) {
        CKorvexSubPara sub;
        if (!ReadSubPara(subNode, pn, sub, errText))
            return 0;
        para.SubParas.push_back(std::move(sub));
    }
    return 1;
}

int ReadParameterSet(const tinyxml2::XMLElement* set, const std::string& fileName, CKorvexParaManger& manager,
                     std::string& errText) {
    const tinyxml2::XMLElement* phases = set->FirstChildElement("ParaPhases");
    if (!phases) {
        errText = "未找到<ParaPhases>标签!";
        return 0;
    }
    for (const tinyxml2::XMLElement* phase = phases->FirstChildElement("ParaPhase"); phase;
         phase = phase->NextSiblingElement()) {
        const char* name = ElementText(phase);
        if (!name) {
            errText = "参数分段表示内容为空!";
            return 0;
        }
        manager.m_vecParaPhases.emplace_back(name);
    }
    const tinyxml2::XMLElement* nodes = set->FirstChildElement("ParameterNodes");
    if (!nodes) {
        errText = "未找到<ParameterNodes>标签!";
        return 0;
    }
    for (const tinyxml2::XMLElement* node = nodes->FirstChildElement("ParameterNode"); node;
         node = node->NextSiblingElement()) {
        CKorvexPara para;
        if (!ReadPara(node, fileName, para, errText))
            return 0;
        manager.m_vecParas.push_back(std::move(para));
    }
    return 1;
}

} // namespace

int LoadParameterXml(const std::string& exeDir, const std::string& fileName, std::string& errText) {
    std::string clearText;
    if (!ReadDefinitionFile(exeDir, fileName, clearText, errText))
        return 0;
    return LoadParameterText(clearText, errText, fileName);
}

int LoadParameterText(const std::string& clearText, std::string& errText) {
    return LoadParameterText(clearText, errText, "Parameter XML");
}

int LoadParameterText(const std::string& clearText, std::string& errText, const std::string& fileName) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(clearText.data(), clearText.size()) != tinyxml2::XML_SUCCESS) {
        errText = "Failed to load ParameterXML!";
        return 0;
    }
    CKorvexParaManger* manager = CKorvexParaManger::CreateInstance();
    if (!manager) {
        errText = "Parameter manager creation failed";
        return 0;
    }
    CKorvexParaManger::ClearParas();
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        errText = "Failed to load ParameterXML!";
        return 0;
    }
    const tinyxml2::XMLElement* servoType = root->FirstChildElement("ServoType");
    if (!servoType) {
        errText = "未找到<ServoType>标签!";
        return 0;
    }
    const char* typeText = ElementText(servoType);
    if (!typeText) {
        errText = "标签<ServoType>的内容为空!";
        return 0;
    }
    manager->m_szServoType = typeText;

    for (const tinyxml2::XMLElement* set = root->FirstChildElement("ParameterSet"); set;
         set = set->NextSiblingElement()) {
        const char* type = set->Attribute("type");
        if (!type) {
            errText = "<ParameterSet>标签的属性Type为空!";
            return 0;
        }
        if (manager->m_szServoType != type)
            continue;
        if (!ReadParameterSet(set, fileName, *manager, errText))
            return 0;
        break;
    }

    auto& paras = manager->m_vecParas;
    std::sort(paras.begin(), paras.end(),
              [](const CKorvexPara& a, const CKorvexPara& b) { return a.id < b.id; });
    auto dup = std::adjacent_find(paras.begin(), paras.end());
    if (dup != paras.end()) {
        errText = "读入的参数XML文件存在相同参数号" + dup->id + "，请检查参数配置XML文件!";
        return 0;
    }
    return 1;
}

} // namespace model
