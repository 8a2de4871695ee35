#pragma once
// For the tests of each dialog: applies the shipped interface files (data/ of the source tree, through the
// real loaders) to the dialog, in both languages, and reports the first error. A dialog whose entry names a
// control it does not have, or a control of another kind, fails here.
//
//   EXPECT_EQ(CheckShippedInterfaceFiles(IDD_ALARM, [] { return std::make_unique<CAlarmDlg>(); }), "");

#include "uitext/UiDocuments.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

// What a dialog takes from Special.xml besides its texts.
enum class SpecialUse { None, Fonts, IndexMaps };

// "" when caption and texts (and, depending on `special`, fonts or index maps) of dialog dlgId apply without
// an error in both languages, else "<language>: <message>". Each language gets a fresh widget from
// makeDialog. The documents installed before are put back afterwards.
std::string CheckShippedInterfaceFiles(int dlgId, const std::function<std::unique_ptr<QWidget>()>& makeDialog,
                                       SpecialUse special = SpecialUse::None);

// The data folder of the source tree, where the shipped files are kept.
std::string ShippedDataDir();

// The shipped documents of one language ("Chinese" or "English"), loaded by the real loaders; false with
// the loader's message on failure. Install them with ScopedUiDocuments to run a dialog in that language.
struct ShippedDocuments {
    UiDocuments::Document interfaceDoc;
    UiDocuments::Document specialDoc;
};
bool LoadShippedDocuments(const std::string& language, ShippedDocuments& docs, std::string& errText);
