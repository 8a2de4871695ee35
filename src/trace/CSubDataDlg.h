#pragma once
// The trace dialog's data page (resource 280): Data1, Data2 and Data3.

#include "trace/CSubChannelPage.h"

class CSubDataDlg : public CSubChannelPage {
    Q_OBJECT
public:
    enum { IDD = 280 };
    CSubDataDlg();
};
