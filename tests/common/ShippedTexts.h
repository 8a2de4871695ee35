#pragma once
// The shipped interface texts of one language, applied for as long as the holder keeps them; the language
// string follows. A step with ASSERTs.

#include "shell/Globals.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

inline void UseShippedTexts(const std::string& language, std::unique_ptr<ScopedUiDocuments>& texts) {
    g_strLanguage = language;
    texts.reset();
    ShippedDocuments docs;
    std::string err;
    ASSERT_TRUE(LoadShippedDocuments(language, docs, err)) << err;
    texts = std::make_unique<ScopedUiDocuments>(std::move(docs.interfaceDoc), std::move(docs.specialDoc));
}
