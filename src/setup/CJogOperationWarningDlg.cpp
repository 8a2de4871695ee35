#include "setup/CJogOperationWarningDlg.h"

namespace {
const DlgTemplate kJogOperationWarningTemplate{
    CJogOperationWarningDlg::IDD,
    319,
    211,
    "",
    {
        {1274, CtlKind::Picture, 7, 7, 28, 25},
        {1275, CtlKind::Static, 42, 14, 268, 12, "Static"},
        {-1, CtlKind::Static, 14, 38, 298, 8,
         "It is dangerous to operate the function, because the servemotor will rotate."},
        {-1, CtlKind::Static, 14, 49, 298, 8, "Always be sure to check the user's manual before operating."},
        {-1, CtlKind::Static, 14, 60, 298, 8, "Pay particular attention to the following points."},
        {-1, CtlKind::GroupBox, 7, 71, 305, 112},
        {-1, CtlKind::Static, 14, 81, 290, 8, "1. Perform safety checks around moving parts."},
        {-1, CtlKind::Static, 24, 91, 282, 24,
         "While the operation button is being depressed, the servomotor will run at the JOG speed set. "
         "Execute "
         "after having confirmed that servomotor operation will present no danger."},
        {-1, CtlKind::Static, 14, 118, 290, 8,
         "2. (Forward Run Prohibit (P-OT)/(Reverse Run Prohibit(N-OT)) is disabled."},
        {-1, CtlKind::Static, 24, 128, 282, 50,
         "The Forward Run Prohibit(P-OT)/Reverse Prohibit(N-OT) signals are disabled during JOG (the "
         "servomotor "
         "will not stop even if the P-OT/N-OT signals are passed). When operating, carefully verify the "
         "action "
         "and position of the servomotor/machine."},
        {1277, CtlKind::DefButton, 205, 190, 50, 14},
        {1262, CtlKind::Button, 262, 190, 50, 14},
    }};
const SafetyWarningStyle kJogOperationWarningStyle{1274, 1275, 1277, 1262, true, true, MsgIcon::Error, MsgIcon::Error};
} // namespace

CJogOperationWarningDlg::CJogOperationWarningDlg(QWidget* parent)
    : SafetyWarningDlg(kJogOperationWarningTemplate, kJogOperationWarningStyle, parent) {}
