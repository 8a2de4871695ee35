#pragma once
// What the alarm dialogs, the product information and the small dialogs of the main frame's commands share
// of their looks (their font is the program's dialog font, DialogFont in uitext/DlgTexts.h).

#include "uitext/DlgTexts.h"

class QTreeWidget;

// A report list with grid lines and full-row selection, drawn in the palette of the current theme.
void ApplyReportListLook(QTreeWidget* list);
