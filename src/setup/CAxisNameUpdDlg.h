#pragma once
// The entry of a new axis name. The caller sets m_strName before running it and reads it after OK.

#include "platform/ui/DialogTemplate.h"

class QLineEdit;

class CAxisNameUpdDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 220;
    explicit CAxisNameUpdDlg(QWidget* parent = nullptr);

    QString m_strName;
    QLineEdit* m_edit;

    // OK: the edit's text becomes the name.
    void accept() override;

protected:
    bool OnInitDialog() override;
};
