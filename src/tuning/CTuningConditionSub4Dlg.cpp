#include "tuning/CTuningConditionSub4Dlg.h"

#include "params/ParaValueText.h"
#include "shell/DriveOwner.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

namespace {

using Sub4D = CTuningConditionSub4Dlg;

const DlgTemplate kTuningConditionSub4Template{
    Sub4D::IDD,
    312,
    236,
    "",
    {
        {Sub4D::IDC_TITLE, CtlKind::Static, 6, 6, 300, 12, "Write the identified ratio into the servo drive."},
        {Sub4D::IDC_PICTURE, CtlKind::Picture, 20, 26, 20, 20},
        {1799, CtlKind::Static, 6, 80, 160, 10, "Identificaion Moment of Inertia Ratio"},
        {Sub4D::IDC_IDENTIFIED, CtlKind::Static, 170, 79, 60, 12, "0"},
        {-1, CtlKind::Static, 234, 80, 10, 10, "%"},
        {Sub4D::IDC_ARROW, CtlKind::Picture, 250, 76, 20, 20},
        {1802, CtlKind::Static, 6, 110, 160, 10, "Pn103: Moment of Inertia Ratio"},
        {Sub4D::IDC_PN103, CtlKind::Static, 170, 109, 60, 12, "0"},
        {-1, CtlKind::Static, 234, 110, 10, 10, "%"},
        {Sub4D::IDC_WRITE, CtlKind::Button, 110, 140, 90, 40, "Write Result"},
    },
};

} // namespace

CTuningConditionSub4Dlg::CTuningConditionSub4Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent)
    : TuningDialog(kTuningConditionSub4Template, parent), m_pWizard(wizard) {
    setWindowFlags(Qt::Widget);
    Item(IDC_PICTURE)->hide();
    Item(IDC_ARROW)->hide();
    OnClicked(IDC_WRITE, [this] { OnWriteResult(); });
}

bool CTuningConditionSub4Dlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD, &m_fontXml))
        return false;
    CreateDefaultDlgFont(&m_font);
    Item(IDC_WRITE)->setFont(m_font);
    TuningPictures::SetBitmap(Item(IDC_WRITE), 219);
    SetItemText(IDC_IDENTIFIED, std::to_string(m_nIdentifiedRatio));
    SetItemText(IDC_PN103, std::to_string(m_nSavedPn103));
    return true;
}

void CTuningConditionSub4Dlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 341);
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_ARROW, 273);
}

void CTuningConditionSub4Dlg::OnWriteResult() {
    // The ratio the measurement gave goes to Pn103 only inside the parameter's range.
    if (std::string refusal; !ParaText::CheckTypedValue("Pn103", m_nIdentifiedRatio, refusal)) {
        ShowMessage(refusal, MsgIcon::Warning);
        return;
    }
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex({.icon = MsgIcon::Warning});
        // A stop part-way leaves the measured ratio with part of the gains the identification set: named in
        // the box (the wizard's close puts the earlier ones back).
        ex.NameWrites({"Pn103", "Pn100", "Pn101", "Pn102", "Pn109", "Pn520"});
        if (!(ex.Write(0x103, m_nIdentifiedRatio, 0x1185) && ex.Write(0x100, m_nSavedPn100, 0x1186) &&
              ex.Write(0x101, m_nSavedPn101, 0x1187) && ex.Write(0x102, m_nSavedPn102, 0x1188) &&
              ex.Write(0x109, m_nSavedPn109, 0x1189)))
            return;
        ex.report().icon = MsgIcon::None;
        if (!ex.Write32(0x520, static_cast<uint32_t>(m_nSavedPn520), 0x001B))
            return;
    }
    SetItemText(IDC_PN103, std::to_string(m_nIdentifiedRatio));
    if (m_pWizard) {
        // The written ratio is the result of the identification; the wizard's close must not put the old one
        // back.
        m_pWizard->KeepWrittenRatio(m_nIdentifiedRatio);
        m_pWizard->EnableNext(true);
    }
}
