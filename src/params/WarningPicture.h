#pragma once
// The warning picture of the parameter initialisation dialogs, drawn at the top-left corner of an invisible
// placeholder control.

class QWidget;

void PaintWarningPicture(QWidget* dialog, QWidget* placeholder);
