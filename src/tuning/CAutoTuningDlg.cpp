#include "tuning/CAutoTuningDlg.h"

#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/TypedField.h"
#include "tuning/AutoTuningConditions.h"
#include "tuning/AutoTuningHold.h"
#include "tuning/AutoTuningMath.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const DlgTemplate kAutoTuningTemplate{
    CAutoTuningDlg::IDD,
    316,
    384,
    "自动调谐设置条件",
    {
        {1657, CtlKind::Static, 11, 10, 71, 14, "设置条件"},
        {CAutoTuningDlg::IDC_LOAD_GROUP, CtlKind::GroupBox, 7, 24, 302, 34,
         "switch the load movement of intertia(load mass) identification"},
        {CAutoTuningDlg::IDC_LOAD_MOVE, CtlKind::DropList, 21, 38, 276, 30},
        {CAutoTuningDlg::IDC_MODE_GROUP, CtlKind::GroupBox, 7, 62, 302, 74, "模式选择"},
        {CAutoTuningDlg::IDC_MODE, CtlKind::DropList, 21, 76, 276, 30},
        {CAutoTuningDlg::IDC_MODE_TEXT, CtlKind::Static, 21, 95, 276, 34},
        {CAutoTuningDlg::IDC_MECHANISM_GROUP, CtlKind::GroupBox, 7, 141, 302, 74},
        {CAutoTuningDlg::IDC_MECHANISM, CtlKind::DropList, 21, 154, 276, 30},
        {CAutoTuningDlg::IDC_MECHANISM_TEXT, CtlKind::Static, 21, 173, 276, 34},
        {CAutoTuningDlg::IDC_DISTANCE_GROUP, CtlKind::GroupBox, 7, 220, 302, 96, "距离"},
        {CAutoTuningDlg::IDC_DISTANCE_HINT, CtlKind::Static, 21, 237, 225, 12,
         "The moving range from the current value is specified."},
        {CAutoTuningDlg::IDC_DISTANCE, CtlKind::Edit, 23, 257, 62, 14},
        {CAutoTuningDlg::IDC_TIMES_1000, CtlKind::Static, 92, 260, 36, 8, "x 1000 = "},
        {CAutoTuningDlg::IDC_REFERENCE_UNITS, CtlKind::Static, 130, 258, 101, 14},
        {CAutoTuningDlg::IDC_UNITS_LABEL, CtlKind::Static, 240, 260, 60, 8, "(参考单位)"},
        {CAutoTuningDlg::IDC_RANGE, CtlKind::Static, 23, 276, 70, 8, "(-99990~99990)"},
        {CAutoTuningDlg::IDC_INVALID_RANGE, CtlKind::Static, 24, 295, 101, 8, "设定无效范围:-131~131"},
        {CAutoTuningDlg::IDC_CONVERTED, CtlKind::Static, 130, 293, 101, 14},
        {CAutoTuningDlg::IDC_UNIT, CtlKind::Static, 240, 293, 58, 8, "(旋转)"},
        {CAutoTuningDlg::IDC_PARAM_GROUP, CtlKind::GroupBox, 7, 321, 302, 40, "调谐参数"},
        {CAutoTuningDlg::IDC_DEFAULT_PARAMS, CtlKind::CheckBox, 23, 341, 260, 10, "用默认参数启动调谐"},
        {CAutoTuningDlg::IDC_NEXT, CtlKind::Button, 204, 363, 50, 14, "下一步"},
        {CAutoTuningDlg::IDC_CANCEL, CtlKind::Button, 259, 363, 50, 14, "取消"},
    },
};

} // namespace

CAutoTuningDlg::CAutoTuningDlg(QWidget* parent)
    : TuningDialog(kAutoTuningTemplate, parent), m_nSavedGains(AutoTuningSets::MakeSavedSet()) {
    m_bDestroyOnEnd = true;
    for (int id : {IDC_MODE_TEXT, IDC_MECHANISM_TEXT})
        ItemAs<QLabel>(id)->setWordWrap(true);
    connect(ItemAs<QComboBox>(IDC_LOAD_MOVE), &QComboBox::activated, this,
            [this](int index) { OnLoadMoveSelChange(index); });
    connect(ItemAs<QComboBox>(IDC_MODE), &QComboBox::activated, this,
            [this](int index) { OnTuningModeSelChange(index); });
    connect(ItemAs<QComboBox>(IDC_MECHANISM), &QComboBox::activated, this,
            [this](int index) { OnMechanismSelChange(index); });
    connect(ItemAs<QLineEdit>(IDC_DISTANCE), &QLineEdit::textChanged, this, [this] { OnDistanceChange(); });
    OnClicked(IDC_DEFAULT_PARAMS, [this] { OnDefaultParamsClicked(); });
    OnClicked(IDC_NEXT, [this] { OnNext(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    // Opened with the conditions its opener has just read from the drive the program is on.
    m_drive = new DriveWindow(this, [this] { return ReloadConditions(); });
    m_drive->Guard({Item(IDC_NEXT)});
}

CAutoTuningDlg::~CAutoTuningDlg() {
    // Destroyed with its owner without having closed: what it owes goes back as on any close.
    if (!IsWindowDestroyed())
        PutBackOwed();
    // A modeless instance destroyed with its owner still leaves the main frame's slot.
    if (IsModeless() && !IsWindowDestroyed())
        if (FrameServices* frame = GetMainFrame(); frame && frame->m_pAutoTuningDlg == this)
            FrameServices::SetSlot<CAutoTuningDlg>(frame->m_pAutoTuningDlg, nullptr);
}

bool CAutoTuningDlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    CreateDefaultDlgFont(&m_font);
    for (int id : {IDC_NEXT, IDC_CANCEL, IDC_DEFAULT_PARAMS})
        Item(id)->setFont(m_font);
    if (m_bHostReference)
        ArrangeForHostReference();
    ShowConditions();
    SetCheck(IDC_DEFAULT_PARAMS, m_bDefaultParams != 0);
    return true;
}

void CAutoTuningDlg::ShowConditions() {
    // Next writes the conditions shown: read again, the window keeps what the engineer chose or typed.
    if (!m_bHostReference)
        m_nLoadMoveSel = TypedField::ShowReadChoice(ItemAs<QComboBox>(IDC_LOAD_MOVE), m_nLoadMoveSel,
                                                    TrText("负载移动", "Load movement"));
    m_nTuningMode =
        TypedField::ShowReadChoice(ItemAs<QComboBox>(IDC_MODE), m_nTuningMode - 1, TrText("模式", "Mode")) +
        1;
    m_nMechanism = TypedField::ShowReadChoice(ItemAs<QComboBox>(IDC_MECHANISM), m_nMechanism - 1,
                                              TrText("机构", "Mechanism")) +
                   1;
    if (!m_bHostReference) {
        m_nMoveDistance = AtoiText(TypedField::ShowRead(Item(IDC_DISTANCE), std::to_string(m_nMoveDistance),
                                                        TrText("移动距离", "Moving distance")));
        RecomputeDistance();
        SetItemText(IDC_UNIT, m_nMotorKind == 4 ? " mm(LINEAR)" : " r(ROTARY)");
    }
    SetItemText(IDC_MODE_TEXT, AutoTuningMath::AutoTuningModeDescription(m_nTuningMode, IsChinese()));
    SetItemText(IDC_MECHANISM_TEXT, AutoTuningMath::MechanismDescription(m_nMechanism, IsChinese()));
}

void CAutoTuningDlg::ShowAgain(const AutoTuningConditions& read, bool hostReference) {
    if (hostReference == (m_bHostReference != 0))
        m_drive->HandedRead([&] {
            read.CopyTo(*this, hostReference);
            ShowConditions();
        });
    show();
}

bool CAutoTuningDlg::ReloadConditions() {
    if (!AutoTuningConditions().ReloadInto(*this))
        return false;
    ShowConditions();
    return true;
}

void CAutoTuningDlg::ArrangeForHostReference() {
    for (int id : {IDC_LOAD_GROUP, IDC_LOAD_MOVE, IDC_DISTANCE_GROUP, IDC_DISTANCE_HINT, IDC_TIMES_1000,
                   IDC_UNITS_LABEL, IDC_INVALID_RANGE, IDC_UNIT, IDC_RANGE, IDC_DISTANCE, IDC_REFERENCE_UNITS,
                   IDC_CONVERTED})
        ShowItem(id, false);
    const int h1 = Item(IDC_LOAD_GROUP)->height();
    const int h2 = Item(IDC_DISTANCE_GROUP)->height();
    for (int id :
         {IDC_MODE_GROUP, IDC_MODE, IDC_MODE_TEXT, IDC_MECHANISM_GROUP, IDC_MECHANISM, IDC_MECHANISM_TEXT})
        Item(id)->move(Item(id)->x(), Item(id)->y() - h1);
    for (int id : {IDC_PARAM_GROUP, IDC_DEFAULT_PARAMS, IDC_NEXT, IDC_CANCEL})
        Item(id)->move(Item(id)->x(), Item(id)->y() - h1 - h2);
    setFixedSize(width(), height() - h1 - h2);
}

void CAutoTuningDlg::RecomputeDistance() {
    SetItemText(IDC_REFERENCE_UNITS, std::to_string(static_cast<long long>(m_nMoveDistance) * 1000));
    m_fMoveDistance = AutoTuningMath::ConvertDistance(m_nMoveDistance, m_nRatioNum, m_nRatioDen,
                                                      m_nEncoderScale, m_nMotorKind);
    SetItemText(IDC_CONVERTED, Format("%.2f", m_fMoveDistance));
}

void CAutoTuningDlg::OnLoadMoveSelChange(int index) {
    m_nLoadMoveSel = index;
}

void CAutoTuningDlg::OnTuningModeSelChange(int index) {
    m_nTuningMode = index + 1;
    SetItemText(IDC_MODE_TEXT, AutoTuningMath::AutoTuningModeDescription(m_nTuningMode, IsChinese()));
}

void CAutoTuningDlg::OnMechanismSelChange(int index) {
    m_nMechanism = index + 1;
    SetItemText(IDC_MECHANISM_TEXT, AutoTuningMath::MechanismDescription(m_nMechanism, IsChinese()));
}

void CAutoTuningDlg::OnDefaultParamsClicked() {
    m_bDefaultParams = m_bDefaultParams ? 0 : 1;
}

void CAutoTuningDlg::OnDistanceChange() {
    m_nMoveDistance = AtoiText(ItemText(IDC_DISTANCE));
    RecomputeDistance();
}

void CAutoTuningDlg::OnCancelButton() {
    // A modeless window is only hidden: what it owes goes back now. A modal one's OnDestroy follows.
    if (IsModeless())
        PutBackOwed();
    BaseCancel();
}

void CAutoTuningDlg::OnDestroy() {
    PutBackOwed();
}

std::vector<RegisterBlock> CAutoTuningDlg::RestoreWrites() const {
    return AutoTuningSets::RestoreWrites(m_bHostReference != 0);
}

void CAutoTuningDlg::PutBackOwed() {
    if (m_nSavedGains.Owed())
        m_nSavedGains.PutBack(*m_drive, RestoreWrites(), &DriveUsers::AutoTuning);
}

void CAutoTuningDlg::PostNcDestroy() {
    if (!IsModeless())
        return;
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pAutoTuningDlg == this)
        FrameServices::SetSlot<CAutoTuningDlg>(frame->m_pAutoTuningDlg, nullptr);
    deleteLater();
}

void CAutoTuningDlg::OnNext() {
    // Every write of Next is computed from the conditions shown, which must be this drive's of this session;
    // with the link down that is said before the window changes.
    if (!LinkUpOrSaid("自动调谐未开始", "autotuning was not started", "按下一步", "press Next") ||
        !m_drive->MayAct() || RunWindowGoesOn())
        return;
    // The conditions are the function's first write: it holds the drive from here, or is refused here.
    if (!AutoTuningHold::Take())
        return;
    const bool ready = m_bHostReference ? NextWithReference() : NextWithoutReference();
    if (ready && WriteDefaultSet())
        OpenRunDialog();
    else
        AutoTuningHold::GiveBackUnlessRun();
}

bool CAutoTuningDlg::RunWindowGoesOn() {
    FrameServices* frame = GetMainFrame();
    CAutoTuningAutomaticDlg* run = frame ? frame->m_pAutoTuningAutomaticDlg : nullptr;
    if (!run)
        return false;
    // The run window works from the conditions it was opened with and owes the set read before its first
    // write: a second Next writes nothing and reads no second set. With the conditions it works from, Next
    // brings it forward; other conditions are changed through its Back, which ends the run first.
    if (!run->StartedFrom(*this)) {
        ShowMessage(
            TrText("自动调谐窗口仍以其打开时的条件运行。要更改条件，请在该窗口中按“返回”；要重新开始，"
                   "请先关闭该窗口。未向驱动器写入任何内容。",
                   "The autotuning window is still open with the conditions it was opened with. To "
                   "change the conditions, press Back in that window; to start again, close it first. "
                   "Nothing was written to the drive."),
            MsgIcon::Warning);
    } else if (IsModeless()) {
        hide();
    }
    run->show();
    run->raise();
    run->activateWindow();
    return true;
}

bool CAutoTuningDlg::NextWithoutReference() {
    // The distance registers take the edit's range; a distance the drive's ratio or encoder scale cannot
    // convert is said as such, not as a distance too short.
    int distance = 0;
    std::string refusal;
    if (!ReadRegisterValue(ItemText(IDC_DISTANCE), kMinDistance, kMaxDistance,
                           TrText("移动距离", "The moving distance"), distance, refusal)) {
        TypedField::Refuse(Item(IDC_DISTANCE), refusal);
        return false;
    }
    if (!AutoTuningMath::CanConvertDistance(m_nRatioDen, m_nEncoderScale)) {
        ShowMessage(
            Format(
                TrText(
                    "驱动器的电子齿轮比分母(Pn210)为%d，编码器分辨率为%d，无法换算移动距离，未写入驱动器。",
                    "The drive's electronic gear ratio denominator (Pn210) is %d and its encoder "
                    "resolution %d, so the moving distance cannot be converted. Nothing was written "
                    "to the drive."),
                m_nRatioDen, m_nEncoderScale),
            MsgIcon::Warning);
        return false;
    }
    const AutoTuningMath::DistanceLimit limit = AutoTuningMath::LimitFor(m_nMotorKind, g_nServoSoftVersion);
    if (!AutoTuningMath::DistancePasses(m_fMoveDistance, limit.limit)) {
        TypedField::Refuse(Item(IDC_DISTANCE), TrText(limit.chinese, limit.english), MsgIcon::None);
        return false;
    }
    BaseOK();
    ExchangeHold hold;
    HeldExchanges pen(AutoTuningHold::Hold().Pen());
    DriveExchange ex({.icon = MsgIcon::Warning});
    m_nMoveDistance = AtoiText(ItemText(IDC_DISTANCE));
    if (!(ex.Write(0x2090, m_nLoadMoveSel, 0x1060) && ex.Write(0x2091, m_nTuningMode, 0x1061)))
        return false;
    // The distance write and the read of Pn408..Pn40A show their timeout box without testing the flag.
    ex.report().testConnected = false;
    if (!ex.Write32(0x2092, static_cast<uint32_t>(m_nMoveDistance), 0x0001))
        return false;
    ex.report().testConnected = true;
    if (!ex.Write(0x2095, m_nMechanism, 0x1062))
        return false;
    for (const RegisterBlock& block : AutoTuningSets::SavedSetReads(false)) {
        ex.report().testConnected = block.tag != AutoTuningSets::kUntestedReadTag;
        if (!m_nSavedGains.ReadBlocks(ex, {block}))
            return false;
    }
    return true;
}

bool CAutoTuningDlg::NextWithReference() {
    {
        ExchangeHold hold;
        HeldExchanges pen(AutoTuningHold::Hold().Pen());
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!(ex.Write(0x2091, m_nTuningMode, 0x1064) && ex.Write(0x2095, m_nMechanism, 0x1065) &&
              m_nSavedGains.ReadBlocks(ex, AutoTuningSets::SavedSetReads(true))))
            return false;
    }
    CAutotuningMovementWarningDlg check(this); // over this window: it acts for this window's drive
    check.m_nLoadMoveSel = m_nLoadMoveSel;
    check.m_nTuningMode = m_nTuningMode;
    check.m_nMechanism = m_nMechanism;
    check.m_nMoveDistance = m_nMoveDistance;
    check.m_bHostReference = m_bHostReference;
    if (check.DoModal() != IDOK)
        return false;
    m_nSavedGains.SetValue(0x103, check.m_nInertiaRatio);
    return true;
}

bool CAutoTuningDlg::WriteDefaultSet() {
    if (!m_bDefaultParams)
        return true;
    // From the confirmation's first write the drive's set is owed to it: no later Next reads it again, and a
    // default set stopped part-way puts it back at once, since no run starts on it.
    const bool owedBefore = m_nSavedGains.Owed();
    m_nSavedGains.Written(*m_drive, RestoreWrites(), &DriveUsers::AutoTuning);
    // Over this window: its writes act for this window's drive.
    CAutoTuningWarningDlg confirm(this);
    if (confirm.DoModal() != IDOK) {
        if (confirm.Ended()) {
            // Autotuning ended with the hold before its defaults were written: nothing more is owed. Its box
            // said to press Next again: what this window works from is read again now, without a second box,
            // so that Next acts at once.
            if (!owedBefore)
                m_nSavedGains.Settle();
            const DriveWindow::Scope acting(m_drive, true);
            m_drive->CurrentOrReadAgain();
            return false;
        }
        if (!confirm.PartWritten()) {
            // Nothing of the defaults reached the drive: it owes no more than before.
            if (!owedBefore)
                m_nSavedGains.Settle();
            return true;
        }
        // The confirmation's box said what was written and that Cancel puts the set back.
        m_nSavedGains.PutBack(*m_drive, RestoreWrites(), &DriveUsers::AutoTuning);
        return false;
    }
    ExchangeHold hold;
    std::optional<HeldExchanges> pen(std::in_place, AutoTuningHold::Hold().Pen());
    int rc = 0;
    int tag = 0;
    for (const AutoTuningSets::DefaultRow& row : AutoTuningSets::DefaultSet()) {
        rc = WriteRegister(row.addr, static_cast<uint16_t>(row.value));
        if (rc != 0) {
            tag = row.repeatTag;
            break;
        }
    }
    pen.reset();
    if (rc == 0)
        return true;
    // The run window is not opened: the set goes back first, and one box says what failed and what the
    // drive holds now (also after a lost link).
    const ExchangeFailure failure = LastExchangeFailure();
    if (LosesLink(rc, failure))
        NotifyLinkLost();
    std::string notPutBack;
    const bool back = m_nSavedGains.PutBack(*m_drive, RestoreWrites(), &DriveUsers::AutoTuning, &notPutBack);
    std::string more = Tr("自动调谐未开始。", "Tuning was not started.");
    more += back ? Tr("驱动器原有的调谐参数已写回。",
                      " The tuning parameters the drive held before were put back.")
                 : "\n" + notPutBack;
    // Held back before the wire (another drive): the window has said why; what stays owed is said here.
    if (rc == kHoldEnded && !back)
        ShowMessageUnlocked(notPutBack, MsgIcon::Warning);
    DriveExchange::Report(rc, Tag(tag),
                          {.icon = MsgIcon::Warning,
                           .testConnected = false,
                           .notifyLinkLost = false,
                           .failure = &failure,
                           .more = more},
                          DriveExchange::LinkRule::Common);
    return false;
}

void CAutoTuningDlg::OpenRunDialog() {
    FrameServices* frame = GetMainFrame();
    if (frame && frame->m_pAutoTuningAutomaticDlg)
        return;
    // The run window outlives this dialog: it belongs to the main window, not to this dialog.
    auto* run = new CAutoTuningAutomaticDlg(frame ? frame->FrameWindow() : nullptr);
    if (frame)
        FrameServices::SetSlot(frame->m_pAutoTuningAutomaticDlg, run);
    AutoTuningConditions::HandOver(*this, *run);
    run->m_bDefaultParams = m_bDefaultParams;
    run->m_openedBy = this;
    // The set read before the first write goes on with the run, not one read again.
    m_nSavedGains.HandTo(run->m_nSavedGains, *run->Drive(), RestoreWrites(), &DriveUsers::AutoTuning);
    run->m_fMoveDistance = m_fMoveDistance;
    run->CreateModeless(nullptr);
}
