#include "tuning/CTuningWarning2Dlg.h"

#include "tuning/TuningPictures.h"

#include <QLabel>

namespace {

const DlgTemplate kTuningWarning2Template{
    CTuningWarning2Dlg::IDD,
    316,
    133,
    "Dialog",
    {
        {CTuningWarning2Dlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 29, 26},
        {CTuningWarning2Dlg::IDC_TITLE, CtlKind::Static, 44, 12, 260, 14, "Static"},
        {-1, CtlKind::Static, 14, 38, 295, 10,
         "The moment of inertia (mass) ratio has never been changed from the default setting."},
        {-1, CtlKind::Static, 14, 50, 295, 18,
         "Set a correct moment of inertia (mass) ratio in the Moment of Inertia (mass) Setting window before "
         "starting tuning."},
        {-1, CtlKind::Static, 14, 70, 295, 18,
         "If an incorrect moment of inertia (mass) ratio is set, vibration may be generated during tuning."},
        {-1, CtlKind::Static, 14, 92, 295, 10, "Do you want to continue tuning?"},
        {CTuningWarning2Dlg::IDC_OK, CtlKind::Button, 205, 112, 50, 14, "OK"},
        {CTuningWarning2Dlg::IDC_CANCEL, CtlKind::Button, 259, 112, 50, 14, "Cancel"},
    },
};

} // namespace

CTuningWarning2Dlg::CTuningWarning2Dlg(QWidget* parent) : TuningDialog(kTuningWarning2Template, parent) {
    Item(IDC_PICTURE)->hide();
    for (auto* label : findChildren<QLabel*>())
        label->setWordWrap(true);
    OnClicked(IDC_OK, [this] { BaseOK(); });
    OnClicked(IDC_CANCEL, [this] { BaseCancel(); });
}

bool CTuningWarning2Dlg::OnInitDialog() {
    return LoadXmlTexts(IDD, &m_font);
}

void CTuningWarning2Dlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 224);
}
