#include "setup/CSearchOrigWarningDlg.h"

namespace {
const DlgTemplate kSearchOrigWarningTemplate{
    CSearchOrigWarningDlg::IDD,
    315,
    211,
    "Origin Search",
    {
        {1246, CtlKind::Picture, 7, 7, 28, 25},
        {1247, CtlKind::Static, 42, 14, 264, 12, "Static"},
        {-1, CtlKind::Static, 14, 38, 294, 8,
         "It is dangerous to operator this function, because the sevomotor will rotate."},
        {-1, CtlKind::Static, 14, 49, 294, 8, "Always be sure to check the user's manual before operating"},
        {-1, CtlKind::Static, 14, 60, 294, 8, "Pay particular attention to the following points:"},
        {-1, CtlKind::GroupBox, 7, 70, 301, 104},
        {-1, CtlKind::Static, 14, 79, 286, 8, "1. Perform safety checks around moving parts."},
        {-1, CtlKind::Static, 24, 89, 278, 32,
         "The servomotor will actually turn at approximately 60min-1(6min-1 with DD motor) while clicking "
         "the "
         "FORWARD/REVERSE button. Perform this after thoroughly checking that there is no danger from "
         "servomotor "
         "operation."},
        {-1, CtlKind::Static, 14, 123, 286, 8,
         "2. [Forward Run Prohibit (P-OT)]/[Reverse Run Prohibit (N-OT)] is disabled."},
        {-1, CtlKind::Static, 24, 133, 278, 36,
         "The Forward Run Prohibit (P-OT)/Reverse Run Prohibit (N-OT) signals are disabled during origin "
         "search "
         "(the servomotor will not stop even if the P-OT/N-OT signals are passed)."},
        {-1, CtlKind::Static, 14, 178, 180, 8, "Click the OK button to start the Origin Search."},
        {1244, CtlKind::DefButton, 201, 190, 50, 14},
        {1245, CtlKind::Button, 258, 190, 50, 14},
    }};
const SafetyWarningStyle kSearchOrigWarningStyle{1246, 1247, 1244, 1245, false, true, MsgIcon::Error, MsgIcon::Error};
} // namespace

CSearchOrigWarningDlg::CSearchOrigWarningDlg(QWidget* parent)
    : SafetyWarningDlg(kSearchOrigWarningTemplate, kSearchOrigWarningStyle, parent) {}
