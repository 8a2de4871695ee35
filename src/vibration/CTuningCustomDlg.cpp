#include "vibration/CTuningCustomDlg.h"

#include "shell/FunctionOffer.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CGainSwitchDlg.h"

namespace {

const DlgTemplate kTuningCustomTemplate{
    CTuningCustomDlg::IDD,
    316,
    93,
    "Tuning",
    {
        {1841, CtlKind::Static, 7, 7, 302, 10, "Click the button of the function to be executed."},
        {-1, CtlKind::GroupBox, 7, 21, 302, 29, ""},
        {1820, CtlKind::Static, 14, 32, 190, 10, "Manually adjust gain and vibration."},
        {CTuningCustomDlg::IDC_ARROW1, CtlKind::Picture, 208, 29, 20, 13},
        {CTuningCustomDlg::IDC_CUSTOM, CtlKind::Button, 238, 29, 64, 14, "Custom"},
        {-1, CtlKind::GroupBox, 7, 50, 302, 29, ""},
        {1825, CtlKind::Static, 14, 61, 190, 10, "Suppress vibration by decreasing gain when stopped."},
        {CTuningCustomDlg::IDC_ARROW2, CtlKind::Picture, 208, 58, 20, 13},
        {CTuningCustomDlg::IDC_GAIN_SWITCH, CtlKind::Button, 238, 58, 64, 14, "Gain Switch"},
    },
};

} // namespace

CTuningCustomDlg::CTuningCustomDlg(QWidget* parent) : TuningDialog(kTuningCustomTemplate, parent) {
    Item(IDC_ARROW1)->hide();
    Item(IDC_ARROW2)->hide();
    OnClicked(IDC_CUSTOM, [this] { OnCustom(); });
    OnClicked(IDC_GAIN_SWITCH, [this] { OnGainSwitch(); });
    // Custom tuning takes the drive's function, after its mode and levels are chosen, and gain switching asks
    // for it before its Set: while another feature holds it the chooser says so as it opens, before the
    // engineer sets anything in either.
    new FunctionOffer(this, {Item(IDC_CUSTOM), Item(IDC_GAIN_SWITCH)}, "定制调谐或增益切换",
                      "Custom tuning or gain switching");
}

bool CTuningCustomDlg::OnInitDialog() {
    return LoadXmlTexts(IDD);
}

void CTuningCustomDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_ARROW1, 352);
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_ARROW2, 352);
}

void CTuningCustomDlg::OnCustom() {
    // What opens next starts from what is read of the drive: with the link down that is said first.
    if (!LinkUpOrSaid("定制调谐未打开", "custom tuning was not opened", "按定制", "press Custom"))
        return;
    BaseOK();
    uint16_t prohibit = 0, r2050 = 0, r2095 = 0, r1140 = 0, r1145 = 0, r1160 = 0, r1161 = 0, r140C = 0;
    uint16_t notch[2] = {};
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!ex.Read(0x2020, prohibit, 0x210F))
            return;
        if (prohibit == 1) {
            ShowMessageUnlocked(
                "Cannot execute because the Write Prohibition Setting is ON.\nPlease change the setting "
                "to OFF!",
                MsgIcon::None);
            return;
        }
        m_nWriteProhibit = prohibit;
        if (!(ex.Read(0x2050, r2050, 0x2110) && ex.Read(0x2095, r2095, 0x2111) &&
              ex.Read(0x1140, r1140, 0x2112) && ex.Read(0x1145, r1145, 0x2113) &&
              ex.Read(0x1160, r1160, 0x2114) && ex.Read(0x1161, r1161, 0x2115) &&
              ex.Read(0x1408, 2, notch, 0x2116) && ex.Read(0x140C, r140C, 0x2117)))
            return;
    }
    m_n2050 = r2050;
    m_n2095 = r2095;
    m_n1140 = r1140;
    m_n1145 = r1145;
    m_n1160 = r1160;
    m_n1161 = r1161;
    m_n1408 = notch[0];
    m_n1409 = notch[1];
    m_n140C = r140C;
    CCuntomTuningModeDlg mode;
    mode.m_nTuningMode = m_n2050;
    mode.m_nMechanism = m_n2095;
    mode.m_nVibSuppSelect = m_n1140;
    mode.m_nVibSuppFreq = m_n1145;
    mode.m_nAntiResSelect = m_n1160;
    mode.m_nAntiResFreq = m_n1161;
    mode.m_nNotchSelect = m_n1408;
    mode.m_nNotch1Freq = m_n1409;
    mode.m_nNotch2Freq = m_n140C;
    mode.DoModal();
}

void CTuningCustomDlg::OnGainSwitch() {
    if (!LinkUpOrSaid("增益切换未打开", "gain switching was not opened", "按增益切换", "press Gain Switch"))
        return;
    BaseOK();
    CGainSwitchDlg gains;
    if (!gains.ReadValues())
        return;
    gains.DoModal();
}
