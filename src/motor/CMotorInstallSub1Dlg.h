#pragma once
// Wizard page 1, the motor data: model name, power, currents, torque or force, speeds, poles or pole pitch,
// voltage constant, resistance, inertia or coil mass, offset angle, inductances and current-loop gains. A
// rotary/linear switch relabels six fields. The wizard fills and reads the edits; the page makes no drive
// exchange.

#include "motor/CMotorPara.h"
#include "motor/MotorWizardPage.h"

class CMotorInstallSub1Dlg : public MotorWizardPage {
    Q_OBJECT
public:
    static constexpr int IDD = 103;
    enum ControlId {
        IDC_POWER = 2259, // the 17 numeric edits run from 2259 to 2275; each label is its edit + 22
        IDC_RATED_CURRENT = 2260,
        IDC_MAX_CURRENT = 2261,
        IDC_RATED_TORQUE = 2262,
        IDC_MAX_TORQUE = 2263,
        IDC_RATED_SPEED = 2264,
        IDC_MAX_SPEED = 2265,
        IDC_POLES = 2266,
        IDC_POLE_PITCH = 2267,
        IDC_BACK_EMF = 2268,
        IDC_RESISTANCE = 2269,
        IDC_INERTIA = 2270,
        IDC_OFFSET_ANGLE = 2271,
        IDC_LQ = 2272,
        IDC_LD = 2273,
        IDC_KP = 2274,
        IDC_KI = 2275,
        IDC_MODEL = 2276,
        IDC_MODEL_LABEL = 2298,
        IDC_ROTARY = 2309,
        IDC_LINEAR = 2310,
        IDC_UNUSED_BUTTON = 2418,
    };
    static constexpr int kLabelOffset = 22;

    explicit CMotorInstallSub1Dlg(QWidget* parent = nullptr);

    // A pitch above 0 selects the linear mode, anything else the rotary one: the radio buttons, m_bLinear and
    // the six labels follow; the edits keep their texts and states.
    void SetLinearMode(int pitch);
    void OnRotaryClicked();
    void OnLinearClicked();

    int m_bLinear = 0;
    CMotorPara m_values; // the page's value record (the 17 motor data values)

private:
    void SetKindLabels(bool linear);
    void CheckKind(bool linear);
};
