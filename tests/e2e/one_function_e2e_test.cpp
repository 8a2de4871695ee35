// One function at a time on a drive, through the whole program (two drives on the bus, the program on the one
// at 3). While a feature holds the drive's function, every writer that changes the function, the motor data
// or resets the drive is refused with the holder's name before it writes anything. The writer x holder table
// works each writer through its window while JOG holds the servo on, and while program JOG runs. The menu's
// JOG also takes the function while a writer's window is open (the wizard after its download, the encoder
// EEPROM dialog after its read): the writer's later writes are refused the same way. drivesim's log is the
// evidence: no write reaches either drive but the holder's own.
#include "app/MainMenu.h"
#include "drivesim/SetupBehaviours.h"
#include "e2e/WizardOnProgram.h"
#include "params/CEditParaDlg.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/CResetDlg.h"
#include "setup/EepromImage.h"

#include <QPushButton>
#include <cstdio>
#include <set>

using namespace std::chrono_literals;

namespace {

using G = CMotorInstallGuideDlg;
using S = CMotorParaSettingDlg;
constexpr int kEepromUpload = 2416;
constexpr int kEepromDownload = 2354;

class OneFunction : public WizardOnProgram {
protected:
    void SetUp() override {
        WizardOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The drive's motor data are the user's: the motor parameter settings dialog offers its Write.
        SimSlave& drive = *m_sim->slave(m_motionSlave);
        drive.set(0x0E01, static_cast<uint16_t>((drive.get(0x0E01) & 0x0FFF) | 0x2000));
    }
    void TearDown() override {
        g_bMotorParaEditable = g_bNewMotorMode = 0;
        WizardOnProgram::TearDown();
    }

    struct Writer {
        std::string name;
        // Works the writer through its windows as the engineer does.
        std::function<void()> attempt;
    };

    // Each writer of the rule, opened from the main frame.
    std::vector<Writer> Writers() {
        return {
            {"the motor wizard's download (page 4's Next)",
             [this] {
                 RunWizard(
                     [this](G& w) {
                         ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
                         clickNext(w);
                         EXPECT_EQ(w.m_nStep, 3) << "the wizard went on to its phase detection page";
                         clickThroughWindow(w.item(G::IDC_CANCEL));
                     },
                     [](QDialog&) -> std::optional<int> { return int(QDialog::Rejected); });
             }},
            {"motor parameter settings: Write, Update Encoder Setting, New Motor, Reset Driver",
             [this] {
                 RunInModal<S>(
                     [] {
                         S settings;
                         TemplateDialog::RunModal(settings);
                     },
                     [this](QWidget& window) {
                         auto& s = static_cast<S&>(window);
                         for (int id : {S::IDC_WRITE, S::IDC_UPDATE_ENCODER, S::IDC_NEW_MOTOR}) {
                             QWidget* button = s.item(id);
                             ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id << " not offered";
                             const size_t said = m_messages.texts().size();
                             clickThroughWindow(button);
                             EXPECT_EQ(m_messages.texts().size(), said + 1) << id << " said nothing";
                         }
                         // Reset Driver opens the software reset dialog, whose own button is refused.
                         bool reset = false;
                         const auto previous = m_runModal;
                         m_runModal = [&reset](QDialog& d) -> std::optional<int> {
                             auto* dlg = dynamic_cast<CResetDlg*>(&d);
                             if (!dlg)
                                 return std::nullopt;
                             reset = true;
                             return execWithScript(*dlg, [dlg] {
                                 clickThroughWindow(dlg->m_btnReset);
                                 EXPECT_FALSE(dlg->IsCounting()) << "the reset began";
                             });
                         };
                         clickThroughWindow(s.item(S::IDC_RESET));
                         m_runModal = previous;
                         EXPECT_TRUE(reset) << "Reset Driver opened no reset dialog";
                     });
             }},
            {"the menu's Software Reset", [this] { EXPECT_TRUE(runMenuCommand(ID_SOFTWARE_RESET)); }},
            {"the menu's absolute encoder setup",
             [this] { EXPECT_TRUE(runMenuCommand(ID_ABSOLUTE_ENCODER_RESET)); }},
            {"the parameter editor's initialisation",
             [this] {
                 RunInModal<CEditParaDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_EDIT_PARAMETER)); },
                                          [](QWidget& window) {
                                              auto& editor = static_cast<CEditParaDlg&>(window);
                                              clickThroughWindow(editor.item(CEditParaDlg::IDC_INIT));
                                          });
             }},
            {"the encoder EEPROM dialog, as the wizard's last page opens it",
             [this] {
                 RunInModal<CMotorEeromAccessDlg>(
                     [] {
                         CMotorEeromAccessDlg dlg;
                         TemplateDialog::RunModal(dlg);
                     },
                     [](QWidget& window) {
                         auto& d = static_cast<CMotorEeromAccessDlg&>(window);
                         EXPECT_FALSE(d.item(kEepromDownload)->isEnabled()) << "Download offered unread";
                         clickThroughWindow(d.item(kEepromUpload));
                     });
             }},
        };
    }

    // The writes that reached the drive since `from`, but for the holder's own repeats of what it wrote while
    // it took the drive (program JOG sends its run command again while it runs).
    std::vector<SimRequest> WritesNotTheHolders(size_t held, size_t from) const {
        std::set<std::pair<int, std::vector<uint16_t>>> holders;
        for (const SimRequest& r : writesTo(m_motionSlave, held))
            holders.insert({r.address, r.values});
        std::vector<SimRequest> writes;
        for (const SimRequest& r : writesTo(m_motionSlave, from))
            if (holders.count({r.address, r.values}) == 0)
                writes.push_back(r);
        return writes;
    }
    static std::string Printed(const std::vector<SimRequest>& writes) {
        std::string text;
        for (const SimRequest& r : writes) {
            char one[48];
            std::snprintf(one, sizeof one, " 0x%04X := 0x%04X", r.address,
                          r.values.empty() ? 0 : r.values[0]);
            text += one;
        }
        return text;
    }

    // Every writer while `holder` keeps the drive in its function (`take` made it hold, `holds` says its work
    // goes on): each is refused with the holder's name, and nothing it would write reaches a drive.
    void RunTable(const DriveUser& holder, const std::function<bool()>& take,
                  const std::function<bool()>& holds) {
        start();
        ASSERT_FALSE(HasFatalFailure());
        const size_t held = m_sim->log().size();
        ASSERT_TRUE(take()) << holder.english << " did not take the drive";
        idle(1500ms); // its polls' own writes, once each
        const std::string refusal = DriveOwner::RefusalText(DriveResource::Function, holder);
        for (const Writer& w : Writers()) {
            SCOPED_TRACE(w.name);
            const size_t from = m_sim->log().size();
            m_messages.clear();
            w.attempt();
            const std::vector<std::string> said = m_messages.texts();
            EXPECT_FALSE(said.empty()) << "no refusal was said";
            for (const std::string& text : said)
                EXPECT_EQ(text, refusal);
            EXPECT_EQ(Printed(WritesNotTheHolders(held, from)), "") << "written by the writer";
            EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
            EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &holder) << "the holder lost the drive";
            EXPECT_TRUE(holds()) << "the holder's work did not go on";
        }
    }
};

TEST_F(OneFunction, EveryWriterIsRefusedWhileJogHoldsTheServoOn) {
    RunTable(
        DriveUsers::Jog, [this] { return OpenJogServoOn() != nullptr && motion().servoOn; },
        [this] { return jog() != nullptr && jog()->m_bServoOn != 0 && motion().servoOn; });
}

TEST_F(OneFunction, EveryWriterIsRefusedWhileProgramJogRuns) {
    RunTable(
        DriveUsers::ProgramJog,
        [this] {
            return OpenProgramJogRunning() != nullptr && waitFor([this] { return motion().moving; }, 3s);
        },
        [this] { return motion().moving && motion().function == 0x1004; });
}

// JOG from the menu while the wizard is open, after its download: the Next to the pole detection page (Pn080,
// PnF1C) and the OK (the whole motor again, then the software reset) are refused, and go once JOG has closed.
// The same for the encoder EEPROM dialog's Download after its read.
TEST_F(OneFunction, AHoldTakenWhileAWritersWindowIsOpenStopsItsNextWrite) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string refusal = DriveOwner::RefusalText(DriveResource::Function, DriveUsers::Jog);
    // JOG opened from the menu (its window is the main frame's, not the wizard's); closed by its close box.
    const auto jogTakes = [this] {
        ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
        ASSERT_NE(jog(), nullptr);
        ASSERT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::Jog);
    };
    const auto jogCloses = [this] {
        windowOf(jog())->close();
        ASSERT_TRUE(waitFor([this] { return jog() == nullptr && motion().idle(); }));
    };
    // A refused click through the window: the holder named, nothing written.
    const auto refused = [&](QWidget* button) {
        const size_t from = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(button);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{refusal});
        EXPECT_EQ(Printed(writesTo(m_motionSlave, from)), "") << "written";
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    };
    bool reset = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
            ASSERT_NO_FATAL_FAILURE(jogTakes());
            refused(w.item(G::IDC_NEXT));
            EXPECT_EQ(w.m_nStep, 4) << "Next went on to the pole detection page";
            ASSERT_NO_FATAL_FAILURE(jogCloses());
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));
            ASSERT_NO_FATAL_FAILURE(jogTakes());
            refused(w.item(G::IDC_NEXT));
            EXPECT_TRUE(w.isVisible()) << "OK ended the wizard";
            EXPECT_FALSE(reset) << "the software reset was offered";
            ASSERT_NO_FATAL_FAILURE(jogCloses());
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        [&reset](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CResetDlg*>(&d))
                reset = true;
            return std::nullopt;
        });

    // The encoder EEPROM dialog, having read the encoder.
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.setFunctionsNeverComplete(false);
    std::vector<uint16_t> words(SetupRegs::kEepromWords, 0);
    words[0] = EepromImage::kMarker;
    drive.set(SetupRegs::kEepromStore, words);
    RunInModal<CMotorEeromAccessDlg>(
        [] {
            CMotorEeromAccessDlg dlg;
            TemplateDialog::RunModal(dlg);
        },
        [&](QWidget& window) {
            auto& d = static_cast<CMotorEeromAccessDlg&>(window);
            ASSERT_TRUE(d.item(kEepromDownload)->isEnabled()) << "the encoder was not read";
            ASSERT_NO_FATAL_FAILURE(jogTakes());
            refused(d.item(kEepromDownload));
            ASSERT_NO_FATAL_FAILURE(jogCloses());
        });
    EXPECT_EQ(drive.get(SetupRegs::kEepromStore, SetupRegs::kEepromWords), words)
        << "the encoder was written";
}

} // namespace
