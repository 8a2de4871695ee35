#pragma once
// The pictures of the tuning dialogs, by their bitmap numbers: warning and information signs, lamps, step
// arrows, seven-segment digit cells, level scales, motor buttons and the explanatory drawings. They are drawn
// with QPainter (our own looks) at the size each bitmap has.
//
// A widget that shows a picture keeps its number in the property "bitmapId", so that what a dialog shows
// can be checked without looking at pixels.

#include <QPixmap>
#include <QRgb>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;
class QPoint;
class QWidget;
class QAbstractButton;
class QColor;

namespace TuningPictures {

// The size of a bitmap; an unknown number gives an empty size.
QSize BitmapSize(int id);
// The picture, drawn once and kept; an unknown number gives a null pixmap.
QPixmap Bitmap(int id);

// Draws a bitmap with its top-left corner at `at`, combined with what lies below as the dialogs' pictures
// are (white lets the background through). An empty `size` draws it at its own size, else stretched.
void DrawBitmap(QPainter& painter, const QPoint& at, int id, const QSize& size = {});
// Draws the bitmap at the top-left corner of an invisible placeholder control of `dialog`.
void DrawAtPlaceholder(QPainter& painter, const QWidget* dialog, int placeholderId, int bitmapId);

// The key colour of the custom tuning animation strip (394): it shows as transparent.
constexpr QRgb kAnimationKey = 0xFF00FF;
// One frame of a bitmap strip, `frameWidth` pixels wide, with the transparent colour made transparent, as
// an animation control shows it; the number of frames in the strip.
QPixmap StripFrame(int id, int frame, int frameWidth, QRgb transparent);
int StripFrameCount(int id, int frameWidth);
// The frame after `frame` in a strip of `frameCount` frames, round to the first; 0 for a strip without a
// whole frame (a picture narrower than one frame, or none).
int NextStripFrame(int frame, int frameCount);

// The boxes of a custom tuning flow picture (374, 375) in its own coordinates, with the text each holds
// in the font the picture draws it with (10 pixels); empty for any other number.
struct FlowBox {
    QRect rect;
    QString text;
};
std::vector<FlowBox> FlowBoxes(int id);
QFont FlowBoxFont();

// Puts a picture on a picture static (a QLabel, which takes the picture's size) or a button (its icon) and
// records its number; setting the picture a widget already shows does nothing.
void SetBitmap(QWidget* widget, int id);
// The number last set on the widget, 0 when none.
int BitmapOf(const QWidget* widget);

// The face colour of a lamp or arrow button; recorded in the property "faceColor" as #rrggbb.
void SetFaceColor(QAbstractButton* button, const QColor& color);
QColor FaceColorOf(const QWidget* widget);

// Colours given as the drive tool's COLORREF values (0x00BBGGRR).
QColor FromColorRef(unsigned colorRef);

} // namespace TuningPictures
