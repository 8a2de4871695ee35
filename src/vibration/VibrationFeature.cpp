#include "vibration/VibrationFeature.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningLinks.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CEasyFFTWarningDlg.h"
#include "vibration/CTuningCustomDlg.h"
#include "vibration/CVibSuppressionDlg.h"
#include "vibration/EasyFFTSteps.h"

namespace {
constexpr int kCommandEasyFFT = 32883;

void RunSearch(FrameServices& frame, int step) {
    // The search window enters the Easy FFT function as it opens and leaves it through the hold on every
    // road out; a hold it still has as it ends is given back here, its leave kept for the drive.
    DriveHold function(DriveResource::Function, DriveUsers::EasyFft);
    if (!function.ok())
        return;
    CEasyFFTDlg search(step);
    FrameServices::ModalSlot<CEasyFFTDlg> inSlot(frame.m_pEasyFFTDlg, &search);
    search.DoModal();
}
} // namespace

void RunEasyFFTCommand(FrameServices& frame) {
    // The search takes the drive's function: while another feature holds it the command is refused before
    // its warning, so that no window of it stands over the holder's.
    if (!DriveOwner::FunctionFreeOrRefuse())
        return;
    CEasyFFTWarningDlg warning;
    if (warning.DoModal() != IDOK || FrameServices::CommandRefusedWithNoLink())
        return;
    uint16_t pn408 = 0;
    {
        ExchangeHold hold;
        // This command's boxes carry the error icon; a time-out runs the link-lost handling as every
        // command's does.
        DriveExchange ex({.icon = MsgIcon::Error});
        uint16_t bits[2] = {};
        uint16_t prohibit = 0;
        if (!(ex.Read(0xE110, 2, bits, 0x2093) && ex.Read(0x2020, prohibit, 0x2094)))
            return;
        if (prohibit == 1) {
            ShowMessageUnlocked(
                "Can not execution because the Writing Prohibition Setting is ON\nPlease change the "
                "Setting to OFF",
                MsgIcon::Warning);
            return;
        }
        if (!ex.Read(0x408, pn408, 0x2095))
            return;
    }
    switch (EasyFFTSteps::ChooseStep(pn408)) {
    case EasyFFTSteps::kFirstStage:
        RunSearch(frame, 1);
        break;
    case EasyFFTSteps::kSecondStage:
        RunSearch(frame, 2);
        break;
    case EasyFFTSteps::kBothInUse: {
        CEasyFFTPreviewDlg question;
        if (question.DoModal() == IDOK && question.m_nChoice == 0 && !FrameServices::CommandRefusedWithNoLink())
            RunSearch(frame, 3);
        break;
    }
    case EasyFFTSteps::kNothing:
        break;
    }
}

void RunAdvancedChooser() {
    CTuningCustomDlg chooser;
    chooser.DoModal();
}

void RunCustomTuningModeDialog(int tuningMode, int mechanism) {
    CCuntomTuningModeDlg mode;
    mode.m_nTuningMode = tuningMode;
    mode.m_nMechanism = mechanism;
    // Reopened by the movement check's Back: the countermeasure state is read here, as the chooser reads it,
    // rather than starting from zeros.
    if (!mode.ReadDriveSelections())
        return;
    mode.DoModal();
}

void RegisterVibrationFeature(FrameServices& frame) {
    frame.SetCommandHandler(kCommandEasyFFT, [&frame] { RunEasyFFTCommand(frame); });
    PollScheduler& s = frame.Scheduler();
    // Each row acts for its window: a countermeasure for the custom tuning it was opened over.
    const auto custom = [&frame] {
        return frame.m_pCustomTuningDlg ? frame.m_pCustomTuningDlg->Drive() : nullptr;
    };
    const auto easyFft = [&frame] { return frame.m_pEasyFFTDlg ? frame.m_pEasyFFTDlg->Drive() : nullptr; };
    s.setRow(kRowCustomTuning, {[&frame] { return frame.m_pCustomTuningDlg && g_bPollCustomTuning; },
                                [&frame] { frame.m_pCustomTuningDlg->PollTuningStatus(); }, custom});
    s.setRow(kRowCustomTuningRun, {[&frame] { return frame.m_pCustomTuningDlg && g_bPollCustomTuningRun; },
                                   [&frame] { frame.m_pCustomTuningDlg->PollTuningStatus(); }, custom});
    s.setRow(kRowAntiResonance, {[&frame] { return frame.m_pAntiResonanceDlg && g_bPollAntiResonance; },
                                 [&frame] { frame.m_pAntiResonanceDlg->PollVibrationDetection(); },
                                 [&frame] { return DriveWindow::Of(frame.m_pAntiResonanceDlg); }});
    s.setRow(kRowVibSuppression, {[&frame] { return frame.m_pVibSuppressionDlg && g_bPollVibSuppression; },
                                  [&frame] { frame.m_pVibSuppressionDlg->PollFrequency(); },
                                  [&frame] { return DriveWindow::Of(frame.m_pVibSuppressionDlg); }});
    s.setRow(kRowEasyFFTMeasure, {[&frame] { return frame.m_pEasyFFTDlg && g_bPollEasyFFTMeasure; },
                                  [&frame] { frame.m_pEasyFFTDlg->PollMeasurement(); }, easyFft});
    s.setRow(kRowEasyFFTStatus, {[&frame] { return frame.m_pEasyFFTDlg && g_bPollEasyFFTStatus; },
                                 [&frame] { frame.m_pEasyFFTDlg->PollServoStatus(); }, easyFft});
    TuningLinks::SetAdvancedChooser([] { RunAdvancedChooser(); });
    TuningLinks::SetCustomTuningModeDialog(
        [](int mode, int mechanism) { RunCustomTuningModeDialog(mode, mechanism); });
}
