#pragma once
// The loaders of the three interface files beside the executable, run once at start-up in this order:
// LoadInterfaceSetting, LoadInterfaceXml (which also applies the theme), and much later LoadSpecialXml. Each
// returns 1 on success and 0 on failure with the message in errText. The caller keeps the outputs: the
// language and interface file name, and the documents, which it installs in UiDocuments.

#include <memory>
#include <string>
#include <tinyxml2.h>

namespace InterfaceFiles {

using Document = std::shared_ptr<const tinyxml2::XMLDocument>;

// "InterfaceSetting.xml" in exeDir. languageOut is language, or the file's <Language> when language is
// empty; interfaceFileOut is the text of the first <File> whose lan is that language, left as it was when
// none is (the interface file then fails to load). Outputs are set as far as the file was read.
int LoadInterfaceSetting(const std::string& exeDir, const std::string& language, std::string& errText,
                         std::string& languageOut, std::string& interfaceFileOut);

// The interface file, a path relative to exeDir. On success doc holds it, themeId is its <Theme> number and
// that theme has been applied.
int LoadInterfaceXml(const std::string& exeDir, const std::string& interfaceFile, std::string& errText,
                     Document& doc, int& themeId);

// "Special.xml" in exeDir. Only its being well-formed XML is checked here; a dialog that asks for its
// entries reports a wrong structure.
int LoadSpecialXml(const std::string& exeDir, std::string& errText, Document& doc);

} // namespace InterfaceFiles
