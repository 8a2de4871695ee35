#pragma once
// Second step of parameter initialisation: the large Initialise button (OK) or Cancel.

#include "platform/ui/DialogTemplate.h"

#include <QFont>

class CParaInitSettingDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 414 };
    enum ControlId { IDC_TEXT = 2223, IDC_INIT = 2224, IDC_CANCEL = 2225 };

    explicit CParaInitSettingDlg(QWidget* parent = nullptr);
    ~CParaInitSettingDlg() override;

    QFont m_font;

protected:
    bool OnInitDialog() override;
};
