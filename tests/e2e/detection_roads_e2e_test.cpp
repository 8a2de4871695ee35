// The roads out of the motor installation wizard's phase and pole detections through the whole program, two
// drives on the bus and the program on the one at 3: the wizard opened from the menu, its buttons and keys
// through its window, the link lost by the drive and brought back by Online Connect. Every cell ends with the
// drive at 3 still and in no function, nothing written to the drive at 1, no stop pending and nobody holding
// the function. Besides the shared roads: the wizard's own Cancel, Next and Back, the page's Cancel, each
// also taken while a detection poll is inside its hand-over to the window; a software reset inside the wizard
// that reconnects to the same drive, cannot reconnect, or finds a twin of it; OK on a closed link; the pole
// detection dialog closed while it runs; a detection cut off by a lost link.
#include "drivesim/MotorBehaviours.h"
#include "e2e/WizardOnProgram.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/CMotorParaSettingDlg.h"
#include "motor/CPolarityDetctDlg.h"
#include "motor/MotorParamTable.h"
#include "motor/WizardSteps.h"
#include "setup/CResetDlg.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace std::chrono_literals;
using MotionRoads::Road;

namespace {

// What a wizard step clicked with the link down says once its drive answers again.
const std::string kLinkOpenedAgain =
    "The link to the drive at address 3 was down. This window opened it again and read again from the drive "
    "what it shows; the window wrote nothing. Check the values, then try again.";

using G = CMotorInstallGuideDlg;

// A cell: the detection and the road. Roads of the wizard's own (its Cancel, Next, Back, the page's Cancel)
// and Enter, which is no road out of the wizard, are named here; the others are the shared ones.
struct DetectionCell {
    bool pole;
    const char* road;
};

void PrintTo(const DetectionCell& c, std::ostream* os) {
    *os << (c.pole ? "pole detection / " : "phase detection / ") << c.road;
}

std::vector<DetectionCell> AllCells() {
    std::vector<DetectionCell> cells;
    for (bool pole : {false, true})
        for (const char* road :
             {"CloseBox", "Esc", "Enter", "Cancel", "PageCancel", "Next", "Back", "LinkLostThenBack",
              "ProgramExit", "OtherDriveThenClose", "MenuDisconnect", "FrameUnderModal"})
            cells.push_back({pole, road});
    return cells;
}

class DetectionRoads : public WizardOnProgram {
protected:
    G* wizard() const { return m_frame ? m_frame->m_pMotorInstallGuideDlg : nullptr; }
    static QWidget* startButton(G& w, bool pole) {
        return pole ? w.Page6().item(CMotorInstallSub6Dlg::IDC_START)
                    : w.Page5().item(CMotorInstallSub5Dlg::IDC_START);
    }
    static bool running(G& w, bool pole) {
        return pole ? w.Page6().m_bRunning != 0 : w.Page5().m_bRunning != 0;
    }

    // The wizard with its motor chosen, then `script`; every other dialog it runs is confirmed unless `other`
    // answers it.
    void RunWizard(const std::function<void(G&)>& script,
                   const std::function<std::optional<int>(QDialog&)>& other = {}) {
        WizardOnProgram::RunWizard(
            [&script](G& w) {
                ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-04A30-B24"));
                script(w);
            },
            other);
    }
    // Start clicked through the window on the detection's page; true once the drive moves in the function.
    // The run steps at the motor row's pace, which a loaded machine slows down: the wait is generous, and a
    // start that does not come says what the program showed and what the drive did.
    testing::AssertionResult StartDetection(G& w, bool pole) {
        const size_t shownBefore = m_messages.texts().size();
        QWidget* start = startButton(w, pole);
        const bool enabledAtClick = start->isEnabled();
        const QWidget* underAtClick = start->window()->childAt(windowPoint(start, start->rect().center()));
        const size_t logAtClick = m_sim->log().size();
        clickThroughWindow(start);
        if (waitFor([&] { return motion().moving && motion().function != 0; }, 10s) &&
            DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection))
            return testing::AssertionSuccess();
        std::vector<std::string> shown = m_messages.texts();
        shown.erase(shown.begin(),
                    shown.begin() + static_cast<std::ptrdiff_t>(std::min(shownBefore, shown.size())));
        const QWidget* under = start->window()->childAt(windowPoint(start, start->rect().center()));
        const QWidget* modal = QApplication::activeModalWidget();
        std::string writes;
        for (const SimRequest& r : writesTo(m_motionSlave, logAtClick))
            writes += " 0x" + QString::number(r.address, 16).toStdString() +
                      ":=" + (r.values.empty() ? std::string("?") : std::to_string(r.values[0]));
        return testing::AssertionFailure()
               << "moving " << motion().moving << ", 0x2000 = 0x" << std::hex << motion().function << std::dec
               << ", running " << running(w, pole) << ", held "
               << DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection) << ", shown "
               << testing::PrintToString(shown) << "; on step " << w.m_nStep << " Start was enabled "
               << enabledAtClick << " and is " << start->isEnabled() << ", visible " << start->isVisible()
               << ", under the click " << (underAtClick == start ? "Start" : "another widget") << " and "
               << (under == start ? "Start" : "another widget") << ", modal "
               << (modal ? modal->metaObject()->className() : "none") << ", writes since the click" << writes;
    }

    // What every cell ends with besides the drive's state: nothing to the other drive since the log index, no
    // stop pending, nobody holding the function.
    void ExpectNothingLeft(size_t from) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "moving " << motion().moving << ", 0x2000 = 0x" << std::hex << motion().function;
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the drive at 1";
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 1s)) << "a stop is still pending";
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is still held";
    }

    Feature Row(const DetectionCell& c) {
        Feature f;
        f.name = c.pole ? "pole detection" : "phase detection";
        const std::string road = c.road;
        const bool pole = c.pole;
        f.run = [this, pole, road](const std::function<void(Moving)>& inside) {
            RunWizard([&](G& w) {
                ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, pole ? 5 : 4));
                ASSERT_TRUE(StartDetection(w, pole)) << "the detection did not start";
                if (road == "Enter") {
                    // Enter belongs to the wizard's edits: it neither ends the wizard nor its detection; the
                    // wizard's Cancel then does.
                    keyThroughWindow(&w, Qt::Key_Return);
                    idle(100ms);
                    EXPECT_TRUE(w.isVisible()) << "Enter ended the wizard";
                    EXPECT_TRUE(running(w, pole)) << "Enter ended the detection";
                }
                inside({&w, nullptr, true});
            });
        };
        f.cancel = [this, pole, road](Moving m) {
            G& w = *static_cast<G*>(m.dialog);
            if (road == "PageCancel")
                clickThroughWindow(startButton(w, pole));
            else if (road == "Next")
                clickThroughWindow(w.item(G::IDC_NEXT));
            else if (road == "Back")
                clickThroughWindow(w.item(G::IDC_BACK));
            else
                clickThroughWindow(w.item(G::IDC_CANCEL));
        };
        return f;
    }

    static Road SharedRoad(const std::string& road) {
        for (Road r : MotionRoads::RunRoads())
            if (road != "Enter" && road == MotionRoads::Name(r))
                return r;
        for (Road r : {Road::OtherDriveThenClose, Road::MenuDisconnect, Road::FrameUnderModal})
            if (road == MotionRoads::Name(r))
                return r;
        return Road::Cancel; // the wizard's own roads and Enter (then Cancel) go through the feature's cancel
    }
};

class DetectionRoadCell : public DetectionRoads, public testing::WithParamInterface<DetectionCell> {};

} // namespace

TEST_P(DetectionRoadCell, StopsAndLeavesTheFunctionOnItsOwnDrive) {
    const DetectionCell& c = GetParam();
    SCOPED_TRACE(c.road);
    RunCell(Row(c), SharedRoad(c.road));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is given back";
    EXPECT_EQ(m_sim->Motion(1).function, 0);
}

INSTANTIATE_TEST_SUITE_P(Detection, DetectionRoadCell, testing::ValuesIn(AllCells()), [](const auto& info) {
    return std::string(info.param.pole ? "Pole_" : "Phase_") + info.param.road;
});

// The road is taken from inside a detection poll's hand-over to the window: the poll thread has released the
// lock and waits for the GUI thread, which takes the road as the page's status changes. The poll that comes
// back has left the function; the wizard's next run starts on a drive in no function.
TEST_F(DetectionRoads, TheWizardsRoadsTakenDuringTheHandOverLeaveTheFunction) {
    const struct {
        const char* name;
        bool pole;
        int button;
    } roads[] = {{"Cancel on the phase page", false, G::IDC_CANCEL},
                 {"Next from the phase page", false, G::IDC_NEXT},
                 {"Back from the pole page", true, G::IDC_BACK}};
    start();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kRuns = 4;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const size_t from = m_sim->log().size();
        int raced = 0;
        int run = 0;
        while (run < kRuns) {
            RunWizard([&](G& w) {
                for (; run < kRuns; ++run) {
                    SCOPED_TRACE("run " + std::to_string(run));
                    if (road.pole && w.m_nStep != 5) {
                        ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 5));
                    }
                    if (!road.pole && w.m_nStep != 4) {
                        if (w.m_nStep < 4) {
                            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 4));
                        } else {
                            clickThroughWindow(w.item(G::IDC_BACK));
                        }
                    }
                    ASSERT_EQ(w.m_nStep, road.pole ? 5 : 4);
                    ASSERT_TRUE(StartDetection(w, road.pole)) << "the detection did not start";
                    auto* status = qobject_cast<QLineEdit*>(
                        road.pole ? w.Page6().item(CMotorInstallSub6Dlg::IDC_STATUS)
                                  : w.Page5().item(CMotorInstallSub5Dlg::IDC_STATUS));
                    ASSERT_NE(status, nullptr);
                    // A different poll of the run each time.
                    for (int k = 0; k < run % 3; ++k)
                        waitAtMost([&, before = status->text()] { return status->text() != before; }, 1s);
                    bool taken = false;
                    const QMetaObject::Connection c =
                        QObject::connect(status, &QLineEdit::textChanged, [&](const QString&) {
                            if (!taken) {
                                taken = true;
                                clickThroughWindow(w.item(road.button));
                            }
                        });
                    waitAtMost([&] { return taken; }, 2s);
                    QObject::disconnect(c);
                    if (!taken)
                        continue;
                    ++raced;
                    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 1s))
                        << "moving " << motion().moving << ", 0x2000 = 0x" << std::hex << motion().function;
                    EXPECT_FALSE(running(w, road.pole));
                    if (road.button == G::IDC_CANCEL) {
                        ++run;
                        return; // the wizard has ended
                    }
                }
            });
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(raced, kRuns);
        ExpectNothingLeft(from);
    }
}

// The wizard ended after a reset it could not reconnect from: its last box, one for the one event, said so
// and that the values page 4's download changed were not put back and are kept for the drive at 3 (written
// once it is connected again).
namespace {
void ExpectEndedKeepingTheRestoreIn(const std::vector<std::string>& said) {
    ASSERT_FALSE(said.empty());
    const std::string ended = "The drive could not be reconnected after the software reset. The motor "
                              "installation wizard ends without writing anything more. Reconnect with Online "
                              "Connect.\n\nThese saved values were not put back on the drive at address 3: ";
    EXPECT_EQ(said.back().rfind(ended, 0), 0u) << ::testing::PrintToString(said);
    const auto putBack = [](const std::string& s) {
        return s.find("These saved values") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(said.begin(), said.end(), putBack), 1) << ::testing::PrintToString(said);
    EXPECT_TRUE(PendingStops::Any()) << "the restore page 4's download owes was dropped";
}
} // namespace

// The drive reports an alarm before the phase page: the software reset runs, after which the drive at 3 stays
// silent while the drive at 1 answers. The wizard does not reconnect to another drive: it ends with its
// message and writes nothing more, to either drive; the restore its download owes is kept for the drive at 3.
TEST_F(DetectionRoads, ASoftwareResetThatCannotReconnectEndsTheWizardWithoutAnotherWrite) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_sim->slave(3)->set(0xE50A, 0x0710);
    size_t afterReset = 0;
    bool ended = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 3));
            m_messages.clear();
            clickThroughWindow(w.item(G::IDC_NEXT));
            ended = !w.isVisible() && w.result() == QDialog::Rejected;
        },
        [&](QDialog& d) -> std::optional<int> {
            auto* reset = dynamic_cast<CResetDlg*>(&d);
            if (!reset)
                return std::nullopt;
            return execWithScript(*reset, [&, reset] {
                clickThroughWindow(reset->m_btnReset);
                m_sim->setFault(3, SimFault::noReply());
                afterReset = m_sim->log().size();
                // The count closes it with OK, as the engineer waits for it.
                EXPECT_TRUE(waitFor([reset] { return !reset->isVisible(); }, kResetCounted)) << "the count did not end";
            });
        });
    m_sim->clearFault(3);
    m_sim->slave(3)->set(0xE50A, 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(g_bConnected, 0);
    ASSERT_GT(afterReset, 0u) << "the reset did not run";
    EXPECT_TRUE(writesTo(1, afterReset).empty()) << "written to the drive at 1 after the reset";
    EXPECT_TRUE(writesTo(3, afterReset).empty()) << "written to the drive at 3 after the reset";
    for (const SimRequest& r : requestsFrom(afterReset))
        EXPECT_NE(r.slave, 1) << "the reconnection asked the drive at 1";
    ExpectEndedKeepingTheRestoreIn(m_messages.texts());
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_FALSE(m_sim->Motion(3).moving);
}

// The same reset, and while the drive restarts the cable is moved to its twin at the same address (the same
// model, another serial number): the wizard does not take the twin for its drive. It ends with its message
// and writes nothing more, there or to the drive at 1, and the link to the twin stays down.
TEST_F(DetectionRoads, ASoftwareResetOntoATwinEndsTheWizardWithoutAnotherWrite) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_sim->slave(3)->set(0xE50A, 0x0710);
    size_t afterReset = 0;
    bool ended = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 3));
            m_messages.clear();
            clickThroughWindow(w.item(G::IDC_NEXT));
            ended = !w.isVisible() && w.result() == QDialog::Rejected;
        },
        [&](QDialog& d) -> std::optional<int> {
            auto* reset = dynamic_cast<CResetDlg*>(&d);
            if (!reset)
                return std::nullopt;
            return execWithScript(*reset, [&, reset] {
                clickThroughWindow(reset->m_btnReset);
                m_sim->slave(3)->setText(0xC808, 8, "KD2A99999999");
                m_sim->slave(3)->set(0xE50A, 0);
                afterReset = m_sim->log().size();
                // The count closes it with OK, as the engineer waits for it.
                EXPECT_TRUE(waitFor([reset] { return !reset->isVisible(); }, kResetCounted)) << "the count did not end";
            });
        });
    EXPECT_TRUE(ended) << "the wizard went on with the twin";
    EXPECT_EQ(g_bConnected, 0);
    ASSERT_GT(afterReset, 0u) << "the reset did not run";
    EXPECT_TRUE(writesTo(1, afterReset).empty()) << "written to the drive at 1 after the reset";
    EXPECT_TRUE(writesTo(3, afterReset).empty()) << "written to the twin after the reset";
    ExpectEndedKeepingTheRestoreIn(m_messages.texts());
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

// The same reset with the drive at 3 answering again: the wizard reconnects to it (not to another), the poll
// runs again, and the phase detection runs there and is left by the wizard's Cancel.
TEST_F(DetectionRoads, ASoftwareResetInsideTheWizardReconnectsToTheSameDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    m_sim->slave(3)->set(0xE50A, 0x0710);
    bool reset = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 3));
            clickThroughWindow(w.item(G::IDC_NEXT));
            ASSERT_TRUE(reset) << "no software reset";
            EXPECT_EQ(w.m_nStep, 4);
            EXPECT_EQ(g_bConnected, 1);
            EXPECT_EQ(g_nSlaveAddr, 3);
            EXPECT_TRUE(waitTicks(3)) << "the poll did not run again";
            ASSERT_TRUE(StartDetection(w, false)) << "the detection did not start on the link that came back";
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        [&](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<CResetDlg*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [&, dlg] {
                clickThroughWindow(dlg->m_btnReset);
                m_sim->slave(3)->set(0xE50A, 0);
                reset = true;
                // The count closes it with OK, as the engineer waits for it.
                EXPECT_TRUE(waitFor([dlg] { return !dlg->isVisible(); }, 10s)) << "the count did not end";
            });
        });
    ExpectNothingLeft(from);
}

// The link went while the data confirmation page was shown, the drive answering again: OK opens the link
// again to the drive at 3 (the wizard is modal: Online Connect is out of reach), says so once and downloads
// nothing; the pages stay.
TEST_F(DetectionRoads, OkOnAClosedLinkOpensItAgainAndDownloadsNothing) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 6));
        ASSERT_NO_FATAL_FAILURE(loseLink());
        const size_t lost = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_NEXT));
        EXPECT_TRUE(writesTo(3, lost).empty());
        EXPECT_TRUE(w.isVisible());
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.m_nStep, 6);
        EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{kLinkOpenedAgain}));
        EXPECT_EQ(g_bConnected.load(), 1);
        EXPECT_EQ(g_nSlaveAddr, 3);
    });
    ExpectNothingLeft(from);
}

// A detection cut off by a lost link that the wizard's own poll or another row noticed: nothing reaches the
// drive while the link is down, the leave is kept for the drive at 3, and once Online Connect has brought the
// link back the drive has left the function and the detection does not resume.
TEST_F(DetectionRoads, ADetectionCutOffByALostLinkIsLeftOnceTheLinkIsBackAndDoesNotResume) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (bool pole : {false, true}) {
        SCOPED_TRACE(pole ? "pole detection" : "phase detection");
        const size_t from = m_sim->log().size();
        RunWizard([&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, pole ? 5 : 4));
            ASSERT_TRUE(StartDetection(w, pole));
            ASSERT_NO_FATAL_FAILURE(loseLink());
            EXPECT_TRUE(waitFor([] { return PendingStops::Any(); }, 2s))
                << "the leave the link refused is kept";
            // The owner tells the wizard on the GUI thread.
            EXPECT_TRUE(waitFor([&] { return !running(w, pole); }, 2s))
                << "the detection still runs on a lost link";
            EXPECT_TRUE(motion().moving) << "nothing reached the drive while the link was down";
            ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
            EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 2s))
                << "the leave did not reach the drive at 3";
            // The detection stays ended: no poll of it enters the function again.
            idle(700ms);
            EXPECT_TRUE(motion().idle()) << "the detection resumed after reconnecting";
            EXPECT_FALSE(running(w, pole));
            EXPECT_EQ(startButton(w, pole)->property("text").toString(), "Start");
            // The status says the run was cut off, not that it is still in progress.
            const QWidget* status = pole ? w.Page6().item(CMotorInstallSub6Dlg::IDC_STATUS)
                                         : w.Page5().item(CMotorInstallSub5Dlg::IDC_STATUS);
            EXPECT_EQ(status->property("text").toString().toStdString(),
                      pole ? "Pole detection stopped: the link was lost"
                           : "Phase detection stopped: the link was lost");
        });
        ExpectNothingLeft(from);
    }
}

// The pole detection dialog, opened by the motor parameter settings dialog's button (inching, Fn080; drag,
// Fn300 on a W2 drive), its detection ended by the close box, cut off by a lost link that another row
// noticed, or by Disconnect: the function is left with the window, once Online Connect has brought the link
// back, or before Disconnect closes the link that still answers; the detection does not resume.
TEST_F(DetectionRoads, ThePoleDetectionDialogLeavesTheFunctionOnItsRoads) {
    ASSERT_NO_FATAL_FAILURE(StartWithPoleDetection());
    for (const char* road : {"CloseBox", "LinkLostThenBack", "MenuDisconnect"}) {
        for (bool drag : {false, true}) {
            SCOPED_TRACE(std::string(road) + (drag ? ", drag" : ", inching"));
            g_bW2Series = drag ? 1 : 0;
            const size_t from = m_sim->log().size();
            bool taken = false;
            RunPoleDetection([&](CPolarityDetctDlg& d) {
                CPolarityDetctDlg* dlg = &d;
                clickThroughWindow(dlg->item(CPolarityDetctDlg::IDC_START));
                ASSERT_EQ(g_bPoleDetectFn300, drag ? 1 : 0);
                ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "the detection did not start";
                EXPECT_EQ(motion().function, drag ? 0x1300 : 0x1080);
                taken = true;
                if (std::string(road) == "CloseBox") {
                    windowOf(dlg)->close();
                    EXPECT_EQ(g_bPollPolarityDetect, 0);
                    EXPECT_TRUE(waitFor([&] { return !motion().moving; }, 1s)) << "still moving";
                    return;
                }
                if (std::string(road) == "MenuDisconnect") {
                    const size_t before = m_sim->log().size();
                    EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
                    Feature detection;
                    ExpectLeftBeforeTheLinkClosed(detection, before);
                    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
                    idle(700ms);
                    EXPECT_TRUE(motion().idle()) << "the detection resumed after reconnecting";
                    EXPECT_EQ(g_bPollPolarityDetect, 0);
                    windowOf(dlg)->close();
                    return;
                }
                ASSERT_NO_FATAL_FAILURE(loseLink());
                EXPECT_TRUE(waitFor([] { return PendingStops::Any(); }, 2s)) << "the leave is not kept";
                // The owner tells the dialog on the GUI thread: its poll ends and it says so.
                const QWidget* status = dlg->item(CPolarityDetctDlg::IDC_STATUS);
                const auto stoppedShown = [status] {
                    return g_bPollPolarityDetect == 0 &&
                           status->property("text").toString() == "Pole detection stopped: the link was lost";
                };
                EXPECT_TRUE(waitFor(stoppedShown, 2s)) << "the detection still runs on a lost link";
                EXPECT_TRUE(motion().moving) << "nothing reached the drive while the link was down";
                ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
                EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 2s))
                    << "the leave did not reach the drive";
                idle(700ms);
                EXPECT_TRUE(motion().idle()) << "the detection resumed after reconnecting";
                EXPECT_EQ(g_bPollPolarityDetect, 0);
                windowOf(dlg)->close();
            });
            EXPECT_TRUE(taken) << "the pole detection dialog did not open: "
                               << ::testing::PrintToString(m_messages.texts());
            ExpectNothingLeft(from);
        }
    }
}

// The inching detection of the pole detection dialog ends inside its poll (the drive's failure, its success,
// or a drive that left the detection by itself) and the drive refuses the leave (0x2000 := 0): the leave is
// kept for the drive at 3 with its refusal shown once, the close does not drop it, and it reaches the drive
// as soon as the drive takes it.
TEST_F(DetectionRoads, ThePoleDetectionDialogKeepsALeaveTheDriveRefusesInItsPoll) {
    ASSERT_NO_FATAL_FAILURE(StartWithPoleDetection());
    auto* drive = m_sim->slave(m_motionSlave);
    const std::string refusal =
        "The drive at address 3 refused the stop (0x2000 := 0): the motor may still be "
        "moving or the drive may still be in its function. The stop is sent again "
        "until the drive takes it.";
    const struct {
        const char* name;
        int status; // what the detection ends with; 0: it runs on while the drive leaves the detection state
    } ends[] = {{"failed", 3}, {"succeeded", 2}, {"the drive left detection", 0}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        const size_t from = m_sim->log().size();
        drive->setFunctionsNeverComplete(end.status == 0);
        drive->set(MotorRegs::kNextInchStatus, static_cast<uint16_t>(end.status));
        bool started = false;
        RunPoleDetection([&](CPolarityDetctDlg& dlg) {
            m_messages.clear();
            clickThroughWindow(dlg.item(CPolarityDetctDlg::IDC_START));
            ASSERT_TRUE(waitFor([&] { return motion().function == 0x1080; }, 10s)) << "not started";
            started = true;
            m_sim->setRegisterFault(m_motionSlave, 6, 0x2000, SimFault::exception(0x20));
            if (end.status == 0)
                drive->set(MotorRegs::kDriveState, 2);
            EXPECT_TRUE(waitFor([&] { return g_bPollPolarityDetect == 0; }, 10s)) << "the run did not end";
            EXPECT_TRUE(waitFor([&] { return !m_messages.texts().empty(); }, 10s))
                << "the refusal was not shown";
            windowOf(&dlg)->close();
        });
        ASSERT_TRUE(started);
        EXPECT_EQ(motion().function, 0x1080) << "the drive refused the leave but left";
        EXPECT_TRUE(PendingStops::Any()) << "the refused leave was dropped";
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function stays held";
        idle(1200ms); // a second refusal is not shown again
        // The settings dialog leaves no function of its own as it closes while the drive has not taken the
        // stop: that stop is sent again by itself, and its refusal is said once.
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{refusal});
        m_sim->clearRegisterFaults(m_motionSlave);
        ExpectNothingLeft(from);
    }
    drive->setFunctionsNeverComplete(true);
}

// A wizard detection's Start clicked while the link is down starts nothing and takes nothing: it opens the
// link again to the wizard's drive and says so; the detection does not start by itself once the link is back.
TEST_F(DetectionRoads, AWizardDetectionIsNotStartedOnALostLink) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 4));
        ASSERT_NO_FATAL_FAILURE(loseLink());
        m_messages.clear();
        clickThroughWindow(startButton(w, false));
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kLinkOpenedAgain});
        EXPECT_FALSE(running(w, false));
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        EXPECT_EQ(g_bConnected.load(), 1);
        idle(1s);
        EXPECT_FALSE(motion().moving) << "the detection started by itself once the link was back";
        clickThroughWindow(w.item(G::IDC_CANCEL));
    });
    ExpectNothingLeft(from);
}

// The pole detection dialog's Start clicked while the link is down: nothing reached the drive, so nothing is
// owed to it, and once the link is back the drive hears no leave of a detection that never began.
TEST_F(DetectionRoads, ThePoleDetectionStartedOnALostLinkOwesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithPoleDetection());
    size_t back = 0;
    RunPoleDetection([&](CPolarityDetctDlg& dlg) {
        ASSERT_NO_FATAL_FAILURE(loseLink());
        clickThroughWindow(dlg.item(CPolarityDetctDlg::IDC_START));
        EXPECT_FALSE(PendingStops::Any()) << "a leave is owed for a detection that never reached the drive";
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        EXPECT_EQ(g_bPollPolarityDetect, 0);
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        back = m_sim->log().size();
        windowOf(&dlg)->close();
    });
    ASSERT_GT(back, 0u);
    idle(500ms);
    for (const SimRequest& r : writesTo(m_motionSlave, back))
        EXPECT_NE(r.address, 0x2000) << "0x2000 := " << (r.values.empty() ? -1 : r.values[0]);
}

// The leave of a detection that the drive refuses with a code outside the standard exceptions, at the
// wizard's Cancel: the wizard ends, the leave is kept for the drive at 3 with its refusal shown once, the
// function is free for the rest of the program, and the leave reaches the drive as soon as it takes it; the
// restore waits behind it, says so, and follows it. And
// the inching probe's entry that times out (the drive took it, its reply came too late): the function is
// given back with its leave kept, and once Online Connect has brought the link back the drive at 3 has left
// the function.
TEST_F(DetectionRoads, ARefusedLeaveOrATimedOutProbeIsKeptForTheDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string refusal =
        "The drive at address 3 refused the stop (0x2000 := 0): the motor may still be "
        "moving or the drive may still be in its function. The stop is sent again "
        "until the drive takes it.";
    for (bool pole : {false, true}) {
        SCOPED_TRACE(pole ? "pole detection refuses its leave" : "phase detection refuses its leave");
        const size_t from = m_sim->log().size();
        MotorParamValues opening{};
        RunWizard([&](G& w) {
            opening = w.m_wParaBefore;
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, pole ? 5 : 4));
            ASSERT_TRUE(StartDetection(w, pole));
            m_messages.clear();
            m_sim->setRegisterFault(m_motionSlave, 6, 0x2000, SimFault::exception(0x20));
            clickThroughWindow(w.item(G::IDC_CANCEL));
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_TRUE(motion().moving) << "the drive refused the leave but stopped";
        EXPECT_TRUE(PendingStops::Any()) << "the refused leave was dropped";
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function stays held";
        EXPECT_TRUE(waitFor([&] { return m_messages.texts().size() >= 2; }, 2s));
        idle(1200ms); // a second refusal is not shown again
        const std::vector<std::string> shown = m_messages.texts();
        ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0].rfind("These saved values were not put back on the drive at address 3: PnE00", 0),
                  0u)
            << shown[0];
        EXPECT_EQ(shown[1], refusal);
        m_sim->clearRegisterFaults(m_motionSlave);
        ExpectNothingLeft(from);
        for (int row = 0; row < kMotorParamCount; ++row)
            EXPECT_EQ(m_sim->slave(m_motionSlave)->get(MotorParamAddress(row)), opening[row])
                << "the restore did not follow the leave: " << g_MotorParamTable[row].m_strNumber;
    }
    {
        SCOPED_TRACE("the inching probe's entry times out");
        const size_t from = m_sim->log().size();
        RunWizard([&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 5));
            ASSERT_EQ(w.Page6().m_nMethod, 0) << "inching is the pole page's first method";
            // Every attempt times out; the drive carries each out.
            m_sim->setRegisterFault(m_motionSlave, 6, 0x2000, SimFault::late(1500ms));
            clickThroughWindow(startButton(w, true));
            EXPECT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 3s));
            FrameServices::WaitForTickEnd();
            m_sim->clearRegisterFaults(m_motionSlave);
            // The kept leave may already have been tried on the line that was going (and carried out late).
            EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
            ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
            EXPECT_TRUE(waitFor([&] { return motion().function == 0; }, 2s)) << "the drive stays in 0x1080";
            EXPECT_FALSE(running(w, true));
        });
        ExpectNothingLeft(from);
    }
}
