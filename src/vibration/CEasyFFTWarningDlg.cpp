#include "vibration/CEasyFFTWarningDlg.h"

#include "tuning/DriveExchange.h"
#include "tuning/TuningPictures.h"

#include <QLabel>

namespace {

const DlgTemplate kWarningTemplate{
    CEasyFFTWarningDlg::IDD,
    300,
    230,
    "Easy FFT",
    {
        {CEasyFFTWarningDlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 29, 26},
        {CEasyFFTWarningDlg::IDC_TITLE, CtlKind::Static, 44, 12, 200, 14, "Static"},
        {-1, CtlKind::Static, 14, 38, 280, 10,
         "This function is a dangerous function accompanied by operator of a motor."},
        {-1, CtlKind::Static, 14, 50, 280, 10, "Be sure to confirm an operation manual befor execution."},
        {-1, CtlKind::Static, 14, 62, 280, 10, "Be careful especially of the following points."},
        {-1, CtlKind::Static, 14, 78, 280, 10, "1. Please check the safety near an operation part."},
        {-1, CtlKind::Static, 24, 90, 270, 36,
         "A motor rotates (moves) in the specified direction which are less than 1/4 rotation (linear) "
         "Motor:10mm) at "
         "maxinum tow or more times by automatic operation during executing this function."},
        {-1, CtlKind::Static, 14, 130, 280, 10, "2. About an external instruction input"},
        {-1, CtlKind::Static, 24, 142, 270, 26,
         "Do not input any reference from outside: this function generates its own references inside the "
         "drive and "
         "outputs them to the motor."},
        {-1, CtlKind::Static, 14, 180, 280, 10, "Easy FFT is started OK?"},
        {CEasyFFTWarningDlg::IDC_OK, CtlKind::DefButton, 189, 209, 50, 14, "OK"},
        {CEasyFFTWarningDlg::IDC_CANCEL, CtlKind::Button, 243, 209, 50, 14, "Cancel"},
    },
};

const DlgTemplate kPreviewTemplate{
    CEasyFFTPreviewDlg::IDD,
    280,
    220,
    "Easy FFT Axis#00",
    {
        {CEasyFFTPreviewDlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 26, 25},
        {-1, CtlKind::Static, 40, 10, 230, 18,
         "It is already under user also with the 1st step and 2nd step notch filter."},
        {-1, CtlKind::GroupBox, 7, 36, 266, 86, "Notch filter using situation"},
        {-1, CtlKind::Static, 14, 50, 40, 10, "Pn408"},
        {-1, CtlKind::Static, 60, 50, 200, 10, "Touque-Related Function Selections"},
        {-1, CtlKind::Static, 14, 64, 250, 10, "digit 0 Notch Filter Selection 1"},
        {-1, CtlKind::Static, 24, 76, 240, 10, "1:Enable first stage notch filter."},
        {-1, CtlKind::Static, 14, 90, 250, 10, "digit 2 Notch Filter Selection 2."},
        {-1, CtlKind::Static, 24, 102, 240, 10, "1:Enable second stage notch filter."},
        {-1, CtlKind::Static, 7, 128, 266, 18,
         "A measurement result cannot be reflected in User Parameter although measurement is possible."},
        {-1, CtlKind::Static, 7, 150, 266, 10, "Is processing continued?"},
        {CEasyFFTPreviewDlg::IDC_CONTINUE, CtlKind::Radio, 30, 166, 80, 12, "Continue"},
        {CEasyFFTPreviewDlg::IDC_NOT_CONTINUE, CtlKind::Radio, 130, 166, 80, 12, "Not Continue"},
        {CEasyFFTPreviewDlg::IDC_OK, CtlKind::Button, 169, 199, 50, 14, "OK"},
        {CEasyFFTPreviewDlg::IDC_CANCEL, CtlKind::Button, 223, 199, 50, 14, "Button2"},
    },
};

} // namespace

CEasyFFTWarningDlg::CEasyFFTWarningDlg(QWidget* parent) : TuningDialog(kWarningTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    for (auto* label : findChildren<QLabel*>())
        label->setWordWrap(true);
    OnClicked(IDC_OK, [this] { BaseOK(); });
    OnClicked(IDC_CANCEL, [this] { BaseCancel(); });
}

bool CEasyFFTWarningDlg::OnInitDialog() {
    ExchangeHold hold;
    if (!LoadXmlTexts(IDD, &m_font))
        return false;
    SetItemText(IDC_TITLE, "Warning");
    return true;
}

void CEasyFFTWarningDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 224);
}

CEasyFFTPreviewDlg::CEasyFFTPreviewDlg(QWidget* parent) : TuningDialog(kPreviewTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    for (auto* label : findChildren<QLabel*>())
        label->setWordWrap(true);
    OnClicked(IDC_CONTINUE, [this] { m_nChoice = 0; });
    OnClicked(IDC_NOT_CONTINUE, [this] { m_nChoice = 1; });
    OnClicked(IDC_OK, [this] { OnOkButton(); });
    OnClicked(IDC_CANCEL, [this] { BaseCancel(); });
}

void CEasyFFTPreviewDlg::OnOkButton() {
    if (m_nChoice < 0) {
        ShowMessage("请选择继续或不继续?", MsgIcon::Information);
        return;
    }
    BaseOK();
}

void CEasyFFTPreviewDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 277);
}
