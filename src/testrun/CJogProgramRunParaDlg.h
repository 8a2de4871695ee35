#pragma once
// The conditions page of program JOG: the JOG program's parameters (Pn530..Pn536, Pn585 for a linear motor)
// as entries; Apply checks and writes them, checks the speed against the motor's maximum, and hands them
// to the dialog, which draws the profile and allows the run.

#include "platform/ui/DialogTemplate.h"

class CJogPragramDlg;
class QComboBox;
class QLineEdit;

class CJogProgramRunParaDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 292;
    static constexpr int IDC_APPLY = 1512;
    CJogProgramRunParaDlg(CJogPragramDlg* owner, QWidget* parent);

    // The conditions, the maximum speed and the motor kind of the dialog, read from the drive.
    void TakeValues(const CJogPragramDlg& owner);
    // The labels of the motor kind and the entries of the conditions.
    void ShowValues();
    void OnApply();
    void OnPatternChange(int index);

    int m_nTravel = 0;
    int m_nSpeed = 0;
    int m_nAccTime = 0;
    int m_nWaitTime = 0;
    int m_nMoveCount = 0;
    int m_nPattern = 0;
    int m_nMaxSpeedMantissa = 0;
    int m_nMaxSpeedExponent = 0;
    int m_nMotorKind = 0;
    QLineEdit* m_editTravel;
    QLineEdit* m_editSpeed;
    QLineEdit* m_editAccTime;
    QLineEdit* m_editWaitTime;
    QLineEdit* m_editMoveCount;
    QComboBox* m_cboPattern;

protected:
    bool OnInitDialog() override;
    // Enter and Esc belong to the dialog that holds the page, not to the page.
    void keyPressEvent(QKeyEvent* e) override;

private:
    CJogPragramDlg* m_pOwner;
};
