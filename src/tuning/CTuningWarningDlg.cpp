#include "tuning/CTuningWarningDlg.h"

#include "tuning/TuningPictures.h"

#include <QLabel>

namespace {

const DlgTemplate kTuningWarningTemplate{
    CTuningWarningDlg::IDD,
    404,
    343,
    "Tuning",
    {
        {CTuningWarningDlg::IDC_EXECUTE, CtlKind::DefButton, 293, 322, 50, 14, "执行"},
        {CTuningWarningDlg::IDC_CANCEL, CtlKind::Button, 347, 322, 50, 14, "取消"},
        {CTuningWarningDlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 28, 24},
        {CTuningWarningDlg::IDC_TITLE, CtlKind::Static, 42, 12, 300, 14, "Static"},
        {-1, CtlKind::Static, 7, 35, 390, 283},
        {-1, CtlKind::Static, 14, 40, 376, 26,
         "This function tunes the servo drive. Using it while the motor is running is dangerous. Read the "
         "operation manual of the engineering tool carefully before executing it; take special care of the "
         "following."},
        {1810, CtlKind::Static, 14, 70, 376, 9,
         "1. Before executing this function, make sure that the emergency stop(power off) can be activated "
         "when needed."},
        {-1, CtlKind::Static, 24, 80, 366, 9, "The response speed may change considerabl during tuning."},
        {-1, CtlKind::Static, 24, 89, 366, 9,
         "Before excuting this function, make sure that the emergency stop (power offf) can be activated "
         "when "
         "needed."},
        {1811, CtlKind::Static, 14, 103, 376, 9,
         "2. Confirm the safety of the area adjoining the drive uint."},
        {-1, CtlKind::Static, 24, 113, 366, 26,
         "Before executing this function, always confirm that the area within the motor motion range and "
         "direction is clear for safe operation. Provide protective devices to ensure safety in the event of "
         "overtraveling or ther unexpected movement."},
        {1812, CtlKind::Static, 14, 143, 376, 9,
         "3. Always confirm that there is no position error before running the motor."},
        {-1, CtlKind::Static, 24, 153, 366, 9,
         "Be sure to return to the origin and reset the position prior to normal operation."},
        {-1, CtlKind::Static, 24, 162, 366, 9,
         "Running the motor without resetting the origin can lead to an overrun and is extremely dangerous."},
        {1813, CtlKind::Static, 14, 176, 376, 18,
         "4.When the moment of Inertia (mass) identification function is used for vertical axis, check the "
         "safety of the system."},
        {-1, CtlKind::Static, 24, 195, 366, 18,
         "When the moment of inertia (mass) identification function is used for a vertical axis, confirm "
         "that "
         "the axis level does not drop when the servo is turned off."},
        {1814, CtlKind::Static, 14, 217, 376, 9, "5.Set the moment of inertia (mass) ratio first."},
        {-1, CtlKind::Static, 24, 227, 366, 9,
         "The moment of inertia (mass) ratio must be set to achieve correct tuning."},
        {-1, CtlKind::Static, 24, 236, 366, 9,
         "Be sure to set the ratio. The setting can be performed from the Tuning window."},
        {1815, CtlKind::Static, 14, 250, 376, 9, "6.If vibration is generated, execute custom tuning."},
        {-1, CtlKind::Static, 24, 260, 366, 9,
         "Lower the gain until there is no vibration by executing custum tuning."},
    },
};

} // namespace

CTuningWarningDlg::CTuningWarningDlg(QWidget* parent) : TuningDialog(kTuningWarningTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    // Texts start at the top of their statics, as the dialog's statics do: a text that needs more lines
    // than its static holds is cut at the bottom instead of spilling over the line above it.
    for (auto* label : findChildren<QLabel*>()) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The background panel of the text is the first static without an id; the texts lie on it.
    for (auto* label : findChildren<QLabel*>())
        if (ControlId(label) == -1) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAutoFillBackground(true);
            QPalette pal = label->palette();
            pal.setColor(QPalette::Window, Qt::white);
            label->setPalette(pal);
            label->lower();
            break;
        }
    for (int id = IDC_ITEM1; id <= IDC_ITEM6; ++id)
        SetTextColor(id, Qt::red);
    OnClicked(IDC_EXECUTE, [this] { BaseOK(); });
    OnClicked(IDC_CANCEL, [this] { BaseCancel(); });
}

bool CTuningWarningDlg::OnInitDialog() {
    return LoadXmlTexts(IDD, &m_font);
}

void CTuningWarningDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 224);
}
