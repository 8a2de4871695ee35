#pragma once
// A field whose typed text is written to the drive: what the engineer types replaces the value shown, never
// appends to it. A pop-up that edits one value opens with it selected and the focus in it (Select as it
// opens), and a value refused with a box (its range, its form), in a pop-up or in a window of several
// fields, leaves that field with the focus and its text selected again (Refuse), so the next keys replace
// what was refused. A field that shows what was read keeps what was typed over it when the window reads
// again (ShowRead). GUI thread.

#include "platform/MessageSink.h"

#include <string>

class QComboBox;
class QWidget;

namespace TypedField {

// The field gets the focus and, when it is a line edit, its whole text is selected.
void Select(QWidget* field);
// What was typed into field is refused: the box (no exchange lock held), then field selected again, also when
// the check ran as the field lost the focus (the selection is then made again once the focus change is over).
// The box's answer.
int Refuse(QWidget* field, const std::string& message, MsgIcon icon = MsgIcon::Warning);

// A line edit that shows a value read from the drive, for the engineer to type over: text goes in as read,
// except in the window's reload (DriveWindow::Reloading) when the engineer typed over what the last read
// showed: his text stays, and the box that tells of the read names it ("name = text"). Returns what the
// field shows now.
std::string ShowRead(QWidget* field, const std::string& text, const std::string& name);
// The same for a drop-down list whose entry the engineer chooses (index as read, -1 for none; name = the
// entry's text). Returns the index the window works from: the one read, or the engineer's choice kept.
int ShowReadChoice(QComboBox* box, int index, const std::string& name);

} // namespace TypedField
