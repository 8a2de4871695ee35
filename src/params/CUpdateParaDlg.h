#pragma once
// The digit value-entry pop-up for a hexadecimal parameter made of sub-settings: one drop-down list per
// sub-setting (up to four), each offering the sub-setting's choices; the value's digits follow the choices.
// It never talks to the drive and leaves the definitions alone.
//
// Caller's contract: run it with RunModal; after QDialog::Accepted m_strParaId holds the parameter number
// and m_strValue the new digits without "H" (the caller appends it). The number of digits never changes.
// OK refuses, with a message, digits that are not a value within the parameter's range.

#include "model/CKorvexPara.h"
#include "platform/ui/DialogTemplate.h"

#include <array>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

class CUpdateParaDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 175 };
    enum ControlId {
        IDOK_BUTTON = 1088,
        IDCANCEL_BUTTON = 1089,
        IDC_SUB1_LABEL = 1090,
        IDC_SUB1 = 1092,
        IDC_SUB2_LABEL = 1093,
        IDC_SUB2 = 1094,
        IDC_SUB3_LABEL = 1095,
        IDC_SUB3 = 1096,
        IDC_SUB4_LABEL = 1097,
        IDC_SUB4 = 1098,
        IDC_VALUE = 1100,
        IDC_PARA_ID = 1101,
        IDC_PARA_NAME = 1102,
    };
    static constexpr int kRows = 4;

    CUpdateParaDlg(const CKorvexPara& para, QWidget* parent = nullptr);
    ~CUpdateParaDlg() override;

    CKorvexPara m_para;
    std::string m_strParaId;
    std::string m_strParaName;
    std::string m_strValue;

    // A choice made in row r (0..3): the digits of that row's sub-setting follow it.
    void OnSelchangeSub(int row);
    void OnBnClickedOk();
    QComboBox* SubList(int row) const { return m_comboSub[row]; }
    QLabel* SubLabel(int row) const { return m_staticSub[row]; }

protected:
    bool OnInitDialog() override;

private:
    std::array<QLabel*, kRows> m_staticSub{};
    std::array<QComboBox*, kRows> m_comboSub{};
    QLineEdit* m_editValue;
    bool m_bFilling = false;
};
