#include "uitext/ShippedInterfaceCheck.h"

#include "uitext/DlgTexts.h"
#include "uitext/GridWidget.h"
#include "uitext/InterfaceFiles.h"
#include "uitext/ScopedUiDocuments.h"

std::string ShippedDataDir() {
    return LUMETO_DATA_DIR;
}

bool LoadShippedDocuments(const std::string& language, ShippedDocuments& docs, std::string& errText) {
    const std::string dir = ShippedDataDir();
    std::string usedLanguage, interfaceFile;
    int theme = 0;
    return InterfaceFiles::LoadInterfaceSetting(dir, language, errText, usedLanguage, interfaceFile) &&
           InterfaceFiles::LoadInterfaceXml(dir, interfaceFile, errText, docs.interfaceDoc, theme) &&
           InterfaceFiles::LoadSpecialXml(dir, errText, docs.specialDoc);
}

std::string CheckShippedInterfaceFiles(int dlgId, const std::function<std::unique_ptr<QWidget>()>& makeDialog,
                                       SpecialUse special) {
    // Grids in dialog templates are the program's grid widget, as at start-up.
    GridWidget::registerControlFactory();
    for (const char* language : {"Chinese", "English"}) {
        std::string err;
        ShippedDocuments docs;
        if (!LoadShippedDocuments(language, docs, err))
            return std::string(language) + ": " + err;
        ScopedUiDocuments scope(docs.interfaceDoc, docs.specialDoc);
        const std::unique_ptr<QWidget> dlg = makeDialog();
        QFont font;
        IndexMap maps;
        bool ok = SetDlgCaptionFromXml(dlg.get(), dlgId, err) && SetDlgTextsFromXml(dlg.get(), dlgId, err);
        if (ok && special == SpecialUse::Fonts)
            ok = SetDlgFontsAndMapsFromXml(dlg.get(), dlgId, &font, err);
        if (ok && special == SpecialUse::IndexMaps)
            ok = SetDlgFontsAndMapsFromXml(dlg.get(), dlgId, &maps, err);
        if (!ok)
            return std::string(language) + ": " + err;
    }
    return {};
}
