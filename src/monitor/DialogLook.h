#pragma once
// What the alarm dialogs, the product information and the small dialogs of the main frame's commands share
// of their looks.

#include <QFont>

class QTreeWidget;

// The program's dialog font (a face with Chinese glyphs at the dialogs' size).
QFont DialogFont();
// A report list with grid lines and full-row selection, drawn in the palette of the current theme.
void ApplyReportListLook(QTreeWidget* list);
