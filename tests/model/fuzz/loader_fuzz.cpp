// Feeds arbitrary clear text to the configuration and definition-file loaders. The first byte picks the
// loader; the rest is the file's text. Every loader must return with or without a message, never crash.

#include "model/CKorvexParaManger.h"
#include "model/ConfigXml.h"
#include "model/DefinitionLoaders.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int loader = data[0] % 8;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string err;
    switch (loader) {
    case 0:
        if (model::LoadParameterText(text, err))
            for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas)
                (void)p.RegisterAddress();
        break;
    case 1:
        model::LoadAlarmText(text, err);
        break;
    case 2:
        model::LoadTraceText(text, err);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        model::LoadMonitorText(static_cast<model::MonitorView>(loader - 3), text, err);
        break;
    default: {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) {
            model::DefinitionFileNames names;
            model::ReadConfigDocument(doc, "", 257, names, err);
        }
        break;
    }
    }
    model::DeleteDefinitionManagers();
    return 0;
}
