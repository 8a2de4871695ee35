#pragma once
// The advanced-user login: a password sets the user level (0, 1 or 2). Escape does not close it; Enter is
// OK. A wrong password keeps it open for another try.

#include "platform/ui/DialogTemplate.h"

#include <string>

class QLineEdit;

class CAdvancedUserDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 311 };
    enum ControlId {
        IDC_GROUP = 1606,
        IDC_LABEL = 1607,
        IDC_PASSWORD = 1608,
        IDC_OK = 1609,
        IDC_CANCEL = 1610,
    };

    explicit CAdvancedUserDlg(QWidget* parent = nullptr);

    // Texts from the interface file; a failure shows its message (the dialog still opens).
    bool OnInitDialog() override;

    // OK (button or Enter): the login; closes with OK unless it keeps the dialog open.
    void OnOK();

    // The entered text, as the last OK took it.
    const std::string& Password() const { return m_strPassword; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_editPassword;
    std::string m_strPassword;
};
