#include "setup/CJogPragramWarningDlg.h"

namespace {
const DlgTemplate kJogPragramWarningTemplate{
    CJogPragramWarningDlg::IDD,
    309,
    290,
    "Jog 编程",
    {
        {1484, CtlKind::Picture, 7, 7, 28, 25},
        {1485, CtlKind::Static, 42, 14, 258, 12, "Static"},
        {-1, CtlKind::Static, 14, 36, 288, 16,
         "This function is dangerous function accompanied by operation of a motor. Be sure to confirm an "
         "operation manual before excution."},
        {-1, CtlKind::Static, 14, 54, 288, 8, "Be careful especially of the following points."},
        {-1, CtlKind::GroupBox, 7, 64, 295, 86},
        {-1, CtlKind::Static, 14, 73, 282, 8, "1. Please check the safety near an operation part."},
        {-1, CtlKind::Static, 24, 83, 272, 24,
         "A motor actually operates by the operation program set up when Jog Program was executed. Please "
         "execute this function after fully checking that there is no danger by operation of a motor."},
        {-1, CtlKind::Static, 14, 110, 282, 8, "2. Please check the position of a machine."},
        {-1, CtlKind::Static, 24, 120, 272, 24,
         "Please carry out a starting position return etc. and be sure to re-set up position, before "
         "executing "
         "Jog Program."},
        {-1, CtlKind::GroupBox, 7, 154, 295, 106, "The cautions on use"},
        {-1, CtlKind::Static, 14, 165, 282, 8, "About an instruction waveform display"},
        {-1, CtlKind::Static, 24, 175, 272, 24,
         "The displayed instruction waveform is calculated from Jog Program parameter set up and presume. It "
         "may "
         "not be in agreement with an actual instruction waveform."},
        {-1, CtlKind::Static, 14, 201, 282, 8, "About the current position display under execution"},
        {-1, CtlKind::Static, 24, 211, 272, 24,
         "The cursor showing the current position displayed during execution may express the progress time "
         "from "
         "an execution start, and may not be in agreement with operation of a Servodrive."},
        {-1, CtlKind::Static, 24, 237, 272, 16,
         " Please refer to this information as a standard of a position during execution."},
        {-1, CtlKind::Static, 14, 270, 130, 8, "Jog Program is started OK?"},
        {2233, CtlKind::DefButton, 195, 268, 50, 12},
        {2234, CtlKind::Button, 252, 268, 50, 12},
    }};
const SafetyWarningStyle kJogPragramWarningStyle{1484, 1485, 2233, 2234, true, false, MsgIcon::Warning, MsgIcon::Error};
} // namespace

CJogPragramWarningDlg::CJogPragramWarningDlg(QWidget* parent)
    : SafetyWarningDlg(kJogPragramWarningTemplate, kJogPragramWarningStyle, parent) {}
