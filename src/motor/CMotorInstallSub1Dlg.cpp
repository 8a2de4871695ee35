#include "motor/CMotorInstallSub1Dlg.h"

#include "motor/MotorLanguage.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

DlgTemplate Sub1PageTemplate() {
    DlgTemplate t{CMotorInstallSub1Dlg::IDD, 0, 0, "", {}};
    auto& c = t.controls;
    c.push_back({-1, CtlKind::GroupBox, 4, 2, 452, 224, "Motor Parameters"});
    c.push_back({CMotorInstallSub1Dlg::IDC_MODEL_LABEL, CtlKind::Static, 14, 18, 90, 10, "电机型号"});
    c.push_back({CMotorInstallSub1Dlg::IDC_MODEL, CtlKind::Edit, 108, 16, 130, 12});
    c.push_back({CMotorInstallSub1Dlg::IDC_ROTARY, CtlKind::Radio, 262, 17, 80, 10, "旋转电机"});
    c.push_back({CMotorInstallSub1Dlg::IDC_LINEAR, CtlKind::Radio, 350, 17, 80, 10, "直线电机"});
    const auto column = [&c](int x, int width, int editX, int& y, const MotorEditLabel& r) {
        c.push_back({r.edit + kMotorLabelOffset, CtlKind::Static, x, y + 2, width, 10, r.label});
        c.push_back({r.edit, CtlKind::Edit, editX, y, 70, 12});
        y += 20;
    };
    int y = 38;
    for (const MotorEditLabel& r : kMotorDataLeftColumn)
        column(14, 110, 128, y, r);
    y = 38;
    for (const MotorEditLabel& r : kMotorDataRightColumn)
        column(236, 120, 360, y, r);
    // The current loop's gains close the right column here.
    for (const MotorEditLabel& r :
         {MotorEditLabel{2274, "电流环增益Kp"}, MotorEditLabel{2275, "电流环积分Ki"}})
        column(236, 120, 360, y, r);
    c.push_back({CMotorInstallSub1Dlg::IDC_UNUSED_BUTTON, CtlKind::Button, 360, y, 70, 14, "..."});
    return t;
}

} // namespace

CMotorInstallSub1Dlg::CMotorInstallSub1Dlg(QWidget* parent) : MotorWizardPage(Sub1PageTemplate(), parent) {
    m_values = CMotorPara();
    if (!MotorChinese()) {
        SetItemText(2298, "Motor Model");
        for (const MotorEnglishLabel& e : kMotorDataEnglishLabels)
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
