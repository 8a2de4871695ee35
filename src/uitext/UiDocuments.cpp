#include "uitext/UiDocuments.h"

namespace {
UiDocuments::Document& interfaceSlot() {
    static UiDocuments::Document doc;
    return doc;
}
UiDocuments::Document& specialSlot() {
    static UiDocuments::Document doc;
    return doc;
}
} // namespace

const tinyxml2::XMLDocument* UiDocuments::interfaceDoc() {
    return interfaceSlot().get();
}
const tinyxml2::XMLDocument* UiDocuments::specialDoc() {
    return specialSlot().get();
}
UiDocuments::Document UiDocuments::interfaceDocument() {
    return interfaceSlot();
}
UiDocuments::Document UiDocuments::specialDocument() {
    return specialSlot();
}
void UiDocuments::setInterfaceDoc(Document doc) {
    interfaceSlot() = std::move(doc);
}
void UiDocuments::setSpecialDoc(Document doc) {
    specialSlot() = std::move(doc);
}
