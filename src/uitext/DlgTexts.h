#pragma once
// What every dialog and view calls in its initialisation: its caption and control texts from the interface
// document, then (some of them) per-control fonts or index maps from the Special document, both by the
// dialog's resource id. The documents are the ones UiDocuments holds. Each call returns 1 on success (also
// when the document has nothing for the dialog) and 0 on the first problem with the message in errText;
// what was applied before stays. GUI thread only.

#include "uitext/InterfaceWalk.h"

#include <QFont>
#include <string>
#include <variant>

class QWidget;

int SetDlgCaptionFromXml(QWidget* dlg, int dlgId, std::string& errText);
// Calling it twice on one dialog adds list and grid columns and rows and combo items a second time.
int SetDlgTextsFromXml(QWidget* dlg, int dlgId, std::string& errText);

// A dialog takes either fonts or index maps from the Special file: with a QFont target each font entry is set
// on its control (the control keeps its own copy) and the last one is also left in the target; with an
// IndexMap target the index maps are added to it (a key already there keeps its list). The other kind of
// entry is not read.
using SpecialTarget = std::variant<QFont*, IndexMap*>;
int SetDlgFontsAndMapsFromXml(QWidget* dlg, int dlgId, SpecialTarget target, std::string& errText);

// The program's dialog font: a sans-serif face that has Chinese glyphs, at the dialogs' 8 points.
// Returns 1, or 0 without a font object.
int CreateDefaultDlgFont(QFont* font);
// The same font as a value, for a dialog's constructor.
QFont DialogFont();

// The font a Special entry describes (see FontSetting).
QFont FontFromSetting(const FontSetting& setting);
