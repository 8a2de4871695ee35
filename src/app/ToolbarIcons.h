#pragma once
// The program's own toolbar pictures, 18 x 16 pixels, drawn here so they need no image files; and the
// window icon.

#include <QIcon>
#include <QPixmap>

// The picture of a command's toolbar button (a null pixmap for an id without one).
QPixmap ToolbarPixmap(int commandId);
QIcon ToolbarIcon(int commandId);
QIcon ApplicationIcon();
