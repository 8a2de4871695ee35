#pragma once
// The column choice of the parameter editor: three check boxes for the name (column 2), SetValue text
// (column 3) and range (column 4) columns of the grids. The caller presets the members from what grid 0
// shows, runs it, and after OK shows or hides the columns of every grid. Nothing is stored.

#include "platform/ui/DialogTemplate.h"

class CParaVisDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 176 };
    enum ControlId {
        IDOK_BUTTON = 1103,
        IDCANCEL_BUTTON = 1104,
        IDC_FRAME = 1105,
        IDC_SHOW_NAME = 1107,
        IDC_SHOW_SETVALUE = 1108,
        IDC_SHOW_MINMAX = 1109,
    };

    explicit CParaVisDlg(QWidget* parent = nullptr);
    ~CParaVisDlg() override;

    int m_bShowName = 1;
    int m_bShowMinMax = 1;
    int m_bShowSetValue = 1;

    void OnBnClickedOk();

protected:
    bool OnInitDialog() override;
};
