#pragma once
// The pictures of the test run and setup dialogs, by their bitmap numbers. They are drawn here rather than
// loaded, at the sizes the dialogs lay out for.

#include <QPixmap>

class QWidget;

namespace Bmp {
constexpr int kHi = 203;           // orange disc "Hi", 18 x 18
constexpr int kPanel = 206;        // wiring panel: white with a grey border, 347 x 570
constexpr int kLo = 217;           // blue disc "Lo", 19 x 19
constexpr int kToDrive = 219;      // arrow from a motor to a drive, 54 x 40
constexpr int kPower = 223;        // power symbol on grey, 38 x 35
constexpr int kCaution = 224;      // yellow warning triangle on white, 43 x 39
constexpr int kPadlock = 228;      // open padlock with a keypad, 49 x 39
constexpr int kSegmentP = 230;     // seven-segment P, 26 x 34
constexpr int kSegment0 = 231;     // seven-segment digits 0..F are 231..246
constexpr int kSegmentDash = 900;  // our own: a seven-segment dash for a digit not read
constexpr int kTriangleDown = 247; // 16 x 10
constexpr int kTriangleUp = 249;
constexpr int kLampGreen = 260; // 16 x 16
constexpr int kLampGrey = 261;
constexpr int kMotorOn = 266;     // motor with the on symbol, 52 x 35
constexpr int kMotorOff = 267;    // motor with the off symbol
constexpr int kForward = 268;     // plus, motor face, arrow turning left, 50 x 31
constexpr int kReverse = 269;     // minus, arrow turning right
constexpr int kProgramRun = 294;  // motor with a curved arrow and a trapezoid
constexpr int kProgramStop = 295; // motor with a stop sign
} // namespace Bmp

// The picture of a bitmap number; a null pixmap for a number it does not know.
QPixmap SetupBitmap(int id);

// Shows the picture on a button (as its icon, at the picture's size) or a label, and remembers its number.
void SetBitmap(QWidget* widget, int id);
// The number of the picture a widget shows; 0 when it shows none.
int BitmapOf(const QWidget* widget);
