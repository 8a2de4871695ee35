#pragma once
// The trace dialog's IO page (resource 281): IO1, IO2 and IO3.

#include "trace/CSubChannelPage.h"

class CSubIODlg : public CSubChannelPage {
    Q_OBJECT
public:
    enum { IDD = 281 };
    CSubIODlg();
};
