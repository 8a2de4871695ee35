#include "testrun/TestRunCommands.h"

#include "setup/CJogOperationWarningDlg.h"
#include "setup/CJogPragramWarningDlg.h"
#include "setup/CSearchOrigWarningDlg.h"
#include "setup/DriveSteps.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CSearchOriginDLg.h"
#include "testrun/JogProgramProfile.h"

namespace {

template <class Warning> bool Confirmed() {
    Warning warning;
    return TemplateDialog::RunModal(warning) == QDialog::Accepted;
}

// A refusal ends the command with its box, shown without the lock.
void Refuse(const std::string& text, MsgIcon icon) {
    CommLock::UnlockAll release(*g_hCommMutex);
    ShowMessage(text, icon);
}

// Another feature keeps the drive in its function: the command is refused with the message naming it
// before anything is written.
bool HeldByAnother(const DriveUser& user) {
    const DriveUser* holder = DriveOwner::Holder(DriveResource::Function);
    if (!holder || holder == &user)
        return false;
    ShowMessageUnlocked(DriveOwner::RefusalText(DriveResource::Function, *holder), MsgIcon::Warning);
    return true;
}

// What the program JOG command reads before it opens the dialog.
struct ProgramJogReads {
    uint16_t mantissa = 0;
    uint16_t exponent = 0;
    int motorKind = 0;
    uint32_t travel = 0;
    uint16_t speed = 0;
    uint16_t accTime = 0;
    uint16_t waitTime = 0;
    uint16_t moveCount = 0;
    uint16_t pattern = 0;
    uint32_t gearNumerator = 0;
    uint32_t gearDenominator = 0;
    uint32_t pulsesPerUnit = 0;
    uint32_t regC02A = 0;
};

StepResult Read32(int addr, const char* tag, uint32_t* value) {
    uint16_t words[2] = {};
    StepResult failure = ReadStep(addr, 2, words, tag, SiteReport(MsgIcon::Error));
    *value = Join32(words);
    return failure;
}

StepResult Read16(int addr, const char* tag, uint16_t* value) {
    return ReadStep(addr, 1, value, tag, SiteReport(MsgIcon::Error));
}

} // namespace

void RegisterTestRunFeature(FrameServices& frame) {
    frame.SetCommandHandler(TestRunCommand::kSearchOrigin, [&frame] { OnSearchOrigin(frame); });
    frame.SetCommandHandler(TestRunCommand::kJogOperation, [&frame] { OnJogOperation(frame); });
    frame.SetCommandHandler(TestRunCommand::kJogProgram, [&frame] { OnJogProgram(frame); });
    PollScheduler& s = frame.Scheduler();
    s.setRow(kRowJogProgram, PollRow{[&frame] { return frame.m_pJogProgramDlg && g_bPollJogProgram; },
                                     [&frame] { frame.m_pJogProgramDlg->PollProgramRun(); }});
    auto origin = [&frame] { return frame.m_pSearchOriginDlg && g_bPollSearchOrigin; };
    s.setRow(kRowSearchOrigin, PollRow{origin, [&frame] { frame.m_pSearchOriginDlg->PollSearchStatus(); }});
    s.setRow(kRowSearchOriginKeepAlive,
             PollRow{origin, [&frame] { frame.m_pSearchOriginDlg->PollJogKeepAlive(); }});
    auto jog = [&frame] { return frame.m_pJogOperationDlg && g_bPollJogOperation; };
    s.setRow(kRowJogOperation, PollRow{jog, [&frame] { frame.m_pJogOperationDlg->PollJogStatus(); }});
    s.setRow(kRowJogKeepAlive, PollRow{jog, [&frame] { frame.m_pJogOperationDlg->PollJogKeepAlive(); }});
}

void OnSearchOrigin(FrameServices& frame) {
    if (HeldByAnother(DriveUsers::OriginSearch) || !Confirmed<CSearchOrigWarningDlg>())
        return;
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool servoOn = false;
        bool prohibited = false;
        if (auto failure = ReadServoOn("0x2091", &servoOn)) {
            ReportStep(failure);
            return;
        }
        if (servoOn) {
            Refuse("Servo On Now.\r\nTurn Serve Off for Search operation", MsgIcon::Error);
            return;
        }
        if (auto failure = ReadWriteProhibited("0x2092", &prohibited)) {
            ReportStep(failure);
            return;
        }
        if (prohibited) {
            Refuse(
                "Can not excute because the Writing Prohibition setting is ON.\r\nPlease change the setting",
                MsgIcon::Error);
            return;
        }
    }
    // The dialog takes the drive out of any function as it opens and keeps it in the search until it closes.
    DriveHold function(DriveResource::Function, DriveUsers::OriginSearch);
    if (!function.ok())
        return;
    CSearchOriginDLg dlg;
    FrameServices::ModalSlot<CSearchOriginDLg> slot(frame.m_pSearchOriginDlg, &dlg);
    TemplateDialog::RunModal(dlg);
}

void OnJogOperation(FrameServices& frame) {
    if (HeldByAnother(DriveUsers::Jog) || !Confirmed<CJogOperationWarningDlg>())
        return;
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool servoOn = false;
        bool prohibited = false;
        if (auto failure = ReadServoOn("0x2096", &servoOn)) {
            ReportStep(failure);
            return;
        }
        if (auto failure = ReadWriteProhibited("0x2097", &prohibited)) {
            ReportStep(failure);
            return;
        }
        if (prohibited) {
            Refuse(
                "Can not execute because Write Prohibition setting is ON.\nPlease change the setting to OFF.",
                MsgIcon::Warning);
            return;
        }
        if (auto failure = WriteStep(DriveReg::kMode, 10, "0x1105", SiteReport(MsgIcon::Error))) {
            ReportStep(failure);
            return;
        }
    }
    if (frame.m_pJogOperationDlg)
        return;
    // The dialog enters JOG as it opens; it gives the function back when the drive leaves it.
    if (!DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::Jog))
        return;
    auto* dlg = new CJogOperationDlg(frame.FrameWindow());
    FrameServices::SetSlot(frame.m_pJogOperationDlg, dlg);
    dlg->EnsureInit();
    dlg->show();
}

void OnJogProgram(FrameServices& frame) {
    if (HeldByAnother(DriveUsers::ProgramJog) || !Confirmed<CJogPragramWarningDlg>())
        return;
    ProgramJogReads r;
    {
        CommLock::Guard hold(*g_hCommMutex);
        bool servoOn = false;
        bool prohibited = false;
        if (auto failure = ReadServoOn("0x2098", &servoOn)) {
            ReportStep(failure);
            return;
        }
        if (auto failure = ReadWriteProhibited("0x2099", &prohibited)) {
            ReportStep(failure);
            return;
        }
        if (prohibited) {
            Refuse("Can not execute because the Writing Prohibition Setting is ON\nPlease change the setting "
                   "to OFF.",
                   MsgIcon::Error);
            return;
        }
        uint16_t kind[2] = {};
        StepResult failure = Read16(0xC01D, "0x209A", &r.mantissa);
        if (!failure)
            failure = Read16(0xC01E, "0x209B", &r.exponent);
        if (!failure)
            failure = WriteStep(DriveReg::kMode, 3, "0x1106", SiteReport(MsgIcon::Error));
        if (!failure) {
            failure = ReadStep(DriveReg::kMotorKind, 2, kind, "0x209C", SiteReport(MsgIcon::Error));
            r.motorKind = MotorKind(kind[0]);
        }
        if (!failure)
            failure = Read32(0x531, "0x209C", &r.travel);
        if (!failure)
            failure = Read16(r.motorKind == 4 ? 0x585 : 0x533, "0x209D", &r.speed);
        if (!failure)
            failure = Read16(0x534, "0x209E", &r.accTime);
        if (!failure)
            failure = Read16(0x535, "0x209F", &r.waitTime);
        if (!failure)
            failure = Read16(0x536, "0x20A0", &r.moveCount);
        if (!failure)
            failure = Read16(0x530, "0x20A1", &r.pattern);
        if (!failure)
            failure = Read32(0x20E, "0x20A2", &r.gearNumerator);
        if (!failure)
            failure = Read32(0x210, "0x20A3", &r.gearDenominator);
        if (failure) {
            ReportStep(failure);
            return;
        }
        const long long maxSpeed = MaxMotorSpeed(r.mantissa, r.exponent);
        if (r.speed > (r.motorKind == 8 ? 10 * maxSpeed : maxSpeed)) {
            Refuse(std::string("The large value than the motor maximum speed is setup\n") +
                       "Program Jogging movement speed.\n\n" +
                       "Different operation from the set-up operation condition is\n" + "considered.\n\n\n" +
                       "Please check the setting.",
                   MsgIcon::Error);
            return;
        }
        failure = Read32(0xC022, "0x20A4", &r.pulsesPerUnit);
        if (!failure)
            failure = Read32(0xC02A, "0x20A4", &r.regC02A);
        if (failure) {
            ReportStep(failure);
            return;
        }
    }
    if (frame.m_pJogProgramDlg)
        return;
    auto* dlg = new CJogPragramDlg(frame.FrameWindow());
    FrameServices::SetSlot(frame.m_pJogProgramDlg, dlg);
    dlg->m_nTravel = static_cast<int>(r.travel);
    dlg->m_nSpeed = r.speed;
    dlg->m_nAccTime = r.accTime;
    dlg->m_nWaitTime = r.waitTime;
    dlg->m_nMoveCount = r.moveCount;
    dlg->m_nPattern = r.pattern;
    dlg->m_nMaxSpeedMantissa = r.mantissa;
    dlg->m_nMaxSpeedExponent = r.exponent;
    dlg->m_nGearNumerator = static_cast<int>(r.gearNumerator);
    dlg->m_nGearDenominator = static_cast<int>(r.gearDenominator);
    dlg->m_nPulsesPerUnit = static_cast<int>(r.pulsesPerUnit);
    dlg->m_nMotorKind = r.motorKind;
    dlg->m_nRegC02A = static_cast<int>(r.regC02A);
    dlg->EnsureInit();
    dlg->show();
}
