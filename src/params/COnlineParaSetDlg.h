#pragma once
// The panel choice of the online editor: the five panel numbers with a Set and a Delete button each. Set
// opens the parameter choice for that panel; Delete empties it. Both change the panel numbers at once;
// OK tells the online editor to reload its panels.

#include "platform/ui/DialogTemplate.h"

class QTreeWidget;

class COnlineParaSetDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 407 };
    enum ControlId {
        IDC_TEXT = 2088,
        IDC_LIST = 2089,
        IDOK_BUTTON = 2090,
        IDCANCEL_BUTTON = 2091,
        IDC_FIRST_SET = 2092, // Set of row r: 2092 + 2r, Delete: 2093 + 2r
    };

    explicit COnlineParaSetDlg(QWidget* parent = nullptr);
    ~COnlineParaSetDlg() override;

    QTreeWidget* m_listPanels;

    void FillPanelList();
    void OnSet(int row);
    void OnDelete(int row);

protected:
    bool OnInitDialog() override;
};
