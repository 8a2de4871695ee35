#include "uitext/InterfaceFiles.h"

#include "uitext/VisualTheme.h"
#include "uitext/XmlConventions.h"

#include <algorithm>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace InterfaceFiles {
namespace {

std::string beside(const std::string& exeDir, std::string name) {
    // Interface file names may come with Windows separators.
    std::replace(name.begin(), name.end(), '\\', '/');
    return exeDir.empty() ? name : exeDir + "/" + name;
}

std::shared_ptr<XMLDocument> load(const std::string& path) {
    auto doc = std::make_shared<XMLDocument>();
    doc->LoadFile(path.c_str());
    return doc;
}

std::string loadFailure(const XMLDocument& doc) {
    switch (doc.ErrorID()) {
    case tinyxml2::XML_ERROR_FILE_NOT_FOUND:
    case tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED:
    case tinyxml2::XML_ERROR_FILE_READ_ERROR:
        return "文件不存在或无法读取";
    default:
        return std::string("XML格式错误: ") + doc.ErrorName() + ", 第" + std::to_string(doc.ErrorLineNum()) +
               "行";
    }
}

} // namespace

int LoadInterfaceSetting(const std::string& exeDir, const std::string& language, std::string& errText,
                         std::string& languageOut, std::string& interfaceFileOut) {
    const std::string path = beside(exeDir, "InterfaceSetting.xml");
    const auto doc = load(path);
    if (doc->Error()) {
        errText = "无法加载InterfaceSetting.xml文件: " + path + " (" + loadFailure(*doc) + ")";
        return 0;
    }
    const XMLElement* root = doc->RootElement();
    if (!root) {
        errText = "未找到InterfaceSetting.xml文件根节点标签<Setting>!";
        return 0;
    }
    const XMLElement* lang = root->FirstChildElement("Language");
    if (!lang) {
        errText = "未找到InterfaceSetting.xml文件根节点标签<Language>!";
        return 0;
    }
    if (!lang->GetText()) {
        errText = "InterfaceSetting.xml节点标签<Language>内容为空!";
        return 0;
    }
    languageOut = language.empty() ? lang->GetText() : language;

    const XMLElement* iface = root->FirstChildElement("Interface");
    if (!iface) {
        errText = "未找到InterfaceSetting.xml文件根节点标签<Interface>!";
        return 0;
    }
    for (const XMLElement* f = iface->FirstChildElement("File"); f; f = f->NextSiblingElement()) {
        const char* lan = f->Attribute("lan");
        if (!lan || languageOut != lan)
            continue;
        if (!f->GetText()) {
            errText = "InterfaceSetting.xml节点标签<File>内容为空!";
            return 0;
        }
        interfaceFileOut = f->GetText();
        break;
    }
    return 1;
}

int LoadInterfaceXml(const std::string& exeDir, const std::string& interfaceFile, std::string& errText,
                     Document& doc, int& themeId) {
    // Without a file name there is nothing to load (no interface file for the language).
    const auto loaded = interfaceFile.empty() ? nullptr : load(beside(exeDir, interfaceFile));
    if (!loaded || loaded->Error() || !loaded->RootElement()) {
        errText = "Failed to load Interface XML!";
        return 0;
    }
    const XMLElement* theme = loaded->RootElement()->FirstChildElement("Theme");
    // A <Theme> without a number is as good as none.
    if (!theme || !theme->GetText()) {
        errText = "Failed to load InterfaceXML<Theme>!";
        return 0;
    }
    themeId = XmlConventions::ReadDecimal(theme->GetText());
    ApplyTheme(themeId);
    doc = loaded;
    return 1;
}

int LoadSpecialXml(const std::string& exeDir, std::string& errText, Document& doc) {
    const auto loaded = load(beside(exeDir, "Special.xml"));
    if (loaded->Error()) {
        errText = "Failed to load Special XML!";
        return 0;
    }
    doc = loaded;
    return 1;
}

} // namespace InterfaceFiles
