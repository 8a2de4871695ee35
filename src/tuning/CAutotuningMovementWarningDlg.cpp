#include "tuning/CAutotuningMovementWarningDlg.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/TypedField.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningLinks.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"

#include <QLabel>

namespace {

const DlgTemplate kAutotuningMovementWarningTemplate{
    CAutotuningMovementWarningDlg::IDD,
    235,
    148,
    "Autotuning-Movement of inertia Ratio setting Aixs",
    {
        {CAutotuningMovementWarningDlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 20, 20},
        {CAutotuningMovementWarningDlg::IDC_TITLE, CtlKind::Static, 45, 13, 87, 18, "Static"},
        {1719, CtlKind::Static, 7, 33, 206, 18,
         "If Movement of Inertia Ratio is not correctly set, vibration may be generated."},
        {1720, CtlKind::Static, 7, 56, 195, 8, "Is Movement of Inertia Ratio correctly set?"},
        {-1, CtlKind::GroupBox, 7, 69, 221, 54, ""},
        {1721, CtlKind::Static, 18, 82, 163, 8, "Pn103:Movement of Inertia Ratio(0-20000)"},
        {CAutotuningMovementWarningDlg::IDC_RATIO, CtlKind::Edit, 17, 95, 124, 14},
        {-1, CtlKind::Static, 146, 99, 8, 8, "%"},
        {CAutotuningMovementWarningDlg::IDC_BACK, CtlKind::Button, 68, 127, 50, 14, "Back"},
        {CAutotuningMovementWarningDlg::IDC_NEXT, CtlKind::Button, 122, 127, 50, 14, "Next"},
        {CAutotuningMovementWarningDlg::IDC_CANCEL, CtlKind::Button, 178, 127, 50, 14, "Cancel"},
    },
};

} // namespace

CAutotuningMovementWarningDlg::CAutotuningMovementWarningDlg(QWidget* parent)
    : TuningDialog(kAutotuningMovementWarningTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    ItemAs<QLabel>(1719)->setWordWrap(true);
    OnClicked(IDC_BACK, [this] { OnBack(); });
    OnClicked(IDC_NEXT, [this] { OnNext(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    // Next writes the ratio read here (or what was typed over it): after the link came back it reads it
    // again.
    DriveWindow::Declare(this, [this] { return ReadRatio(); }, {Item(IDC_NEXT)});
}

bool CAutotuningMovementWarningDlg::OnInitDialog() {
    return LoadXmlTexts(IDD, &m_font) && DriveWindow::Of(this)->ReadOnOpening();
}

bool CAutotuningMovementWarningDlg::ReadRatio() {
    uint16_t ratio = 0;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!ex.Read(0x103, ratio, 0x202C))
            return false;
    }
    m_nInertiaRatio = ratio;
    // Next writes what the field holds: read again, it keeps a ratio the engineer typed.
    TypedField::ShowRead(Item(IDC_RATIO), std::to_string(m_nInertiaRatio), "Pn103");
    TypedField::Select(Item(IDC_RATIO));
    return true;
}

void CAutotuningMovementWarningDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 224);
}

void CAutotuningMovementWarningDlg::OnNext() {
    if (!LinkUpOrSaid("Pn103未写入", "Pn103 was not written", "按下一步", "press Next"))
        return;
    // Only a ratio within Pn103's range goes to the drive: anything else (empty, no number, beyond 16 bits)
    // is refused before a write.
    std::string refusal;
    int ratio = 0;
    if (!ReadParameterValue(ItemText(IDC_RATIO), "Pn103", ratio, refusal)) {
        TypedField::Refuse(Item(IDC_RATIO), refusal);
        return;
    }
    m_nInertiaRatio = ratio;
    // The ratio is a write of the function that opened this check, made under its hold: autotuning's, held
    // from its conditions' Next, or custom tuning's, until its window's Start takes it; taken for this write
    // where it is not held. Another feature holding the drive refuses it first.
    const DriveUser& user = m_nOpener == 0 ? DriveUsers::AutoTuning : DriveUsers::CustomTuning;
    const FirstWritesHold function(user);
    if (!function.ok())
        return;
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, user);
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!ex.Write(0x103, m_nInertiaRatio, 0x1066))
            return;
    }
    BaseOK();
}

void CAutotuningMovementWarningDlg::OnBack() {
    // Run over the conditions window (its Next), Back is that window again, as it was left, with or without a
    // link: a second conditions window would read, and could owe, a saved set of its own for the same
    // autotuning.
    if (auto* opener = dynamic_cast<CAutoTuningDlg*>(parentWidget());
        m_nOpener == 0 && opener && opener->isVisible()) {
        BaseCancel();
        opener->raise();
        opener->activateWindow();
        return;
    }
    // The window Back opens again reads the drive as it opens.
    if (!LinkUpOrSaid("未返回", "nothing was opened", "按返回", "press Back"))
        return;
    BaseCancel();
    if (m_nOpener == 0) {
        CAutoTuningDlg conditions;
        conditions.m_nLoadMoveSel = m_nLoadMoveSel;
        conditions.m_nTuningMode = m_nTuningMode;
        conditions.m_nMechanism = m_nMechanism;
        conditions.m_nMoveDistance = m_nMoveDistance;
        conditions.m_bHostReference = m_bHostReference;
        conditions.DoModal();
    } else if (m_nOpener == 1) {
        TuningLinks::RunCustomTuningModeDialog(m_nCustomTuningMode, m_nMechanism);
    }
}

void CAutotuningMovementWarningDlg::OnCancelButton() {
    BaseCancel();
}
