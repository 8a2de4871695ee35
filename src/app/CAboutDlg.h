#pragma once
// The About box: the program's name, version and purpose.

#include "platform/ui/DialogTemplate.h"

class CAboutDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 100, IDC_LINK = 1041 };
    explicit CAboutDlg(QWidget* parent = nullptr);
};
