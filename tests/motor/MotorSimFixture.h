#pragma once
// The motor installation against the simulated drive: the setup tests' drive, link, scripted dialogs and
// stand-in frame, plus a program folder of its own holding the shipped motor library, detections that take
// a tenth of a second, and helpers that walk the wizard as the engineer does.

#include "WizardSteps.h"
#include "common/StopOnFailedSetUp.h"
#include "drivesim/MotorBehaviours.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/MotorCommands.h"
#include "platform/AppPaths.h"
#include "setup/SetupSimFixture.h"
#include "shell/Globals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The register writes a test expects, one text each.
using StepList = std::vector<std::string>;

// A register value as the step texts write it: upper-case hex, no prefix.
inline std::string Hex(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

class MotorSimFixture : public SetupSimFixture {
protected:
    // The base set-up stops the test when the drive or the link could not be made (no null drive below).
    void SetUp() override {
        SetupSimFixture::SetUp();
        PrepareProgramFolder();
        StopIfSetUpFailed();
    }
    void PrepareProgramFolder() {
        ASSERT_TRUE(m_dir.isValid());
        std::filesystem::copy(std::string(LUMETO_SOURCE_DIR) + "/data/Motorlib", ExeDir() + "/Motorlib",
                              std::filesystem::copy_options::recursive);
        AppPaths::setExeDirOverride(ExeDir());
        g_bW2Series = 0;
        g_nVoltageClass = 1;
        g_nServoSoftVersion = 0;
        m_drive->set(MotorRegs::kDetectTenths, 1);
        m_drive->set(MotorRegs::kNextDragFlags, 0x0100);
        RegisterMotorFeature(*m_frame);
    }
    void TearDown() override {
        CloseWizard();
        AppPaths::setExeDirOverride({});
        g_bPollMotorInstall = 0;
        SetupSimFixture::TearDown();
    }

    std::string ExeDir() const { return m_dir.path().toStdString(); }

    // The wizard as the frame runs it: in the frame's slot, initialised.
    CMotorInstallGuideDlg& OpenWizard() {
        m_wizard = std::make_unique<CMotorInstallGuideDlg>();
        FrameServices::SetSlot(m_frame->m_pMotorInstallGuideDlg, m_wizard.get());
        m_wizard->EnsureInit();
        return *m_wizard;
    }
    // As the command closes it: the slot cleared, then the wizard kept until no tick is inside its poll.
    void CloseWizard() {
        if (!m_wizard)
            return;
        FrameServices::SetSlot<CMotorInstallGuideDlg>(m_frame->m_pMotorInstallGuideDlg, nullptr);
        while (!m_frame->Scheduler().isIdle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_wizard.reset();
    }

    static void Choose(QComboBox* box, const std::string& text) { WizardSteps::Choose(box, text); }
    void ChooseMotor(const std::string& series, const std::string& model) {
        WizardSteps::ChooseMotor(*m_wizard, series, model);
    }
    // Next until the wizard shows the page of that step.
    void NextTo(int step) { WizardSteps::NextTo(*m_wizard, step); }
    // Ticks the scheduler's motor row (every 30th tick) until the page stops running; false if it never does.
    template <class Page> bool RunDetection(Page& page) {
        for (int i = 0; i < 300 && page.m_bRunning; ++i) {
            m_frame->Tick(30 * (i + 1));
            if (page.m_bRunning)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !page.m_bRunning;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMotorInstallGuideDlg> m_wizard;
};
