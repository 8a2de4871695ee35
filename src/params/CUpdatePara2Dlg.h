#pragma once
// The numeric value-entry pop-up for one parameter: one entry field with up and down arrows, decimal or
// hexadecimal, the parameter's number, name, unit and range. The result always lies within the range, without
// a message; an entry outside the range, or one that is not a number, is refused with a message and the
// pop-up stays open. Without a readable range the limits are what the parameter's registers hold. It never
// talks to the drive: the caller writes the register after OK if it needs to.
//
// Caller's contract: set m_para, m_nValue and (for hexadecimal entry) m_bHex, run it with RunModal; after
// QDialog::Accepted m_nValue holds the entered value within [m_nMin, m_nMax] (a value from 0x80000000 up
// as its 32 bits).

#include "model/CKorvexPara.h"
#include "platform/ui/DialogTemplate.h"

#include <string>

class QLineEdit;

class CUpdatePara2Dlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 177 };
    enum ControlId {
        IDC_VALUE = 1110,
        IDOK_BUTTON = 1111,
        IDCANCEL_BUTTON = 1112,
        IDC_LABEL = 1113,
        IDC_UNIT = 2209,
        IDC_SPIN = 2210,
        IDC_PARA_ID = 1611,
        IDC_PARA_NAME = 1613,
        IDC_RANGE = 1614,
    };

    explicit CUpdatePara2Dlg(QWidget* parent = nullptr);
    ~CUpdatePara2Dlg() override;

    int m_bHex = 0;
    int m_nValue = 0;
    std::string m_strParaId;
    std::string m_strParaName;
    std::string m_strRange;
    std::string m_strLabel;
    std::string m_strUnit;
    long long m_nMin = 0;
    long long m_nMax = 0;
    CKorvexPara m_para;

    // The arrows: delta -1 is the upper arrow (counts up), +1 the lower one.
    void OnDeltaposSpin(int delta);
    void OnBnClickedOk();
    QLineEdit* ValueEdit() const { return m_editValue; }

protected:
    bool OnInitDialog() override;

private:
    void ShowValue();
    // The limits and the current value from m_para, m_bHex and m_nValue (the interface texts play no part).
    void TakeCallerValue();

    long long m_llValue = 0;
    bool m_bTaken = false;

    QLineEdit* m_editValue;
};
