#pragma once
// A field whose typed text is written to the drive: what the engineer types replaces the value shown, never
// appends to it. Every such field opens with its value selected and the focus in it (Select as its window
// opens; in a window of several fields, the field the engineer starts from), and a value refused with a box
// (its range, its form) leaves that field with the focus and its text selected again (Refuse), so the next
// keys replace what was refused. GUI thread.

#include "platform/MessageSink.h"

#include <string>

class QWidget;

namespace TypedField {

// The field gets the focus and, when it is a line edit, its whole text is selected.
void Select(QWidget* field);
// What was typed into field is refused: the box (no exchange lock held), then field selected again, also when
// the check ran as the field lost the focus (the selection is then made again once the focus change is over).
// The box's answer.
int Refuse(QWidget* field, const std::string& message, MsgIcon icon = MsgIcon::Warning);

} // namespace TypedField
