#pragma once
// The list controls' "grid lines" look: every cell of a report list framed by a thin line, and a click
// selecting the whole row. Qt's item views draw no cell lines, so a delegate draws them over each cell.

class QTreeWidget;
class QColor;

// Turns the grid lines and full-row selection on for a report list.
void SetListGridLines(QTreeWidget* list);
// True when the list draws grid lines.
bool HasListGridLines(const QTreeWidget* list);
// The colour of the lines in a list's palette.
QColor ListGridLineColour(const QTreeWidget* list);
