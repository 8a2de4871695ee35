#pragma once
// A button's picture beside its text, kept inside the button: where picture and text do not both fit (a
// longer translation, a wider font than the dialog was laid out for), the picture is drawn smaller
// instead of the text being cut. The fit is made again whenever the button paints, so a text changed
// later is fitted too.

#include <QSize>

class QAbstractButton;

// Gives the button its picture's natural size and keeps it fitted from now on.
void SetFittedIconSize(QAbstractButton* button, QSize natural);
// The icon size that leaves the button's text whole: natural, or smaller (aspect kept, at least 12 px wide)
// when width - text width - 16 is less than its width.
QSize FittedIconSize(QSize natural, int buttonWidth, int textWidth);
