#pragma once
// What the eye checks in a dialog, measured: every static, button, check box, radio button and group box
// title shows its whole text inside its rectangle in the control's own font; a field that shows a value, and
// a drop list's current row, show what fits their room with the whole text as their tool tip (TextFit.h),
// and a drop list opens wide enough for its widest row; a list's column captions show whole; no two shown
// controls of one parent overlap (a group box holds the controls inside it). Hidden controls are left out.

#include <QString>
#include <string>
#include <vector>

class QWidget;

// Why the control's text does not fit it, or an empty text when it fits (or the control shows no text).
std::string TextFitFault(const QWidget& control);

struct LayoutCheck {
    int windows = 0;
    int controls = 0; // controls whose text or place was measured
    std::vector<std::string> faults;
};

// Measures every template control shown in window (its pages and group boxes included), adding each fault
// with the window's name. `placed`: controls of the window's own that it places itself rather than its
// template (the lines at its foot), measured the same way where shown.
void CheckLayout(const QWidget& window, const QString& name, LayoutCheck& result,
                 const std::vector<const QWidget*>& placed = {});
