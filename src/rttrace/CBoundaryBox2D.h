#pragma once
// The bounds of a block of samples: x is time in milliseconds, y a scaled sample value. A new box has the
// empty value range that the first sample replaces.

#include "rttrace/RtAxes.h"

struct CBoundaryBox2D {
    float m_fXMin = 0;
    float m_fXMax = 0;
    float m_fYMin = RtAxes::kNoMin;
    float m_fYMax = RtAxes::kNoMax;
};
