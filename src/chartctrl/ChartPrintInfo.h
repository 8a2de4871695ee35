#pragma once
// The state of a chart print job: the pages to print, the page being printed and the rectangle the page
// is drawn in (in the page's own coordinates).

#include "chartctrl/ChartTypes.h"

struct ChartPrintInfo {
    ChartRect m_rectDraw;
    int m_nMinPage = 1;
    int m_nMaxPage = 1;
    int m_nCurPage = 1;
};
