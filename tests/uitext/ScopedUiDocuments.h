#pragma once
// Installs interface and Special documents for the lifetime of a scope and puts the previous ones back.

#include "uitext/UiDocuments.h"

class ScopedUiDocuments {
public:
    ScopedUiDocuments(UiDocuments::Document interfaceDoc, UiDocuments::Document specialDoc)
        : m_interface(UiDocuments::interfaceDocument()), m_special(UiDocuments::specialDocument()) {
        UiDocuments::setInterfaceDoc(std::move(interfaceDoc));
        UiDocuments::setSpecialDoc(std::move(specialDoc));
    }
    ~ScopedUiDocuments() {
        UiDocuments::setInterfaceDoc(std::move(m_interface));
        UiDocuments::setSpecialDoc(std::move(m_special));
    }
    ScopedUiDocuments(const ScopedUiDocuments&) = delete;
    ScopedUiDocuments& operator=(const ScopedUiDocuments&) = delete;

private:
    UiDocuments::Document m_interface;
    UiDocuments::Document m_special;
};
