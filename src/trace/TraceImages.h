#pragma once
// The trace's button pictures and lamps, drawn here so that they need no image files. Numbered as the
// dialog resources name them: 282 settings, 284 start, 310 stop, 298 zoom, 299 zoom reset, 300 measure,
// 247 IO down, 249 IO up, 403 save, 404 open, 305 and 306 the measurement pages' B-A pictures, 260 and 261
// the green and the grey lamp (16 x 16).

#include <QIcon>
#include <QPixmap>

QPixmap TracePixmap(int image);
QIcon TraceIcon(int image);
