#pragma once
// The tuning windows as the program opens them, on the whole program (tests/e2e/WizardOnProgram.h, two
// drives, the program on the one at 3): the tuning window from the menu, with the tuning-less function off so
// that the command opens it, the drive-moved autotuning conditions over it, and whatever they left open
// closed again for the next cell.

#include "app/MainMenu.h"
#include "e2e/WizardOnProgram.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"

#include <string>

class TuningOnProgram : public WizardOnProgram {
protected:
    void SetUp() override {
        WizardOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        SimSlave& drive = *m_sim->slave(m_motionSlave);
        drive.set(0x170, drive.get(0x170) & 0xFFF0);
    }

    // The line of a window whose hold the owner ended, naming what was ended.
    static std::string EndedLine(const std::string& feature) {
        return "The link to the drive was lost, or the program connected to another drive: " + feature +
               " was ended and does not start again by itself.";
    }

    // The tuning window from the main frame's menu, opened afresh for the drive the program is on.
    CTuningAxis2Dlg* OpenTuningWindow() {
        EXPECT_TRUE(runMenuCommand(ID_TUNING));
        CTuningAxis2Dlg* window = m_frame->m_pTuningAxis2Dlg;
        EXPECT_NE(window, nullptr) << ::testing::PrintToString(m_messages.texts());
        return window;
    }
    // The tuning window and whatever it opened modeless go; the next cell opens them afresh.
    void CloseTuningWindows() {
        if (CAutoTuningAutomaticDlg* run = m_frame->m_pAutoTuningAutomaticDlg)
            run->DestroyWindow();
        if (CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg)
            conditions->DestroyWindow();
        if (CTuningAxis2Dlg* window = m_frame->m_pTuningAxis2Dlg)
            window->DestroyWindow();
    }
    // The drive-moved autotuning conditions from the tuning window, through its window.
    CAutoTuningDlg* OpenConditions() {
        CTuningAxis2Dlg* window = OpenTuningWindow();
        if (!window)
            return nullptr;
        clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_NO_REFERENCE));
        clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
        CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg;
        EXPECT_NE(conditions, nullptr) << ::testing::PrintToString(m_messages.texts());
        return conditions;
    }
};
