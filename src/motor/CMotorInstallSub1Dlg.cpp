#include "motor/CMotorInstallSub1Dlg.h"

#include "motor/MotorLanguage.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

DlgTemplate PageTemplate() {
    DlgTemplate t{CMotorInstallSub1Dlg::IDD, 0, 0, "", {}};
    auto& c = t.controls;
    c.push_back({-1, CtlKind::GroupBox, 4, 2, 452, 224, "Motor Parameters"});
    c.push_back({CMotorInstallSub1Dlg::IDC_MODEL_LABEL, CtlKind::Static, 14, 18, 90, 10, "电机型号"});
    c.push_back({CMotorInstallSub1Dlg::IDC_MODEL, CtlKind::Edit, 108, 16, 130, 12});
    c.push_back({CMotorInstallSub1Dlg::IDC_ROTARY, CtlKind::Radio, 262, 17, 80, 10, "旋转电机"});
    c.push_back({CMotorInstallSub1Dlg::IDC_LINEAR, CtlKind::Radio, 350, 17, 80, 10, "直线电机"});
    const struct {
        int edit;
        const char* label;
    } left[] = {{2259, "额定功率(W)"},     {2260, "额定电流(Arms)"}, {2261, "最大电流(Arms)"},
                {2262, "额定转矩(Nm)"},    {2263, "最大转矩(Nm)"},   {2264, "额定速度(min-1)"},
                {2265, "最大速度(min-1)"}, {2266, "电机磁极数"},     {2267, "磁极距(1mm/180deg)"}},
      right[] = {{2268, "线反电势(mV/min-1)"}, {2269, "线电阻(ohm)"}, {2270, "本体惯量(10^-6Kg.m^2)"},
                 {2271, "编码器偏移角(deg)"},  {2273, "d轴电感(mH)"}, {2272, "q轴电感(mH)"},
                 {2274, "电流环增益Kp"},       {2275, "电流环积分Ki"}};
    int y = 38;
    for (const auto& r : left) {
        c.push_back(
            {r.edit + CMotorInstallSub1Dlg::kLabelOffset, CtlKind::Static, 14, y + 2, 110, 10, r.label});
        c.push_back({r.edit, CtlKind::Edit, 128, y, 70, 12});
        y += 20;
    }
    y = 38;
    for (const auto& r : right) {
        c.push_back(
            {r.edit + CMotorInstallSub1Dlg::kLabelOffset, CtlKind::Static, 236, y + 2, 120, 10, r.label});
        c.push_back({r.edit, CtlKind::Edit, 360, y, 70, 12});
        y += 20;
    }
    c.push_back({CMotorInstallSub1Dlg::IDC_UNUSED_BUTTON, CtlKind::Button, 360, y, 70, 14, "..."});
    return t;
}

} // namespace

CMotorInstallSub1Dlg::CMotorInstallSub1Dlg(QWidget* parent) : MotorWizardPage(PageTemplate(), parent) {
    m_values = CMotorPara();
    if (!MotorChinese()) {
        const struct {
            int id;
            const char* text;
        } english[] = {{2298, "Motor Model"},
                       {2281, "Motor Power (W)"},
                       {2282, "Rated Current (A)"},
                       {2283, "Maximum Current (A)"},
                       {2284, "Rated Torque (Nm)"},
                       {2285, "Maximum Torque (Nm)"},
                       {2286, "Rated Speed (min-1)"},
                       {2287, "Maximum Speed (min-1)"},
                       {2288, "Motor Poles"},
                       {2289, "Pole Pitch (mm/180deg)"},
                       {2290, "Voltage Constant (mV/min-1)"},
                       {2291, "Line Resistance (ohm)"},
                       {2292, "Rotor Inertia (10^-6Kg.m^2)"},
                       {2293, "Phase Offset (deg)"},
                       {2294, "Q-axis Inductance (mH)"},
                       {2295, "D-axis Inductance (mH)"},
                       {2296, "Current Loop Gain"},
                       {2297, "Current Loop Integral"},
                       {2309, "Rotary Motor"},
                       {2310, "Linear Motor"}};
        for (const auto& e : english)
            SetItemText(e.id, e.text);
    }
    // The numeric edits hold their text in the middle of their height with no extra margins, so a tall
    // Chinese font is not cut at the bottom of these low boxes; the model edit keeps the default look.
    for (int id = IDC_POWER; id <= IDC_KI; ++id) {
        if (auto* edit = itemAs<QLineEdit>(id)) {
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            edit->setTextMargins(0, 0, 0, 0);
            edit->setContentsMargins(0, 0, 0, 0);
        }
    }
    connect(itemAs<QRadioButton>(IDC_ROTARY), &QRadioButton::clicked, this, [this] { OnRotaryClicked(); });
    connect(itemAs<QRadioButton>(IDC_LINEAR), &QRadioButton::clicked, this, [this] { OnLinearClicked(); });
}

void CMotorInstallSub1Dlg::SetKindLabels(bool linear) {
    for (const MotorKindLabel& l : kMotorKindLabels)
        SetItemText(l.id, l.text(linear));
    SetItemText(kMotorInertiaLabel.id, kMotorInertiaLabel.text(linear));
}

void CMotorInstallSub1Dlg::CheckKind(bool linear) {
    // The two buttons exclude each other: checking one clears the other.
    itemAs<QRadioButton>(linear ? IDC_LINEAR : IDC_ROTARY)->setChecked(true);
    m_bLinear = linear ? 1 : 0;
    SetKindLabels(linear);
}

void CMotorInstallSub1Dlg::SetLinearMode(int pitch) {
    CheckKind(pitch > 0);
}

void CMotorInstallSub1Dlg::OnRotaryClicked() {
    CheckKind(false);
    EnableItem(IDC_POLE_PITCH, false);
    EnableItem(IDC_POLES, true);
    SetItemText(IDC_POLE_PITCH, "0");
}

void CMotorInstallSub1Dlg::OnLinearClicked() {
    CheckKind(true);
    EnableItem(IDC_POLE_PITCH, true);
    EnableItem(IDC_POLES, false);
    SetItemText(IDC_POLES, "0");
}
