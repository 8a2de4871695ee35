#include "vibration/CCustomTuningDlg.h"

#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/DigitCells.h"
#include "tuning/DriveExchange.h"
#include "tuning/HoldEndedLine.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CVibSuppressionDlg.h"
#include "vibration/CustomTuningGains.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <optional>
#include <type_traits>

namespace {

using CustomTuningD = CCustomTuningDlg;

std::vector<CtlTemplate> CustomTuningControls() {
    std::vector<CtlTemplate> c{
        {1855, CtlKind::Static, 7, 7, 70, 10, "Tuning Mode"},
        {CustomTuningD::IDC_MODE_TEXT, CtlKind::ReadOnlyEdit, 80, 5, 150, 13},
        {1858, CtlKind::Static, 7, 22, 70, 10, "Mechanism selection"},
        {CustomTuningD::IDC_MECHANISM_TEXT, CtlKind::ReadOnlyEdit, 80, 20, 150, 13},
        {1860, CtlKind::Static, 240, 7, 80, 10, "Friction Compensation"},
        {CustomTuningD::IDC_FRICTION_TEXT, CtlKind::ReadOnlyEdit, 322, 5, 60, 13},
        {1863, CtlKind::Static, 240, 22, 80, 10, "Gain status"},
        {CustomTuningD::IDC_GAIN_TEXT, CtlKind::ReadOnlyEdit, 322, 20, 60, 13},
        {1862, CtlKind::GroupBox, 7, 38, 250, 160, "Tuning level"},
        {1864, CtlKind::Static, 14, 50, 200, 10, "Set the tuning level and start tuning."},
        {1865, CtlKind::Static, 14, 76, 60, 10, "Tuning level"},
        {1912, CtlKind::Static, 14, 88, 60, 10, "(1-2000)"},
        {CustomTuningD::IDC_START, CtlKind::Button, 196, 62, 54, 40, "Start"},
        {CustomTuningD::IDC_FB_LABEL, CtlKind::Static, 14, 140, 60, 10, "Feedback level(FB)"},
        {CustomTuningD::IDC_FB_RANGE, CtlKind::Static, 14, 152, 60, 10, "(1-2000)"},
        {CustomTuningD::IDC_FLOW, CtlKind::Picture, 264, 40, 10, 10},
        {CustomTuningD::IDC_AUTO_GROUP, CtlKind::GroupBox, 7, 202, 480, 132, "Auto setting"},
        {1894, CtlKind::Static, 14, 214, 60, 10, "Notch filter"},
        {CustomTuningD::IDC_NOTCH_STATUS, CtlKind::Static, 80, 214, 120, 10, ""},
        {-1, CtlKind::Static, 24, 228, 40, 10, "1 Step"},
        {CustomTuningD::IDC_NOTCH1_FREQ, CtlKind::Static, 70, 228, 60, 10, "----"},
        {CustomTuningD::IDC_NOTCH1_STATE, CtlKind::Static, 140, 228, 60, 10, "inactive"},
        {-1, CtlKind::Static, 24, 240, 40, 10, "2 Step"},
        {CustomTuningD::IDC_NOTCH2_FREQ, CtlKind::Static, 70, 240, 60, 10, "----"},
        {CustomTuningD::IDC_NOTCH2_STATE, CtlKind::Static, 140, 240, 60, 10, "inactive"},
        {CustomTuningD::IDC_NOTCH_CANCEL, CtlKind::Button, 206, 232, 40, 14, "Cancel"},
        {CustomTuningD::IDC_VIB_DETECT, CtlKind::Button, 270, 216, 70, 30, "Vib Detect"},
        {CustomTuningD::IDC_ANIMATION, CtlKind::Static, 346, 220, 24, 24},
        {1903, CtlKind::Static, 14, 258, 70, 10, "Anti-res Ctrl Adj"},
        {CustomTuningD::IDC_ANTIRES_STATUS, CtlKind::Static, 90, 258, 100, 10, ""},
        {1904, CtlKind::Static, 24, 272, 44, 10, "Anti-res Adj"},
        {CustomTuningD::IDC_ANTIRES_FREQ, CtlKind::Static, 70, 272, 60, 10, "----"},
        {CustomTuningD::IDC_ANTIRES_STATE, CtlKind::Static, 140, 272, 60, 10, "inactive"},
        {CustomTuningD::IDC_ANTIRES_CANCEL, CtlKind::Button, 206, 270, 40, 14, "Cancel"},
        {CustomTuningD::IDC_ANTIRES_ADJUST, CtlKind::Button, 270, 270, 80, 14, "Anti-res Ctrl Adj"},
        {CustomTuningD::IDC_SEPARATOR, CtlKind::Static, 14, 290, 466, 2, ""},
        {1907, CtlKind::Static, 14, 296, 70, 10, "Vib Suppression"},
        {1910, CtlKind::Static, 24, 310, 44, 10, "Frequency 1"},
        {CustomTuningD::IDC_VIB_FREQ, CtlKind::Static, 70, 310, 60, 10, "----"},
        {CustomTuningD::IDC_VIB_STATE, CtlKind::Static, 140, 310, 60, 10, "inactive"},
        {CustomTuningD::IDC_VIB_CANCEL, CtlKind::Button, 206, 308, 40, 14, "Cancel"},
        {CustomTuningD::IDC_VIB_SUPPRESSION, CtlKind::Button, 270, 308, 80, 14, "Vib Suppression"},
        {CustomTuningD::IDC_VIB_NOTE, CtlKind::Static, 356, 300, 128, 22,
         "Vibration was detected. Execute the vibration suppression."},
        {CustomTuningD::IDC_BACK, CtlKind::Button, 276, 340, 50, 14, "Back"},
        {CustomTuningD::IDC_TO_AUTOTUNING, CtlKind::Button, 330, 340, 50, 14, "To Autotuning"},
        {CustomTuningD::IDC_COMPLETE, CtlKind::Button, 384, 340, 50, 14, "Complete"},
        {CustomTuningD::IDC_CANCEL, CtlKind::Button, 438, 340, 50, 14, "Cancel"},
    };
    // The two level displays: seven cells each, with a pair of step buttons above and below three of them.
    const int cellX[7] = {80, 96, 112, 128, 144, 160, 168};
    for (int display = 0; display < 2; ++display) {
        const int first = display == 0 ? CustomTuningD::IDC_UPPER_FIRST : CustomTuningD::IDC_LOWER_FIRST;
        const int y = display == 0 ? 76 : 140;
        for (int i = 0; i < 7; ++i)
            c.push_back({first + i, CtlKind::Static, cellX[i], y, 16, 22});
        const int up = display == 0 ? CustomTuningD::IDC_UP_100 : CustomTuningD::IDC_LOWER_UP_100;
        const int stepped[3] = {3, 4, 6}; // above and below positions 1, 0 and -2
        for (int k = 0; k < 3; ++k) {
            c.push_back({up + 2 * k, CtlKind::Button, cellX[stepped[k]], y - 10, 14, 9});
            c.push_back({up + 2 * k + 1, CtlKind::Button, cellX[stepped[k]], y + 24, 14, 9});
        }
    }
    return c;
}

const DlgTemplate kCustomTuningTemplate{CustomTuningD::IDD, 494, 360, "Custom tuning adjust", CustomTuningControls()};

// The step buttons: id, upper display, step.
struct CustomTuningStepButton {
    int id;
    bool upper;
    int step;
};
constexpr CustomTuningStepButton kCustomTuningSteps[] = {
    {CustomTuningD::IDC_UP_100, true, 100},
    {CustomTuningD::IDC_DOWN_100, true, -100},
    {CustomTuningD::IDC_UP_10, true, 10},
    {CustomTuningD::IDC_DOWN_10, true, -10},
    {CustomTuningD::IDC_UP_1, true, 1},
    {CustomTuningD::IDC_DOWN_1, true, -1},
    {CustomTuningD::IDC_LOWER_UP_100, false, 100},
    {CustomTuningD::IDC_LOWER_DOWN_100, false, -100},
    {CustomTuningD::IDC_LOWER_UP_10, false, 10},
    {CustomTuningD::IDC_LOWER_DOWN_10, false, -10},
    {CustomTuningD::IDC_LOWER_UP_1, false, 1},
    {CustomTuningD::IDC_LOWER_DOWN_1, false, -1},
};

// The tags of a step's level write and apply, by button and by whether the mode has two levels.
std::pair<int, int> StepTags(int id, bool twoLevels) {
    switch (id) {
    case CustomTuningD::IDC_UP_100:
        return twoLevels ? std::pair{0x10B9, 0x10BA} : std::pair{0x10B7, 0x10B8};
    case CustomTuningD::IDC_DOWN_100:
        return twoLevels ? std::pair{0x10BD, 0x10BE} : std::pair{0x10BB, 0x10BC};
    case CustomTuningD::IDC_UP_10:
        return twoLevels ? std::pair{0x10B1, 0x10B2} : std::pair{0x10AF, 0x10B0};
    case CustomTuningD::IDC_DOWN_10:
        return twoLevels ? std::pair{0x10B5, 0x10B6} : std::pair{0x10B3, 0x10B4};
    case CustomTuningD::IDC_UP_1:
        return twoLevels ? std::pair{0x10A9, 0x10AA} : std::pair{0x10A7, 0x10A8};
    case CustomTuningD::IDC_DOWN_1:
        return twoLevels ? std::pair{0x10AD, 0x10AE} : std::pair{0x10AB, 0x10AC};
    case CustomTuningD::IDC_LOWER_UP_100:
        return {0x10C6, 0x10C7};
    case CustomTuningD::IDC_LOWER_DOWN_100:
        return {0x10C8, 0x10C9};
    case CustomTuningD::IDC_LOWER_UP_10:
        return {0x10C3, 0x10C4};
    case CustomTuningD::IDC_LOWER_DOWN_10:
        return {0x10C4, 0x10C5};
    case CustomTuningD::IDC_LOWER_UP_1:
        return {0x10BF, 0x10C0};
    default:
        return {0x10C1, 0x10C2};
    }
}

// The exchanges of the dialog's handlers: the common rule, warning icon.
DriveExchange HandlerExchange() {
    return DriveExchange({.icon = MsgIcon::Warning});
}

std::string Hz(int value) {
    return Format("%dHz", value);
}
std::string TenthsHz(int value) {
    return Format("%.1lfHz", value / 10.0);
}

// Runs a countermeasure dialog modally, in its main-frame slot while the frame exists.
template <class T> void RunCountermeasure(T* FrameServices::*slot, T& dlg) {
    if (FrameServices* frame = GetMainFrame()) {
        FrameServices::ModalSlot<T> inSlot(frame->*slot, &dlg);
        dlg.DoModal();
    } else {
        dlg.DoModal();
    }
}

} // namespace

CCustomTuningDlg::CCustomTuningDlg(QWidget* parent)
    : TuningDialog(kCustomTuningTemplate, parent), m_nSavedGains(CustomTuningGains::MakeSavedSet()),
      m_animation(new QTimer(this)) {
    Item(IDC_FLOW)->hide();
    ItemAs<QLabel>(IDC_VIB_NOTE)->setWordWrap(true);
    if (auto* line = ItemAs<QLabel>(IDC_SEPARATOR))
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    connect(m_animation, &QTimer::timeout, this, [this] {
        m_nAnimationFrame =
            TuningPictures::NextStripFrame(m_nAnimationFrame, TuningPictures::StripFrameCount(394, 32));
        ShowAnimationFrame();
    });
    // Enter on a focused button presses it rather than ending the dialog.
    m_bFocusedButtonTakesEnter = true;
    OnClicked(IDC_START, [this] { OnStart(); });
    OnClicked(IDC_COMPLETE, [this] { OnComplete(); });
    OnClicked(IDC_BACK, [this] { BaseCancel(); });
    OnClicked(IDC_CANCEL, [this] { BaseCancel(); });
    OnClicked(IDC_ANTIRES_ADJUST, [this] { OnAntiResAdjust(); });
    OnClicked(IDC_VIB_SUPPRESSION, [this] { OnVibSuppression(); });
    OnClicked(IDC_TO_AUTOTUNING, [this] { OnToAutotuning(); });
    OnClicked(IDC_VIB_DETECT, [this] { OnVibDetect(); });
    OnClicked(IDC_NOTCH_CANCEL, [this] { OnCancelNotch(); });
    OnClicked(IDC_ANTIRES_CANCEL, [this] { OnCancelAntiRes(); });
    OnClicked(IDC_VIB_CANCEL, [this] { OnCancelVibSuppression(); });
    for (const CustomTuningStepButton& s : kCustomTuningSteps)
        OnClicked(s.id, [this, s] { StepLevel(s.upper, s.step); });
    // Opened with the rows its opener has just read; it reads its levels itself as it opens.
    m_drive = new DriveWindow(this, [this] { return ReloadValues(); });
    m_drive->Guard({Item(IDC_START), Item(IDC_VIB_DETECT), Item(IDC_NOTCH_CANCEL), Item(IDC_ANTIRES_CANCEL),
                    Item(IDC_VIB_CANCEL), Item(IDC_ANTIRES_ADJUST), Item(IDC_VIB_SUPPRESSION),
                    Item(IDC_TO_AUTOTUNING), Item(IDC_COMPLETE)});
    for (const CustomTuningStepButton& s : kCustomTuningSteps)
        m_drive->Guard({Item(s.id)});
    // What the owner keeps for this window's hold, or for the countermeasure it handed the drive to.
    m_pendingLine = new PendingStopLine(this, &DriveUsers::CustomTuning);
    m_pendingLine->AddOwner(&DriveUsers::AntiResonance);
    m_pendingLine->AddOwner(&DriveUsers::VibSuppression);
    m_endedLine = new HoldEndedLine(this);
}

CCustomTuningDlg::~CCustomTuningDlg() = default;

void CCustomTuningDlg::OnHoldEnded() {
    // The owner keeps the mode's leave for the drive; this hold no longer stands for anything.
    m_functionHold.Give();
    RunCut(DriveUsers::CustomTuning);
}

void CCustomTuningDlg::RunCut(const DriveUser& ended) {
    {
        ExchangeHold hold;
        g_bPollCustomTuningRun = 0;
        g_bPollCustomTuning = 1;
        m_bRunCut = m_bRunCut || m_bStarted;
        m_bStarted = 0;
        m_bBaselineTaken = 0;
    }
    if (IsWindowDestroyed())
        return;
    ShowNotStarted();
    m_endedLine->Show(ended);
    m_pendingLine->Update();
}

bool CCustomTuningDlg::OnInitDialog() {
    SetItemText(IDC_MODE_TEXT, m_strTuningMode);
    SetItemText(IDC_MECHANISM_TEXT, m_strMechanism);
    if (!LoadXmlTexts(IDD))
        return false;
    CreateDefaultDlgFont(&m_font);
    for (int id : {IDC_START, IDC_NOTCH_CANCEL, IDC_VIB_DETECT, IDC_BACK, IDC_TO_AUTOTUNING, IDC_COMPLETE,
                   IDC_CANCEL, IDC_ANTIRES_CANCEL, IDC_VIB_CANCEL, IDC_VIB_SUPPRESSION})
        Item(id)->setFont(m_font);
    for (int id : {IDC_NOTCH_CANCEL, IDC_ANTIRES_CANCEL, IDC_VIB_CANCEL})
        EnableItem(id, false);
    if (!TwoLevels()) {
        for (int id = IDC_LOWER_FIRST; id <= IDC_LOWER_DOWN_1; ++id)
            ShowItem(id, false);
        for (int id : {int(IDC_FB_LABEL), int(IDC_FB_RANGE), 1907, int(IDC_SEPARATOR), int(IDC_VIB_FREQ),
                       int(IDC_VIB_STATE), 1910, int(IDC_VIB_CANCEL), int(IDC_VIB_SUPPRESSION)})
            ShowItem(id, false);
        QWidget* group = Item(IDC_AUTO_GROUP);
        group->resize(group->width(), Item(IDC_SEPARATOR)->y() + 4 - group->y());
    }
    ShowRowsAtOpening();
    ShowItem(IDC_VIB_NOTE, false);
    for (const CustomTuningStepButton& s : kCustomTuningSteps)
        TuningPictures::SetBitmap(Item(s.id), s.step > 0 ? 249 : 247);
    TuningPictures::SetBitmap(Item(IDC_START), 357);
    TuningPictures::SetBitmap(Item(IDC_VIB_DETECT), 359);
    ShowAnimationFrame();
    EnableItem(IDC_VIB_DETECT, false);

    ExchangeHold hold;
    DriveExchange ex = HandlerExchange();
    if (!ReadLevels(ex))
        return false;
    const int friction = (m_nSavedGains.Value(0x408) >> 12) & 0xF;
    m_strFriction = friction == 0 ? TrText("禁能", "Disable") : friction == 1 ? TrText("使能", "Enable") : "";
    SetItemText(IDC_FRICTION_TEXT, m_strFriction);
    g_bPollCustomTuning = 1;
    g_bPollCustomTuningRun = 0;
    ShowLevels();
    return true;
}

bool CCustomTuningDlg::ReadLevels(DriveExchange& ex) {
    uint16_t level = 0, ffLevel = 0, gains = 0;
    if (!ex.Read(0x2051, level, 0x2030))
        return false;
    m_nLevel = m_nLevelAsRead = level;
    if (TwoLevels()) {
        if (!ex.Read(0x2052, ffLevel, 0x2031))
            return false;
        m_nFFLevel = m_nFFLevelAsRead = ffLevel;
    }
    if (!ex.Read(0xE01D, gains, 0x2032))
        return false;
    m_nGainCount = gains;
    SetItemText(IDC_GAIN_TEXT, Format("%d Gains", m_nGainCount));
    return true;
}

bool CCustomTuningDlg::ReloadValues() {
    // Before Start the steps only choose the levels Start writes: read again, the choice stays.
    const int level = m_nLevel, ffLevel = m_nFFLevel;
    const bool levelChosen = !m_bStarted && level != m_nLevelAsRead;
    const bool ffLevelChosen = !m_bStarted && TwoLevels() && ffLevel != m_nFFLevelAsRead;
    CustomTuningGains::Selections selections;
    {
        ExchangeHold hold;
        DriveExchange ex = HandlerExchange();
        if (!(ReadLevels(ex) && selections.Read(ex)))
            return false;
    }
    if (ffLevelChosen) {
        m_nFFLevel = ffLevel;
        DriveWindow::KeptByReload(TrText("前馈等级 = ", "Feedforward level = ") + std::to_string(ffLevel));
    }
    if (levelChosen) {
        m_nLevel = level;
        DriveWindow::KeptByReload((TwoLevels() ? TrText("反馈等级 = ", "Feedback level = ")
                                               : TrText("调谐等级 = ", "Tuning level = ")) +
                                  std::to_string(level));
    }
    selections.CopyTo(*this);
    for (int id : {IDC_NOTCH1_FREQ, IDC_NOTCH2_FREQ, IDC_ANTIRES_FREQ, IDC_VIB_FREQ})
        SetItemText(id, "----");
    for (int id : {IDC_NOTCH1_STATE, IDC_NOTCH2_STATE, IDC_ANTIRES_STATE, IDC_VIB_STATE})
        SetItemText(id, "inactive");
    for (int id : {IDC_NOTCH_CANCEL, IDC_ANTIRES_CANCEL, IDC_VIB_CANCEL})
        EnableItem(id, false);
    ShowRowsAtOpening();
    ShowLevels();
    return true;
}

void CCustomTuningDlg::ShowRowsAtOpening() {
    if ((m_nNotchSelect & 0xF) == 1) {
        SetItemText(IDC_NOTCH1_FREQ, Hz(m_nNotch1Freq));
        SetItemText(IDC_NOTCH1_STATE, "active");
        EnableItem(IDC_NOTCH_CANCEL, true);
    }
    if (((m_nNotchSelect >> 8) & 0xF) == 1) {
        SetItemText(IDC_NOTCH2_FREQ, Hz(m_nNotch2Freq));
        SetItemText(IDC_NOTCH2_STATE, "active");
        EnableItem(IDC_NOTCH_CANCEL, true);
    }
    if ((m_nAntiResSelect & 0xF) == 1)
        SetAntiResRow(TenthsHz(m_nAntiResFreq));
    if (TwoLevels() && ((m_nVibSuppSelect >> 4) & 0xF) == 1)
        SetVibSuppressionRow(TenthsHz(m_nVibSuppFreq));
}

void CCustomTuningDlg::SetAntiResRow(const std::string& frequency) {
    SetItemText(IDC_ANTIRES_FREQ, frequency);
    SetItemText(IDC_ANTIRES_STATE, "active");
    EnableItem(IDC_ANTIRES_CANCEL, true);
}

void CCustomTuningDlg::SetVibSuppressionRow(const std::string& frequency) {
    SetItemText(IDC_VIB_FREQ, frequency);
    SetItemText(IDC_VIB_STATE, "active");
    EnableItem(IDC_VIB_CANCEL, true);
}

int CCustomTuningDlg::GetDigitBitmapId(int code) const {
    return DigitCells::LevelBitmap(code, m_bStarted != 0);
}

void CCustomTuningDlg::ShowUpperDigit(int code, int position) {
    if (position >= -2 && position <= 4)
        TuningPictures::SetBitmap(Item(IDC_UPPER_FIRST + 4 - position), GetDigitBitmapId(code));
}

void CCustomTuningDlg::ShowLowerDigit(int code, int position) {
    if (position >= -2 && position <= 4)
        TuningPictures::SetBitmap(Item(IDC_LOWER_FIRST + 4 - position), GetDigitBitmapId(code));
}

void CCustomTuningDlg::ShowLevels() {
    const auto show = [this](int value, bool upper) {
        const auto codes = DigitCells::LevelCodes(value);
        for (int i = 0; i < 7; ++i)
            upper ? ShowUpperDigit(codes[i], 4 - i) : ShowLowerDigit(codes[i], 4 - i);
    };
    if (TwoLevels()) {
        show(m_nFFLevel, true);
        show(m_nLevel, false);
    } else {
        show(m_nLevel, true);
    }
}

void CCustomTuningDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_FLOW, TwoLevels() ? 375 : 374);
    ShowLevels();
}

bool CCustomTuningDlg::IsAnimating() const {
    return m_animation->isActive();
}

void CCustomTuningDlg::ShowAnimationFrame() {
    ItemAs<QLabel>(IDC_ANIMATION)
        ->setPixmap(TuningPictures::StripFrame(394, m_nAnimationFrame, 32, TuningPictures::kAnimationKey));
}

void CCustomTuningDlg::SetAnimation(bool play) {
    if (play)
        m_animation->start(200);
    else
        m_animation->stop();
}

void CCustomTuningDlg::OnStart() {
    // With the link down a start is said before anything changes (the window is modal: the link is opened
    // again to its drive).
    if (!m_bStarted && !LinkUpOrSaid("定制调谐未开始", "custom tuning was not started", "按开始", "press Start"))
        return;
    EnableItem(IDC_BACK, false);
    if (!m_bStarted) {
        if (StartTuning())
            ShowStarted();
        return;
    }
    StopTuning();
}

bool CCustomTuningDlg::StartTuning() {
    const bool two = TwoLevels();
    if (!TakeFunction())
        return false;
    // A run the owner cut left the drive with the tuned gains: the saved ones go back before the drive's
    // gains are saved again for this start, unless the link the program closed put them back already.
    if (m_bRunCut) {
        if (m_nSavedGains.Owed() &&
            !m_nSavedGains.PutBack(*m_drive, CustomTuningGains::CloseWrites(m_nTuningMode),
                                   &DriveUsers::CustomTuning)) {
            m_functionHold.ConfirmLeave();
            return false;
        }
        m_bRunCut = false;
    }
    {
        ExchangeHold hold;
        HeldExchanges pen(m_pen);
        DriveExchange ex = HandlerExchange();
        // Until the mode's entry nothing is owed to the drive; an entry that failed is owed only when it
        // reached the drive unanswered.
        if (!m_nSavedGains.ReadBlocks(ex, CustomTuningGains::StartReads(m_nTuningMode))) {
            m_functionHold.ConfirmLeave();
            return false;
        }
        m_bGainsSaved = 1;
        // From Pn408 on the drive's set is owed: a Start tried again after a failure keeps the set read
        // before this first write, and does not read it again.
        m_nSavedGains.Written(*m_drive, CustomTuningGains::CloseWrites(m_nTuningMode),
                              &DriveUsers::CustomTuning);
        const bool friction = ItemText(IDC_FRICTION_TEXT) == TrText("使能", "Enable");
        const int pn408 = (m_nSavedGains.Value(0x408) & 0x0FFF) + (friction ? 0x1000 : 0);
        if (!(ex.Write(0x408, pn408, two ? 0x1079 : 0x1072) &&
              ex.Write(0x2050, m_nTuningMode, two ? 0x107A : 0x1073) &&
              ex.Write(0x2095, m_nMechanism, two ? 0x107B : 0x1074))) {
            m_functionHold.ConfirmLeave();
            return false;
        }
        if (!ex.Write(0x2004, 0x1203, two ? 0x107C : 0x1075)) {
            DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::CustomTuning, ex.result());
            m_functionHold.ConfirmLeave();
            return false;
        }
        uint16_t mode = 0;
        const bool read = two ? ex.Read(0x2004, mode, 0x204C)
                              : ex.ReadWithTexts(0x2004, 1, &mode, "Communication timeout(0x2004)!",
                                                 "The operation is not supported");
        if (!read)
            return false;
        if (mode != 0x1203) {
            ShowMessageUnlocked("写入的0x2004数据与读取不一致!", MsgIcon::Warning);
            return false;
        }
        if (!(ex.Write(0x2051, m_nLevel, two ? 0x107D : 0x1076) &&
              (!two || ex.Write(0x2052, m_nFFLevel, 0x107E)) && ex.Write(0x2005, 1, two ? 0x107F : 0x1077)))
            return false;
        m_bStarted = 1;
        g_bPollCustomTuning = 0;
        g_bPollCustomTuningRun = 1;
    }
    return true;
}

void CCustomTuningDlg::ShowStarted() {
    ShowLevels();
    SetItemText(IDC_START, TrText("返回", "Back"));
    TuningPictures::SetBitmap(Item(IDC_START), 358);
    EnableItem(IDC_VIB_DETECT, true);
    SetAnimation(true);
}

bool CCustomTuningDlg::StopTuning() {
    {
        ExchangeHold hold;
        HeldExchanges pen(m_pen);
        DriveExchange ex = HandlerExchange();
        const CustomTuningGains::ModeTags tags = CustomTuningGains::StopModeTags(m_nTuningMode);
        if (!(ex.Write(0x2095, m_nMechanism, tags.mechanism) && ex.Write(0x2004, 0, tags.leave) &&
              m_nSavedGains.WriteBlocks(ex, CustomTuningGains::StopWrites(m_nTuningMode))))
            return false;
        // The drive holds the saved set again: the next Start saves the drive's afresh, and the close puts
        // back none of it.
        m_nSavedGains.Settle();
        m_functionHold.ConfirmLeave();
        m_bStarted = 0;
        m_bBaselineTaken = 0;
        g_bPollCustomTuning = 1;
        g_bPollCustomTuningRun = 0;
    }
    ShowNotStarted();
    return true;
}

void CCustomTuningDlg::ShowNotStarted() {
    SetItemText(IDC_START, TrText("开始", "Start"));
    TuningPictures::SetBitmap(Item(IDC_START), 357);
    EnableItem(IDC_VIB_DETECT, false);
    for (int id : {IDC_NOTCH_CANCEL, IDC_ANTIRES_CANCEL, IDC_VIB_CANCEL})
        EnableItem(id, false);
    ShowLevels();
    SetAnimation(false);
}

void CCustomTuningDlg::OnComplete() {
    if (m_bRunCut) {
        // The drive left custom tuning without storing it: nothing is completed, and the close puts the saved
        // gains back; one box says both, once the close has put them back (OnDestroy).
        m_bNotStoredToSay = true;
        BaseCancel();
        return;
    }
    {
        ExchangeHold hold;
        if (m_bStarted) {
            const bool two = TwoLevels();
            HeldExchanges pen(m_pen);
            DriveExchange ex = HandlerExchange();
            if (!(ex.Write(0x2005, 7, two ? 0x10CC : 0x10CA) && ex.Wait(2000) &&
                  ex.Write(0x2004, 0, two ? 0x10CD : 0x10CB)))
                return;
        }
        // Completed only once the drive has stored and left the mode: a failed Complete followed by Cancel
        // still puts the saved gains back and leaves the mode.
        m_bCompleted = 1;
        m_nSavedGains.Settle();
        g_bPollCustomTuningRun = 0;
        g_bPollCustomTuning = 0;
        HandOverFunction();
    }
    BaseOK();
}

void CCustomTuningDlg::OnAntiResAdjust() {
    if (!LinkUpOrSaid("抗共振控制调整未打开", "anti-resonance control adjustment was not opened", "再按此按钮",
                      "press its button again"))
        return;
    {
        ExchangeHold hold;
        if (m_bStarted && m_nTuningMode >= 0 && m_nTuningMode <= 3) {
            const bool two = TwoLevels();
            HeldExchanges pen(m_pen);
            DriveExchange ex = HandlerExchange();
            if (!(ex.Write(0x2005, 7, two ? 0x10CF : 0x10CD) && ex.Wait(2000) &&
                  ex.Write(0x2004, 0, two ? 0x10D0 : 0x10CE)))
                return;
        }
        if (m_bStarted) {
            g_bPollCustomTuningRun = 0;
            g_bPollCustomTuning = 1;
        }
    }
    CAntiResonanceDlg dlg(this);
    dlg.m_pCustomTuningDlg = this;
    dlg.m_bCustomTuningActive = m_bStarted;
    dlg.m_nTuningMode = m_nTuningMode;
    dlg.m_nMechanism = m_nMechanism;
    RunCountermeasureDialog(&FrameServices::m_pAntiResonanceDlg, dlg);
    if (m_bStarted) {
        ExchangeHold hold;
        g_bPollCustomTuningRun = 1;
        g_bPollCustomTuning = 0;
    }
}

void CCustomTuningDlg::OnVibSuppression() {
    if (!LinkUpOrSaid("振动抑制未打开", "vibration suppression was not opened", "再按此按钮",
                      "press its button again"))
        return;
    {
        ExchangeHold hold;
        if (m_bStarted) {
            HeldExchanges pen(m_pen);
            DriveExchange ex = HandlerExchange();
            if (!(ex.Write(0x2005, 7, 0x10D1) && ex.Wait(2000) && ex.Write(0x2004, 0, 0x10D2)))
                return;
            g_bPollCustomTuningRun = 0;
            g_bPollCustomTuning = 1;
        }
    }
    CVibSuppressionDlg dlg(this);
    dlg.m_pCustomTuningDlg = this;
    dlg.m_bCustomTuningActive = m_bStarted;
    dlg.m_nTuningMode = m_nTuningMode;
    dlg.m_nMechanism = m_nMechanism;
    RunCountermeasureDialog(&FrameServices::m_pVibSuppressionDlg, dlg);
    if (m_bStarted) {
        ExchangeHold hold;
        g_bPollCustomTuningRun = 1;
        g_bPollCustomTuning = 0;
    }
}

template <class T> void CCustomTuningDlg::RunCountermeasureDialog(T* FrameServices::*slot, T& dlg) {
    // The countermeasure enters its own mode; this dialog has left its mode for it (or never entered it) and
    // takes the drive back once the countermeasure has returned it to the tuning mode.
    const DriveUser& user =
        std::is_same_v<T, CAntiResonanceDlg> ? DriveUsers::AntiResonance : DriveUsers::VibSuppression;
    HandOverFunction();
    {
        DriveHold function(DriveResource::Function, user);
        if (function.ok()) {
            DriveOwner::SetLeave(DriveResource::Function, user, {{0x2004, 0}});
            dlg.WatchHold();
            RunCountermeasure(slot, dlg);
        }
        if (dlg.m_bHandedBack)
            function.ConfirmLeave();
        // Closed without leaving its mode (the link went): the hold ends with the leave owed to the drive,
        // and custom tuning does not resume on a drive that is not in its mode.
        if (function.ok() && !dlg.m_bHandedBack) {
            function.Give();
            RunCut(user);
            return;
        }
    }
    if (m_bStarted)
        TakeFunction();
}

bool CCustomTuningDlg::TakeFunction() {
    if (!m_functionHold.ok()) {
        m_functionHold = DriveHold(DriveResource::Function, DriveUsers::CustomTuning);
        if (m_functionHold.ok()) {
            m_endedLine->Clear();
            DriveOwner::SetLeave(DriveResource::Function, DriveUsers::CustomTuning, {{0x2004, 0}});
            DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::CustomTuning, this,
                                     [this] { OnHoldEnded(); });
            ExchangeHold hold;
            m_pen = m_functionHold.Pen();
        }
    }
    return m_functionHold.ok();
}

void CCustomTuningDlg::HandOverFunction() {
    // Started, the mode was just stored and left; without a gain set read no start got as far as the mode.
    // A start that failed after entering it leaves the mode owed to the drive.
    if (m_bStarted || !m_bGainsSaved)
        m_functionHold.ConfirmLeave();
    else
        m_functionHold.Give();
}

void CCustomTuningDlg::OnToAutotuning() {
    if (!LinkUpOrSaid("自动调谐未打开", "autotuning was not opened", "按到自动调谐", "press To Autotuning"))
        return;
    // Autotuning writes its conditions and enters its own function: not while custom tuning (or anything
    // else) keeps the drive. Custom tuning is ended with its Back first.
    if (const DriveUser* holder = DriveOwner::Holder(DriveResource::Function)) {
        // While this dialog's own run keeps the drive, the way out is named: Start, captioned "Back" now.
        ShowMessage(
            holder == &DriveUsers::CustomTuning && m_bStarted
                ? TrText("定制调谐正在运行。请先按“返回”按钮结束定制调谐(保存的增益将被恢复)"
                         "，再选择“到自动调谐”。",
                         "Custom tuning is running. End it first with its \"Back\" button, which puts the "
                         "saved gains back, then choose \"To Autotuning\".")
                : DriveOwner::RefusalText(DriveResource::Function, *holder),
            MsgIcon::Warning);
        return;
    }
    // A start that wrote over the saved gains and did not write them back (a run the owner cut, a start
    // stopped part-way): they go back first, so that autotuning saves the engineer's set, not this one's.
    if (m_nSavedGains.Owed()) {
        if (!m_nSavedGains.PutBack(*m_drive, CustomTuningGains::CloseWrites(m_nTuningMode),
                                   &DriveUsers::CustomTuning))
            return;
        m_bRunCut = false;
    }
    uint16_t mode = 0;
    {
        ExchangeHold hold;
        DriveExchange ex = HandlerExchange();
        if (!ex.Read(0x2091, mode, 0x2065))
            return;
    }
    CAutoTuningDlg conditions;
    conditions.m_bHostReference = 1;
    conditions.m_nTuningMode = mode;
    conditions.m_nMechanism = m_nMechanism;
    conditions.DoModal();
}

void CCustomTuningDlg::StepLevel(bool upper, int step) {
    if (m_nTuningMode < 0 || m_nTuningMode > 3)
        return;
    int& value = upper && TwoLevels() ? m_nFFLevel : m_nLevel;
    const int stepped =
        step > 0 ? DigitCells::StepUp(value, step, 10, 20000) : DigitCells::StepDown(value, -step, 10, 20000);
    if (m_bStarted) {
        int id = 0;
        for (const CustomTuningStepButton& s : kCustomTuningSteps)
            if (s.upper == upper && s.step == step)
                id = s.id;
        const auto [levelTag, applyTag] = StepTags(id, TwoLevels());
        const int reg = upper && TwoLevels() ? 0x2052 : 0x2051;
        ExchangeHold hold;
        HeldExchanges pen(m_pen);
        DriveExchange ex = HandlerExchange();
        // While it runs the readout is the drive's level: it steps only once the drive took the new one.
        if (!(ex.Wait(20) && ex.Write(reg, stepped, levelTag)))
            return;
        value = stepped;
        if (!(ex.Wait(20) && ex.Write(0x2005, 1, applyTag) && ex.Wait(20)))
            return;
    }
    value = stepped;
    ShowLevels();
}

void CCustomTuningDlg::OnVibDetect() {
    if (m_nTuningMode < 0 || m_nTuningMode > 3 ||
        !LinkUpOrSaid("振动检测未执行", "vibration detection was not run", "再按此按钮", "press its button again"))
        return;
    const bool two = TwoLevels();
    ExchangeHold hold;
    DriveExchange ex = HandlerExchange();
    uint32_t bits = 0;
    if (!ex.Read32(0xE110, bits, two ? 0x2034 : 0x2033))
        return;
    if (!(bits & 0x10000)) {
        ShowMessageUnlocked("The Servo is OFF.\nVibration detect cannot be executed while the servo is off!",
                            MsgIcon::None);
        return;
    }
    ex.report().icon = MsgIcon::None;
    HeldExchanges pen(m_pen);
    ex.Write(0x2005, 8, two ? 0x1071 : 0x1070);
}

void CCustomTuningDlg::OnCancelNotch() {
    if (!CancelLinkUp())
        return;
    {
        ExchangeHold hold;
        DriveExchange ex = HandlerExchange();
        uint16_t pn408 = 0;
        if (!ex.Read(0x408, pn408, 0x2062))
            return;
        // Into the saved set first, so that a later restore keeps the filters off.
        m_nSavedGains.SetValue(0x408, pn408 & 0xF0F0);
        if (!ex.Write(0x408, pn408 & 0xF0F0, 0x10D3))
            return;
    }
    for (int id : {IDC_NOTCH1_FREQ, IDC_NOTCH2_FREQ})
        SetItemText(id, "-----");
    for (int id : {IDC_NOTCH1_STATE, IDC_NOTCH2_STATE})
        SetItemText(id, "inactive");
    EnableItem(IDC_NOTCH_CANCEL, false);
}

void CCustomTuningDlg::OnCancelAntiRes() {
    if (!CancelLinkUp())
        return;
    {
        ExchangeHold hold;
        DriveExchange ex = HandlerExchange();
        uint16_t pn160 = 0;
        if (!ex.ReadWithTexts(0x160, 1, &pn160, "Communication timeout(0x2063)!",
                              "The operation is not supported"))
            return;
        m_nSavedGains.SetValue(0x160, pn160 & 0xFFF0);
        if (!ex.Write(0x160, pn160 & 0xFFF0, 0x10D4))
            return;
    }
    SetItemText(IDC_ANTIRES_FREQ, "-----");
    SetItemText(IDC_ANTIRES_STATE, "inactive");
    EnableItem(IDC_ANTIRES_CANCEL, false);
}

bool CCustomTuningDlg::CancelLinkUp() {
    return LinkUpOrSaid("未取消", "it was not cancelled", "再按此按钮", "press its button again");
}

void CCustomTuningDlg::OnCancelVibSuppression() {
    if (!CancelLinkUp())
        return;
    {
        ExchangeHold hold;
        DriveExchange ex = HandlerExchange();
        uint16_t pn140 = 0;
        if (!ex.Read(0x140, pn140, 0x2064))
            return;
        m_nSavedGains.SetValue(0x140, pn140 & 0xFF0F);
        if (!ex.Write(0x140, pn140 & 0xFF0F, 0x10D5))
            return;
    }
    SetItemText(IDC_VIB_FREQ, "-----");
    SetItemText(IDC_VIB_STATE, "inactive");
    EnableItem(IDC_VIB_CANCEL, false);
}

void CCustomTuningDlg::PollTuningStatus() {
    // Asked at every period: an answer without the values is said once, not at every period.
    DriveExchange ex({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::Common, &m_pollReads);
    if (g_bPollCustomTuning) {
        uint16_t unused = 0;
        ex.Read(0xE01D, unused, 0x204D);
        return;
    }
    if (!g_bPollCustomTuningRun || m_nTuningMode < 0 || m_nTuningMode > 3)
        return;
    // The run's reads go only to the drive in the mode, in the session it entered it.
    HeldExchanges pen(m_pen);
    const bool two = TwoLevels();
    auto tag = [two](int oneLevel, int twoLevels) { return two ? twoLevels : oneLevel; };
    uint16_t unused = 0, notchStatus = 0, antiResStatus = 0, gains = 0, vib = 0;
    if (!(ex.Read(0x2053, unused, tag(0x204E, 0x2058)) && ex.Read(0x2054, notchStatus, tag(0x204F, 0x2059)) &&
          ex.Read(0x2055, antiResStatus, tag(0x2050, 0x205A)) &&
          ex.Read(0xE01D, gains, tag(0x2051, 0x205B)) && ex.Read(0xE107, vib, tag(0x2052, 0x205C))))
        return;
    m_nGainCount = gains;
    if (!two)
        m_nLastVibFreq = vib;

    // Window updates go to the GUI thread as they are found; a failed read stops the poll with those already
    // sent shown.
    if (m_bBaselineTaken && notchStatus != m_nLastNotchStatus) {
        uint16_t pn408 = 0, pn409 = 0, pn40C = 0;
        if (!ex.Read(0x408, pn408, tag(0x2053, 0x205D)))
            return;
        const bool first = (pn408 & 0xF) == 1;
        const bool second = ((pn408 >> 8) & 0xF) == 1;
        PostToWidget(this, [first, second](CCustomTuningDlg& d) {
            if (first) {
                d.SetItemText(IDC_NOTCH1_STATE, "active");
                d.SetItemText(IDC_NOTCH_STATUS, TrText("1 步骤完成", "1 Step setting completed"));
            } else if (second) {
                d.SetItemText(IDC_NOTCH2_STATE, "active");
                d.SetItemText(IDC_NOTCH_STATUS, TrText("2 步骤完成", "2 Step setting completed"));
            }
        });
        if (!ex.Read(0x409, pn409, tag(0x2054, 0x205E)))
            return;
        if (first)
            PostToWidget(this, [pn409](CCustomTuningDlg& d) {
                d.SetItemText(IDC_NOTCH1_FREQ, Hz(pn409));
                d.EnableItem(IDC_NOTCH_CANCEL, true);
            });
        if (!ex.Read(0x40C, pn40C, tag(0x2055, 0x205F)))
            return;
        if (second)
            PostToWidget(this, [pn40C](CCustomTuningDlg& d) {
                d.SetItemText(IDC_NOTCH2_FREQ, Hz(pn40C));
                d.EnableItem(IDC_NOTCH_CANCEL, true);
            });
    }
    if (m_bBaselineTaken && antiResStatus != m_nLastAntiResStatus && antiResStatus == 18) {
        uint16_t pn160 = 0, pn161 = 0;
        if (!(ex.Read(0x160, pn160, tag(0x2056, 0x2060)) && ex.Read(0x161, pn161, tag(0x2057, 0x2061))))
            return;
        if ((pn160 & 0xF) == 1)
            PostToWidget(this, [pn161](CCustomTuningDlg& d) {
                d.SetItemText(IDC_ANTIRES_STATE, "active");
                d.SetItemText(IDC_ANTIRES_STATUS, TrText("已设定", "All used"));
                d.SetItemText(IDC_ANTIRES_FREQ, Format("%.1lfHz", pn161 * 0.1));
                d.EnableItem(IDC_ANTIRES_CANCEL, true);
            });
    }
    if (two && m_bBaselineTaken && vib != m_nLastVibFreq)
        PostToWidget(this, [](CCustomTuningDlg& d) {
            d.EnableItem(IDC_VIB_CANCEL, true);
            TuningPictures::SetFaceColor(d.Button(IDC_VIB_SUPPRESSION),
                                         TuningPictures::FromColorRef(0x00FFFF));
            d.ShowItem(IDC_VIB_NOTE, true);
        });
    m_nLastNotchStatus = notchStatus;
    m_nLastAntiResStatus = antiResStatus;
    if (two)
        m_nLastVibFreq = vib;
    m_bBaselineTaken = 1;
}

void CCustomTuningDlg::OnDestroy() {
    SetAnimation(false);
    {
        ExchangeHold hold;
        bool left = true;
        // Started, the mode is left through the hold; once the owner ended the hold it keeps the mode's leave
        // for the drive, and the close's mode writes go only where they find the drive as the window last
        // read it.
        if (!m_bCompleted && m_bGainsSaved &&
            (m_functionHold.Current() || (m_drive->OnItsDrive() && m_drive->ValuesCurrent()))) {
            std::optional<HeldExchanges> pen;
            if (m_functionHold.Current())
                pen.emplace(m_functionHold.Pen());
            DriveExchange ex = HandlerExchange();
            const CustomTuningGains::ModeTags tags = CustomTuningGains::CloseModeTags(m_nTuningMode);
            if (!m_bRunCut)
                (!tags.mechanism || ex.Write(0x2095, m_nMechanism, tags.mechanism)) &&
                    (!tags.level || ex.Write(0x2051, m_nLevel, tags.level));
            // The mode is left even when a setting before it failed: through the hold while it stands (a
            // leave that fails is kept for the drive and said once), otherwise as the window's own write.
            if (m_functionHold.Current()) {
                const int rc = DriveOwner::WriteLeave(DriveResource::Function, DriveUsers::CustomTuning);
                DriveExchange::Report(rc, tags.leave, HandlerExchange().report(), DriveExchange::LinkRule::Common);
                left = rc == 0;
            } else {
                DriveExchange leave = HandlerExchange();
                left = leave.Write(0x2004, 0, tags.leave);
            }
        }
        // A mode this dialog could not leave stays owed to the drive it was entered on.
        if (left)
            m_functionHold.ConfirmLeave();
        else
            m_functionHold.Give();
        if (FrameServices* frame = GetMainFrame(); frame && frame->m_pCustomTuningDlg == this)
            frame->m_pCustomTuningDlg = nullptr;
        g_bPollCustomTuning = 0;
        g_bPollCustomTuningRun = 0;
    }
    // The saved gains go back after the leave while they are owed: not after a completed run, nor once a
    // Back that ended the run, To Autotuning or a link the program closed put them back (what the engineer
    // set since, a countermeasure's stored result, stays).
    std::string notPutBack;
    const bool putBack = m_nSavedGains.Owed();
    if (putBack)
        m_nSavedGains.PutBack(*m_drive, CustomTuningGains::CloseWrites(m_nTuningMode), &DriveUsers::CustomTuning,
                              m_bNotStoredToSay ? &notPutBack : nullptr);
    if (m_bNotStoredToSay) {
        std::string text = TrText("定制调谐未保存：运行中与驱动器的通讯中断，或程序已连接到其他驱动器，驱动器未保存"
                                  "就退出了定制调谐。",
                                  "Custom tuning was not stored: the link to the drive was lost, or the program "
                                  "connected to another drive, while it ran, and the drive left custom tuning "
                                  "without storing it.");
        if (!notPutBack.empty())
            text += "\n\n" + notPutBack;
        else if (putBack || m_nSavedGains.LastPutBackWhole()) // here, or by the link the program closed
            text += TrText("调谐前保存的增益已写回。", " The gains saved before it were put back.");
        ShowMessageUnlocked(text, MsgIcon::Warning);
    }
}
