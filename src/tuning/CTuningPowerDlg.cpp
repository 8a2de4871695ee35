#include "tuning/CTuningPowerDlg.h"

#include "tuning/TuningPictures.h"

#include <QLabel>

namespace {

const DlgTemplate kTuningPowerTemplate{
    CTuningPowerDlg::IDD,
    200,
    190,
    "Power supply re-tuning ON",
    {
        {CTuningPowerDlg::IDC_OK, CtlKind::DefButton, 143, 169, 50, 14, "确定"},
        {CTuningPowerDlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 34, 27},
        {1635, CtlKind::Static, 48, 12, 145, 10, "参数改变"},
        {1636, CtlKind::Static, 48, 26, 145, 18, "Pn170:Tuning-less相关选项已改变"},
        {1637, CtlKind::Static, 7, 50, 186, 10, "执行调谐时需进行以下操作"},
        {-1, CtlKind::GroupBox, 7, 62, 186, 100, ""},
        {1638, CtlKind::Static, 14, 76, 172, 18, "1. Terminate this function."},
        {1639, CtlKind::Static, 14, 98, 172, 26,
         "2. Power Supply re-tuning ON in order to become effective settings."},
        {1641, CtlKind::Static, 14, 128, 172, 26,
         "3. Re-executing (Tuning) after Power supply re-tuning ON."},
    },
};

} // namespace

CTuningPowerDlg::CTuningPowerDlg(QWidget* parent) : TuningDialog(kTuningPowerTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    for (int id : {1636, 1638, 1639, 1641})
        if (auto* label = ItemAs<QLabel>(id))
            label->setWordWrap(true);
    OnClicked(IDC_OK, [this] { BaseOK(); });
}

bool CTuningPowerDlg::OnInitDialog() {
    return LoadXmlTexts(IDD);
}

void CTuningPowerDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 315);
}
