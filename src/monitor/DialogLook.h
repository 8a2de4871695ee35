#pragma once
// What the alarm dialogs and the product information share of their looks.

#include <QFont>

class QTreeWidget;

// The program's dialog font (a face with Chinese glyphs at the dialogs' size).
QFont DialogFont();
// A report list with grid lines and full-row selection, drawn in the palette of the current theme.
void ApplyReportListLook(QTreeWidget* list);
