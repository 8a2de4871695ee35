#pragma once
// The parameter choice for one panel of the online editor: every parameter the user level may see except
// the PnF ones. Choose puts the chosen number on the target panel at once.

#include "platform/ui/DialogTemplate.h"

class QTreeWidget;

class COnlineParaSelDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 408 };
    enum ControlId { IDC_TEXT = 2211, IDC_LIST = 2212, IDC_CHOOSE = 2213, IDC_CANCEL = 2214 };

    explicit COnlineParaSelDlg(QWidget* parent = nullptr);
    ~COnlineParaSelDlg() override;

    QTreeWidget* m_listParams;
    int m_nSelectedRow = -1;
    int m_nTargetPanel = -1;

    void OnChoose();

protected:
    bool OnInitDialog() override;
};
