#pragma once
// A run of about 500 samples of one channel (indices m_nFirst .. m_nLast - 1 of its lists) with their
// bounds, so that a frame can skip whole runs that lie outside the visible window.

#include "rttrace/CBoundaryBox2D.h"

struct CDataBlock {
    int m_nFirst = 0;
    int m_nLast = 0;
    CBoundaryBox2D m_box;
};
