#include "vibration/CVibSuppressionDlg.h"

#include "platform/ui/Lamp.h"
#include "shell/DriveOwner.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "tuning/DigitCells.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"
#include "vibration/CCustomTuningDlg.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

std::atomic<int> g_bVibDigitsActive{0};
std::atomic<int> g_nVibBlinkCount{0};

namespace {

using VibSuppressionD = CVibSuppressionDlg;

const DlgTemplate kVibSuppressionTemplate{
    VibSuppressionD::IDD,
    420,
    230,
    "Vibration Suppression",
    {
        {VibSuppressionD::IDC_STEP1, CtlKind::Static, 7, 7, 140, 36},
        {-1, CtlKind::Picture, 70, 46, 14, 8},
        {VibSuppressionD::IDC_STEP2, CtlKind::Static, 7, 57, 140, 36},
        {-1, CtlKind::Picture, 70, 96, 14, 8},
        {VibSuppressionD::IDC_STEP3, CtlKind::Static, 7, 107, 140, 36},
        {1970, CtlKind::GroupBox, 156, 7, 257, 190, "Adjustment"},
        {1971, CtlKind::Static, 164, 20, 100, 10, "Residual Vibration Frequency"},
        {VibSuppressionD::IDC_RESIDUAL, CtlKind::Static, 270, 20, 50, 10, "0.0"},
        {-1, CtlKind::Static, 324, 20, 20, 10, "[Hz]"},
        {VibSuppressionD::IDC_INDICATOR, CtlKind::Button, 164, 36, 110, 14, "Vib Suppression:inactive"},
        {VibSuppressionD::IDC_INPUT, CtlKind::Button, 300, 36, 60, 24, "Input"},
        {2002, CtlKind::Static, 164, 66, 100, 10, "Set Frequency"},
        {VibSuppressionD::IDC_DIGIT_FIRST, CtlKind::Static, 180, 92, 17, 22},
        {VibSuppressionD::IDC_DIGIT_FIRST + 1, CtlKind::Static, 198, 92, 17, 22},
        {VibSuppressionD::IDC_DIGIT_FIRST + 2, CtlKind::Static, 216, 92, 17, 22},
        {VibSuppressionD::IDC_DIGIT_FIRST + 3, CtlKind::Static, 234, 92, 17, 22},
        {VibSuppressionD::IDC_DIGIT_FIRST + 4, CtlKind::Static, 252, 92, 17, 22},
        {VibSuppressionD::IDC_POINT, CtlKind::Static, 270, 92, 8, 22},
        {VibSuppressionD::IDC_DIGIT_LAST, CtlKind::Static, 279, 92, 17, 22},
        {VibSuppressionD::IDC_UP_10HZ, CtlKind::Button, 234, 82, 14, 9},
        {VibSuppressionD::IDC_UP_1HZ, CtlKind::Button, 252, 82, 14, 9},
        {VibSuppressionD::IDC_UP_TENTH, CtlKind::Button, 279, 82, 14, 9},
        {VibSuppressionD::IDC_DOWN_10HZ, CtlKind::Button, 234, 116, 14, 9},
        {VibSuppressionD::IDC_DOWN_1HZ, CtlKind::Button, 252, 116, 14, 9},
        {VibSuppressionD::IDC_DOWN_TENTH, CtlKind::Button, 279, 116, 14, 9},
        {-1, CtlKind::Static, 300, 100, 20, 10, "[Hz]"},
        {VibSuppressionD::IDC_STATUS, CtlKind::Static, 164, 134, 240, 10, ""},
        {VibSuppressionD::IDC_SET, CtlKind::Button, 164, 152, 70, 30, "Set"},
        {VibSuppressionD::IDC_RESET, CtlKind::Button, 240, 152, 70, 30, "Reset"},
        {VibSuppressionD::IDC_FINISH, CtlKind::Button, 309, 209, 50, 14, "Finish"},
        {VibSuppressionD::IDC_CANCEL, CtlKind::Button, 363, 209, 50, 14, "Cancel"},
    },
};

struct VibSuppressionStepButton {
    int id;
    int step;
};
constexpr VibSuppressionStepButton kVibSuppressionSteps[] = {
    {VibSuppressionD::IDC_UP_10HZ, 100}, {VibSuppressionD::IDC_DOWN_10HZ, -100},
    {VibSuppressionD::IDC_UP_1HZ, 10},   {VibSuppressionD::IDC_DOWN_1HZ, -10},
    {VibSuppressionD::IDC_UP_TENTH, 1},  {VibSuppressionD::IDC_DOWN_TENTH, -1}};

std::string CurrentValueText(int tenths) {
    return Format(TrText("当前值 %.1lfHz", "Current value %.1lfHz"), tenths * 0.1);
}

void SetIndicatorActive(VibSuppressionD& d) {
    d.SetItemText(VibSuppressionD::IDC_INDICATOR, "Vib Suppression:active");
    TuningPictures::SetFaceColor(d.Button(VibSuppressionD::IDC_INDICATOR), TuningPictures::FromColorRef(0xFF0000));
}

} // namespace

CVibSuppressionDlg::CVibSuppressionDlg(QWidget* parent)
    : CountermeasureDlg(kVibSuppressionTemplate, DriveUsers::VibSuppression, g_bPollVibSuppression,
                        {0x12A9, 10, 20, {0x11A9, 0x11AB, 0x11AC, 20}}, parent) {
    for (auto* arrow : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (ControlId(arrow) == -1 && !qobject_cast<QLabel*>(arrow))
            arrow->hide();
    // The suppression's state, shown on a button as the original drew it: a lamp, not a control.
    MakeLamp(ItemAs<QPushButton>(IDC_INDICATOR));
    TuningPictures::SetBitmap(Item(IDC_STEP1), 386);
    TuningPictures::SetBitmap(Item(IDC_STEP2), 387);
    TuningPictures::SetBitmap(Item(IDC_STEP3), 388);
    OnClicked(IDC_INPUT, [this] { OnInput(); });
    OnClicked(IDC_SET, [this] { OnSet(); });
    OnClicked(IDC_RESET, [this] { OnReset(); });
    OnClicked(IDC_FINISH, [this] { OnFinish(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    for (const VibSuppressionStepButton& s : kVibSuppressionSteps)
        OnClicked(s.id, [this, step = s.step] { Step(step); });
}

bool CVibSuppressionDlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    TuningPictures::SetBitmap(Item(IDC_INPUT), 391);
    for (const VibSuppressionStepButton& s : kVibSuppressionSteps)
        TuningPictures::SetBitmap(Item(s.id), s.step > 0 ? 249 : 247);
    TuningPictures::SetBitmap(Item(IDC_SET), 357);
    TuningPictures::SetBitmap(Item(IDC_RESET), 358);
    EnableItem(IDC_RESET, false);
    EnableItem(IDC_FINISH, false);
    CreateDefaultDlgFont(&m_font);
    for (int id : {IDC_INPUT, IDC_SET, IDC_RESET, IDC_FINISH})
        Item(id)->setFont(m_font);
    ExchangeHold hold;
    DriveExchange ex({.icon = MsgIcon::Warning});
    HeldExchanges pen(DriveResource::Function, DriveUsers::VibSuppression);
    uint16_t frequency = 0, pn140 = 0;
    if (!ex.Read(0x20B0, frequency, 0x2122))
        return false;
    m_nInitialFrequency = m_nSetFrequency = m_nCurrentFrequency = frequency;
    if (!ex.Read(0x140, pn140, 0x2200))
        return false;
    if (pn140 & 0xF0) {
        SetIndicatorActive(*this);
        g_bVibDigitsActive = 1;
    } else {
        SetItemText(IDC_INDICATOR, "Vib Suppression:inactive");
        g_bVibDigitsActive = 0;
    }
    g_bPollVibSuppression = 1;
    return true;
}

int CVibSuppressionDlg::GetDigitBitmapId(int code) {
    return DigitCells::FrequencyBitmap(code, g_bVibDigitsActive != 0);
}

void CVibSuppressionDlg::ShowSetFrequencyDigits() {
    const auto codes = DigitCells::TenthsCodes(m_nSetFrequency);
    const int cells[7] = {IDC_DIGIT_FIRST,     IDC_DIGIT_FIRST + 1, IDC_DIGIT_FIRST + 2, IDC_DIGIT_FIRST + 3,
                          IDC_DIGIT_FIRST + 4, IDC_POINT,           IDC_DIGIT_LAST};
    for (int i = 0; i < 7; ++i)
        TuningPictures::SetBitmap(Item(cells[i]), GetDigitBitmapId(codes[i]));
}

void CVibSuppressionDlg::OnPaint(QPainter& painter) {
    for (auto* arrow : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (ControlId(arrow) == -1 && arrow->isHidden())
            TuningPictures::DrawBitmap(painter, arrow->geometry().topLeft(), 381);
    ShowSetFrequencyDigits();
}

void CVibSuppressionDlg::OnInput() {
    // Only a residual frequency the drive takes becomes the frequency to set; anything else is said and
    // changes nothing, so the engineer can step to a value or measure again.
    int residual = 0;
    {
        // The poll writes it on its own thread, under the lock.
        ExchangeHold hold;
        residual = m_nResidualFrequency;
    }
    if (residual == 0) {
        ShowMessage(TrText("尚未测得残留振动频率，无法输入。请先使设备振动并测量，或用上下按钮设定频率。",
                           "No residual vibration frequency has been measured, so there is nothing to input. "
                           "Measure the vibration first, or set the frequency with the arrow buttons."),
                    MsgIcon::Warning);
        return;
    }
    if (residual < kMinFrequency || residual > kMaxFrequency) {
        ShowMessage(
            Format(
                TrText(
                    "测得的残留振动频率 %.1lfHz 不在 1.0 到 100.0 Hz 之间，无法输入。请用上下按钮设定频率。",
                    "The measured residual vibration frequency %.1lfHz is not from 1.0 to 100.0 Hz, "
                    "so it cannot be input. Set the frequency with the arrow buttons."),
                residual * 0.1),
            MsgIcon::Warning);
        return;
    }
    TuningPictures::SetBitmap(Item(IDC_STEP3), 389);
    EnableItem(IDC_RESET, true);
    EnableItem(IDC_INPUT, false);
    m_nSetFrequency = residual;
    g_bVibDigitsActive = 0;
    ShowSetFrequencyDigits();
}

void CVibSuppressionDlg::Step(int step) {
    m_nSetFrequency = step > 0 ? DigitCells::StepUp(m_nSetFrequency, step, kMinFrequency, kMaxFrequency)
                               : DigitCells::StepDown(m_nSetFrequency, -step, kMinFrequency, kMaxFrequency);
    g_bVibDigitsActive = 0;
    ShowSetFrequencyDigits();
    SetItemText(IDC_STATUS,
                Format(TrText("点击Set按钮。当前值 %.1lfHz", "Click the Set Button. Current value %.1lfHz"),
                       m_nCurrentFrequency * 0.1));
}

void CVibSuppressionDlg::OnSet() {
    if (m_nSetFrequency < kMinFrequency || m_nSetFrequency > kMaxFrequency) {
        ShowMessage(TrText("频率须在 1.0 到 100.0 Hz 之间，未写入驱动器。",
                           "The frequency must be from 1.0 to 100.0 Hz. Nothing was written to the drive."),
                    MsgIcon::Warning);
        return;
    }
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::VibSuppression);
        if (!(ex.Write(0x2004, 0x1205, 0x1195) && ex.Wait(20) && ex.Write(0x20B0, m_nSetFrequency, 0x1196) &&
              ex.Wait(20) && ex.Write(0x2005, 1, 0x1197) && ex.Wait(20)))
            return;
        m_bSetting = 1;
    }
    SetItemText(IDC_STATUS, CurrentValueText(m_nCurrentFrequency));
    EnableItem(IDC_FINISH, true);
    g_bVibDigitsActive = 1;
    ShowSetFrequencyDigits();
    EnableItem(IDC_RESET, true);
    EnableItem(IDC_SET, false);
}

void CVibSuppressionDlg::PollFrequency() {
    const int count = g_nVibBlinkCount;
    g_nVibBlinkCount = count > 1 ? 0 : count + 1;
    // The poll's boxes test the connected flag when a failure comes back, before the link-lost hook; an
    // answer without the values is said once, not at every period.
    DriveExchange ex({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::TestBefore, &m_pollReads);
    HeldExchanges pen(DriveResource::Function, DriveUsers::VibSuppression);
    uint16_t unused = 0, residual = 0;
    if (!(ex.Read(0xE01D, unused, 0x2123) && ex.Read(0xE107, residual, 0x2124)))
        return;
    m_nResidualFrequency = residual;
    uint16_t setting[2] = {};
    const bool wasSetting = m_bSetting != 0;
    if (wasSetting && !ex.Read(0x20B0, 2, setting, 0x2224))
        return;
    const int blink = g_nVibBlinkCount;
    std::string status;
    bool changeStatus = false;
    bool settingEnded = false;
    bool done = false;
    if (wasSetting) {
        changeStatus = true;
        if (setting[1] == 1) {
            const bool shown = blink == 0;
            status = shown ? Format(TrText("频率设置中... 当前值 %.1lfHz",
                                           "Setting Frequency... Current value %.1lfHz"),
                                    m_nCurrentFrequency * 0.1)
                           : std::string();
            g_bVibDigitsActive = shown ? 1 : 0;
        } else {
            m_bSetting = 0;
            settingEnded = true;
            m_nCurrentFrequency = setting[0];
            if (setting[1] == 2) {
                status = Format(TrText("频率设置超时...当前值 %.1lfHz",
                                       "Frequency setting timeout... Current value %.1lfHz"),
                                m_nCurrentFrequency * 0.1);
                g_bVibDigitsActive = 0;
            } else {
                status = CurrentValueText(m_nCurrentFrequency);
                g_bVibDigitsActive = 1;
                done = true;
            }
        }
    }
    PostToWidget(this, [residual, changeStatus, status, settingEnded, done](CVibSuppressionDlg& d) {
        d.SetItemText(IDC_RESIDUAL, Format("%.1lf", residual * 0.1));
        if (changeStatus)
            d.SetItemText(IDC_STATUS, status);
        if (settingEnded)
            d.EnableItem(IDC_SET, true);
        if (done)
            SetIndicatorActive(d);
    });
}

void CVibSuppressionDlg::OnReset() {
    m_nSetFrequency = m_nInitialFrequency;
    {
        ExchangeHold hold;
        // With the lock: a poll that sees a setting end in between would put the drive's value back.
        m_nCurrentFrequency = m_nInitialFrequency;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::VibSuppression);
        if (!(ex.Write(0x20B0, m_nSetFrequency, 0x1193) && ex.Wait(20) && ex.Write(0x2004, 0, 0x1194) &&
              ex.Wait(20)))
            return;
        m_bSetting = 0;
    }
    EnableItem(IDC_RESET, false);
    EnableItem(IDC_INPUT, true);
    EnableItem(IDC_FINISH, false);
    SetItemText(IDC_STATUS, "");
    g_bVibDigitsActive = 0;
    ShowSetFrequencyDigits();
}

void CVibSuppressionDlg::OnFinish() {
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::VibSuppression);
        if (!(ex.Write(0x2005, 7, 0x1198) && ex.Wait(2000) && Leave(ex, 0x1199)))
            return;
        // Stored and left: the window closes whatever follows; the hand-back only after all went through.
        uint16_t pn140 = 0, pn14A = 0;
        if (ex.Read(0x140, pn140, 0x2125) && ex.Read(0x14A, pn14A, 0x2126) && (pn14A & 0xF0) &&
            m_pCustomTuningDlg)
            m_pCustomTuningDlg->SetVibSuppressionRow(Format("%.1lf", m_nSetFrequency / 10.0));
        ex.Wait(1000);
        HandBack(ex, {0x119A, 0x119B, 0x119C, 20});
        if (m_bHandedBack && m_bCustomTuningActive)
            ex.Wait(20);
    }
    BaseOK();
}

void CVibSuppressionDlg::OnDestroy() {
    ExchangeHold hold;
    g_bPollVibSuppression = 0;
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pVibSuppressionDlg == this)
        frame->m_pVibSuppressionDlg = nullptr;
}
