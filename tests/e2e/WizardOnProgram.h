#pragma once
// The motor installation wizard on the whole program (two drives, the program on the one at 3): the shipped
// motor library copied into the data folder, and the wizard opened from the menu by the advanced user and run
// modally with a script inside its loop.

#include "common/TestPaths.h"
#include "e2e/MotionRoadsOnProgram.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "shell/Globals.h"

#include <filesystem>
#include <optional>

class WizardOnProgram : public MotionRoadsOnProgram {
protected:
    static constexpr int kMotorInstall = 32905;

    void SetUp() override {
        MotionRoadsOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::copy(SourceDir() + "/data/Motorlib", m_dir / "Motorlib",
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        MotionRoadsOnProgram::TearDown();
        g_nUserLevel = 0;
    }

    // The wizard from the menu, run modally with `script` inside its loop; rejected afterwards if the script
    // left it open. Every other dialog it runs is answered by `other` (nullopt: confirmed).
    void RunWizard(const std::function<void(CMotorInstallGuideDlg&)>& script,
                   const std::function<std::optional<int>(QDialog&)>& other) {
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
};
