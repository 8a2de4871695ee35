#pragma once
// Wizard page 3, the feedback settings: the encoder type and its two numbers (data lengths or resolution).
// The wizard fills the type list for the drive series, chooses labels and visible edits and reads the page
// back; the page keeps the motor's three feedback values and opens or closes the edits for a new type.

#include "motor/MotorWizardPage.h"

class CBCGPComboBoxDropEx;

class CMotorInstallSub3Dlg : public MotorWizardPage {
    Q_OBJECT
public:
    static constexpr int IDD = 430;
    enum ControlId {
        IDC_ENCODER_TYPE = 2316,
        IDC_TYPE_LABEL = 2317,
        IDC_FIRST_LABEL = 2318,
        IDC_FIRST = 2319,
        IDC_SECOND_LABEL = 2320,
        IDC_SECOND = 2321,
        IDC_OVERHEAT_LABEL = 2333,
        IDC_OVERHEAT = 2334,
    };

    explicit CMotorInstallSub3Dlg(QWidget* parent = nullptr);

    void OnEncoderTypeChanged();
    CBCGPComboBoxDropEx* TypeBox() const { return m_cbType; }

    int m_nEncoderType = 0;
    int m_nSingleTurnBits = 0;
    int m_nMultiTurnBits = 0;
    int m_bLinear = 0;
    int m_nFeedbackKind = 0; // what the drive held at opening (EncoderPage::kind)

private:
    CBCGPComboBoxDropEx* m_cbType;
};
