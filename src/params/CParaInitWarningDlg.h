#pragma once
// First step of parameter initialisation: the warning that initialised parameters may not match the
// machine. OK goes on, Cancel or the close box ends the command.

#include "platform/ui/DialogTemplate.h"

#include <QFont>

class CParaInitWarningDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 413 };
    enum ControlId { IDOK_BUTTON = 2221, IDCANCEL_BUTTON = 2222, IDC_PICTURE = 2219, IDC_TEXT = 2220 };

    explicit CParaInitWarningDlg(QWidget* parent = nullptr);
    ~CParaInitWarningDlg() override;

    QFont m_font;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
};
