#include "vibration/CEasyFFTDlg.h"

#include "platform/ui/Lamp.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/KeptLeaveWatch.h"
#include "shell/PendingStops.h"
#include "shell/TypedField.h"
#include "shell/UpDownButtons.h"
#include "tuning/DriveExchange.h"
#include "tuning/HoldEndedLine.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"
#include "vibration/CEasyFFT2Dlg.h"
#include "vibration/EasyFFTSteps.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using EasyFFTD = CEasyFFTDlg;

QWidget* MakeSpin(QWidget* parent) {
    return new UpDownButtons(parent);
}

const DlgTemplate kEasyFFTTemplate{
    EasyFFTD::IDD,
    300,
    220,
    "Easy FFT Axis#00",
    {
        {-1, CtlKind::GroupBox, 7, 7, 286, 50, "Servo ON/OFF"},
        {EasyFFTD::IDC_LAMP, CtlKind::Button, 16, 26, 15, 14},
        {EasyFFTD::IDC_SERVO_STATE, CtlKind::Static, 40, 28, 100, 10, "Servo OFF"},
        {EasyFFTD::IDC_SERVO, CtlKind::Button, 210, 14, 76, 38, "Servo ON"},
        {-1, CtlKind::GroupBox, 7, 62, 286, 72, "Measurement"},
        {1303, CtlKind::Static, 16, 76, 90, 10, "Stimulus single"},
        {1289, CtlKind::Static, 110, 76, 80, 10, ""},
        {1304, CtlKind::Static, 16, 92, 90, 10, "Instruction amptitude"},
        {EasyFFTD::IDC_AMPLITUDE, CtlKind::Edit, 110, 90, 40, 13},
        {EasyFFTD::IDC_SPIN, CtlKind::Custom, 150, 90, 10, 13, "", MakeSpin},
        {-1, CtlKind::Static, 164, 92, 10, 10, "%"},
        {-1, CtlKind::Static, 176, 92, 30, 10, "(1-800)"},
        {1305, CtlKind::Static, 16, 110, 90, 10, "Rotate moving (direction)"},
        {EasyFFTD::IDC_DIRECTION, CtlKind::DropList, 110, 108, 80, 40},
        {EasyFFTD::IDC_RUN, CtlKind::Button, 210, 74, 76, 52, "Run"},
        {1306, CtlKind::Static, 16, 144, 130, 10, "Detected resonace frequence"},
        {EasyFFTD::IDC_RESONANCE, CtlKind::Static, 150, 144, 50, 10, ""},
        {-1, CtlKind::Static, 204, 144, 20, 10, "Hz"},
        {1307, CtlKind::Static, 16, 158, 130, 10, "Optimal notch filter frequence"},
        {EasyFFTD::IDC_NOTCH, CtlKind::Static, 150, 158, 50, 10, ""},
        {-1, CtlKind::Static, 204, 158, 20, 10, "Hz"},
        {1308, CtlKind::Static, 16, 172, 130, 10, "Notch filter selection"},
        {EasyFFTD::IDC_STAGE, CtlKind::Static, 150, 172, 80, 10, ""},
        {EasyFFTD::IDC_COMPLETE, CtlKind::Button, 193, 196, 100, 16, "Mesurement Complete"},
    },
};

const char* ServoRefusal() {
    return TrText("无法执行此功能。\n"
                  "可能的原因如下：\n\n"
                  "伺服处于开启状态。\n"
                  "发生了报警。\n"
                  "主电源未接通。\n"
                  "硬件基极封锁。\n\n"
                  "请检查以上原因，排除后再执行此功能。",
                  "This function can not be executed.\n"
                  "The following are possible causes.\n\n"
                  "The servo is on.\n"
                  "An alarm has occured.\n"
                  "The main power if off.\n"
                  "Hardware baseblocked.\n\n"
                  "Check the above causes, remove the cause found\n and re-execute the function.");
}

// The stop of a running measurement, then the leave of the function.
const std::vector<DriveWrite> kLeaveWhileMeasuring{{0x2001, 0}, {0x2000, 0}};
const std::vector<DriveWrite> kLeave{{0x2000, 0}};

void EasyFFTSetLeave(const std::vector<DriveWrite>& leave) {
    DriveOwner::SetLeave(DriveResource::Function, DriveUsers::EasyFft, leave);
}

void EasyFFTEntryFailed(int result) {
    DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::EasyFft, result);
}

} // namespace

CEasyFFTDlg::CEasyFFTDlg(int step, QWidget* parent) : TuningDialog(kEasyFFTTemplate, parent), m_nStep(step) {
    SetItemText(IDC_AMPLITUDE, std::to_string(m_nAmplitude));
    MakeLamp(ItemAs<QPushButton>(IDC_LAMP));
    // This spin's range runs from 1 up to 800, so its up arrow proposes +1.
    connect(static_cast<UpDownButtons*>(Item(IDC_SPIN)), &UpDownButtons::stepped, this,
            [this](int delta) { OnDeltaposAmplitude(-delta); });
    OnClicked(IDC_SERVO, [this] { OnServo(); });
    OnClicked(IDC_RUN, [this] { OnRun(); });
    OnClicked(IDC_COMPLETE, [this] { OnMeasurementComplete(); });
    m_pendingLine = new PendingStopLine(this, &DriveUsers::EasyFft);
    // Its commands are fixed ones and its step its opener's: it reads nothing it works from.
    m_drive = new DriveWindow(this, DriveWindow::Reads::Nothing);
    m_drive->Guard({Item(IDC_SERVO), Item(IDC_RUN), Item(IDC_COMPLETE)});
    m_endedLine = new HoldEndedLine(this);
    // Once the hold ended the servo is off only when the kept leave has reached the drive.
    m_leave = new KeptLeaveWatch(this, DriveUsers::EasyFft, [this](bool off) {
        SetItemText(IDC_SERVO_STATE, off ? TrText("伺服关闭", "Servo OFF") : KeptLeaveWatch::UnknownText());
        TuningPictures::SetBitmap(Item(IDC_LAMP), off ? 261 : 0);
    });
}

CEasyFFTDlg::~CEasyFFTDlg() = default;

void CEasyFFTDlg::WatchHold() {
    m_pen = DriveOwner::Pen(DriveResource::Function, DriveUsers::EasyFft);
    m_endedLine->Clear();
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::EasyFft, this, [this] { OnHoldEnded(); });
}

bool CEasyFFTDlg::OnInitDialog() {
    ExchangeHold hold;
    // The command took the drive's function for this window, on the drive the window is for.
    WatchHold();
    if (!LoadXmlTexts(IDD))
        return false;
    CreateDefaultDlgFont(&m_font);
    for (int id : {IDC_RUN, IDC_SERVO, IDC_COMPLETE})
        Item(id)->setFont(m_font);
    TuningPictures::SetBitmap(Item(IDC_LAMP), 261);
    TuningPictures::SetBitmap(Item(IDC_SERVO), 266);
    TuningPictures::SetBitmap(Item(IDC_RUN), 275);
    EnableItem(IDC_RUN, false);
    EnableItem(IDC_COMPLETE, false);
    if (m_nStep == 1) {
        SetItemText(IDC_STAGE, "The 1st step");
    } else if (m_nStep == 2) {
        SetItemText(IDC_STAGE, "The 2nd step");
    } else if (m_nStep == 3) {
        SetItemText(IDC_STAGE, "----");
        SetItemText(IDC_NOTCH, "----");
        SetItemText(IDC_COMPLETE, "End");
    }
    SetItemText(IDC_SERVO_STATE, TrText("伺服关闭", "Servo OFF"));
    HeldExchanges pen(m_pen);
    DriveExchange ex({.icon = MsgIcon::Warning});
    uint16_t function = 0;
    if (!ex.Write(0x2000, 0x1206, 0x10D9)) {
        EasyFFTEntryFailed(ex.result());
        return false;
    }
    if (!(ex.Wait(200) && ex.Read(0x2000, function, 0x2066)))
        return false;
    if (function != 0x1206) {
        // The drive answered and did not enter: nothing is owed to it.
        EasyFFTEntryFailed(0);
        ShowMessageUnlocked(
            TrText("Easy FFT窗口装载时0x2000数据与写入的不一致!",
                   "When the Easy FFT window opened, 0x2000 did not read back what was written."),
            MsgIcon::Warning);
        return false;
    }
    g_bPollEasyFFTStatus = 1;
    return true;
}

void CEasyFFTDlg::OnServo() {
    if (!m_bServoOn) {
        if (!LinkUpOrSaid("伺服未开启", "the servo was not switched on", "按伺服开启", "press Servo ON"))
            return;
        // Servo ON enters the function again after a servo off, and whenever this window holds the function
        // no longer (its entry failed, or the owner ended the hold): the function may be another feature's
        // meanwhile.
        // The window belongs to the drive it was opened on (its step was chosen from that drive's notch
        // selections): the take is refused on another drive.
        const bool enter =
            m_bReEnterFunction || !DriveOwner::Holds(DriveResource::Function, DriveUsers::EasyFft);
        if (enter && !DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::EasyFft))
            return;
        m_leave->Stop();
        ExchangeHold hold;
        if (enter)
            WatchHold();
        HeldExchanges pen(m_pen);
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (enter) {
            uint16_t function = 0;
            if (!ex.Write(0x2000, 0x1206, 0x10DD)) {
                EasyFFTEntryFailed(ex.result());
                return;
            }
            if (!(ex.Wait(200) && ex.Read(0x2000, function, 0x206D)))
                return;
            if (function != 0x1206) {
                EasyFFTEntryFailed(0);
                ShowMessageUnlocked(
                    TrText("驱动器未进入Easy FFT功能（0x2000读出的不是0x1206）。",
                           "The drive did not enter the Easy FFT function (0x2000 does not read 0x1206)."),
                    MsgIcon::Warning);
                return;
            }
            if (!ex.Write(0x2008, 1, 0x10DE))
                return;
        }
        uint16_t bits[2] = {};
        if (!(ex.Write(0x2001, 4, 0x10DF) && ex.Wait(200) &&
              ex.ReadWithTexts(0xE110, 2, bits, "Communication timeout(0xE110)!",
                               "The operation is not supported")))
            return;
        if (!(bits[1] & 1)) {
            ShowMessageUnlocked(ServoRefusal(), MsgIcon::Warning);
            return;
        }
        TuningPictures::SetBitmap(Item(IDC_SERVO), 267);
        SetItemText(IDC_SERVO, TrText("伺服关闭", "Servo OFF"));
        SetItemText(IDC_SERVO_STATE, TrText("伺服开启", "Servo ON"));
        TuningPictures::SetBitmap(Item(IDC_LAMP), 260);
        m_bServoOn = 1;
        EnableItem(IDC_RUN, true);
    } else {
        // The function is left, and a measurement with it; the hold ends whether or not the drive took it.
        const bool left = LeaveFunction(0x10E0);
        ShowServoOff();
        if (!left || m_leave->Kept())
            ShowLeaveKept();
    }
    m_bReEnterFunction = 1;
}

void CEasyFFTDlg::ShowServoOff() {
    m_bServoOn = 0;
    SetItemText(IDC_SERVO, TrText("伺服开启", "Servo ON"));
    TuningPictures::SetBitmap(Item(IDC_SERVO), 266);
    SetItemText(IDC_SERVO_STATE, TrText("伺服关闭", "Servo OFF"));
    TuningPictures::SetBitmap(Item(IDC_LAMP), 261);
    EnableItem(IDC_RUN, false);
}

void CEasyFFTDlg::OnRun() {
    // The amplitude as the spin arrows keep it, 1 to 800; anything else is refused before a write.
    std::string refusal;
    if (!ReadRegisterValue(ItemText(IDC_AMPLITUDE), kMinAmplitude, kMaxAmplitude, TrText("振幅", "Amplitude"),
                           m_nAmplitude, refusal)) {
        TypedField::Refuse(Item(IDC_AMPLITUDE), refusal);
        return;
    }
    ExchangeHold hold;
    if (!m_bServoOn) {
        ShowMessageUnlocked(TrText("清先打开伺服!", "Please turn the servo on first."), MsgIcon::None);
        return;
    }
    const int index = ItemAs<QComboBox>(IDC_DIRECTION)->currentIndex();
    const int command = index == 0 ? 2 : index == 1 ? 3 : 0;
    HeldExchanges pen(m_pen);
    DriveExchange ex({.icon = MsgIcon::Warning});
    if (!ex.Write(0x2062, m_nAmplitude, 0x10E1))
        return;
    // From the run command on, a measurement may run: its stop comes before the leave.
    EasyFFTSetLeave(kLeaveWhileMeasuring);
    if (!ex.Write(0x2001, command, 0x10E2))
        return;
    g_bPollEasyFFTMeasure = 1;
}

void CEasyFFTDlg::OnDeltaposAmplitude(int delta) {
    ExchangeHold hold;
    if (delta == -1 && m_nAmplitude > kMinAmplitude)
        --m_nAmplitude;
    else if (delta == 1 && m_nAmplitude < kMaxAmplitude)
        ++m_nAmplitude;
    SetItemText(IDC_AMPLITUDE, std::to_string(m_nAmplitude));
}

void CEasyFFTDlg::PollMeasurement() {
    // The measurement's reads and its stop go to the drive it runs on only; a lost link ends the hold and,
    // through its notice, this poll.
    HeldExchanges pen(m_pen);
    // The status is asked at every period until the measurement ends; the rest once, at its end.
    uint16_t status = 0;
    if (!DriveExchange({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::Common, &m_pollReads)
             .Read(0x2061, status, 0x2068))
        return;
    DriveExchange ex({.icon = MsgIcon::Warning});
    if (status == 1 || status > 3)
        return;
    g_bPollEasyFFTMeasure = 0;
    if (status == 2) {
        // The search ended by itself: nothing to stop.
        EasyFFTSetLeave(kLeave);
        ShowMessageUnlocked(
            TrText("EasyFFT搜索原点未检出(0x2069)", "Easy FFT search: origin not detected (0x2069)"),
            MsgIcon::None);
        return;
    }
    if (status == 3) {
        // The motor stops before the box: the engineer may leave it open for as long as he likes.
        if (ex.Write(0x2001, 0, 0x10DA))
            EasyFFTSetLeave(kLeave);
        ShowMessageUnlocked(
            TrText("EasyFFT搜索原点出错(0x2069)", "Easy FFT search: origin search error (0x2069)"),
            MsgIcon::None);
        return;
    }
    uint16_t results[3] = {};
    if (!(ex.Read(0x2410, results[0], 0x206A) && ex.Read(0x2411, results[1], 0x206B) &&
          ex.Read(0x2412, results[2], 0x206C) && ex.Write(0x2001, 0, 0x10DB)))
        return;
    EasyFFTSetLeave(kLeave);
    const int result = results[EasyFFTSteps::ResultRegister(m_nStep) - 0x2410];
    const bool notchToo = m_nStep != 3;
    PostToWidget(this, [result, notchToo](CEasyFFTDlg& d) {
        d.m_nResultFrequency = result;
        d.SetItemText(IDC_RESONANCE, std::to_string(result));
        if (notchToo)
            d.SetItemText(IDC_NOTCH, std::to_string(result));
        d.EnableItem(IDC_COMPLETE, true);
    });
}

void CEasyFFTDlg::PollServoStatus() {
    // A monitor read that keeps the link watched; it drives nothing, so it needs no hold.
    DriveExchange ex({.icon = MsgIcon::Warning}, DriveExchange::LinkRule::Common, &m_pollReads);
    uint16_t bits[2] = {};
    ex.Read(0xE110, 2, bits, 0x2067);
}

void CEasyFFTDlg::OnHoldEnded() {
    {
        ExchangeHold hold;
        g_bPollEasyFFTMeasure = 0;
    }
    m_pendingLine->Update();
    if (IsWindowDestroyed())
        return;
    m_endedLine->Show(DriveUsers::EasyFft);
    // As Servo OFF leaves it: Servo ON takes the function and enters it again. A result measured before
    // stays shown, but its notch setting is not offered: the drive it came from is not this session's.
    ShowServoOff();
    ShowLeaveKept();
    m_bReEnterFunction = 1;
}

void CEasyFFTDlg::OnMeasurementComplete() {
    BaseOK();
    uint16_t pn408 = 0, pn409 = 0;
    {
        ExchangeHold hold;
        g_bPollEasyFFTStatus = 0;
        if (!LeaveFunction(0x10E3) || m_nStep == 3)
            return;
        HeldExchanges pen(m_pen);
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!(ex.Read(0x408, pn408, 0x206E) && ex.Read(0x409, pn409, 0x206F)))
            return;
    }
    CEasyFFT2Dlg notch;
    notch.m_strCurrentFrequency = std::to_string(pn409);
    notch.m_strNewFrequency = std::to_string(m_nResultFrequency);
    notch.m_nPn408 = pn408;
    notch.m_nNewFrequency = m_nResultFrequency;
    notch.m_nStep = m_nStep;
    notch.DoModal();
}

bool CEasyFFTDlg::LeaveFunction(int tag) {
    ExchangeHold hold;
    g_bPollEasyFFTMeasure = 0;
    // Through the hold, once: the leave is written, or kept for the hold's drive and said once. Afterwards
    // the window holds nothing, so no later road writes it again; nothing is written when the function was
    // left (Servo OFF), never entered, or the owner ended the hold and keeps the leave.
    DriveExchange ex({.icon = MsgIcon::Warning});
    return ex.Leave(DriveUsers::EasyFft, tag);
}

void CEasyFFTDlg::ShowLeaveKept() {
    // Until a kept leave has reached the drive the servo may still be on: the window does not say off. The
    // notch setting is not offered for a search whose hold ended with its leave kept.
    m_leave->Follow();
    EnableItem(IDC_COMPLETE, false);
}

void CEasyFFTDlg::LeaveOnClose() {
    ExchangeHold hold;
    g_bPollEasyFFTStatus = 0;
    LeaveFunction(0x10DC);
}

void CEasyFFTDlg::OnOK() {
    LeaveOnClose();
    BaseOK();
}

void CEasyFFTDlg::OnCancel() {
    LeaveOnClose();
    BaseCancel();
}

void CEasyFFTDlg::OnDestroy() {
    // Left already by the key or the close box that ended the window (then it holds nothing and nothing is
    // written here); every other end leaves here.
    LeaveOnClose();
}
