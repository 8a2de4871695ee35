#pragma once
// The pictures on the realtime dialog's buttons, drawn at run time in the size of their button. Each keeps
// the number of the bitmap it stands for, so the dialog's state can be read back from its buttons.

class QAbstractButton;

namespace RtButtonPictures {

enum Bitmap {
    kDown = 247,      // a triangle pointing down
    kUp = 249,        // a triangle pointing up
    kSetup = 288,     // a check list and "SETUP"
    kStart = 289,     // a curve with a pen and "START"
    kStop = 297,      // the same with "STOP"
    kZoomIn = 298,    // a magnifier with a plus
    kZoomOut = 299,   // a magnifier with a minus
    kCursors = 300,   // two cursor lines
    kRecordOff = 403, // a grey disk
    kRecordOn = 425,  // a green disk
};

void SetBitmap(QAbstractButton* button, int bitmap);
// The bitmap the button shows; 0 for none.
int BitmapOf(const QAbstractButton* button);

} // namespace RtButtonPictures
