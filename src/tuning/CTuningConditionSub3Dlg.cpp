#include "tuning/CTuningConditionSub3Dlg.h"

#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/IdentificationMath.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QProgressBar>
#include <atomic>
#include <optional>
#include <thread>

namespace {

using Sub3D = CTuningConditionSub3Dlg;
namespace IM = IdentificationMath;

const DlgTemplate kTuningConditionSub3Template{
    Sub3D::IDD,
    312,
    236,
    "",
    {
        {1787, CtlKind::GroupBox, 6, 4, 120, 64, "Servo ON/OFF Operation"},
        {Sub3D::IDC_SERVO, CtlKind::Button, 20, 18, 90, 42, "Servo On"},
        {1788, CtlKind::GroupBox, 132, 4, 174, 64, "Run"},
        {Sub3D::IDC_FORWARD, CtlKind::Button, 140, 18, 70, 26, ""},
        {Sub3D::IDC_REVERSE, CtlKind::Button, 228, 18, 70, 26, ""},
        {Sub3D::IDC_FORWARD_LAMP, CtlKind::Static, 150, 48, 40, 14},
        {Sub3D::IDC_REVERSE_LAMP, CtlKind::Static, 238, 48, 40, 14},
        {Sub3D::IDC_STEP_TEXT, CtlKind::Static, 6, 74, 300, 12, "Identification/FWD Measurement ...Preparation"},
        {Sub3D::IDC_PICTURE, CtlKind::Picture, 40, 90, 20, 20},
        {Sub3D::IDC_PROGRESS, CtlKind::Progress, 6, 136, 300, 10},
        {1794, CtlKind::Static, 6, 156, 160, 10, "Moment of Inertia Ratio prior to"},
        {Sub3D::IDC_PRIOR_RATIO, CtlKind::Static, 170, 155, 60, 12, "0"},
        {-1, CtlKind::Static, 234, 156, 10, 10, "%"},
        {Sub3D::IDC_ARROW, CtlKind::Picture, 190, 170, 20, 20},
        {1809, CtlKind::Static, 6, 196, 160, 10, "Identification Moment of Inertia of Ratio"},
        {Sub3D::IDC_IDENTIFIED_RATIO, CtlKind::Static, 170, 195, 60, 12, "0"},
        {-1, CtlKind::Static, 234, 196, 10, 10, "%"},
    },
};

const DlgTemplate kWarningTemplate{
    CTuningConditionSub3WarningDlg::IDD,
    200,
    70,
    "Dialog",
    {
        {CTuningConditionSub3WarningDlg::IDC_MESSAGE, CtlKind::Static, 10, 10, 180, 30},
        {CTuningConditionSub3WarningDlg::IDC_OK, CtlKind::DefButton, 75, 49, 50, 14, "确定"},
    },
};

const char* kServoRefusal = "This function cannot be executed.\n"
                            "The following are possible causes.\n\n"
                            "The Servo is ON.\n"
                            "An alarm has occurred.\n"
                            "The main power is OFF.\n"
                            "Hardwire baseblocked.\n\n"
                            "Check the above causes, remove the cause found,\n and re-executed the function.";

std::string FwdReadyText() {
    return TrText("检测/正向测量准备...完成", "Identification/Fwd Measurement Prep. Completed");
}
std::string RevReadyText() {
    return TrText("检测/反向测量准备...完成", "Identification/Rev Measurement Prep. Completed");
}

std::atomic<long long> g_runTimeLimitMs{CTuningConditionSub3Dlg::kDefaultRunTimeLimit.count()};

DriveExchange HandlerExchange() {
    return DriveExchange({.icon = MsgIcon::Warning});
}

} // namespace

CTuningConditionSub3Dlg::CTuningConditionSub3Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent)
    : TuningDialog(kTuningConditionSub3Template, parent), m_pWizard(wizard) {
    setWindowFlags(Qt::Widget);
    Item(IDC_PICTURE)->hide();
    Item(IDC_ARROW)->hide();
    OnClicked(IDC_SERVO, [this] { OnServoOnOff(); });
    OnClicked(IDC_FORWARD, [this] { OnForwardRun(); });
    OnClicked(IDC_REVERSE, [this] { OnReverseRun(); });
}

bool CTuningConditionSub3Dlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD, &m_fontXml))
        return false;
    TuningPictures::SetBitmap(Item(IDC_SERVO), 342);
    TuningPictures::SetBitmap(Item(IDC_FORWARD), 343);
    TuningPictures::SetBitmap(Item(IDC_REVERSE), 344);
    SetItemText(IDC_PRIOR_RATIO, std::to_string(m_nStartLevel));
    ItemAs<QProgressBar>(IDC_PROGRESS)->setRange(0, 100);
    SetForwardLamp(0);
    SetReverseLamp(0);
    return true;
}

void CTuningConditionSub3Dlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 336);
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_ARROW, 272);
}

void CTuningConditionSub3Dlg::SetRunTimeLimit(std::chrono::milliseconds limit) {
    g_runTimeLimitMs = limit.count();
}

void CTuningConditionSub3Dlg::SetForwardLamp(int on) {
    TuningPictures::SetBitmap(Item(IDC_FORWARD_LAMP), on ? 346 : 345);
}

void CTuningConditionSub3Dlg::SetReverseLamp(int on) {
    TuningPictures::SetBitmap(Item(IDC_REVERSE_LAMP), on ? 349 : 347);
}

void CTuningConditionSub3Dlg::OnServoOnOff() {
    if (!m_bServoOn) {
        SetForwardLamp(0);
        SetReverseLamp(0);
        {
            ExchangeHold hold;
            HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
            DriveExchange ex = HandlerExchange();
            if (!(ex.Write(0x2000, 0x2007, 0x1180) && ex.Wait(200)))
                return;
            const int rc = WriteRegister(0x2001, 4);
            if (rc == EMBBADEXC) {
                ShowMessageUnlocked(kServoRefusal, MsgIcon::Warning);
                return;
            }
            if (rc != 0) {
                ReportLinkError(rc, Tag(0x1181).text, {.icon = MsgIcon::Warning});
                return;
            }
            uint16_t state = 0;
            if (!(ex.Wait(200) && ex.Read(0xE51B, state, 0x210E)))
                return;
            if (state != 7) {
                ShowMessageUnlocked(kServoRefusal, MsgIcon::Warning);
                return;
            }
            m_bServoOn = 1;
        }
        SetItemText(IDC_STEP_TEXT, FwdReadyText());
        TuningPictures::SetBitmap(Item(IDC_SERVO), 337);
        TuningPictures::SetBitmap(Item(IDC_FORWARD), 338);
        return;
    }
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
        DriveExchange ex = HandlerExchange();
        if (!ex.Write(0x2000, 0, 0x1182))
            return;
        m_bServoOn = m_bForwardRun = m_bReverseRun = 0;
        m_nRunCount = 0;
        m_vecTorque.clear();
        m_vecSpeed.clear();
        m_vecRatios.clear();
    }
    ShowServoOff();
}

void CTuningConditionSub3Dlg::ShowServoOff() {
    SetItemText(IDC_STEP_TEXT,
                TrText("检测/正向测量...准备", "Identification/FWD Measurement ...Preparation"));
    TuningPictures::SetBitmap(Item(IDC_SERVO), 342);
    TuningPictures::SetBitmap(Item(IDC_FORWARD), 343);
    TuningPictures::SetBitmap(Item(IDC_REVERSE), 344);
}

void CTuningConditionSub3Dlg::ForgetRun() {
    g_bPollTuningCondition = 0;
    m_bServoOn = m_bForwardRun = m_bReverseRun = 0;
    m_nRunCount = 0;
    m_vecTorque.clear();
    m_vecSpeed.clear();
    m_vecRatios.clear();
}

void CTuningConditionSub3Dlg::EndAfterHoldEnded() {
    {
        ExchangeHold hold;
        ForgetRun();
    }
    SetForwardLamp(0);
    SetReverseLamp(0);
    ShowServoOff();
}

void CTuningConditionSub3Dlg::Run(bool forward) {
    if (!m_bServoOn) {
        ShowMessage("请把伺服打开!", MsgIcon::Warning);
        return;
    }
    ExchangeHold hold;
    HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
    const int sameRun = forward ? m_bForwardRun.load() : m_bReverseRun.load();
    const bool due = forward ? m_nRunCount % 2 == 0 : m_nRunCount % 2 == 1;
    if (m_nRunCount == 6 || sameRun || !due)
        return;
    DriveExchange ex = HandlerExchange();
    if (!ex.Write(0x2001, forward ? 18 : 19, forward ? 0x1183 : 0x1184))
        return;
    (forward ? m_bForwardRun : m_bReverseRun) = 1;
    m_runStart = std::chrono::steady_clock::now();
    g_bPollTuningCondition = 1;
}

void CTuningConditionSub3Dlg::OnForwardRun() {
    Run(true);
}

void CTuningConditionSub3Dlg::OnReverseRun() {
    Run(false);
}

void CTuningConditionSub3Dlg::EndRun(bool forward) {
    (forward ? m_bForwardRun : m_bReverseRun) = 0;
    g_bPollTuningCondition = 0;
    m_nRunCount = 0;
    m_vecTorque.clear();
    m_vecSpeed.clear();
}

void CTuningConditionSub3Dlg::PollIdentification() {
    bool forward;
    if (m_bForwardRun)
        forward = true;
    else if (m_bReverseRun)
        forward = false;
    else
        return;
    // The poll's boxes test the connected flag when a failure comes back, before the link-lost hook. The
    // page's state is settled before a box is shown: the page may close while the box is open.
    const auto report = [](int rc, const Tag& tag, const std::string& timeoutText = {}) {
        DriveExchange::Report(rc, tag, {.icon = MsgIcon::Warning, .timeoutText = timeoutText},
                              DriveExchange::LinkRule::TestBefore);
    };
    // The run's reads go only to the wizard's drive, in the session its hold was taken in.
    HeldExchanges pen(DriveResource::Function, DriveUsers::Identification);
    uint16_t status = 0;
    if (const int rc = ReadRegisters(0x2302, 1, &status)) {
        g_bPollTuningCondition = 0;
        report(rc, forward ? 0x2108 : 0x210B);
        return;
    }
    if (status <= 1) {
        // A capture that never ends is given up after a generous time, so the series can be started again.
        if (std::chrono::steady_clock::now() - m_runStart <
            std::chrono::milliseconds(g_runTimeLimitMs.load()))
            return;
        EndRun(forward);
        ShowMessageUnlocked(TrText("检测运行未在规定时间内完成，请重新执行。",
                                   "The identification run did not finish in time. Execute it again."),
                            MsgIcon::Warning);
        return;
    }
    if (status >= 3) {
        EndRun(forward);
        const std::string text = IM::LimitStateText(status, IsChinese());
        CallGuiUnlocked([text] {
            CTuningConditionSub3WarningDlg popup;
            popup.m_strMessage = text;
            popup.DoModal();
        });
        return;
    }

    // Status 2: the capture is complete. The samples are kept in the poll's own lists until the estimate.
    std::vector<int32_t> torque;
    std::vector<int32_t> speed;
    for (int block = 0; block < IM::kFetchBlocks; ++block) {
        const int count = IM::FetchCount(block);
        uint16_t regs[100] = {};
        const int rings[2] = {IM::kTorqueRing + 100 * block, IM::kSpeedRing + 100 * block};
        const int tags[2] = {forward ? 0x2109 : 0x210C, forward ? 0x210A : 0x210D};
        for (int ring = 0; ring < 2; ++ring) {
            if (const int rc = ReadRegisters(rings[ring], count, regs)) {
                EndRun(forward);
                const Tag tag(tags[ring]);
                report(rc, tag, Format("读寄存器%4X时Modbus通讯中断(%s)!", rings[ring], tag.text.c_str()));
                return;
            }
            IM::AppendSamples(regs, count, ring == 0 ? torque : speed);
        }
    }
    m_vecTorque = torque;
    m_vecSpeed = speed;
    g_bPollTuningCondition = 0;
    (forward ? m_bForwardRun : m_bReverseRun) = 0;
    ++m_nRunCount;

    const IM::RatioEstimate estimate = IM::EstimateRatio(m_vecTorque, m_vecSpeed, m_nAccelTime, m_nScaleB,
                                                         m_nMotorKind, m_dTorqueFactor, m_dMotorInertia);
    m_vecTorque.clear();
    m_vecSpeed.clear();
    if (!estimate.valid) {
        // A capture without a speed change (or a reference outside the capture) gives no ratio; the series
        // starts again rather than averaging a meaningless number.
        m_nRunCount = 0;
        ShowMessageUnlocked(TrText("本次测量未检测到速度变化，测量无效，请重新执行。",
                                   "No speed change was measured in this run; it does not count. Execute the "
                                   "runs again."),
                            MsgIcon::Warning);
        return;
    }
    m_vecRatios.push_back(estimate.ratio);
    const bool identified = !forward && m_nRunCount == 6;
    if (identified)
        m_nIdentifiedRatio = IM::IdentifiedRatio(m_vecRatios);
    const int ratio = m_nIdentifiedRatio;

    // The window updates, with the lock released for the progress pauses; nothing of this page is touched
    // here but through the posted updates, which find the page gone if it was closed meanwhile.
    std::optional<CommLock::UnlockAll> released;
    if (g_hCommMutex)
        released.emplace(*g_hCommMutex);
    for (int value : {0, 25, 50, 75}) {
        PostToWidget(this, [value](CTuningConditionSub3Dlg& page) {
            page.ItemAs<QProgressBar>(IDC_PROGRESS)->setValue(value);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    PostToWidget(this, [forward, identified, ratio](CTuningConditionSub3Dlg& page) {
        page.ItemAs<QProgressBar>(IDC_PROGRESS)->setValue(100);
        // A servo OFF during the pauses has already shown the page switched off.
        if (!page.m_bServoOn)
            return;
        page.SetForwardLamp(forward);
        page.SetReverseLamp(!forward);
        TuningPictures::SetBitmap(page.Item(IDC_FORWARD), forward ? 343 : 338);
        TuningPictures::SetBitmap(page.Item(IDC_REVERSE), forward ? 339 : 344);
        page.SetItemText(IDC_STEP_TEXT, forward ? RevReadyText() : FwdReadyText());
        if (!identified)
            return;
        TuningPictures::SetBitmap(page.Item(IDC_FORWARD), 343);
        TuningPictures::SetBitmap(page.Item(IDC_REVERSE), 344);
        page.SetForwardLamp(0);
        page.SetReverseLamp(0);
        page.SetItemText(IDC_IDENTIFIED_RATIO, std::to_string(ratio));
        if (page.m_pWizard)
            page.m_pWizard->EnableNext(true);
        page.SetItemText(IDC_STEP_TEXT,
                         TrText("当前惯量检测...完成", "Moment of Inertia Identification... Completed"));
    });
}

CTuningConditionSub3WarningDlg::CTuningConditionSub3WarningDlg(QWidget* parent)
    : TuningDialog(kWarningTemplate, parent) {
    ItemAs<QLabel>(IDC_MESSAGE)->setWordWrap(true);
    OnClicked(IDC_OK, [this] { BaseOK(); });
}

bool CTuningConditionSub3WarningDlg::OnInitDialog() {
    SetItemText(IDC_MESSAGE, m_strMessage);
    return true;
}
