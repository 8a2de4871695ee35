#pragma once
// A field whose typed text is written to the drive: what the engineer types replaces the value shown, never
// appends to it. A pop-up that edits one value opens with it selected and the focus in it (Select as it
// opens), and a value refused with a box (its range, its form), in a pop-up or in a window of several
// fields, leaves that field with the focus and its text selected again (Refuse), so the next keys replace
// what was refused. GUI thread.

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
