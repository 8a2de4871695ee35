#pragma once
// Template rectangles are drawn for one language; a text of the other may be longer. After a dialog's texts
// are set, each static, button, check box, radio button and group box title that does not fit its control
// is given room: a static tall enough for more lines wraps, and a control grows into free space beside or
// below it, or else a strip is opened for it through the whole dialog (controls beyond it move over, those
// across it and the dialog grow), so growing never lays one control over another. Controls whose texts fit
// are left where the template puts them.
//
// Only captions and labels are given room: their texts are the language's. A static drawn as a field (a
// frame round it) shows a value (a folder, a file name, a reading), whatever its length: it keeps its
// template size, so a value never grows its window. A value longer than its field shows its head and its
// tail with "…" between them (a folder keeps its last folder, a file its name), and its whole text as the
// field's tool tip unless the window gave it one of its own. A drop list does the same for its current row
// (platform/ui/DropList.h).

#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// Whether the control is a field that shows a value, whose text is never given room.
bool ShowsValue(const QWidget* control);

// What a field that shows a value shows of its text (its whole text, or its head and tail with "…"), the room
// it draws it in, and what its tool tip shows (the window's own tool tip, else the whole text when it is
// cut).
QString ShownValueText(const QLabel& field);
QRect ValueTextRoom(const QLabel& field);
QString ValueToolTipText(const QLabel& field);

// How much wider and taller the control must be to show its whole text (0, 0 when it fits, shows none or
// shows a value).
QSize TextShortfall(const QWidget* control);

// The height a word-wrapped label without frame or margin needs to show its whole text at width (a line
// placed by its window rather than by a template), by the same measure as the fit.
int WrappedTextHeight(const QLabel& label, int width);

// Gives every template control under root (root's own controls and those of its pages) the room its text
// needs. Safe to call again: controls that fit are not touched.
void FitTextsToControls(QWidget* root);

// Fits a text whenever it is set, not only when its dialog opens: the control's host (the widget that places
// it) is fitted again when a text of its controls changes while it is shown, and when it is shown. The
// template builder calls this for every control it makes.
void FitTextsWhenSet(QWidget* control);
