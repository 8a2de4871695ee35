#pragma once
// The two documents the dialogs take their looks from, held for the whole run: the interface document
// (captions, control texts) and the Special document (fonts, index maps). Start-up installs them after their
// loaders succeeded; tests install their own. Read on the GUI thread only; unchanged after start-up.

#include <memory>
#include <tinyxml2.h>

class UiDocuments {
public:
    using Document = std::shared_ptr<const tinyxml2::XMLDocument>;

    // nullptr until installed: the dialog functions then report a missing root element.
    static const tinyxml2::XMLDocument* interfaceDoc();
    static const tinyxml2::XMLDocument* specialDoc();
    static Document interfaceDocument();
    static Document specialDocument();

    static void setInterfaceDoc(Document doc);
    static void setSpecialDoc(Document doc);
};
