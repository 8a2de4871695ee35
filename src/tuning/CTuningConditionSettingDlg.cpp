#include "tuning/CTuningConditionSettingDlg.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "tuning/CTuningConditionSub1Dlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/CTuningConditionSub4Dlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/HoldEndedLine.h"
#include "tuning/IdentificationMath.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

using ConditionD = CTuningConditionSettingDlg;

const DlgTemplate kTuningConditionSettingTemplate{
    ConditionD::IDD,
    330,
    290,
    "Moment of Inertia Identification",
    {
        {ConditionD::IDC_STEP1, CtlKind::Static, 10, 8, 60, 10, "Condition Setting"},
        {ConditionD::IDC_ARROW1, CtlKind::Picture, 72, 8, 12, 10},
        {ConditionD::IDC_STEP2, CtlKind::Static, 88, 8, 72, 10, "Reference Transmission"},
        {ConditionD::IDC_ARROW2, CtlKind::Picture, 162, 8, 12, 10},
        {ConditionD::IDC_STEP3, CtlKind::Static, 178, 8, 72, 10, "Operation Measurement"},
        {ConditionD::IDC_ARROW3, CtlKind::Picture, 252, 8, 12, 10},
        {ConditionD::IDC_STEP4, CtlKind::Static, 268, 8, 55, 10, "Write Result"},
        {ConditionD::IDC_FRAME, CtlKind::Static, 7, 22, 316, 240},
        {ConditionD::IDC_BACK, CtlKind::Button, 163, 269, 50, 14, "Back"},
        {ConditionD::IDC_NEXT, CtlKind::Button, 217, 269, 50, 14, "Next"},
        {ConditionD::IDC_CANCEL, CtlKind::Button, 273, 269, 50, 14, "Cancel"},
    },
};

// The wizard's own exchanges test the connected flag when a failure comes back, before the link-lost hook.
DriveExchange WizardExchange(MsgIcon icon) {
    return DriveExchange({.icon = icon}, DriveExchange::LinkRule::TestBefore);
}

const char* kServoOnText = "当前时伺服On状态。\n"
                           "通过/S-ON信号时伺服ON状态下，无法进行测量。\n"
                           "请将伺服OFF在执行。\n"
                           "并且，当/S-ON信号设定为始终为有效时，清先结束转动惯量\n"
                           "推定，变更参数并重新接通电源后在处理。";

std::string UnusableMotorDataText() {
    return TrText(
        "电机数据无法给出有效的指令范围（惯量或转矩系数为零或无效），无法进行惯量辨识，未写入驱动器。",
        "The motor data gives no usable reference range (its inertia or torque factor is zero or "
        "invalid), so the identification cannot run. Nothing was written to the drive.");
}

} // namespace

CTuningConditionSettingDlg::CTuningConditionSettingDlg(QWidget* parent)
    : TuningDialog(kTuningConditionSettingTemplate, parent) {
    for (int id : {IDC_ARROW1, IDC_ARROW2, IDC_ARROW3, IDC_FRAME})
        Item(id)->hide();
    OnClicked(IDC_BACK, [this] { OnBack(); });
    OnClicked(IDC_NEXT, [this] { OnNext(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    // Opened with the parameters its opener has just read from the drive the program is on. Nothing it shows
    // is written in a later session: the wizard ends with its hold, and its restore is a put-back.
    m_drive = new DriveWindow(this, DriveWindow::Reads::Nothing);
    m_pendingLine = new PendingStopLine(this, &DriveUsers::Identification);
    m_endedLine = new HoldEndedLine(this);
}

CTuningConditionSettingDlg::~CTuningConditionSettingDlg() = default;

bool CTuningConditionSettingDlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    const QRect frame = Item(IDC_FRAME)->geometry().adjusted(2, 2, -2, -2);
    m_page1 = new CTuningConditionSub1Dlg(this, this);
    m_page1->m_nPn100 = m_nSavedPn100;
    m_page1->m_nPn101 = m_nSavedPn101;
    m_page1->m_nStartLevel = m_nStartLevel;
    m_page1->m_dMotorInertia = m_dMotorInertia;
    m_page1->m_dTorqueFactor = m_dTorqueFactor;
    m_page1->m_dMaxSpeed = m_dMaxSpeed;
    m_page1->m_nMotorKind = m_nMotorKind;

    m_page2 = new CTuningConditionSub2Dlg(this, this);
    m_page2->m_nSavedPn100 = m_nSavedPn100;
    m_page2->m_nSavedPn101 = m_nSavedPn101;
    m_page2->m_nSavedPn102 = m_nSavedPn102;
    m_page2->m_nSavedPn103 = m_nSavedPn103;
    m_page2->m_nSavedPn109 = m_nSavedPn109;
    m_page2->m_nSavedPn520 = m_nSavedPn520;
    m_page2->m_nEncoderScale = m_nEncoderScale;
    m_page2->m_nMotorKind = m_nMotorKind;

    m_page3 = new CTuningConditionSub3Dlg(this, this);
    m_page3->m_nSavedPn100 = m_nSavedPn100;
    m_page3->m_nSavedPn101 = m_nSavedPn101;
    m_page3->m_nSavedPn102 = m_nSavedPn102;
    m_page3->m_nSavedPn103 = m_nSavedPn103;
    m_page3->m_nSavedPn109 = m_nSavedPn109;
    m_page3->m_nStartLevel = m_nStartLevel;
    m_page3->m_nSavedPn520 = m_nSavedPn520;
    m_page3->m_nScaleB = m_nScaleB;
    m_page3->m_nMotorKind = m_nMotorKind;
    m_page3->m_dTorqueFactor = m_dTorqueFactor;
    m_page3->m_dMotorInertia = m_dMotorInertia;

    m_page4 = new CTuningConditionSub4Dlg(this, this);
    m_page4->m_nSavedPn100 = m_nSavedPn100;
    m_page4->m_nSavedPn101 = m_nSavedPn101;
    m_page4->m_nSavedPn102 = m_nSavedPn102;
    m_page4->m_nSavedPn103 = m_nSavedPn103;
    m_page4->m_nSavedPn109 = m_nSavedPn109;
    m_page4->m_nSavedPn520 = m_nSavedPn520;

    // Page 1 hands its move to pages 2 and 3 while it initialises, so they are initialised first.
    for (TuningDialog* page : std::initializer_list<TuningDialog*>{m_page2, m_page3, m_page4, m_page1}) {
        page->setGeometry(frame);
        page->EnsureInit();
    }
    ShowPage(0);
    EnableItem(IDC_BACK, false);
    CreateDefaultDlgFont(&m_font);
    Item(IDC_BACK)->setFont(m_font);
    Item(IDC_NEXT)->setFont(m_font);
    ColourStepLabels();
    for (QWidget* writer : Writers())
        m_drive->Guard({writer});
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::Identification, this,
                             [this] { OnHoldEnded(); });
    return true;
}

std::vector<QWidget*> CTuningConditionSettingDlg::Writers() const {
    return {Item(IDC_BACK),
            Item(IDC_NEXT),
            m_page1->Item(CTuningConditionSub1Dlg::IDC_EDIT_PN100),
            m_page1->Item(CTuningConditionSub1Dlg::IDC_EDIT_PN324),
            m_page2->Item(CTuningConditionSub2Dlg::IDC_START),
            m_page3->Item(CTuningConditionSub3Dlg::IDC_SERVO),
            m_page3->Item(CTuningConditionSub3Dlg::IDC_FORWARD),
            m_page3->Item(CTuningConditionSub3Dlg::IDC_REVERSE),
            m_page4->Item(CTuningConditionSub4Dlg::IDC_WRITE)};
}

void CTuningConditionSettingDlg::OnHoldEnded() {
    // The owner keeps the leave for the drive. The set-up, the measurement and the result belong to the ended
    // session: nothing of them goes on; the close puts the saved parameters back.
    m_bHoldEnded = true;
    m_page3->EndAfterHoldEnded();
    if (IsWindowDestroyed())
        return;
    for (QWidget* writer : Writers())
        writer->setEnabled(false);
    m_endedLine->Show(DriveUsers::Identification);
    m_pendingLine->Update();
}

void CTuningConditionSettingDlg::ShowPage(int page) {
    TuningDialog* pages[] = {m_page1, m_page2, m_page3, m_page4};
    for (int i = 0; i < 4; ++i)
        if (pages[i])
            pages[i]->setVisible(i == page);
}

void CTuningConditionSettingDlg::ColourStepLabels() {
    const int labels[] = {IDC_STEP1, IDC_STEP2, IDC_STEP3, IDC_STEP4};
    for (int i = 0; i < 4; ++i)
        SetTextColor(labels[i], i == m_nStep ? QColor(255, 0, 0) : QColor(0, 0, 0));
    update();
}

void CTuningConditionSettingDlg::OnPaint(QPainter& painter) {
    for (int id : {IDC_ARROW1, IDC_ARROW2, IDC_ARROW3})
        TuningPictures::DrawAtPlaceholder(painter, this, id, 328);
}

void CTuningConditionSettingDlg::EnableNext(bool enable) {
    EnableItem(IDC_NEXT, enable && !m_bHoldEnded);
}

void CTuningConditionSettingDlg::EnableNavigation(bool back, bool next, bool cancel) {
    EnableItem(IDC_BACK, back && !m_bHoldEnded);
    EnableItem(IDC_NEXT, next && !m_bHoldEnded);
    EnableItem(IDC_CANCEL, cancel);
}

void CTuningConditionSettingDlg::OnBack() {
    if (!m_page1)
        return;
    if (m_nStep >= 1 && m_nStep <= 3)
        ShowPage(m_nStep - 1);
    --m_nStep;
    if (m_nStep > 0) {
        EnableItem(IDC_BACK, true);
    } else {
        m_nStep = 0;
        EnableItem(IDC_BACK, false);
    }
    EnableItem(IDC_NEXT, true);
    ColourStepLabels();
}

void CTuningConditionSettingDlg::OnNext() {
    if (!m_page1)
        return;
    if (m_nStep < 3)
        ShowPage(m_nStep + 1);
    bool done = false;
    switch (m_nStep) {
    case 0:
        done = IdentificationSetup();
        break;
    case 1:
        done = ServoOffCheck();
        break;
    case 2:
        done = LeaveMeasurement();
        break;
    default:
        BaseOK();
        return;
    }
    if (!done)
        return;
    ++m_nStep;
    ColourStepLabels();
}

bool CTuningConditionSettingDlg::IdentificationSetup() {
    if (!m_page1->m_ref.BoundsUsable()) {
        ShowMessage(UnusableMotorDataText(), MsgIcon::Warning);
        ShowPage(0);
        return false;
    }
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex = WizardExchange(MsgIcon::None);
        for (const IdentificationMath::SetupStep& s :
             IdentificationMath::SetupSteps(m_page1->m_nPn100, m_nSavedPn100, m_nStartLevel)) {
            uint16_t unused = 0;
            bool ok = false;
            switch (s.kind) {
            case IdentificationMath::SetupStep::Kind::Write:
                ok = ex.Write(s.addr, s.value, s.tag);
                break;
            case IdentificationMath::SetupStep::Kind::Write2:
                ok = ex.Write(s.addr, {static_cast<uint16_t>(s.value), static_cast<uint16_t>(s.value2)},
                              s.tag);
                break;
            case IdentificationMath::SetupStep::Kind::Read:
                ok = ex.Read(s.addr, unused, s.tag);
                break;
            }
            if (!ok)
                return false;
        }
    }
    m_page1->ApplyReferenceCondition();
    EnableItem(IDC_BACK, true);
    EnableItem(IDC_NEXT, false);
    return true;
}

bool CTuningConditionSettingDlg::ServoOffCheck() {
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex = WizardExchange(MsgIcon::Warning);
        uint32_t bits = 0;
        if (!ex.Read32(0xE110, bits, 0x2106))
            return false;
        if (bits & 0x10000) {
            ShowMessageUnlocked(kServoOnText, MsgIcon::Warning);
            return false;
        }
    }
    EnableItem(IDC_BACK, false);
    EnableItem(IDC_NEXT, false);
    return true;
}

bool CTuningConditionSettingDlg::LeaveMeasurement() {
    int ratio = 0;
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex = WizardExchange(MsgIcon::Warning);
        if (!ex.Write(0x2000, 0, 0x1177))
            return false;
        ratio = m_page3->m_nIdentifiedRatio; // the poll's, under the lock
    }
    SetItemText(IDC_NEXT, TrText("完成", "Finish"));
    m_page4->m_nIdentifiedRatio = ratio;
    m_page4->SetItemText(CTuningConditionSub4Dlg::IDC_IDENTIFIED,
                         std::to_string(m_page4->m_nIdentifiedRatio));
    EnableItem(IDC_BACK, false);
    EnableItem(IDC_NEXT, false);
    return true;
}

void CTuningConditionSettingDlg::OnCancelButton() {
    BaseCancel();
}

void CTuningConditionSettingDlg::OnCancel() {
    // The reference download holds the drive; the wizard closes once it has ended.
    if (m_page2 && m_page2->IsBusy())
        return;
    BaseCancel();
}

void CTuningConditionSettingDlg::PollIdentification() {
    if (m_page3)
        m_page3->PollIdentification();
}

void CTuningConditionSettingDlg::OnDestroy() {
    {
        ExchangeHold hold;
        g_bPollTuningCondition = 0;
        if (FrameServices* frame = GetMainFrame(); frame && frame->m_pTuningConditionDlg == this)
            frame->m_pTuningConditionDlg = nullptr;
        // The drive leaves the function first (a measurement run may be moving it with the servo on). Once
        // the owner ended the hold it keeps the leave for the drive and nothing is written here.
        const int rc = DriveOwner::WriteLeave(DriveResource::Function, DriveUsers::Identification);
        m_bFunctionLeft = rc == 0;
        DriveExchange::Report(rc, Tag(0x117D), {.icon = MsgIcon::Warning},
                              DriveExchange::LinkRule::TestBefore);
    }
    // The six saved parameters go back to the wizard's drive after its leave, in this session or a later one,
    // or are kept for it.
    const auto pn520 = static_cast<uint32_t>(m_nSavedPn520);
    const DriveWindow::PutBackResult result =
        m_drive->PutBack({{0x100, static_cast<uint16_t>(m_nSavedPn100), "Pn100"},
                          {0x101, static_cast<uint16_t>(m_nSavedPn101), "Pn101"},
                          {0x102, static_cast<uint16_t>(m_nSavedPn102), "Pn102"},
                          {0x103, static_cast<uint16_t>(m_nSavedPn103), "Pn103"},
                          {0x109, static_cast<uint16_t>(m_nSavedPn109), "Pn109"},
                          {0x520, static_cast<uint16_t>(pn520 & 0xFFFF), "Pn520", {uint16_t(pn520 >> 16)}}},
                         &DriveUsers::Identification);
    if (const std::string text = m_drive->NotPutBackText(result); !text.empty())
        ShowMessageUnlocked(text, MsgIcon::Warning);
}
