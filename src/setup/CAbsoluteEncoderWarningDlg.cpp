#include "setup/CAbsoluteEncoderWarningDlg.h"

namespace {
const DlgTemplate kAbsoluteEncoderWarningTemplate{
    CAbsoluteEncoderWarningDlg::IDD,
    267,
    183,
    "Absolute Encoder Reset",
    {
        {1213, CtlKind::Picture, 7, 7, 28, 25},
        {1214, CtlKind::Static, 42, 14, 218, 12, "Static"},
        {-1, CtlKind::Static, 14, 38, 246, 24,
         "The Setup Absolute Encoder resets the multiturn amount of the connected serial-type absolute "
         "enconder "
         "as well as encoder alarms from the PC."},
        {-1, CtlKind::Static, 14, 64, 246, 24,
         "Upon resetting the absolute encoder multiturn to \"0\", the mechanical system will go to a "
         "position "
         "data system differing from the used until now."},
        {-1, CtlKind::Static, 14, 90, 246, 40,
         "Operating the machine in this state is extremely dangerous(in the worst case, my lead to injury to "
         "person or damage to machine). Be sure to reset the zero point of the machin after compeleting the "
         "process."},
        {-1, CtlKind::Static, 14, 140, 246, 8, "Continue absolute encoder setup processing?"},
        {1215, CtlKind::DefButton, 153, 162, 50, 14},
        {1216, CtlKind::Button, 210, 162, 50, 14},
    }};
const SafetyWarningStyle kAbsoluteEncoderWarningStyle{1213,  1214, 1215,           1216,
                                                      false, true, MsgIcon::Error, MsgIcon::Error};
} // namespace

CAbsoluteEncoderWarningDlg::CAbsoluteEncoderWarningDlg(QWidget* parent)
    : SafetyWarningDlg(kAbsoluteEncoderWarningTemplate, kAbsoluteEncoderWarningStyle, parent) {}
