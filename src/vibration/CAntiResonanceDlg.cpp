#include "vibration/CAntiResonanceDlg.h"

#include "platform/ui/Lamp.h"
#include "shell/DriveOwner.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "tuning/DigitCells.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "vibration/CCustomTuningDlg.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

using AntiResonanceD = CAntiResonanceDlg;

// The step buttons: id, frequency (true) or damping gain, step, tags of the value write and the apply.
struct AntiResonanceStepButton {
    int id;
    bool frequency;
    int step;
    int valueTag;
    int applyTag;
};
constexpr AntiResonanceStepButton kAntiResonanceSteps[] = {
    {AntiResonanceD::IDC_FREQ_UP_1000, true, 1000, 0x101B, 0x101C},
    {AntiResonanceD::IDC_FREQ_DOWN_1000, true, -1000, 0x101D, 0x101E},
    {AntiResonanceD::IDC_FREQ_UP_100, true, 100, 0x101E, 0x101F},
    {AntiResonanceD::IDC_FREQ_DOWN_100, true, -100, 0x1020, 0x1021},
    {AntiResonanceD::IDC_FREQ_UP_10, true, 10, 0x1022, 0x1023},
    {AntiResonanceD::IDC_FREQ_DOWN_10, true, -10, 0x1024, 0x1025},
    {AntiResonanceD::IDC_FREQ_UP_1, true, 1, 0x1026, 0x1027},
    {AntiResonanceD::IDC_FREQ_DOWN_1, true, -1, 0x1028, 0x1029},
    {AntiResonanceD::IDC_GAIN_UP_100, false, 100, 0x102A, 0x102B},
    {AntiResonanceD::IDC_GAIN_DOWN_100, false, -100, 0x102C, 0x102D},
    {AntiResonanceD::IDC_GAIN_UP_10, false, 10, 0x102E, 0x102F},
    {AntiResonanceD::IDC_GAIN_DOWN_10, false, -10, 0x1030, 0x1031},
};

std::vector<CtlTemplate> AntiResonanceControls() {
    std::vector<CtlTemplate> c{
        {AntiResonanceD::IDC_GUIDE1, CtlKind::Static, 7, 7, 140, 36},
        {AntiResonanceD::IDC_GUIDE2, CtlKind::Static, 7, 55, 140, 36},
        {AntiResonanceD::IDC_GUIDE3, CtlKind::Static, 7, 103, 140, 36},
        {AntiResonanceD::IDC_GUIDE4, CtlKind::Static, 7, 151, 140, 36},
        {1927, CtlKind::GroupBox, 160, 7, 327, 210, "Adjustment"},
        {1928, CtlKind::Button, 168, 18, 110, 14, "Anti-res adj:inactive"},
        {1929, CtlKind::GroupBox, 168, 36, 150, 34, "Frequency setting method"},
        {AntiResonanceD::IDC_AUTO_DETECT, CtlKind::Button, 174, 48, 66, 16, "Auto Detect"},
        {AntiResonanceD::IDC_MANUAL_SET, CtlKind::Button, 246, 48, 66, 16, "Manual Set"},
        {1932, CtlKind::Static, 330, 44, 70, 10, "Before Adjustment"},
        {AntiResonanceD::IDC_BEFORE, CtlKind::Static, 400, 44, 40, 10, "----"},
        {-1, CtlKind::Static, 444, 44, 20, 10, "[Hz]"},
        {1934, CtlKind::Static, 168, 80, 56, 10, "<<Frequency>>"},
        {-1, CtlKind::Static, 380, 100, 40, 10, "(1-2000)"},
        {-1, CtlKind::Static, 424, 100, 20, 10, "[Hz]"},
        {1964, CtlKind::Static, 168, 138, 72, 10, "<<Damping Gain>>"},
        {-1, CtlKind::Static, 380, 158, 40, 10, "(0-300)"},
        {-1, CtlKind::Static, 424, 158, 20, 10, "[%]"},
        {AntiResonanceD::IDC_START_ADJUST, CtlKind::Button, 380, 184, 100, 26, "Start Adjust"},
        {AntiResonanceD::IDC_CAUTION, CtlKind::Static, 7, 196, 140, 10, "<Caution>"},
        {AntiResonanceD::IDC_CAUTION_TEXT, CtlKind::Static, 7, 206, 150, 34,
         "If a frequency significantly different from the value before adjustment is set, the current "
         "anti-resonance control effect may be lost. Once the vibration problem is solved, do not increase "
         "damping gain."},
        {AntiResonanceD::IDC_FINISH, CtlKind::Button, 383, 224, 50, 14, "Finish"},
        {AntiResonanceD::IDC_CANCEL, CtlKind::Button, 437, 224, 50, 14, "Cancel"},
    };
    // Two rows of six digit cells, the step buttons above and below the digits they change.
    const int cellX[6] = {190, 208, 226, 244, 262, 280};
    for (int i = 0; i < 6; ++i) {
        c.push_back({AntiResonanceD::IDC_FREQ_FIRST + i, CtlKind::Static, cellX[i], 96, 17, 22});
        c.push_back({AntiResonanceD::IDC_GAIN_FIRST + i, CtlKind::Static, cellX[i], 154, 17, 22});
    }
    const int freqUp[4] = {AntiResonanceD::IDC_FREQ_UP_1000, AntiResonanceD::IDC_FREQ_UP_100,
                           AntiResonanceD::IDC_FREQ_UP_10, AntiResonanceD::IDC_FREQ_UP_1};
    const int freqDown[4] = {AntiResonanceD::IDC_FREQ_DOWN_1000, AntiResonanceD::IDC_FREQ_DOWN_100,
                             AntiResonanceD::IDC_FREQ_DOWN_10, AntiResonanceD::IDC_FREQ_DOWN_1};
    for (int k = 0; k < 4; ++k) {
        c.push_back({freqUp[k], CtlKind::Button, cellX[2 + k], 86, 14, 9});
        c.push_back({freqDown[k], CtlKind::Button, cellX[2 + k], 120, 14, 9});
    }
    const int gainUp[2] = {AntiResonanceD::IDC_GAIN_UP_100, AntiResonanceD::IDC_GAIN_UP_10};
    const int gainDown[2] = {AntiResonanceD::IDC_GAIN_DOWN_100, AntiResonanceD::IDC_GAIN_DOWN_10};
    for (int k = 0; k < 2; ++k) {
        c.push_back({gainUp[k], CtlKind::Button, cellX[3 + k], 144, 14, 9});
        c.push_back({gainDown[k], CtlKind::Button, cellX[3 + k], 178, 14, 9});
    }
    return c;
}

const DlgTemplate kAntiResonanceTemplate{AntiResonanceD::IDD, 494, 245, "Adjust Anti-resonance Control",
                                         AntiResonanceControls()};

} // namespace

QPoint CAntiResonanceDlg::GuideArrowAt(int k) const {
    const QRect above = Item(IDC_GUIDE1 + k)->geometry();
    const QRect below = Item(IDC_GUIDE1 + k + 1)->geometry();
    const QSize arrow = TuningPictures::BitmapSize(381);
    return QPoint(above.center().x() - arrow.width() / 2,
                  (above.bottom() + 1 + below.top()) / 2 - arrow.height() / 2);
}

void CAntiResonanceDlg::OnPaint(QPainter& painter) {
    for (int k = 0; k < 3; ++k)
        TuningPictures::DrawBitmap(painter, GuideArrowAt(k), 381);
}

CAntiResonanceDlg::CAntiResonanceDlg(QWidget* parent)
    : CountermeasureDlg(kAntiResonanceTemplate, DriveUsers::AntiResonance, g_bPollAntiResonance,
                        {0x1009, 10, 10, {0x100A, 0x100B, 0x100C, 0}}, parent) {
    for (int id : {int(IDC_AUTO_DETECT), int(IDC_MANUAL_SET)})
        Button(id)->setCheckable(true);
    // The adjustment's state, shown on a flat button as the original drew it: a lamp, not a control.
    if (auto* flat = qobject_cast<QPushButton*>(Item(1928)))
        MakeLamp(flat);
    ItemAs<QLabel>(IDC_CAUTION_TEXT)->setWordWrap(true);
    // From the top of its static, below "<Caution>"; a longer translation makes the static taller.
    ItemAs<QLabel>(IDC_CAUTION_TEXT)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int id : {int(IDC_CAUTION), int(IDC_CAUTION_TEXT)})
        SetTextColor(id, QColor(255, 0, 0));
    TuningPictures::SetBitmap(Item(IDC_GUIDE1), 380);
    TuningPictures::SetBitmap(Item(IDC_GUIDE2), 382);
    TuningPictures::SetBitmap(Item(IDC_GUIDE3), 383);
    TuningPictures::SetBitmap(Item(IDC_GUIDE4), 384);
    TuningPictures::SetBitmap(Item(IDC_FREQ_FIRST), 378);
    TuningPictures::SetBitmap(Item(IDC_GAIN_FIRST), 378);
    for (int i = 1; i < 6; ++i) {
        TuningPictures::SetBitmap(Item(IDC_FREQ_FIRST + i), 379);
        TuningPictures::SetBitmap(Item(IDC_GAIN_FIRST + i), 379);
    }
    OnClicked(IDC_AUTO_DETECT, [this] { OnAutoDetect(); });
    OnClicked(IDC_MANUAL_SET, [this] { OnManualSet(); });
    OnClicked(IDC_START_ADJUST, [this] { OnStartAdjust(); });
    OnClicked(IDC_FINISH, [this] { OnFinish(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    for (const AntiResonanceStepButton& s : kAntiResonanceSteps)
        OnClicked(s.id, [this, id = s.id] { Step(id); });
}

bool CAntiResonanceDlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    for (const AntiResonanceStepButton& s : kAntiResonanceSteps)
        TuningPictures::SetBitmap(Item(s.id), s.step > 0 ? 249 : 247);
    EnableSteps(false, false);
    EnableItem(IDC_FINISH, false);
    TuningPictures::SetBitmap(Item(IDC_START_ADJUST), 357);
    EnableItem(IDC_START_ADJUST, false);
    return true;
}

int CAntiResonanceDlg::GetDigitBitmapId(int code) const {
    return DigitCells::FrequencyBitmap(code, m_bAdjusting != 0);
}

void CAntiResonanceDlg::ShowFrequency() {
    const auto codes = DigitCells::FrequencyCodes(m_nFrequency);
    for (int i = 0; i < 6; ++i)
        TuningPictures::SetBitmap(Item(IDC_FREQ_FIRST + i), GetDigitBitmapId(codes[i]));
}

void CAntiResonanceDlg::ShowDamping() {
    const auto codes = DigitCells::GainCodes(m_nDampingGain);
    for (int i = 0; i < 6; ++i)
        TuningPictures::SetBitmap(Item(IDC_GAIN_FIRST + i), GetDigitBitmapId(codes[i]));
}

void CAntiResonanceDlg::ShowNoValues() {
    const auto codes = DigitCells::NoValueCodes();
    for (int i = 0; i < 6; ++i) {
        TuningPictures::SetBitmap(Item(IDC_FREQ_FIRST + i), GetDigitBitmapId(codes[i]));
        TuningPictures::SetBitmap(Item(IDC_GAIN_FIRST + i), GetDigitBitmapId(codes[i]));
    }
}

void CAntiResonanceDlg::EnableSteps(bool frequency, bool damping) {
    for (const AntiResonanceStepButton& s : kAntiResonanceSteps)
        EnableItem(s.id, s.frequency ? frequency : damping);
}

void CAntiResonanceDlg::SetMethodPressed(bool autoDetect, bool manual) {
    SetCheck(IDC_AUTO_DETECT, autoDetect);
    SetCheck(IDC_MANUAL_SET, manual);
}

void CAntiResonanceDlg::OnAutoDetect() {
    SetMethodPressed(true, false);
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::AntiResonance);
        if (!(ex.Write(0x2004, 0x1204, 0x1016) && ex.Write(0x20A0, 0, 0x1017) && ex.Write(0x2005, 8, 0x1018)))
            return;
        g_bPollAntiResonance = 1;
    }
    TuningPictures::SetBitmap(Item(IDC_GUIDE1), 395);
    TuningPictures::SetBitmap(Item(IDC_GUIDE2), 397);
    EnableSteps(false, false);
}

void CAntiResonanceDlg::OnManualSet() {
    SetMethodPressed(false, true);
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::AntiResonance);
        uint16_t frequency = 0, gain = 0;
        if (!(ex.Write(0x2004, 0x1204, 0x1019) && ex.Wait(20) && ex.Write(0x20A0, 1, 0x101A) && ex.Wait(20) &&
              ex.Read(0x20A2, frequency, 0x2010)))
            return;
        m_nFrequency = frequency;
        if (!ex.Read(0x20A3, gain, 0x2011))
            return;
        m_nDampingGain = gain;
        EnableItem(IDC_START_ADJUST, true);
    }
    TuningPictures::SetBitmap(Item(IDC_GUIDE1), 395);
    TuningPictures::SetBitmap(Item(IDC_GUIDE2), 397);
    ShowFrequency();
    const auto none = DigitCells::NoValueCodes();
    for (int i = 0; i < 6; ++i)
        TuningPictures::SetBitmap(Item(IDC_GAIN_FIRST + i), GetDigitBitmapId(none[i]));
    EnableSteps(true, false);
}

void CAntiResonanceDlg::PollVibrationDetection() {
    // Asked at every period: an answer without the values is said once, not at every period.
    DriveExchange ex({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::Common, &m_pollReads);
    HeldExchanges pen(DriveResource::Function, DriveUsers::AntiResonance);
    uint16_t status = 0;
    if (!ex.Read(0x20A1, status, 0x200D) || status == 0)
        return;
    if (status == 1) {
        uint16_t frequency = 0, gain = 0;
        if (!(ex.Read(0x20A2, frequency, 0x200E) && ex.Read(0x20A3, gain, 0x200F)))
            return;
        g_bPollAntiResonance = 0;
        // The step buttons change the two values on the GUI thread, so the detected ones are handed over
        // there rather than written from the poll.
        PostToWidget(this, [frequency, gain](CAntiResonanceDlg& d) {
            d.m_nFrequency = frequency;
            d.m_nDampingGain = gain;
            d.SetItemText(IDC_BEFORE, std::to_string(frequency));
            // The leftmost cells stay as they are.
            const auto freq = DigitCells::FrequencyCodes(frequency);
            const auto damping = DigitCells::GainCodes(gain);
            for (int i = 1; i < 6; ++i) {
                TuningPictures::SetBitmap(d.Item(IDC_FREQ_FIRST + i), d.GetDigitBitmapId(freq[i]));
                TuningPictures::SetBitmap(d.Item(IDC_GAIN_FIRST + i), d.GetDigitBitmapId(damping[i]));
            }
            d.EnableItem(IDC_START_ADJUST, true);
            d.SetCheck(IDC_AUTO_DETECT, false);
        });
        return;
    }
    // The detection failed: it is not asked again, whether or not the drive takes the mode's leave (a leave
    // it refuses is said once, and stays the hold's until Cancel).
    g_bPollAntiResonance = 0;
    PostToWidget(this, [](CAntiResonanceDlg& d) { d.SetCheck(IDC_AUTO_DETECT, false); });
    if (!ex.Write(0x2004, 0, 0x1008))
        return;
    // Last: the dialog may close while the box is open.
    ShowMessageUnlocked(
        "Vibration detection failure.\n\nFail to detect vibration.\nPn311:Decrease the set value of "
        "Vibration Detection Sensitivity and restart.",
        MsgIcon::Warning);
}

void CAntiResonanceDlg::OnStartAdjust() {
    if (!m_bAdjusting) {
        {
            ExchangeHold hold;
            DriveExchange ex({.icon = MsgIcon::Warning});
            HeldExchanges pen(DriveResource::Function, DriveUsers::AntiResonance);
            if (!(ex.Write(0x20A2, m_nFrequency, 0x1012) && ex.Wait(20) &&
                  ex.Write(0x20A3, m_nDampingGain, 0x1013) && ex.Wait(20) && ex.Write(0x2005, 1, 0x1014) &&
                  ex.Wait(20)))
                return;
        }
        m_bAdjusting = 1;
        SetItemText(IDC_BEFORE, std::to_string(m_nFrequency));
        SetItemText(IDC_START_ADJUST, TrText("重置", "Reset"));
        TuningPictures::SetBitmap(Item(IDC_START_ADJUST), 358);
        EnableItem(IDC_AUTO_DETECT, false);
        EnableItem(IDC_MANUAL_SET, false);
        EnableItem(IDC_FINISH, true);
        TuningPictures::SetBitmap(Item(IDC_GUIDE1), 396);
        TuningPictures::SetBitmap(Item(IDC_GUIDE2), 398);
        TuningPictures::SetBitmap(Item(IDC_GUIDE3), 399);
        TuningPictures::SetBitmap(Item(IDC_GUIDE4), 400);
        ShowFrequency();
        ShowDamping();
        EnableSteps(true, true);
        return;
    }
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::AntiResonance);
        if (!ex.Write(0x2004, 0, 0x1015))
            return;
        g_bPollAntiResonance = 0;
    }
    m_bAdjusting = 0;
    SetItemText(IDC_START_ADJUST, TrText("开始调整", "Start adjustment"));
    TuningPictures::SetBitmap(Item(IDC_START_ADJUST), 357);
    EnableItem(IDC_START_ADJUST, false);
    SetItemText(IDC_BEFORE, "----");
    EnableItem(IDC_AUTO_DETECT, true);
    EnableItem(IDC_MANUAL_SET, true);
    SetMethodPressed(false, false);
    EnableItem(IDC_FINISH, false);
    TuningPictures::SetBitmap(Item(IDC_GUIDE1), 395);
    TuningPictures::SetBitmap(Item(IDC_GUIDE2), 397);
    TuningPictures::SetBitmap(Item(IDC_GUIDE3), 383);
    TuningPictures::SetBitmap(Item(IDC_GUIDE4), 384);
    ShowNoValues();
    EnableSteps(false, false);
}

void CAntiResonanceDlg::Step(int id) {
    for (const AntiResonanceStepButton& s : kAntiResonanceSteps) {
        if (s.id != id)
            continue;
        int& value = s.frequency ? m_nFrequency : m_nDampingGain;
        const int max = s.frequency ? 2000 : 300;
        const int min = s.frequency ? 1 : 0;
        value = s.step > 0 ? DigitCells::StepUp(value, s.step, min, max)
                           : DigitCells::StepDown(value, -s.step, min, max);
        s.frequency ? ShowFrequency() : ShowDamping();
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::AntiResonance);
        ex.Wait(20) && ex.Write(s.frequency ? 0x20A2 : 0x20A3, value, s.valueTag) && ex.Wait(20) &&
            ex.Write(0x2005, 1, s.applyTag) && ex.Wait(20);
        return;
    }
}

void CAntiResonanceDlg::OnFinish() {
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        HeldExchanges pen(DriveResource::Function, DriveUsers::AntiResonance);
        if (!(ex.Write(0x2005, 7, 0x100D) && ex.Wait(2000) && Leave(ex, 0x100E)))
            return;
        ex.Wait(1000);
        HandBack(ex, {0x100F, 0x1010, 0x1011, 20});
    }
    // Stored and left: the window closes, custom tuning shows the setting whether or not it goes on.
    if (m_pCustomTuningDlg)
        m_pCustomTuningDlg->SetAntiResRow(Format("%dHz", m_nFrequency));
    BaseOK();
}

void CAntiResonanceDlg::OnDestroy() {
    ExchangeHold hold;
    g_bPollAntiResonance = 0;
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pAntiResonanceDlg == this)
        frame->m_pAntiResonanceDlg = nullptr;
}
