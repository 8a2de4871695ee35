#pragma once
// The grabbing hand (cursor resource 296: 32 x 32, hot spot at 16, 9) that both trace pictures show over
// their value-axis drag areas: black-and-white, its hot spot the tip of the middle finger.

#include <QCursor>

QCursor GrabCursor();
