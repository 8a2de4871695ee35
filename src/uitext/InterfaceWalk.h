#pragma once
// The walk of the interface document (captions, control texts, tab labels, list and grid columns and rows,
// combo items) and of the Special document (per-control fonts, index maps) for one dialog id. It only reads
// the documents and tells the dialog's nodes what to show, so it runs against real widgets (DlgTexts.h) and
// against a fake tree alike. Each function returns 1 on success (also when the document has nothing for the
// dialog) and 0 on the first problem, with the message in errText; what was applied before stays.

#include "uitext/UiNode.h"

#include <map>
#include <optional>
#include <string>
#include <tinyxml2.h>
#include <variant>
#include <vector>

// Lists of integers keyed by number, as the Special file gives them to a dialog.
using IndexMap = std::map<int, std::vector<int>>;

namespace InterfaceWalk {

// A "NULL" entry of an index map.
constexpr int kIndexMapNull = -10000;
// The width of a list or grid column the file gives no width for.
constexpr int kDefaultColumnWidth = 80;
// What a drop-list grid cell shows until a choice is made.
inline constexpr const char* kSelectPrompt = "Select...";

// Where the Special entries of a dialog go: the font entries are set on their controls and the last one is
// also left in the optional (which may be null); the index maps fill the IndexMap. Entries of the other kind
// are not read.
using SpecialSink = std::variant<std::optional<FontSetting>*, IndexMap*>;

int ApplyDlgCaption(const tinyxml2::XMLDocument* doc, UiNode& dlg, int dlgId, std::string& errText);
int ApplyDlgTexts(const tinyxml2::XMLDocument* doc, UiNode& dlg, int dlgId, std::string& errText);
int ApplyDlgFontsAndMaps(const tinyxml2::XMLDocument* doc, UiNode& dlg, int dlgId, SpecialSink sink,
                         std::string& errText);

} // namespace InterfaceWalk
