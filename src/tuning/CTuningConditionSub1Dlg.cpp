#include "tuning/CTuningConditionSub1Dlg.h"

#include "model/CKorvexParaManger.h"
#include "params/CUpdatePara2Dlg.h"
#include "shell/DriveOwner.h"
#include "shell/TypedField.h"
#include "tuning/CSliderStatic.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace {

using Sub1D = CTuningConditionSub1Dlg;

QWidget* MakeSlider(QWidget* parent) {
    return new CSliderStatic(parent);
}

const DlgTemplate kTuningConditionSub1Template{
    Sub1D::IDD,
    312,
    236,
    "",
    {
        {-1, CtlKind::Static, 6, 6, 110, 10, "Pn100:Speed Loop Gain"},
        {Sub1D::IDC_PN100, CtlKind::Static, 120, 5, 50, 12, "0"},
        {Sub1D::IDC_EDIT_PN100, CtlKind::Button, 176, 4, 40, 14, "Edit"},
        {-1, CtlKind::Static, 6, 22, 110, 10, "Pn101:Speed Loop Integral"},
        {Sub1D::IDC_PN101, CtlKind::Static, 120, 21, 50, 12, "0"},
        {-1, CtlKind::Static, 6, 38, 110, 10, "Pn324:Identification Start"},
        {Sub1D::IDC_PN324, CtlKind::Static, 120, 37, 50, 12, "0"},
        {Sub1D::IDC_EDIT_PN324, CtlKind::Button, 176, 36, 40, 14, "Edit"},
        {Sub1D::IDC_CAUTION, CtlKind::Picture, 226, 4, 29, 26},
        {-1, CtlKind::Static, 6, 58, 50, 10, "Reference"},
        {Sub1D::IDC_REFERENCE, CtlKind::DropList, 60, 56, 160, 60},
        {Sub1D::IDC_CONFIRM, CtlKind::Button, 226, 52, 80, 20, "Confirm"},
        {-1, CtlKind::Static, 6, 84, 60, 10, "Acceleration"},
        {Sub1D::IDC_ACCEL, CtlKind::Edit, 66, 82, 50, 13},
        {Sub1D::IDC_ACCEL_UNIT, CtlKind::Static, 120, 84, 45, 10},
        {Sub1D::IDC_ACCEL_SLIDER, CtlKind::Custom, 166, 82, 140, 13, "", MakeSlider},
        {Sub1D::IDC_ACCEL_RANGE, CtlKind::Static, 166, 97, 140, 10},
        {-1, CtlKind::Static, 6, 118, 60, 10, "Speed"},
        {Sub1D::IDC_SPEED, CtlKind::Edit, 66, 116, 50, 13},
        {Sub1D::IDC_SPEED_UNIT, CtlKind::Static, 120, 118, 45, 10},
        {Sub1D::IDC_SPEED_SLIDER, CtlKind::Custom, 166, 116, 140, 13, "", MakeSlider},
        {Sub1D::IDC_SPEED_RANGE, CtlKind::Static, 166, 131, 140, 10},
        {-1, CtlKind::Static, 6, 152, 60, 10, "Distance"},
        {Sub1D::IDC_DISTANCE, CtlKind::Edit, 66, 150, 50, 13},
        {Sub1D::IDC_DISTANCE_UNIT, CtlKind::Static, 120, 152, 45, 10},
        {Sub1D::IDC_DISTANCE_SLIDER, CtlKind::Custom, 166, 150, 140, 13, "", MakeSlider},
        {Sub1D::IDC_DISTANCE_RANGE, CtlKind::Static, 166, 165, 140, 10},
    },
};

const DlgTemplate kConfirmTemplate{
    CReferenceConfirmDlg::IDD,
    260,
    200,
    "Reference Confirm",
    {
        {CReferenceConfirmDlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 246, 90},
        {-1, CtlKind::Static, 10, 104, 90, 10, "Speed"},
        {CReferenceConfirmDlg::IDC_SPEED, CtlKind::Static, 110, 104, 80, 10},
        {-1, CtlKind::Static, 10, 118, 90, 10, "T1 [ms]"},
        {CReferenceConfirmDlg::IDC_T1, CtlKind::Static, 110, 118, 80, 10},
        {-1, CtlKind::Static, 10, 132, 90, 10, "T2 [ms]"},
        {CReferenceConfirmDlg::IDC_T2, CtlKind::Static, 110, 132, 80, 10},
        {-1, CtlKind::Static, 10, 146, 90, 10, "Total time [ms]"},
        {CReferenceConfirmDlg::IDC_TOTAL, CtlKind::Static, 110, 146, 80, 10},
        {-1, CtlKind::Static, 10, 160, 90, 10, "Moving distance"},
        {CReferenceConfirmDlg::IDC_DISTANCE, CtlKind::Static, 110, 160, 80, 10},
        {CReferenceConfirmDlg::IDC_OK, CtlKind::DefButton, 203, 179, 50, 14, "OK"},
    },
};

} // namespace

CTuningConditionSub1Dlg::CTuningConditionSub1Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent)
    : TuningDialog(kTuningConditionSub1Template, parent), m_pWizard(wizard) {
    setWindowFlags(Qt::Widget);
    Item(IDC_CAUTION)->hide();
    connect(ItemAs<QComboBox>(IDC_REFERENCE), &QComboBox::activated, this,
            [this](int index) { OnReferenceSelChange(index); });
    OnClicked(IDC_EDIT_PN100, [this] { OnEditSpeedGain(); });
    OnClicked(IDC_EDIT_PN324, [this] { OnEditStartLevel(); });
    OnClicked(IDC_CONFIRM, [this] { OnConfirmReference(); });
    for (int id : {IDC_ACCEL, IDC_SPEED, IDC_DISTANCE})
        Item(id)->installEventFilter(this);
}

CSliderStatic* CTuningConditionSub1Dlg::Slider(int id) const {
    return static_cast<CSliderStatic*>(Item(id));
}

bool CTuningConditionSub1Dlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD, &m_fontXml))
        return false;
    m_bTextsLoaded = true;
    const std::pair<int, int> sliders[] = {
        {IDC_ACCEL_SLIDER, 1}, {IDC_SPEED_SLIDER, 2}, {IDC_DISTANCE_SLIDER, 3}};
    for (const auto& [id, sel] : sliders) {
        Slider(id)->m_pOwner = this;
        Slider(id)->m_nValueSel = sel;
    }
    SetItemText(IDC_PN100, std::to_string(m_nPn100));
    SetItemText(IDC_PN101, std::to_string(m_nPn101));
    SetItemText(IDC_PN324, std::to_string(m_nStartLevel));
    CreateDefaultDlgFont(&m_font);
    Item(IDC_CONFIRM)->setFont(m_font);
    TuningPictures::SetBitmap(Item(IDC_CONFIRM), 330);
    m_ref.SetMotor(m_nMotorKind, m_dMotorInertia, m_dTorqueFactor, m_dMaxSpeed);
    m_ref.UpdateAccelRange();
    m_ref.UpdateSpeedRange();
    m_ref.UpdateDistanceRange();
    m_ref.ApplyReferenceCondition();
    auto* combo = ItemAs<QComboBox>(IDC_REFERENCE);
    combo->clear();
    const bool linear = m_ref.IsLinear();
    SetItemText(IDC_ACCEL_UNIT, linear ? "[mm/s^2]" : "[min-1/s]");
    SetItemText(IDC_SPEED_UNIT, linear ? "[mm/s]" : "[min-1]");
    SetItemText(IDC_DISTANCE_UNIT, linear ? "[mm]" : "[Rotation]");
    const ReferenceConditions::PresetChoice choice = m_ref.DefaultChoice();
    for (int i = 0; i < choice.count; ++i)
        combo->addItem(QString::fromUtf8(m_ref.Presets()[i].text));
    combo->setCurrentIndex(choice.selected);
    m_ref.LoadPreset(choice.selected);
    Recompute();
    return true;
}

void CTuningConditionSub1Dlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_CAUTION, 224);
}

void CTuningConditionSub1Dlg::Recompute() {
    m_ref.UpdateAccelRange();
    m_ref.UpdateSpeedRange();
    m_ref.UpdateDistanceRange();
    ApplyReferenceCondition();
    RefreshReferenceValues();
}

void CTuningConditionSub1Dlg::ApplyReferenceCondition() {
    m_ref.ApplyReferenceCondition();
    if (CTuningConditionSub2Dlg* page2 = m_pWizard ? m_pWizard->Page2() : nullptr) {
        page2->m_dAccel = m_ref.m_dAccel;
        page2->m_dSpeed = m_ref.m_dRefSpeed;
        page2->m_dDistance = m_ref.m_dDistance;
        page2->m_nAccelTime = m_ref.m_nAccelTime;
        page2->m_nConstTime = m_ref.m_nConstTime;
    }
    if (CTuningConditionSub3Dlg* page3 = m_pWizard ? m_pWizard->Page3() : nullptr) {
        page3->m_nAccelTime = m_ref.m_nAccelTime;
        page3->m_nConstTime = m_ref.m_nConstTime;
    }
}

void CTuningConditionSub1Dlg::RefreshReferenceValues() {
    SetItemText(IDC_ACCEL_RANGE, ReferenceConditions::RangeText(m_ref.m_dAccelMin, m_ref.m_dAccelMax));
    SetItemText(IDC_SPEED_RANGE, ReferenceConditions::RangeText(m_ref.m_dSpeedMin, m_ref.m_dSpeedLimit));
    SetItemText(IDC_DISTANCE_RANGE,
                ReferenceConditions::RangeText(m_ref.m_dDistanceMin, m_ref.m_dDistanceLimit));
    if (!m_bTextsLoaded)
        return;
    struct Numbers {
        int id;
        double min, limit, max, value;
    };
    const Numbers numbers[] = {
        {IDC_ACCEL_SLIDER, m_ref.m_dAccelMin, m_ref.m_dAccelMax, m_ref.m_dAccelMax, m_ref.m_dAccel},
        {IDC_SPEED_SLIDER, m_ref.m_dSpeedMin, m_ref.m_dSpeedLimit, m_ref.m_dSpeedMax, m_ref.m_dSpeed},
        {IDC_DISTANCE_SLIDER, m_ref.m_dDistanceMin, m_ref.m_dDistanceLimit, m_ref.m_dDistanceMax,
         m_ref.m_dDistance},
    };
    for (const Numbers& n : numbers) {
        CSliderStatic* s = Slider(n.id);
        s->m_dMin = n.min;
        s->m_dLimit = n.limit;
        s->m_dMax = n.max;
        s->m_dValue = n.value;
        s->UpdateLayout();
    }
    SetItemText(IDC_ACCEL, Format("%.2lf", m_ref.m_dAccel));
    SetItemText(IDC_SPEED, Format("%.2lf", m_ref.m_dSpeed));
    SetItemText(IDC_DISTANCE, Format("%.2lf", m_ref.m_dDistance));
    for (const Numbers& n : numbers)
        Slider(n.id)->update();
}

void CTuningConditionSub1Dlg::OnReferenceSelChange(int index) {
    m_ref.LoadPreset(index);
    SetItemText(IDC_ACCEL, Format("%.2lf", m_ref.m_dAccel));
    SetItemText(IDC_SPEED, Format("%.2lf", m_ref.m_dSpeed));
    SetItemText(IDC_DISTANCE, Format("%.2lf", m_ref.m_dDistance));
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::TestBefore);
        uint16_t unused = 0;
        if (!ex.Read(0xE046, unused, 0x2107))
            return;
    }
    Recompute();
}

bool CTuningConditionSub1Dlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == Item(IDC_ACCEL))
            OnAccelKillFocus();
        else if (watched == Item(IDC_SPEED))
            OnSpeedKillFocus();
        else if (watched == Item(IDC_DISTANCE))
            OnDistanceKillFocus();
    }
    return TuningDialog::eventFilter(watched, event);
}

void CTuningConditionSub1Dlg::TypedValue(int editId, bool (ReferenceConditions::*type)(double), double low,
                                         double high, double current, const char* message) {
    if ((m_ref.*type)(AtofText(ItemText(editId)))) {
        Recompute();
        return;
    }
    SetItemText(editId, Format("%.2lf", current));
    TypedField::Refuse(Item(editId), Format(message, low, high), MsgIcon::None);
}

void CTuningConditionSub1Dlg::OnAccelKillFocus() {
    TypedValue(
        IDC_ACCEL, &ReferenceConditions::TypeAccel, m_ref.m_dAccelMin, m_ref.m_dAccelMax, m_ref.m_dAccel,
        TrText("输入的当前加速度应在%.2lf~%.2lf之间!", "The acceleration must lie between %.2lf and %.2lf!"));
}

void CTuningConditionSub1Dlg::OnSpeedKillFocus() {
    TypedValue(IDC_SPEED, &ReferenceConditions::TypeSpeed, m_ref.m_dSpeedMin, m_ref.m_dSpeedLimit,
               m_ref.m_dSpeed,
               TrText("输入的当前速度应在%.2lf~%.2lf之间!", "The speed must lie between %.2lf and %.2lf!"));
}

void CTuningConditionSub1Dlg::OnDistanceKillFocus() {
    TypedValue(
        IDC_DISTANCE, &ReferenceConditions::TypeDistance, m_ref.m_dDistanceMin, m_ref.m_dDistanceLimit,
        m_ref.m_dDistance,
        TrText("输入的当前距离应在%.2lf~%.2lf之间!", "The distance must lie between %.2lf and %.2lf!"));
}

void CTuningConditionSub1Dlg::OnEditSpeedGain() {
    CKorvexParaManger* paras = CKorvexParaManger::GetInstance();
    if (!paras) {
        ShowMessage("参数管理器指针为空!", MsgIcon::Error);
        return;
    }
    CUpdatePara2Dlg dlg;
    dlg.m_para = paras->FindParaConst("Pn100");
    dlg.m_nValue = m_nPn100;
    if (TemplateDialog::RunModal(dlg) != QDialog::Accepted)
        return;
    m_nPn100 = dlg.m_nValue;
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::TestBefore);
        if (!ex.Write(0x100, m_nPn100, 0x117E))
            return;
    }
    SetItemText(IDC_PN100, std::to_string(m_nPn100));
    if (m_pWizard) {
        m_pWizard->Page2()->m_nSavedPn100 = m_nPn100;
        m_pWizard->Page3()->m_nSavedPn100 = m_nPn100;
    }
}

void CTuningConditionSub1Dlg::OnEditStartLevel() {
    CKorvexParaManger* paras = CKorvexParaManger::GetInstance();
    if (!paras) {
        ShowMessage("参数管理器指针为空!", MsgIcon::Error);
        return;
    }
    CUpdatePara2Dlg dlg;
    dlg.m_para = paras->FindParaConst("Pn324");
    dlg.m_nValue = m_nStartLevel;
    if (TemplateDialog::RunModal(dlg) != QDialog::Accepted)
        return;
    m_nStartLevel = dlg.m_nValue;
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::TestBefore);
        if (!ex.Write(0x324, m_nStartLevel, 0x117F))
            return;
    }
    SetItemText(IDC_PN324, std::to_string(m_nStartLevel));
    if (m_pWizard) {
        m_pWizard->m_nStartLevel = m_nStartLevel;
        CTuningConditionSub3Dlg* page3 = m_pWizard->Page3();
        page3->m_nStartLevel = m_nStartLevel;
        page3->SetItemText(CTuningConditionSub3Dlg::IDC_PRIOR_RATIO, std::to_string(m_nStartLevel));
    }
}

void CTuningConditionSub1Dlg::OnConfirmReference() {
    CReferenceConfirmDlg dlg;
    dlg.m_dDistance = m_ref.m_dDistance;
    dlg.m_dSpeed = m_ref.m_dRefSpeed;
    dlg.m_nAccelTime = m_ref.m_nAccelTime;
    dlg.m_nConstTime = m_ref.m_nConstTime;
    dlg.DoModal();
}

CReferenceConfirmDlg::CReferenceConfirmDlg(QWidget* parent) : TuningDialog(kConfirmTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    OnClicked(IDC_OK, [this] { BaseOK(); });
}

bool CReferenceConfirmDlg::OnInitDialog() {
    SetItemText(IDC_SPEED, Format("%.2lf", m_dSpeed));
    SetItemText(IDC_T1, std::to_string(m_nAccelTime));
    SetItemText(IDC_T2, std::to_string(m_nConstTime));
    m_nTotalTime = 2 * (2 * m_nAccelTime + m_nConstTime);
    SetItemText(IDC_TOTAL, std::to_string(m_nTotalTime));
    SetItemText(IDC_DISTANCE, Format("%.2lf", m_dDistance));
    return LoadXmlTexts(IDD);
}

void CReferenceConfirmDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 332);
}
