#pragma once
// Last step of parameter initialisation: the power must be cycled and the settings checked.

#include "platform/ui/DialogTemplate.h"

#include <QFont>

class CParaInitCautionDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 420 };
    enum ControlId { IDOK_BUTTON = 2243, IDC_PICTURE = 2231, IDC_TEXT = 2232 };

    explicit CParaInitCautionDlg(QWidget* parent = nullptr);
    ~CParaInitCautionDlg() override;

    QFont m_font;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
};
