#pragma once
// The language dialog: Chinese or English for the next start. Its combo box takes its entries from the
// interface file; the first entry stands for Chinese, any other for English.

#include "platform/ui/DialogTemplate.h"

#include <string>

class CLanguageSettingDLg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 174 };
    enum ControlId {
        IDC_LANGUAGE = 1077,
        IDC_OK = 1078,
        IDC_EXIT = 1079,
        IDC_LABEL = 1080,
        IDC_GROUP = 1081,
    };

    explicit CLanguageSettingDLg(QWidget* parent = nullptr);

    // Texts from the interface file (a failure is not reported), then the entry of the current language,
    // letter case ignored (none when no entry matches).
    bool OnInitDialog() override;

    // OK: "Chinese" for the first entry, "English" for any other or none.
    void OnOK();

    // The choice after OK.
    const std::string& Result() const { return m_strResult; }

private:
    std::string m_strResult = "Chinese";
};
