#pragma once
// The time page of the measurement window (resource 303): the times of the two vertical cursors, in ms.

#include "trace/CTraceMeasurePage.h"

class CTraceMeasureHDlg : public CTraceMeasurePage {
    Q_OBJECT
public:
    enum { IDD = 303 };
    CTraceMeasureHDlg();
};
