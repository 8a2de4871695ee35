#include "setup/CAbsEncoderVerifyDlg.h"

namespace {
const DlgTemplate kAbsEncoderVerifyTemplate{
    CAbsEncoderVerifyDlg::IDD,
    247,
    122,
    "",
    {
        {1220, CtlKind::Picture, 7, 7, 28, 25},
        {1221, CtlKind::Static, 42, 14, 198, 12, "Static"},
        {-1, CtlKind::Static, 14, 38, 226, 40,
         "Upon excution of processing, the multiturn data within the absolute encoder is reset to \"0\" and "
         "the "
         "mechanical system will go to a position data system different from that used until now."},
        {-1, CtlKind::Static, 14, 82, 226, 8, "Continue processing?"},
        {1222, CtlKind::DefButton, 133, 101, 50, 14},
        {1223, CtlKind::Button, 190, 101, 50, 14},
    }};
const SafetyWarningStyle kAbsEncoderVerifyStyle{1220, 1221, 1222, 1223, true, true, MsgIcon::Error, MsgIcon::Error};
} // namespace

CAbsEncoderVerifyDlg::CAbsEncoderVerifyDlg(QWidget* parent)
    : SafetyWarningDlg(kAbsEncoderVerifyTemplate, kAbsEncoderVerifyStyle, parent) {}
