// Downloads of a whole motor that the drive stops part-way, through the whole program (two drives on the bus,
// the program on the one at 3): the wizard's download as page 4 is left, its OK on the last page, and the
// motor parameter settings dialog's Write and Update Encoder Setting. The drive refuses one row (or does not
// answer it); then each way out of the window is taken through the window. The drive must end holding the
// values it had before, or the window must say exactly which it does not; drivesim's registers are the
// evidence.
#include "e2e/WizardOnProgram.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorParaSettingDlg.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorWizardPage.h"
#include "motor/WizardSteps.h"
#include "setup/CResetDlg.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

using namespace std::chrono_literals;

namespace {

using G = CMotorInstallGuideDlg;
using S = CMotorParaSettingDlg;
constexpr int kModelText = 0xC811; // the motor model the drive reports, 11 registers
const char* const kWizardPutBack =
    "The download had stopped part-way: the drive at address 3 holds again the values it had when the wizard "
    "opened.";

// The ways out of a window after its download stopped.
enum class Way { BackThenCancel, Cancel, CloseBox, Esc };
const char* WayName(Way way) {
    switch (way) {
    case Way::BackThenCancel:
        return "Back to page 3, then Cancel";
    case Way::Cancel:
        return "Cancel";
    case Way::CloseBox:
        return "the close box";
    case Way::Esc:
        return "Esc";
    }
    return "?";
}

class StoppedDownloads : public WizardOnProgram {
protected:
    // The wizard with `script`; the software reset it may offer is closed unstarted.
    void RunWizard(const std::function<void(G&)>& script) {
        WizardOnProgram::RunWizard(script, [this](QDialog& d) -> std::optional<int> {
            m_resetOffered = m_resetOffered || dynamic_cast<CResetDlg*>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
    }
    // The motor rows, Pn080 and the motor model as the drive holds them.
    struct Motor {
        MotorParamValues rows{};
        uint16_t pn080 = 0;
        std::vector<uint16_t> name;
    };
    Motor motorOf(int slave) {
        SimSlave* drive = m_sim->slave(slave);
        Motor m;
        for (int row = 0; row < kMotorParamCount; ++row)
            m.rows[row] = drive->get(MotorParamAddress(row));
        m.pn080 = drive->get(0x0080);
        m.name = drive->get(kModelText, 11);
        return m;
    }
    void expectMotor(const Motor& want, const std::string& what) {
        const Motor has = motorOf(m_motionSlave);
        for (int row = 0; row < kMotorParamCount; ++row)
            EXPECT_EQ(has.rows[row], want.rows[row]) << what << ": " << g_MotorParamTable[row].m_strNumber;
        EXPECT_EQ(has.pn080, want.pn080) << what << ": Pn080";
        EXPECT_EQ(has.name, want.name) << what << ": the motor model";
    }
    // Takes the way out of the wizard, through its window.
    void leave(G& w, Way way) {
        switch (way) {
        case Way::BackThenCancel:
            while (w.m_nStep > 2)
                clickThroughWindow(w.item(G::IDC_BACK));
            EXPECT_EQ(w.m_nStep, 2);
            clickThroughWindow(w.item(G::IDC_CANCEL));
            break;
        case Way::Cancel:
            clickThroughWindow(w.item(G::IDC_CANCEL));
            break;
        case Way::CloseBox:
            windowOf(&w)->close();
            break;
        case Way::Esc:
            keyThroughWindow(&w, Qt::Key_Escape);
            break;
        }
    }
    // Next on page 4 (step 3) or OK on the last page (step 6), with the drive refusing PnF06: the wizard
    // stays with the one box of the stop.
    void stopAtPnF06(G& w, int step) {
        m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::exception(3));
        m_messages.clear();
        const size_t next = m_sim->log().size();
        ASSERT_NO_FATAL_FAILURE(clickNext(w));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.m_nStep, step) << "the wizard went on past the refused row";
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        EXPECT_NE(m_messages.texts().front().find("to PnF06."), std::string::npos)
            << m_messages.texts().front();
        const std::vector<SimRequest> writes = writesTo(m_motionSlave, next);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().address, 0x0F06) << "written after the refused row";
    }

    bool m_resetOffered = false;
};

} // namespace

// Page 4's download stopped at PnF06 leaves the drive with PnE00 to PnF05 of the new motor. Each way out
// (Back to page 3 then Cancel, Cancel, the close box, Esc) puts the opening values back, leaves the row the
// drive never took alone, and says so in one box. Last, the same stop followed by a whole download: the drive
// holds the new motor whole, so Back to page 3 and Cancel leave it as it is, without a word.
TEST_F(StoppedDownloads, PageFoursDownloadStoppedPartWayIsPutBackOnEveryWayOut) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const Motor opening = motorOf(m_motionSlave);
    const Motor other = motorOf(otherSlave());
    const size_t from = m_sim->log().size();
    for (Way way : {Way::BackThenCancel, Way::Cancel, Way::CloseBox, Way::Esc}) {
        SCOPED_TRACE(WayName(way));
        RunWizard([&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            ASSERT_NO_FATAL_FAILURE(stopAtPnF06(w, 3));
            EXPECT_NE(m_sim->slave(m_motionSlave)->get(0x0F02), opening.rows[kRowPnF02])
                << "the rows before the refused one were not written";
            m_messages.clear();
            leave(w, way);
            EXPECT_TRUE(waitFor([&w] { return !w.isVisible(); }, 3s)) << "the wizard stays open";
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kWizardPutBack});
        });
        m_sim->clearRegisterFaults(m_motionSlave);
        expectMotor(opening, WayName(way));
        EXPECT_FALSE(PendingStops::Any());
    }

    MotorParamValues downloaded{};
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
        ASSERT_NO_FATAL_FAILURE(stopAtPnF06(w, 3));
        m_sim->clearRegisterFaults(m_motionSlave);
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        downloaded = w.m_wParaAfter;
        const size_t whole = m_sim->log().size();
        m_messages.clear();
        leave(w, Way::BackThenCancel);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        EXPECT_TRUE(writesTo(m_motionSlave, whole).empty()) << "a whole download was undone";
    });
    for (int row = 0; row < kMotorParamCount; ++row)
        EXPECT_EQ(m_sim->slave(m_motionSlave)->get(MotorParamAddress(row)), downloaded[row])
            << g_MotorParamTable[row].m_strNumber;
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    const Motor otherNow = motorOf(otherSlave());
    EXPECT_EQ(otherNow.rows, other.rows);
}

// OK on the last page stopped at PnF06: no software reset is offered, and each way out (Back to page 3 then
// Cancel, Cancel, the close box, Esc) puts back the values the drive had when the wizard opened (page 4's
// download and the pole page's Pn080 included) and says so.
TEST_F(StoppedDownloads, OkStoppedPartWayIsPutBackOnEveryWayOut) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const Motor opening = motorOf(m_motionSlave);
    const size_t from = m_sim->log().size();
    for (Way way : {Way::BackThenCancel, Way::Cancel, Way::CloseBox, Way::Esc}) {
        SCOPED_TRACE(WayName(way));
        m_resetOffered = false;
        RunWizard([&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));
            ASSERT_NO_FATAL_FAILURE(stopAtPnF06(w, 6));
            EXPECT_FALSE(m_resetOffered) << "a software reset was offered over a motor written in part";
            // Page 4 wrote PnF06 before: it goes back too, so the drive takes writes there again.
            m_sim->clearRegisterFaults(m_motionSlave);
            m_messages.clear();
            leave(w, way);
            EXPECT_TRUE(waitFor([&w] { return !w.isVisible(); }, 3s)) << "the wizard stays open";
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kWizardPutBack});
        });
        m_sim->clearRegisterFaults(m_motionSlave);
        expectMotor(opening, WayName(way));
        EXPECT_FALSE(PendingStops::Any());
    }
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// The put-back itself meets trouble. A drive that refuses one opening value (PnF02) keeps the new one there,
// and the box names exactly that row, the others put back. A download whose PnF06 got no answer lost the
// link: PnF06 may have been taken, so Cancel keeps every changed row (PnF06 with them) for the drive and says
// so; the drive gets them once the program is connected to it again.
TEST_F(StoppedDownloads, APutBackRefusedOrKeptSaysExactlyWhatTheDriveHolds) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SimSlave* drive = m_sim->slave(m_motionSlave);
    const Motor opening = motorOf(m_motionSlave);
    const size_t from = m_sim->log().size();
    uint16_t newF02 = 0;
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
        ASSERT_NO_FATAL_FAILURE(stopAtPnF06(w, 3));
        newF02 = drive->get(0x0F02);
        ASSERT_NE(newF02, opening.rows[kRowPnF02]);
        m_sim->setWriteFault(m_motionSlave, 0x0F02, opening.rows[kRowPnF02], SimFault::exception(4));
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"The drive at address 3 refused these saved values, which were not put "
                                     "back: PnF02.\n\nThe other values it had when the wizard opened were "
                                     "put back."});
    });
    m_sim->clearRegisterFaults(m_motionSlave);
    Motor want = opening;
    want.rows[kRowPnF02] = newF02;
    expectMotor(want, "PnF02 refused");
    drive->set(0x0F02, opening.rows[kRowPnF02]);

    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
        m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::noReply());
        ASSERT_NO_FATAL_FAILURE(clickNext(w));
        EXPECT_EQ(w.m_nStep, 3);
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
        m_sim->clearRegisterFaults(m_motionSlave);
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{
                "These saved values were not put back on the drive at address 3: PnE00, PnE01, PnE04, PnE07, "
                "PnF02, PnF03, PnF04, PnF05, PnF06, Pn080. They are written first once the program is "
                "connected to that drive again."});
    });
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept restore did not go";
    expectMotor(opening, "kept for the drive");
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// After a whole page-4 download (the new motor's name written with it), OK stops at PnF06 and Cancel puts the
// opening values back, but the drive refuses the name, or does not answer it. One box says so with what the
// drive holds: the new name (refused), or the name kept for the drive like the rows (no answer), which it
// gets once the program is connected to it again; it never says the drive holds again all it had.
TEST_F(StoppedDownloads, ANamePutBackThatFailsIsSaidWithWhatTheDriveHolds) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* name;
        SimFault fault;
        std::string said;
        bool linkKept;
    } cases[] = {
        {"refused", SimFault::exception(4),
         "The drive did not take back the motor model name it had when the wizard opened: it holds the new "
         "motor's name.",
         true},
        // Kept for the drive with the rows, not dropped: written once the link to it is back.
        {"no answer", SimFault::noReply(),
         "These saved values were not put back on the drive at address 3: the motor model name. They are "
         "written first once the program is connected to that drive again. The drive may hold the motor "
         "model name already (its answer never came or came garbled); it is written again all the same.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Motor opening = motorOf(m_motionSlave);
        const std::vector<uint16_t> block = m_sim->slave(m_motionSlave)->get(0x3050, 16);
        const size_t from = m_sim->log().size();
        Motor downloaded;
        RunWizard([&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));
            downloaded = motorOf(m_motionSlave);
            ASSERT_NE(downloaded.name, opening.name);
            ASSERT_NO_FATAL_FAILURE(stopAtPnF06(w, 6));
            m_sim->clearRegisterFaults(m_motionSlave);
            m_sim->setRegisterFault(m_motionSlave, 16, 0x3050, c.fault);
            m_messages.clear();
            clickThroughWindow(w.item(G::IDC_CANCEL));
            EXPECT_FALSE(w.isVisible());
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            const std::string said = m_messages.texts().front();
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(said.find("holds again"), std::string::npos) << said;
            EXPECT_EQ(g_bConnected.load() == 1, c.linkKept);
        });
        m_sim->clearRegisterFaults(m_motionSlave);
        Motor want = opening;
        want.name = downloaded.name;
        expectMotor(want, c.name);
        if (!c.linkKept) {
            ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
            EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept name did not go";
            expectMotor(opening, "the name kept for the drive");
        }
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
        m_sim->slave(m_motionSlave)->set(kModelText, opening.name);
        m_sim->slave(m_motionSlave)->set(0x3050, block);
    }

    // Page 4's download stops at the name, whose answer came back garbled, and the drive refuses the name's
    // put-back: which name it holds is not proven, and the box says it may hold the new one.
    const Motor opening = motorOf(m_motionSlave);
    const std::vector<uint16_t> block = m_sim->slave(m_motionSlave)->get(0x3050, 16);
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
        m_sim->queueRegisterFaults(m_motionSlave, 16, 0x3050, {SimFault::badCrc()});
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(clickNext(w));
        EXPECT_EQ(w.m_nStep, 3) << "the wizard went on past the name";
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        m_sim->setRegisterFault(m_motionSlave, 16, 0x3050, SimFault::exception(4));
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string said = m_messages.texts().front();
        EXPECT_NE(
            said.find("The drive did not take back the motor model name it had when the wizard opened: it "
                      "may hold the new motor's name."),
            std::string::npos)
            << said;
        EXPECT_EQ(said.find("holds again"), std::string::npos) << said;
    });
    m_sim->clearRegisterFaults(m_motionSlave);
    m_sim->slave(m_motionSlave)->set(kModelText, opening.name);
    m_sim->slave(m_motionSlave)->set(0x3050, block);
}

// A whole page-4 download, then an alarm makes the wizard reset the drive as page 5 opens, and the drive
// stays silent after the reset: the wizard ends, and the restore it owes is kept for the drive at 3, said in
// the one box of the failed reconnection; once Online Connect brings the link back, the drive holds again the
// values it had when the wizard opened.
TEST_F(StoppedDownloads, AWizardEndedByAFailedReconnectKeepsTheRestoreItOwes) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const Motor opening = motorOf(m_motionSlave);
    const size_t from = m_sim->log().size();
    bool ended = false;
    WizardOnProgram::RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            m_sim->slave(m_motionSlave)->set(0xE50A, 0x0710);
            m_messages.clear();
            clickThroughWindow(w.item(G::IDC_NEXT));
            ended = !w.isVisible();
        },
        [&](QDialog& d) -> std::optional<int> {
            auto* reset = dynamic_cast<CResetDlg*>(&d);
            if (!reset)
                return std::nullopt;
            return execWithScript(*reset, [&, reset] {
                clickThroughWindow(reset->m_btnReset);
                m_sim->setFault(m_motionSlave, SimFault::noReply());
                // The count closes it with OK, as the engineer waits for it.
                EXPECT_TRUE(waitFor([reset] { return !reset->isVisible(); }, kResetCounted)) << "the count did not end";
            });
        });
    m_sim->clearFault(m_motionSlave);
    m_sim->slave(m_motionSlave)->set(0xE50A, 0);
    ASSERT_TRUE(ended);
    EXPECT_NE(motorOf(m_motionSlave).rows, opening.rows) << "the download did not reach the drive";
    const std::vector<std::string> said = m_messages.texts();
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(said.front().rfind("The drive could not be reconnected after the software reset.", 0), 0u);
    EXPECT_NE(
        said.front().find(
            "Reconnect with Online Connect.\n\nThese saved values were not put back on the drive at address "
            "3: "),
        std::string::npos)
        << said.front();
    EXPECT_TRUE(PendingStops::Any()) << "the owed restore was dropped";
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept restore did not go";
    EXPECT_EQ(motorOf(m_motionSlave).rows, opening.rows);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// A drive set to a maker's motor (PnE01 1xxxH): page 4's download opens the PnF rows by writing PnE01 2xxxH
// and stops at PnF06. Cancel puts PnE01 back first, as the drive's order of its motor data has it; the drive
// then takes no motor data of its own, so the PnF rows written stay as the download left them: the box names
// them and what they hold, and says the rest was put back.
TEST_F(StoppedDownloads, APutBackOnAMakersMotorNamesTheRowsItLeaves) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SimSlave* drive = m_sim->slave(m_motionSlave);
    drive->set(0x0E01, static_cast<uint16_t>((drive->get(0x0E01) & 0x0FFF) | 0x1000));
    const Motor opening = motorOf(m_motionSlave);
    const size_t from = m_sim->log().size();
    Motor stopped;
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
        ASSERT_NO_FATAL_FAILURE(stopAtPnF06(w, 3));
        stopped = motorOf(m_motionSlave);
        m_sim->clearRegisterFaults(m_motionSlave);
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{
                "PnE01 as it was when the wizard opened sets the drive to a maker's motor, which takes no "
                "motor data of its own: these were not put back and hold the new motor's values: PnF02, "
                "PnF03, PnF04, PnF05.\n\nThe other values it had when the wizard opened were put back."});
    });
    Motor want = opening;
    for (int row = kRowPnF02; row <= kRowPnF05; ++row)
        want.rows[row] = stopped.rows[row];
    ASSERT_NE(want.rows, stopped.rows) << "the download changed no PnE row";
    expectMotor(want, "a maker's motor");
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// A whole page-4 download (the new motor's name with it), then Cancel on page 5 with the drive's answer to
// the put-back's first row garbled once. The drive answered, so the link stays: that row and every one after
// it, the name block with them, are kept for the drive and go again at once, in their order. The one box says
// that as it stands (the program is connected; no stop was kept) and the drive ends holding all it had, its
// motor name too.
TEST_F(StoppedDownloads, APutBackAnsweredGarbledKeepsTheNameWithTheRowsAndSaysWhatIsKept) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const Motor opening = motorOf(m_motionSlave);
    const size_t from = m_sim->log().size();
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        ASSERT_NE(motorOf(m_motionSlave).name, opening.name) << "the download wrote no name";
        m_sim->queueRegisterFaults(m_motionSlave, 6, 0x0E00, {SimFault::badCrc()});
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string said = m_messages.texts().front();
        EXPECT_EQ(
            said.rfind("These saved values were not put back on the drive at address 3: PnE00, PnE01, ", 0),
            0u)
            << said;
        EXPECT_NE(said.find(", Pn080, the motor model name. The program is connected to that drive: they are "
                            "written again at once, in their order. The drive may hold PnE00 already"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("stop"), std::string::npos) << said;
        EXPECT_EQ(g_bConnected.load(), 1) << "a garbled answer took the program offline";
    });
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "what was kept did not go";
    expectMotor(opening, "put back after the garbled answer");
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

namespace {

// The motor parameter settings dialog run modally with `script` inside its loop; the software reset it offers
// after a whole Write is closed unstarted.
class StoppedSettingsWrites : public StoppedDownloads {
protected:
    void RunSettings(const std::function<void(S&)>& script) {
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CResetDlg*>(&d)) {
                ++m_resetsOpened;
                return int(QDialog::Rejected);
            }
            auto* settings = dynamic_cast<S*>(&d);
            if (!settings)
                return std::nullopt;
            return execWithScript(*settings, [&, settings] {
                settings->activateWindow();
                script(*settings);
            });
        };
        {
            S settings;
            TemplateDialog::RunModal(settings);
        }
        m_runModal = {};
        g_bMotorParaEditable = g_bNewMotorMode = 0;
    }
    int m_resetsOpened = 0;
    // The registers the dialog writes: Pn080, PnE00, PnE01, PnE04, PnE07 and PnF02 to PnF1C.
    std::vector<uint16_t> settingsRegs() {
        SimSlave* drive = m_sim->slave(m_motionSlave);
        std::vector<uint16_t> regs = {drive->get(0x080), drive->get(0xE00), drive->get(0xE01),
                                      drive->get(0xE04), drive->get(0xE07)};
        for (int addr = 0xF02; addr <= 0xF1C; ++addr)
            regs.push_back(drive->get(addr));
        return regs;
    }
};

} // namespace

// Write stopped at PnF06 with a new power typed: the drive holds the new PnF02 with the old rest. The close
// box and Esc put back what the drive held before the Write and say so. Update Encoder Setting stopped at
// PnE07 the same. A Write stopped, tried again and stopped at a later row is put back to what the drive held
// before the first. A stopped Write followed by a whole one owes nothing: closing then writes nothing more.
// Reset driver over the stopped Write resets nothing: it says what the drive holds and the ways on.
TEST_F(StoppedSettingsWrites, AStoppedWriteIsPutBackAsTheDialogCloses) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SimSlave* drive = m_sim->slave(m_motionSlave);
    drive->set(0x0E01, static_cast<uint16_t>((drive->get(0x0E01) & 0x0FFF) | 0x2000));
    const std::vector<uint16_t> before = settingsRegs();
    const uint16_t power = drive->get(0x0F02);
    const char* const putBack =
        "The write had stopped part-way: the drive at address 3 holds again the values it had before it.";
    const size_t from = m_sim->log().size();
    for (Way way : {Way::CloseBox, Way::Esc}) {
        SCOPED_TRACE(WayName(way));
        RunSettings([&](S& s) {
            typeThroughWindow(s.item(2259), std::to_string(power + 100).c_str());
            m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::exception(3));
            m_messages.clear();
            clickThroughWindow(s.item(S::IDC_WRITE));
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            EXPECT_NE(m_messages.texts().front().find("to PnF06."), std::string::npos);
            EXPECT_EQ(drive->get(0x0F02), power + 100) << "the row before the refused one";
            if (way == Way::CloseBox) {
                m_messages.clear();
                const size_t beforeReset = m_sim->log().size();
                clickThroughWindow(s.item(S::IDC_RESET));
                EXPECT_EQ(m_resetsOpened, 0) << "the reset dialog opened over a motor written in part";
                ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
                EXPECT_NE(
                    m_messages.texts().front().find("may hold part of the new motor with the rest of the "
                                                    "old one, and was not reset."),
                    std::string::npos)
                    << m_messages.texts().front();
                EXPECT_TRUE(writesTo(m_motionSlave, beforeReset).empty());
            }
            m_messages.clear();
            if (way == Way::CloseBox)
                windowOf(&s)->close();
            else
                keyThroughWindow(&s, Qt::Key_Escape);
            EXPECT_TRUE(waitFor([&s] { return !s.isVisible(); }, 3s));
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{putBack});
        });
        m_sim->clearRegisterFaults(m_motionSlave);
        EXPECT_EQ(settingsRegs(), before);
    }

    // Update Encoder Setting clears PnE04's low byte; the drive refuses PnE07.
    drive->set(0x0E04, static_cast<uint16_t>(before[3] | 0x0023));
    const std::vector<uint16_t> beforeEncoder = settingsRegs();
    RunSettings([&](S& s) {
        m_sim->setRegisterFault(m_motionSlave, 6, 0x0E07, SimFault::exception(3));
        m_messages.clear();
        clickThroughWindow(s.item(S::IDC_UPDATE_ENCODER));
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        EXPECT_NE(m_messages.texts().front().find("Not written: PnE07."), std::string::npos)
            << m_messages.texts().front();
        EXPECT_NE(drive->get(0x0E04), beforeEncoder[3]) << "PnE04 was not written";
        m_messages.clear();
        windowOf(&s)->close();
        EXPECT_TRUE(waitFor([&s] { return !s.isVisible(); }, 3s));
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{putBack});
    });
    m_sim->clearRegisterFaults(m_motionSlave);
    EXPECT_EQ(settingsRegs(), beforeEncoder);
    drive->set(0x0E04, before[3]);

    // Stopped at PnF06, then tried again with another power and stopped at PnF08: Esc puts back what the
    // drive held before the first Write, not what the first stop left on it.
    RunSettings([&](S& s) {
        for (const auto& [typed, refused] :
             {std::pair{power + 100, 0x0F06}, std::pair{power + 200, 0x0F08}}) {
            typeThroughWindow(s.item(2259), std::to_string(typed).c_str());
            m_sim->setRegisterFault(m_motionSlave, 6, refused, SimFault::exception(3));
            clickThroughWindow(s.item(S::IDC_WRITE));
            m_sim->clearRegisterFaults(m_motionSlave);
            EXPECT_EQ(drive->get(0x0F02), typed) << "the row before the refused one";
        }
        keyThroughWindow(&s, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&s] { return !s.isVisible(); }, 3s));
    });
    EXPECT_EQ(settingsRegs(), before) << "stopped twice";

    // Stopped, then whole: the drive holds the new motor, and closing owes nothing.
    RunSettings([&](S& s) {
        typeThroughWindow(s.item(2259), std::to_string(power + 100).c_str());
        m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::exception(3));
        clickThroughWindow(s.item(S::IDC_WRITE));
        m_sim->clearRegisterFaults(m_motionSlave);
        clickThroughWindow(s.item(S::IDC_WRITE));
        const int resets = m_resetsOpened;
        clickThroughWindow(s.item(S::IDC_RESET));
        EXPECT_EQ(m_resetsOpened, resets + 1) << "the reset was refused after a whole Write";
        const size_t whole = m_sim->log().size();
        m_messages.clear();
        windowOf(&s)->close();
        EXPECT_TRUE(waitFor([&s] { return !s.isVisible(); }, 3s));
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        for (const SimRequest& r : writesTo(m_motionSlave, whole))
            EXPECT_EQ(r.address, 0x2000) << "a whole Write was undone";
    });
    EXPECT_EQ(drive->get(0x0F02), power + 100);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// The motor parameter settings dialog with a new power typed and not yet written when the link is lost and
// comes back: Write reads the drive again but keeps the typed power, its one box naming it as kept; the next
// Write sends it.
TEST_F(StoppedSettingsWrites, ATypedValueSurvivesTheReadOfALinkThatCameBack) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SimSlave* drive = m_sim->slave(m_motionSlave);
    drive->set(0x0E01, static_cast<uint16_t>((drive->get(0x0E01) & 0x0FFF) | 0x2000));
    const uint16_t power = drive->get(0x0F02);
    const std::string typed = std::to_string(power + 100);
    bool reached = false;
    RunSettings([&](S& s) {
        typeThroughWindow(s.item(2259), typed);
        const std::string label = WindowItemText(s.item(2259 + kMotorLabelOffset));
        ASSERT_NO_FATAL_FAILURE(loseLink());
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        const size_t back = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(s.item(S::IDC_WRITE));
        reached = true;
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{
                      "The program connected to the drive again after this window read its values. They have "
                      "been read again from the drive at address 3 (all but what was typed or loaded in the "
                      "window, which was kept: " +
                      label + " = " + typed + ") and nothing was written: check them, then try again."});
        EXPECT_TRUE(writesTo(m_motionSlave, back).empty()) << "written before it read again";
        clickThroughWindow(s.item(S::IDC_WRITE));
    });
    ASSERT_TRUE(reached);
    EXPECT_EQ(drive->get(0x0F02), power + 100) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "something was written to the other drive";
}
