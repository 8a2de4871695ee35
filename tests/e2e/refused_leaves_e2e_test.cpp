// A refusal of the drive at a function's last steps, through the whole program with two drives on the bus and
// the program on the one at 3: each window that writes a leave of its own, with the drive refusing that leave
// (or, for the alarm functions, the execute command after the entry). The refusal is said in one box, the link
// stays, the leave is kept and reaches the drive once it takes it, the function is free afterwards, and the
// drive at 1 hears nothing.
#include "common/RunCustomTuning.h"
#include "e2e/WizardOnProgram.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/WizardSteps.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "shell/FrameServices.h"
#include "vibration/CCustomTuningDlg.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

using C = CCustomTuningDlg;
using G = CMotorInstallGuideDlg;

// The box of a stop or leave the drive at 3 refused.
std::string RefusedStop(const std::string& write) {
    return "The drive at address 3 refused the stop (" + write +
           "): the motor may still be moving or the drive may still be in its function. The stop is sent "
           "again until the drive takes it.";
}

class RefusedLeaves : public WizardOnProgram {
protected:
    SimSlave& drive() { return *m_sim->slave(m_motionSlave); }

    // Custom tuning, opened as its opener runs it (in the frame's slot, modally), with `inside` in its loop.
    void RunCustomTuning(const std::function<void(C&)>& inside) {
        m_runModal = [&inside](QDialog& d) -> std::optional<int> {
            auto* custom = dynamic_cast<C*>(&d);
            if (!custom)
                return std::nullopt;
            return execWithScript(*custom, [custom, &inside] {
                custom->activateWindow();
                inside(*custom);
            });
        };
        RunCustomTuningInTheFrame(*m_frame);
        m_runModal = {};
    }

    // From the moment the drive is put into `function`, it refuses the single write addr := value.
    void RefuseOnceIn(uint16_t function, int addr, uint16_t value) {
        SimSlave::WriteHook before = drive().writeHook(0x2000);
        m_restoreHook = [this, before] { drive().onWrite(0x2000, before); };
        drive().onWrite(0x2000, [this, before, function, addr, value](SimSlave& s, int a, uint16_t v) {
            if (before)
                before(s, a, v);
            if (v == function)
                m_sim->setWriteFault(m_motionSlave, addr, value, SimFault::exception(4));
        });
    }
    std::function<void()> m_restoreHook;
};

TEST_F(RefusedLeaves, ARefusalIsSaidOnceTheLeaveIsKeptAndReachesTheDriveOnceItTakesIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithPoleDetection());
    struct Case {
        const char* name;
        int addr; // the register of the refused write
        bool kept; // the refused write is the leave, kept until the drive takes it (else the leave follows it)
        std::vector<std::string> said;
        std::function<void()> road;
    };
    const Case cases[] = {
        // Its saved gains wait behind the kept leave, and that is said in a box of its own.
        {"custom tuning's Cancel", 0x2004, true,
         {RefusedStop("0x2004 := 0"), "These saved values were not put back on the drive at address 3: Pn100"},
         [this] {
             RunCustomTuning([this](C& custom) {
                 clickThroughWindow(custom.Item(C::IDC_START));
                 ASSERT_EQ(motion().tuningMode, 0x1203);
                 m_sim->setWriteFault(m_motionSlave, 0x2004, 0, SimFault::exception(4));
                 m_messages.clear();
                 clickThroughWindow(custom.Item(C::IDC_CANCEL));
             });
         }},
        {"the pole detection dialog's probe as it opens", 0x2000, true, {RefusedStop("0x2000 := 0")},
         [this] {
             m_sim->setWriteFault(m_motionSlave, 0x2000, 0, SimFault::exception(4));
             RunInModal<CPolarityDetctDlg>(
                 [] {
                     CPolarityDetctDlg dlg;
                     TemplateDialog::RunModal(dlg);
                 },
                 [](QWidget&) {});
         }},
        // The wizard says the detection did not start; its Cancel's saved values wait behind the kept leave.
        {"the wizard's pole detection probe, then its Cancel", 0x2000, true,
         {RefusedStop("0x2000 := 0"), "Polarity Detection can't be executed.",
          "These saved values were not put back on the drive at address 3: PnE00"},
         [this] {
             RunWizard(
                 [this](G& w) {
                     ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-04A30-B24"));
                     ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 5));
                     ASSERT_EQ(w.Page6().m_nMethod, 0) << "the inching method probes the function";
                     m_sim->setWriteFault(m_motionSlave, 0x2000, 0, SimFault::exception(4));
                     m_messages.clear();
                     clickThroughWindow(w.Page6().item(CMotorInstallSub6Dlg::IDC_START));
                     EXPECT_EQ(w.Page6().m_bRunning, 0);
                     clickThroughWindow(w.item(G::IDC_CANCEL));
                 },
                 {});
         }},
        {"the encoder EEPROM's Upload", 0x2000, true, {RefusedStop("0x2000 := 0")},
         [this] {
             // The drive completes the read, so that Upload gets as far as its leave.
             drive().setFunctionsNeverComplete(false);
             RunInModal<CMotorEeromAccessDlg>(
                 [] {
                     CMotorEeromAccessDlg dlg;
                     TemplateDialog::RunModal(dlg);
                 },
                 [this](QWidget& window) {
                     auto& d = static_cast<CMotorEeromAccessDlg&>(window);
                     RefuseOnceIn(0x200B, 0x2000, 0);
                     m_messages.clear();
                     clickThroughWindow(d.item(2416));
                 });
             drive().setFunctionsNeverComplete(true);
         }},
        {"the alarm display's Reset", 0x2001, false,
         {"The drive refused the request(0x1005)"},
         [this] {
             RunInModal<CAlarmDisplayDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_DISPLAY_ALARM)); },
                                          [this](QWidget& window) {
                                              m_sim->setRegisterFault(m_motionSlave, 6, 0x2001,
                                                                      SimFault::exception(4));
                                              m_messages.clear();
                                              clickThroughWindow(
                                                  FindChildById(&window, CAlarmDisplayDlg::IDC_RESET));
                                          });
         }},
        {"the alarm history's Clear", 0x2001, false,
         {"The drive refused the request(0x1007)"},
         [this] {
             RunInModal<CAlarmDisplayDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_DISPLAY_ALARM)); },
                                          [this](QWidget& window) {
                                              auto& d = static_cast<CAlarmDisplayDlg&>(window);
                                              auto* tabs = static_cast<QTabWidget*>(
                                                  FindChildById(&d, CAlarmDisplayDlg::IDC_TAB));
                                              QTabBar* bar = tabs->tabBar();
                                              clickThroughWindow(bar, bar->tabRect(1).center());
                                              ASSERT_EQ(tabs->currentWidget(), d.HistoryPage());
                                              m_sim->setRegisterFault(m_motionSlave, 6, 0x2001,
                                                                      SimFault::exception(4));
                                              m_messages.clear();
                                              clickThroughWindow(
                                                  FindChildById(d.HistoryPage(), CAlarmHistoryDlg::IDC_CLEAR));
                                          });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = m_sim->log().size();
        m_messages.clear();
        c.road();
        ASSERT_FALSE(HasFatalFailure());
        idle(1500ms); // the refused leave goes again a second later, unsaid
        EXPECT_EQ(g_bConnected.load(), 1) << "the drive's answer took the program offline";
        const std::vector<std::string> said = m_messages.texts();
        EXPECT_EQ(said.size(), c.said.size()) << ::testing::PrintToString(said);
        // Each expected text begins a box or one of its paragraphs (a box may name first what it could not
        // write back at all).
        for (const std::string& expected : c.said)
            EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                    [&](const std::string& s) {
                                        return s.rfind(expected, 0) == 0 ||
                                               s.find("\n\n" + expected) != std::string::npos;
                                    }),
                      1)
                << expected << " in " << ::testing::PrintToString(said);
        const auto refused = [&] {
            size_t n = 0;
            for (const SimRequest& r : requestsFrom(from))
                n += r.slave == m_motionSlave && r.function == 6 && r.address == c.addr &&
                     r.outcome == SimRequest::Outcome::Exception;
            return n;
        };
        if (c.kept)
            EXPECT_GE(refused(), 2u) << "the refused leave is not sent again";
        else
            EXPECT_EQ(refused(), 1u);
        EXPECT_EQ(PendingStops::Any(), c.kept) << "the refused leave is kept, and nothing else";
        EXPECT_EQ(motion().function != 0 || motion().tuningMode != 0, c.kept)
            << "0x2000 = 0x" << std::hex << motion().function << ", 0x2004 = 0x" << motion().tuningMode;
        m_sim->clearRegisterFaults(m_motionSlave);
        if (m_restoreHook)
            std::exchange(m_restoreHook, {})();
        EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function << ", 0x2004 = 0x" << motion().tuningMode;
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is still held";
        EXPECT_EQ(m_messages.texts(), said) << "said again";
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the drive at 1";
    }
}

// A leave answered with a garbled reply (a bad CRC) at custom tuning's close: the drive answered, so the link
// stays; the site says it once by the common rule, the leave is sent again until the drive answers it, and the
// box about the saved gains waiting behind it does not say that the drive refused it.
TEST_F(RefusedLeaves, AGarbledLeaveIsSaidAsWhatHappened) {
    ASSERT_NO_FATAL_FAILURE(start());
    const size_t from = m_sim->log().size();
    RunCustomTuning([this](C& custom) {
        clickThroughWindow(custom.Item(C::IDC_START));
        ASSERT_EQ(motion().tuningMode, 0x1203);
        m_sim->setWriteFault(m_motionSlave, 0x2004, 0, SimFault::badCrc());
        m_messages.clear();
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    ASSERT_FALSE(HasFatalFailure());
    idle(1500ms);
    EXPECT_EQ(g_bConnected.load(), 1) << "the drive's answer took the program offline";
    const std::vector<std::string> said = m_messages.texts();
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0], "Communication timeout(0x1093)!");
    const std::string waiting = "they are written once the drive has taken what is kept for it before them (a "
                                "stop the drive has not answered properly is sent again every second).";
    EXPECT_EQ(said[1].rfind("These saved values were not put back on the drive at address 3: Pn100"), 0u);
    EXPECT_NE(said[1].find(waiting), std::string::npos) << said[1];
    m_sim->clearRegisterFaults(m_motionSlave);
    EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s));
    EXPECT_EQ(m_messages.texts(), said) << "said again";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the drive at 1";
}

// The encoder EEPROM dialog as the program opens it, from the wizard's last page for an encoder that takes the
// motor image: its Upload enters the drive's function under the wizard's hold, and the drive refuses the
// leave. One box says so; the leave is kept and reaches the drive once it takes it.
TEST_F(RefusedLeaves, AnEepromUploadFromTheWizardWithItsLeaveRefusedIsSaidOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    drive().set(0xC00E, 1); // an encoder whose EEPROM takes the motor image
    const size_t from = m_sim->log().size();
    std::vector<std::string> said;
    bool uploaded = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-04A30-B24"));
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 6));
            QWidget* rom = w.Page7().item(MotorParamListPage::IDC_ENCODER_ROM);
            ASSERT_TRUE(rom->isVisibleTo(&w)) << "the Encoder ROM button is not offered";
            // The drive completes the read, so that Upload gets as far as its leave.
            drive().setFunctionsNeverComplete(false);
            clickThroughWindow(rom);
            drive().setFunctionsNeverComplete(true);
            ASSERT_TRUE(uploaded) << "the EEPROM dialog did not open";
            idle(1500ms); // the refused leave goes again a second later, unsaid
            said = m_messages.texts();
            EXPECT_TRUE(PendingStops::Any()) << "the refused leave is not kept";
            m_sim->clearRegisterFaults(m_motionSlave);
            std::exchange(m_restoreHook, {})();
            EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s))
                << "0x2000 = 0x" << std::hex << motion().function;
            EXPECT_EQ(m_messages.texts(), said) << "said again";
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        [&](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<CMotorEeromAccessDlg*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [&, dlg] {
                dlg->activateWindow();
                RefuseOnceIn(0x200B, 0x2000, 0);
                m_messages.clear();
                clickThroughWindow(dlg->item(2416));
                uploaded = true;
            });
        });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(said, std::vector<std::string>{RefusedStop("0x2000 := 0")});
    EXPECT_EQ(g_bConnected.load(), 1) << "the drive's answer took the program offline";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is still held";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the drive at 1";
}

} // namespace
