#include "vibration/CGainSwitchDlg.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/TypedField.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

#include <QLabel>

namespace {

using GainSwitchD = CGainSwitchDlg;

const DlgTemplate kGainSwitchTemplate{
    GainSwitchD::IDD,
    334,
    329,
    "Dialog",
    {
        {1826, CtlKind::Static, 7, 7, 320, 10, "Set the gain switching conditions when stopped."},
        {-1, CtlKind::GroupBox, 7, 20, 320, 250, ""},
        {GainSwitchD::IDC_PICTURE, CtlKind::Picture, 14, 30, 20, 20},
        {1828, CtlKind::Static, 120, 186, 60, 8, "Waiting time"},
        {GainSwitchD::IDC_WAIT, CtlKind::Edit, 120, 196, 50, 13},
        {-1, CtlKind::Static, 174, 198, 20, 8, "(ms)"},
        {-1, CtlKind::Static, 120, 210, 60, 8, "(0-65535)"},
        {1831, CtlKind::Static, 200, 186, 60, 8, "Swhitch time"},
        {GainSwitchD::IDC_SWITCH, CtlKind::Edit, 200, 196, 50, 13},
        {-1, CtlKind::Static, 254, 198, 20, 8, "(ms)"},
        {-1, CtlKind::Static, 200, 210, 60, 8, "(0-65535)"},
        {1833, CtlKind::Static, 14, 120, 80, 8, "Gain while running"},
        {1832, CtlKind::Static, 14, 130, 80, 8, "(Speed loop gain)"},
        {GainSwitchD::IDC_RUNNING, CtlKind::Static, 14, 142, 50, 13, "Static"},
        {-1, CtlKind::Static, 68, 144, 30, 8, "(0.1HZ)"},
        {1836, CtlKind::Static, 14, 222, 80, 8, "Gain while stopped"},
        {1837, CtlKind::Static, 14, 232, 100, 8, "(Second speed loop gain)"},
        {GainSwitchD::IDC_STOPPED, CtlKind::Edit, 14, 244, 50, 13},
        {-1, CtlKind::Static, 68, 246, 30, 8, "(0.1HZ)"},
        {-1, CtlKind::Static, 14, 258, 40, 8, "(200-400)"},
        {GainSwitchD::IDC_PERCENT, CtlKind::Button, 68, 258, 40, 12, "Set in %"},
        {1840, CtlKind::Static, 7, 276, 320, 18,
         "Caution: Setting the above conditions will disable the manual gain switching function (gain "
         "switching "
         "using an external signal)."},
        {GainSwitchD::IDC_SET, CtlKind::Button, 257, 298, 70, 24, "Set"},
    },
};

} // namespace

CGainSwitchDlg::CGainSwitchDlg(QWidget* parent) : TuningDialog(kGainSwitchTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    MakeSunkenPanel(IDC_RUNNING, false);
    ItemAs<QLabel>(1840)->setWordWrap(true);
    OnClicked(IDC_SET, [this] { OnSet(); });
    OnClicked(IDC_PERCENT, [this] { OnSetInPercent(); });
    // Set writes values read here: after the link came back it reads them again first.
    DriveWindow::Declare(this,
                         [this] {
                             if (!ReadValues())
                                 return false;
                             ShowValues();
                             return true;
                         },
                         {Item(IDC_SET)});
}

bool CGainSwitchDlg::ReadValues() {
    uint16_t p139 = 0, p135 = 0, p131 = 0, p100 = 0, p104 = 0;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!(ex.Read(0x139, p139, 0x2118) && ex.Read(0x135, p135, 0x2119) && ex.Read(0x131, p131, 0x211A) &&
              ex.Read(0x100, p100, 0x211B) && ex.Read(0x104, p104, 0x211C)))
            return false;
    }
    m_nGainSwitchSelect = p139;
    m_nWaitTime = p135;
    m_nSwitchTime = p131;
    m_nRunningGain = p100;
    m_nStoppedGain = p104;
    return true;
}

void CGainSwitchDlg::ShowValues() {
    // Set writes what the fields hold: read again, they keep what the engineer typed.
    TypedField::ShowRead(Item(IDC_WAIT), std::to_string(m_nWaitTime), "Pn135");
    TypedField::ShowRead(Item(IDC_SWITCH), std::to_string(m_nSwitchTime), "Pn131");
    TypedField::ShowRead(Item(IDC_STOPPED), std::to_string(m_nStoppedGain), "Pn104");
    SetItemText(IDC_RUNNING, std::to_string(m_nRunningGain));
}

bool CGainSwitchDlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    CreateDefaultDlgFont(&m_font);
    Item(IDC_SET)->setFont(m_font);
    TuningPictures::SetBitmap(Item(IDC_SET), 219);
    ShowValues();
    return true;
}

void CGainSwitchDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 354);
}

void CGainSwitchDlg::OnSet() {
    if (!LinkUpOrSaid("增益切换未设定", "gain switching was not set", "按设定", "press Set"))
        return;
    // Gain switching changes how a running motor is controlled, and its gains are among those a running
    // function keeps to put back: while another feature holds or is owed the drive's function, Set is refused
    // before anything is written, naming it (what was typed stays).
    if (!DriveOwner::FunctionFreeOrRefuse())
        return;
    // All three are checked before the first write: a refused value leaves the drive as it was.
    int wait = 0, change = 0, gain = 0;
    const struct {
        int field;
        const char* id;
        int* value;
    } typed[] = {{IDC_WAIT, "Pn135", &wait}, {IDC_SWITCH, "Pn131", &change}, {IDC_STOPPED, "Pn104", &gain}};
    for (const auto& t : typed)
        if (std::string refusal; !ReadParameterValue(ItemText(t.field), t.id, *t.value, refusal)) {
            TypedField::Refuse(Item(t.field), refusal);
            return;
        }
    m_nWaitTime = wait;
    m_nSwitchTime = change;
    m_nStoppedGain = gain;
    ExchangeHold hold;
    DriveExchange ex({.icon = MsgIcon::Warning});
    // Gain switching is on from the first write: a stop part-way leaves it switching on the drive's earlier
    // conditions and gain, named in the box.
    ex.NameWrites({"Pn139", "Pn136", "Pn132", "Pn135", "Pn131", "Pn104"});
    ex.Write(0x139, 2, 0x10E6) && ex.Write(0x136, 0, 0x10E7) && ex.Write(0x132, 0, 0x10E8) &&
        ex.Write(0x135, m_nWaitTime, 0x10E9) && ex.Write(0x131, m_nSwitchTime, 0x10EA) &&
        ex.Write(0x104, m_nStoppedGain, 0x10EB);
}
