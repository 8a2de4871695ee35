#pragma once
// The level page of the measurement window (resource 304): each data channel's values at the two
// horizontal cursors, in the channel's unit.

#include "trace/CTraceMeasurePage.h"

class CTraceMeasureVDlg : public CTraceMeasurePage {
    Q_OBJECT
public:
    enum { IDD = 304 };
    CTraceMeasureVDlg();
};
