#include "vibration/CEasyFFT2Dlg.h"

#include "params/ParaValueText.h"
#include "shell/DriveWindow.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"
#include "vibration/EasyFFTSteps.h"

namespace {

using EasyFFT2D = CEasyFFT2Dlg;

const DlgTemplate kEasyFFT2Template{
    EasyFFT2D::IDD,
    280,
    200,
    "Easy FFT AXIS#00",
    {
        {1295, CtlKind::GroupBox, 7, 7, 266, 70, "Notch filter selection"},
        {-1, CtlKind::Static, 14, 20, 250, 10,
         "Pn408:Torque-related Function selectiong digit0 notch filter selecion 1"},
        {-1, CtlKind::Static, 24, 32, 200, 10, "0:Disable first stage notch filter."},
        {EasyFFT2D::IDC_DOWN_ARROW, CtlKind::Picture, 60, 43, 16, 16},
        {-1, CtlKind::Static, 24, 62, 200, 10, "1:Enable first stage notch filter."},
        {-1, CtlKind::GroupBox, 7, 82, 266, 50, "Notch filter frequency"},
        {-1, CtlKind::Static, 14, 95, 250, 10, "Pn409:First Stage Notch Filter Frequency"},
        {EasyFFT2D::IDC_CURRENT, CtlKind::Static, 24, 110, 50, 10, ""},
        {-1, CtlKind::Static, 76, 110, 20, 10, "(HZ)"},
        {EasyFFT2D::IDC_RIGHT_ARROW, CtlKind::Picture, 110, 106, 18, 14},
        {EasyFFT2D::IDC_NEW, CtlKind::Static, 140, 110, 50, 10, ""},
        {-1, CtlKind::Static, 192, 110, 20, 10, "(HZ)"},
        {-1, CtlKind::Static, 7, 140, 266, 18,
         "Please click a button, when you reflect a measurement result in User Parameter."},
        {EasyFFT2D::IDC_WRITING, CtlKind::Button, 193, 166, 80, 28, "Writing"},
    },
};

} // namespace

CEasyFFT2Dlg::CEasyFFT2Dlg(QWidget* parent) : TuningDialog(kEasyFFT2Template, parent) {
    Item(IDC_DOWN_ARROW)->hide();
    Item(IDC_RIGHT_ARROW)->hide();
    OnClicked(IDC_WRITING, [this] { OnWriting(); });
    // Opened with the Pn408 and Pn409 the search has just read from the drive the program is on.
    m_drive = new DriveWindow(this, [this] { return ReloadNotch(); });
    m_drive->Guard({Item(IDC_WRITING)});
}

bool CEasyFFT2Dlg::ReloadNotch() {
    uint16_t pn408 = 0, pn409 = 0;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!(ex.Read(0x408, pn408, 0x206E) && ex.Read(0x409, pn409, 0x206F)))
            return false;
    }
    m_nPn408 = pn408;
    m_strCurrentFrequency = std::to_string(pn409);
    SetItemText(IDC_CURRENT, m_strCurrentFrequency);
    return true;
}

bool CEasyFFT2Dlg::OnInitDialog() {
    SetItemText(IDC_CURRENT, m_strCurrentFrequency);
    SetItemText(IDC_NEW, m_strNewFrequency);
    ExchangeHold hold;
    if (!LoadXmlTexts(IDD))
        return false;
    CreateDefaultDlgFont(&m_font);
    Item(IDC_WRITING)->setFont(m_font);
    TuningPictures::SetBitmap(Item(IDC_WRITING), 219);
    return true;
}

void CEasyFFT2Dlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_DOWN_ARROW, 272);
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_RIGHT_ARROW, 273);
}

void CEasyFFT2Dlg::OnWriting() {
    if (!LinkUpOrSaid("陷波滤波器未写入", "the notch filter was not written", "按写入", "press Writing"))
        return;
    // The drive's result goes into Pn409 or Pn40C as it stands; one outside that parameter's range is said
    // before anything is written, Pn408 included.
    const ParaText::Limits range =
        ParaText::RangeLimits(ParaText::DefinitionOf(m_nStep == 2 ? "Pn40C" : "Pn409"));
    if (m_nNewFrequency < range.min || m_nNewFrequency > range.max) {
        ShowMessage(
            Format(TrText("测得的频率 %d Hz 不在陷波滤波器频率的范围 %lld 到 %lld Hz 之内，未写入驱动器。",
                          "The measured frequency %d Hz is not within the notch filter frequency range "
                          "of %lld to %lld Hz. Nothing was written to the drive."),
                   m_nNewFrequency, range.min, range.max),
            MsgIcon::Warning);
        return;
    }
    // Pn408 is written from the value shown, the drive's of this session.
    if (!m_drive->MayAct())
        return;
    ExchangeHold hold;
    m_nPn408 = EasyFFTSteps::NotchSelection(m_nPn408, m_nStep);
    DriveExchange ex({.icon = MsgIcon::Error});
    // The filter is on from Pn408: a frequency that fails after it (refused, unanswered or garbled) leaves
    // it working at the drive's earlier one, said with the failure, also when the link was lost.
    const char* frequency = m_nStep == 2 ? "Pn40C" : "Pn409";
    ex.NameWrites(
        {"Pn408", frequency},
        Format(TrText("陷波滤波器已启用，其频率(%s)可能仍为驱动器原有的数值。",
                      "The notch filter is switched on, and its frequency (%s) may still be the one "
                      "the drive held before."),
               frequency),
        Format(TrText("陷波滤波器可能已启用，其频率(%s)仍为驱动器原有的数值。",
                      "The notch filter may be switched on, and its frequency (%s) is still the one "
                      "the drive held before."),
               frequency));
    if (!ex.Write(0x408, m_nPn408, 0x10D6))
        return;
    if (m_nStep == 1)
        ex.Write(0x409, m_nNewFrequency, 0x10D7);
    else if (m_nStep == 2)
        ex.Write(0x40C, m_nNewFrequency, 0x10D8);
}
