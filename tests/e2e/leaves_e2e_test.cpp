// Roads out of the drive's functions through the whole program, with two drives on the bus and the program
// working on the one at 3: a motor detection, custom tuning and its two countermeasures cut off by a lost
// link that another poll row noticed first, then ended while the link is down. Once Online Connect has
// brought the link back, the drive at 3 has left its function or tuning mode and stands still, and the drive
// at 1 got nothing. And "To Autotuning" is refused before anything is written while custom tuning keeps the
// drive.
#include "ProgramOnSim.h"
#include "common/RunCustomTuning.h"
#include "drivesim/MotionState.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/WizardSteps.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CVibSuppressionDlg.h"

#include <QPointer>
#include <QTimer>
#include <filesystem>

namespace {

using C = CCustomTuningDlg;
using G = CMotorInstallGuideDlg;
constexpr int kMoved = 3; // the drive the program works on
constexpr int kOther = 1;
constexpr int kMotorInstall = 32905;

std::string Describe(const MotionState& m) {
    char text[96];
    std::snprintf(text, sizeof text, "moving %d, function 0x%04X, tuning mode 0x%04X", m.moving ? 1 : 0,
                  m.function, m.tuningMode);
    return text;
}

class DriveLeaves : public ProgramOnTwoDrives {
protected:
    void SetUp() override {
        ProgramOnTwoDrives::SetUp();
        std::filesystem::copy(SourceDir() + "/data/Motorlib", m_dir / "Motorlib",
                              std::filesystem::copy_options::recursive);
        m_connectTo = kMoved;
        start();
        StopIfSetUpFailed();
        ASSERT_EQ(g_nSlaveAddr, kMoved);
        // The motor installation is offered to the advanced user.
        g_nUserLevel = 2;
        m_frame->UpdateCommandUI();
    }
    void TearDown() override {
        ProgramOnTwoDrives::TearDown();
        g_nUserLevel = 0;
    }

    // Once the link is back: the drive that moved is still and in no function or tuning mode, and the other
    // drive got no write since the log index.
    void ExpectLeftOnlyOnTheMovedDrive(size_t from) {
        EXPECT_TRUE(waitFor([this] { return m_sim->Motion(kMoved).idle(); }))
            << Describe(m_sim->Motion(kMoved));
        EXPECT_TRUE(writesTo(kOther, from).empty());
    }

    // Custom tuning as its opener runs it (in the frame's slot around its modal loop), shown, with `inside`
    // in place of the loop; a countermeasure it opens runs `countermeasure` in place of its own loop.
    void RunCustomTuning(int mode, const std::function<void(C&)>& inside,
                         const std::function<void(QDialog&)>& countermeasure = {}) {
        m_answerDialog = [inside, countermeasure](QDialog& d) {
            d.show();
            if (auto* custom = dynamic_cast<C*>(&d))
                inside(*custom);
            else if (countermeasure)
                countermeasure(d);
            else
                keyThroughWindow(&d, Qt::Key_Escape);
            return d.result();
        };
        RunCustomTuningInTheFrame(*m_frame, mode);
        m_answerDialog = {};
    }
    // Start, through the window; the drive is in custom tuning mode after it.
    void StartCustomTuning(C& custom) {
        clickThroughWindow(custom.Item(C::IDC_START));
        ASSERT_EQ(m_sim->Motion(kMoved).tuningMode, 0x1203);
    }
};

TEST_F(DriveLeaves, AMotorDetectionEndedWhileTheLinkIsDownLeavesItsFunctionOnceTheLinkIsBack) {
    const struct {
        const char* name;
        bool pole;
        bool closeBox;
    } cells[] = {{"phase detection, Cancel", false, false},
                 {"pole detection, Cancel", true, false},
                 {"phase detection, close box", false, true},
                 {"pole detection, close box", true, true}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        const size_t from = m_sim->log().size();
        m_answerDialog = [this, &cell](QDialog& d) {
            auto* wizard = dynamic_cast<G*>(&d);
            if (!wizard)
                return int(QDialog::Accepted); // the wizard's own prompts
            wizard->show();
            [&] {
                ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(*wizard, "KM-B", "KM-04A30-B24"));
                ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(*wizard, cell.pole ? 5 : 4));
                clickThroughWindow(cell.pole ? wizard->Page6().item(CMotorInstallSub6Dlg::IDC_START)
                                             : wizard->Page5().item(CMotorInstallSub5Dlg::IDC_START));
                ASSERT_TRUE(waitFor([this] { return m_sim->Motion(kMoved).moving; }))
                    << Describe(m_sim->Motion(kMoved));
                ASSERT_NO_FATAL_FAILURE(loseLink());
            }();
            if (cell.closeBox)
                wizard->close();
            else
                clickThroughWindow(wizard->item(G::IDC_CANCEL));
            return wizard->result();
        };
        ASSERT_TRUE(runMenuCommand(kMotorInstall));
        m_answerDialog = {};
        EXPECT_NE(m_sim->Motion(kMoved).function, 0) << "nothing reached the drive while the link was down";
        ASSERT_NO_FATAL_FAILURE(reconnectTo(kMoved));
        ExpectLeftOnlyOnTheMovedDrive(from);
    }
}

TEST_F(DriveLeaves, CustomTuningClosedWhileTheLinkIsDownLeavesItsModeOnceTheLinkIsBack) {
    const size_t from = m_sim->log().size();
    RunCustomTuning(0, [this](C& custom) {
        ASSERT_NO_FATAL_FAILURE(StartCustomTuning(custom));
        ASSERT_NO_FATAL_FAILURE(loseLink());
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    EXPECT_EQ(m_sim->Motion(kMoved).tuningMode, 0x1203)
        << "nothing reached the drive while the link was down";
    ASSERT_NO_FATAL_FAILURE(reconnectTo(kMoved));
    ExpectLeftOnlyOnTheMovedDrive(from);
}

TEST_F(DriveLeaves, ACountermeasureClosedWhileTheLinkIsDownLeavesItsModeAndCustomTuningDoesNotResume) {
    const struct {
        const char* name;
        int button;    // custom tuning's button that opens the countermeasure
        int enter;     // the countermeasure's button that puts the drive into its mode
        uint16_t mode; // that mode
    } cells[] = {{"anti-resonance", C::IDC_ANTIRES_ADJUST, CAntiResonanceDlg::IDC_AUTO_DETECT, 0x1204},
                 {"vibration suppression", C::IDC_VIB_SUPPRESSION, CVibSuppressionDlg::IDC_SET, 0x1205}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        const size_t from = m_sim->log().size();
        RunCustomTuning(
            2,
            [this, &cell](C& custom) {
                ASSERT_NO_FATAL_FAILURE(StartCustomTuning(custom));
                clickThroughWindow(custom.Item(cell.button));
                // Back from the countermeasure closed on a lost link: the drive is not in custom tuning mode,
                // so custom tuning does not resume its run.
                EXPECT_EQ(g_bPollCustomTuningRun.load(), 0);
                EXPECT_EQ(custom.ItemText(C::IDC_START), "Start");
                clickThroughWindow(custom.Item(C::IDC_CANCEL));
            },
            [this, &cell](QDialog& countermeasure) {
                [&] {
                    clickThroughWindow(GetDlgItem(&countermeasure, cell.enter));
                    ASSERT_EQ(m_sim->Motion(kMoved).tuningMode, cell.mode);
                    ASSERT_NO_FATAL_FAILURE(loseLink());
                }();
                keyThroughWindow(&countermeasure, Qt::Key_Escape);
                EXPECT_FALSE(countermeasure.isVisible()) << "a lost link closes the window";
            });
        EXPECT_EQ(m_sim->Motion(kMoved).tuningMode, cell.mode)
            << "nothing reached the drive while the link was down";
        ASSERT_NO_FATAL_FAILURE(reconnectTo(kMoved));
        ExpectLeftOnlyOnTheMovedDrive(from);
    }
}

TEST_F(DriveLeaves, ToAutotuningIsRefusedBeforeAnyWriteWhileCustomTuningKeepsTheDrive) {
    RunCustomTuning(0, [this](C& custom) {
        ASSERT_NO_FATAL_FAILURE(StartCustomTuning(custom));
        m_messages.clear();
        const size_t before = m_sim->log().size();
        clickThroughWindow(custom.Item(C::IDC_TO_AUTOTUNING));
        // The message names the button that ends custom tuning, as it is captioned now, and what it does.
        EXPECT_EQ(custom.ItemText(C::IDC_START), "Back");
        const std::vector<std::string> english{"Custom tuning is running. End it first with its \"Back\" "
                                               "button, which puts the saved gains back, then choose \"To "
                                               "Autotuning\"."};
        EXPECT_EQ(m_messages.texts(), english);
        g_strLanguage = "Chinese";
        m_messages.clear();
        clickThroughWindow(custom.Item(C::IDC_TO_AUTOTUNING));
        g_strLanguage = "English";
        const std::vector<std::string> chinese{
            "定制调谐正在运行。请先按“返回”按钮结束定制调谐(保存的增益将被恢复)，再选择“到自动调谐”。"};
        EXPECT_EQ(m_messages.texts(), chinese);
        EXPECT_TRUE(writesTo(kMoved, before).empty());
        EXPECT_FALSE(anyAt(requestsFrom(before), {0x2091, 0x2095, 0x103}));
        EXPECT_EQ(m_sim->Motion(kMoved).tuningMode, 0x1203);
        // Ended with its Back, custom tuning lets autotuning's conditions open.
        clickThroughWindow(custom.Item(C::IDC_START));
        EXPECT_EQ(m_sim->Motion(kMoved).tuningMode, 0);
        const size_t ended = m_sim->log().size();
        clickThroughWindow(custom.Item(C::IDC_TO_AUTOTUNING));
        EXPECT_TRUE(anyAt(requestsFrom(ended), {0x2091}));
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    EXPECT_TRUE(m_sim->Motion(kMoved).idle()) << Describe(m_sim->Motion(kMoved));
}

} // namespace

// Custom tuning not started, its modal loop running as the program runs it: "To Autotuning", the conditions
// confirmed through their window, opens the autotuning run window, and that window takes input through the
// window system (its Cancel closes it) while custom tuning's loop is still running underneath.
TEST_F(DriveLeaves, TheAutotuningRunWindowOpenedFromCustomTuningTakesInput) {
    CAutoTuningAutomaticDlg* seen = nullptr;
    bool closed = false;
    m_answerDialog = [&](QDialog& d) -> int {
        if (auto* custom = dynamic_cast<C*>(&d))
            return ExecWithScript(*custom, [&, custom] {
                custom->activateWindow();
                clickThroughWindow(custom->Item(C::IDC_TO_AUTOTUNING));
                seen = m_frame->m_pAutoTuningAutomaticDlg;
                ASSERT_NE(seen, nullptr) << "the run window did not open";
                ASSERT_TRUE(waitFor([seen] { return seen->isVisible(); }));
                EXPECT_TRUE(custom->isVisible()) << "custom tuning is still open underneath";
                clickThroughWindow(seen->Item(CAutoTuningAutomaticDlg::IDC_CANCEL));
                closed = waitFor([this] { return m_frame->m_pAutoTuningAutomaticDlg == nullptr; },
                                 std::chrono::seconds(2));
                clickThroughWindow(custom->Item(C::IDC_CANCEL));
            });
        if (auto* conditions = dynamic_cast<CAutoTuningDlg*>(&d))
            return ExecWithScript(*conditions, [conditions] {
                conditions->activateWindow();
                clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
            });
        return int(QDialog::Accepted); // the movement check
    };
    RunCustomTuningInTheFrame(*m_frame);
    m_answerDialog = {};
    EXPECT_NE(seen, nullptr);
    EXPECT_TRUE(closed) << "the run window's Cancel, clicked through its window, did not reach it";
    EXPECT_EQ(m_frame->m_pAutoTuningAutomaticDlg, nullptr);
    EXPECT_TRUE(m_sim->Motion(kMoved).idle()) << Describe(m_sim->Motion(kMoved));
}
