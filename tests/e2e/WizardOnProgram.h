#pragma once
// The motor installation wizard on the whole program (two drives, the program on the one at 3): the shipped
// motor library copied into the data folder, and the wizard opened from the menu by the advanced user and run
// modally with a script inside its loop; the pole detection dialog opened by the motor parameter settings
// dialog. The road table rows of their windows are written on it.

#include "common/TestPaths.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/WizardSteps.h"
#include "motor/CMotorParaSettingDlg.h"
#include "motor/CPolarityDetctDlg.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/EepromImage.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"

#include <filesystem>
#include <optional>

class WizardOnProgram : public WindowRoadsOnProgram {
protected:
    static constexpr int kMotorInstall = 32905;

    void SetUp() override {
        WindowRoadsOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::copy(SourceDir() + "/data/Motorlib", m_dir / "Motorlib",
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        if (m_seriesSaved)
            g_bW2Series = m_series;
        WindowRoadsOnProgram::TearDown();
        g_nUserLevel = 0;
    }

    // The program started with a motor at the motion address whose pole offset can be detected (the settings
    // dialog offers the detection, and probes the inching function as it opens); the series flag is put back
    // as it was when the test ends.
    void StartWithPoleDetection() {
        ASSERT_NO_FATAL_FAILURE(start());
        auto* drive = m_sim->slave(m_motionSlave);
        drive->set(0x0E01, static_cast<uint16_t>(drive->get(0x0E01) | 0x1000));
        m_series = g_bW2Series;
        m_seriesSaved = true;
        g_bW2Series = 0;
    }

    // The wizard from the menu, run modally with `script` inside its loop; rejected afterwards if the script
    // left it open. Every other dialog it runs is answered by `other` (nullopt: confirmed).
    void RunWizard(const std::function<void(CMotorInstallGuideDlg&)>& script,
                   const std::function<std::optional<int>(QDialog&)>& other) {
        // The wizard's command is an advanced user's: the level is set as the login sets it, without the
        // login's write to the drive, which the wizard's cells count (the login's road: WindowRoads).
        g_nUserLevel = 2;
        m_frame->UpdateCommandUI();
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            auto* w = dynamic_cast<CMotorInstallGuideDlg*>(&d);
            if (!w)
                return other ? other(d) : std::nullopt;
            return execWithScript(*w, [&script, w] {
                w->show();
                w->activateWindow();
                script(*w);
            });
        };
        EXPECT_TRUE(runMenuCommand(kMotorInstall));
        m_runModal = {};
    }

    // The pole detection dialog as the motor parameter settings dialog opens it (its Polarity Detection
    // button clicked through its window), with `script` inside the detection dialog's loop. The settings
    // dialog is made here: nothing in the program opens it.
    void RunPoleDetection(const std::function<void(CPolarityDetctDlg&)>& script) {
        m_runModal = [&script](QDialog& d) -> std::optional<int> {
            if (auto* settings = dynamic_cast<CMotorParaSettingDlg*>(&d))
                return execWithScript(*settings, [settings] {
                    settings->activateWindow();
                    clickThroughWindow(settings->item(CMotorParaSettingDlg::IDC_POLARITY));
                });
            auto* dlg = dynamic_cast<CPolarityDetctDlg*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [dlg, &script] {
                dlg->activateWindow();
                script(*dlg);
            });
        };
        {
            CMotorParaSettingDlg settings;
            TemplateDialog::RunModal(settings);
        }
        m_runModal = {};
    }

    // The encoder EEPROM dialog as the wizard's last page opens it (a marked image, the new motor KM-NEW to
    // write), run modally with `inside` in its loop.
    void RunEepromDialog(const std::function<void(QWidget&)>& inside) {
        RunInModal<CMotorEeromAccessDlg>(
            [] {
                CMotorEeromAccessDlg dlg;
                // Set as the wizard's last page sets them before it opens the dialog: its caller's part, no
                // input.
                dlg.m_wSetImage[0] = EepromImage::kMarker;
                dlg.m_strModelSet = "KM-NEW";
                TemplateDialog::RunModal(dlg);
            },
            inside);
    }

    static constexpr std::chrono::seconds kChartBuilt = WizardSteps::kChartBuilt;
    // How long the software reset's count (fifty ticks of 100 ms) may take to close its window: a sanitizer
    // run at four programs a core beside other work once took more than 20 s.
    static constexpr std::chrono::seconds kResetCounted{90};
    // Next clicked through the window, once it is enabled.
    void clickNext(CMotorInstallGuideDlg& w) {
        QWidget* next = w.item(CMotorInstallGuideDlg::IDC_NEXT);
        ASSERT_TRUE(waitFor([next] { return next->isEnabled(); }, kChartBuilt))
            << "Next stays disabled; " << WizardState(w);
        clickThroughWindow(next);
    }
    // What a wizard that does not go on shows: its step, whether it read the drive's motor and built its
    // chart, whether it takes itself for a window on another drive, and the boxes said.
    std::string WizardState(CMotorInstallGuideDlg& w) {
        const DriveWindow* drive = DriveWindow::Of(&w);
        return "step " + std::to_string(w.m_nStep) + ", motor read " + std::to_string(w.m_bParaBeforeKnown) +
               ", chart built " + std::to_string(w.Page2().m_bChartReady) + ", on another drive " +
               (drive ? std::to_string(drive->OnAnotherDrive()) : std::string("(unbound)")) + ", connected " +
               std::to_string(g_bConnected.load()) + ", said " + ::testing::PrintToString(m_messages.texts());
    }
    void nextThroughWindowTo(CMotorInstallGuideDlg& w, int step) {
        WizardSteps::NextThroughWindowTo(w, step, [this, &w] { return WizardState(w); });
    }

private:
    int m_series = 0;
    bool m_seriesSaved = false;
};
