// The roads out of a running autotuning (drive-moved and host-reference) and a running inertia identification
// through the whole program, two drives on the bus: the tuning window opened from the menu, every button
// clicked through its window. Every road stops the run and leaves the function on the drive that ran it, and
// nothing reaches the other drive. Plus the runs' own stops (Servo OFF, the host-reference Stop), and the
// stops that a lost link or a refusing drive cut off: at the run command, at the host-reference apply write,
// at the drive-moved Stop.
#include "app/MainMenu.h"
#include "e2e/MotionRoadsOnProgram.h"
#include "shell/DriveOwner.h"
#include "shell/FootLine.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/CTuningLessDlg.h"

#include <QAbstractButton>

using namespace std::chrono_literals;
using MotionRoads::Road;

namespace {

using A = CAutoTuningAutomaticDlg;
using W = CTuningConditionSettingDlg;
using P3 = CTuningConditionSub3Dlg;

// The features of the table: each a way of running and of ending the run.
enum class TuningRun {
    AutoTuning,                // drive-moved
    AutoTuningHost,            // host reference
    AutoTuningServoOff,        // drive-moved, ended by Servo OFF
    AutoTuningBackHandler,     // drive-moved, ended by Back's handler (Back is not offered in a run)
    AutoTuningHostStop,        // host reference, ended by Stop
    AutoTuningHostBackHandler, // host reference, ended by Back's handler
    Identification,            // a measurement run, the keys in page 3
    IdentificationWizard       // a measurement run, the keys in the wizard
};

const char* Name(TuningRun r) {
    switch (r) {
    case TuningRun::AutoTuning:
        return "AutoTuning";
    case TuningRun::AutoTuningHost:
        return "AutoTuningHost";
    case TuningRun::AutoTuningServoOff:
        return "AutoTuningServoOff";
    case TuningRun::AutoTuningBackHandler:
        return "AutoTuningBackHandler";
    case TuningRun::AutoTuningHostStop:
        return "AutoTuningHostStop";
    case TuningRun::AutoTuningHostBackHandler:
        return "AutoTuningHostBackHandler";
    case TuningRun::Identification:
        return "Identification";
    case TuningRun::IdentificationWizard:
        return "IdentificationWizard";
    }
    return "?";
}

bool IsIdentification(TuningRun r) {
    return r == TuningRun::Identification || r == TuningRun::IdentificationWizard;
}

struct Cell {
    TuningRun run;
    Road road;
};

void PrintTo(const Cell& c, std::ostream* os) {
    *os << Name(c.run) << " / " << MotionRoads::Name(c.road);
}

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (TuningRun run : {TuningRun::AutoTuning, TuningRun::AutoTuningHost, TuningRun::Identification})
        for (Road r : MotionRoads::RunRoads())
            cells.push_back({run, r});
    // The roads on which the owner ends the hold: a run in a function, a run in a tuning mode, a measurement
    // run of the identification wizard.
    for (TuningRun run : {TuningRun::AutoTuning, TuningRun::AutoTuningHost, TuningRun::Identification})
        for (Road r : MotionRoads::OwnerRoads())
            cells.push_back({run, r});
    // The runs' own stops and Back's handler take the Cancel road's place.
    for (TuningRun run : {TuningRun::AutoTuningServoOff, TuningRun::AutoTuningBackHandler,
                          TuningRun::AutoTuningHostStop, TuningRun::AutoTuningHostBackHandler})
        cells.push_back({run, Road::Cancel});
    cells.push_back({TuningRun::IdentificationWizard, Road::Esc});
    cells.push_back({TuningRun::IdentificationWizard, Road::Enter});
    // The identification wizard is modal: the main window's close box and Disconnect do not reach past it.
    cells.push_back({TuningRun::Identification, Road::FrameUnderModal});
    return cells;
}

class TuningRoads : public MotionRoadsOnProgram {
protected:
    void SetUp() override {
        MotionRoadsOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        m_sim->slave(m_motionSlave)->set(0x170, 0x1400); // the tuning-less function off
    }

    SimSlave& drive() { return *m_sim->slave(m_motionSlave); }
    A* runWindow() const { return m_frame ? m_frame->m_pAutoTuningAutomaticDlg : nullptr; }

    // The tuning window from the main frame's menu, its warning confirmed.
    CTuningAxis2Dlg* OpenTuningWindow() {
        if (!m_frame->m_pTuningAxis2Dlg) {
            EXPECT_TRUE(runMenuCommand(ID_TUNING));
        }
        return m_frame->m_pTuningAxis2Dlg;
    }

    // The run window of a drive-moved or host-reference autotuning, its run started: the window opened
    // (OpenAutoTuningRun), then Servo ON (or the host controller's servo on) and Start, each through its
    // window.
    A* StartAutoTuning(bool host) {
        A* run = OpenAutoTuningRun(host);
        if (!run)
            return nullptr;
        if (host)
            drive().set(0xE111, 1); // the host controller has the servo on
        else
            clickThroughWindow(run->Item(A::IDC_SERVO));
        clickThroughWindow(run->Item(A::IDC_START));
        EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
        return run;
    }
    // The run window of a drive-moved or host-reference autotuning: the reference chosen, Autotuning, the
    // conditions' Next (with the movement check's Next), each through its window.
    A* OpenAutoTuningRun(bool host) {
        CTuningAxis2Dlg* window = OpenTuningWindow();
        if (!window) {
            ADD_FAILURE() << "the tuning window did not open";
            return nullptr;
        }
        clickThroughWindow(
            window->Item(host ? CTuningAxis2Dlg::IDC_POSITION_REFERENCE : CTuningAxis2Dlg::IDC_NO_REFERENCE));
        clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
        CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg;
        if (!conditions) {
            ADD_FAILURE() << "the conditions window did not open "
                          << ::testing::PrintToString(m_messages.texts());
            return nullptr;
        }
        m_runModal = [](QDialog& d) -> std::optional<int> {
            if (auto* check = dynamic_cast<CAutotuningMovementWarningDlg*>(&d))
                return execWithScript(*check, [check] {
                    clickThroughWindow(check->Item(CAutotuningMovementWarningDlg::IDC_NEXT));
                });
            if (dynamic_cast<CAutoTuningWarningDlg*>(&d))
                return int(QDialog::Rejected); // the drive's own set, not the default one
            return std::nullopt;
        };
        clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
        m_runModal = {};
        A* run = runWindow();
        if (!run)
            ADD_FAILURE() << "the run window did not open " << ::testing::PrintToString(m_messages.texts());
        return run;
    }

    // Whatever a cell left of the run window goes through its Cancel; so does the conditions window that
    // Back shows again.
    void CloseAutoTuning() {
        if (A* left = runWindow())
            clickThroughWindow(left->Item(A::IDC_CANCEL));
        if (CAutoTuningDlg* conditions = m_frame ? m_frame->m_pAutoTuningDlg : nullptr) {
            if (conditions->isVisible())
                windowOf(conditions)->close();
            else
                conditions->reject(); // hidden by its own Cancel, it takes no input: taken down as at the end
        }
    }

    Feature Row(TuningRun which) {
        Feature f;
        f.name = Name(which);
        if (IsIdentification(which)) {
            f.run = [this, which](const std::function<void(Moving)>& inside) {
                CTuningAxis2Dlg* window = OpenTuningWindow();
                ASSERT_NE(window, nullptr);
                m_runModal = [this, which, inside](QDialog& d) -> std::optional<int> {
                    auto* w = dynamic_cast<W*>(&d);
                    if (!w)
                        return std::nullopt;
                    return execWithScript(*w, [this, w, which, inside] {
                        clickThroughWindow(w->Item(W::IDC_NEXT));
                        clickThroughWindow(w->Page2()->Item(CTuningConditionSub2Dlg::IDC_START));
                        clickThroughWindow(w->Item(W::IDC_NEXT));
                        P3* page3 = w->Page3();
                        clickThroughWindow(page3->Item(P3::IDC_SERVO));
                        clickThroughWindow(page3->Item(P3::IDC_FORWARD));
                        EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::Identification));
                        EXPECT_EQ(drive().get(0x2001), 18);
                        // Enter and Esc go to where the focus is: a page-3 button, or the wizard itself.
                        QWidget* focus = which == TuningRun::IdentificationWizard
                                             ? static_cast<QWidget*>(w)
                                             : page3->Item(P3::IDC_FORWARD);
                        focus->setFocus();
                        EXPECT_EQ(w->focusWidget(), focus);
                        m_roadFrom = m_sim->log().size();
                        inside({w, nullptr, true});
                        // Enter and Esc are the wizard's: the page never hides itself inside it.
                        EXPECT_TRUE(page3->isVisibleTo(w)) << "page 3 hid itself";
                    });
                };
                clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_IDENTIFY));
                m_runModal = {};
            };
            f.cancel = [](Moving m) { clickThroughWindow(static_cast<W*>(m.dialog)->Item(W::IDC_CANCEL)); };
            f.leavesAsItsLoopEnds = true;
            return f;
        }
        const bool host = which == TuningRun::AutoTuningHost || which == TuningRun::AutoTuningHostStop ||
                          which == TuningRun::AutoTuningHostBackHandler;
        if (host) // the host controller moves the motor while the drive is in the tuning mode
            f.running = [](const MotionState& m) { return m.tuningMode == 0x1202; };
        f.run = [this, host](const std::function<void(Moving)>& inside) {
            A* run = StartAutoTuning(host);
            ASSERT_NE(run, nullptr);
            inside({run, nullptr, false});
            CloseAutoTuning();
        };
        f.cancel = [which](Moving m) {
            auto* run = static_cast<A*>(m.dialog);
            switch (which) {
            case TuningRun::AutoTuningServoOff:
                clickThroughWindow(run->Item(A::IDC_SERVO));
                break;
            case TuningRun::AutoTuningHostStop:
                clickThroughWindow(run->Item(A::IDC_START));
                break;
            case TuningRun::AutoTuningBackHandler:
            case TuningRun::AutoTuningHostBackHandler:
                // Back is offered only before a run, so no engineer can press it here; the cell enables it to
                // prove that its handler, should it be reached, stops and leaves.
                EXPECT_FALSE(run->Item(A::IDC_BACK)->isEnabled()) << "Back is offered in a run";
                run->EnableItem(A::IDC_BACK, true);
                clickThroughWindow(run->Item(A::IDC_BACK));
                break;
            default:
                clickThroughWindow(run->Item(A::IDC_CANCEL));
            }
        };
        return f;
    }

    // The log index at which a measurement run was going and the road was about to be taken.
    size_t m_roadFrom = 0;
};

class TuningRoadCell : public TuningRoads, public testing::WithParamInterface<Cell> {};

} // namespace

TEST_P(TuningRoadCell, StopsAndLeavesTheFunctionOnItsOwnDrive) {
    const Cell& c = GetParam();
    RunCell(Row(c.run), c.road);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is given back";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr) << "the trace block is given back";
    EXPECT_EQ(g_bPollAutoTuning, 0);
    EXPECT_EQ(g_bPollTuningCondition, 0);
    const bool closedByHand =
        c.road == Road::CloseBox || c.road == Road::Esc || c.road == Road::Enter || c.road == Road::Cancel;
    if (IsIdentification(c.run) && closedByHand) {
        // The wizard leaves the function before anything else, then puts the six saved parameters back (Pn520
        // in one request of its two words).
        const std::vector<SimRequest> writes = writesTo(m_motionSlave, m_roadFrom);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front().address, 0x2000);
        EXPECT_EQ(writes.front().values, std::vector<uint16_t>{0});
        std::vector<std::pair<int, size_t>> restores;
        for (size_t i = 1; i < writes.size(); ++i)
            restores.emplace_back(writes[i].address, writes[i].values.size());
        EXPECT_EQ(restores, (std::vector<std::pair<int, size_t>>{
                                {0x100, 1}, {0x101, 1}, {0x102, 1}, {0x103, 1}, {0x109, 1}, {0x520, 2}}));
    }
}

// The link goes and the program moves to the other drive while a measurement run goes; the wizard's servo and
// run buttons are then clicked through the window system. Nothing reaches the other drive; the run's leave is
// kept for its own drive and goes first once the program is back on it.
TEST_F(TuningRoads, AnIdentificationOnAnotherDriveWritesNothingThereAndItsLeaveWaitsForItsDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    Feature f = Row(TuningRun::Identification);
    bool reached = false;
    f.run([&](Moving m) {
        reached = true;
        auto* w = dynamic_cast<W*>(m.dialog);
        ASSERT_NE(w, nullptr);
        P3* page3 = w->Page3();
        const size_t from = m_sim->log().size();
        ASSERT_NO_FATAL_FAILURE(LoseLinkThenConnectTo(otherSlave()));
        EXPECT_TRUE(waitFor([&] { return !page3->m_bServoOn; })) << "page 3 still shows the servo on";
        clickThroughWindow(page3->Item(P3::IDC_SERVO));
        clickThroughWindow(page3->Item(P3::IDC_FORWARD));
        idle(300ms);
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "the wizard wrote to the other drive";
        EXPECT_EQ(m_sim->slave(otherSlave())->get(0x2000), 0);
        EXPECT_TRUE(PendingStops::Any()) << "the leave for the drive it used was dropped";
        EXPECT_EQ(g_bPollTuningCondition, 0) << "the run's poll goes on";
        EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); })) << "the kept leave never went";
        EXPECT_EQ(drive().get(0x2000), 0) << "its own drive is still in the function";
    });
    ASSERT_TRUE(reached) << "never opened";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "the wizard's close wrote to the other drive";
}

// The tuning-less level running on drive 3 (its mode entered, a level applied); the link goes and Online
// Connect takes the program to drive 1. The window shows the level mode ended; its Finish, a level step and
// its close box write nothing to drive 1; the mode's leave waits for drive 3 and goes there first once the
// program is back.
TEST_F(TuningRoads, TuningLessLevelOnAnotherDriveWritesNothingThereAndItsLeaveWaitsForItsDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().set(0x170, 0x1401); // the tuning-less function on
    using L = CTuningLessDlg;
    bool opened = false;
    size_t from = 0;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        auto* dlg = dynamic_cast<L*>(&d);
        if (!dlg)
            return std::nullopt;
        opened = true;
        EXPECT_EQ(drive().get(0x2004), 0x1200) << "the level mode was not entered";
        clickThroughWindow(dlg->Item(L::IDC_DOWN));
        from = m_sim->log().size();
        LoseLinkThenConnectTo(otherSlave());
        EXPECT_TRUE(waitFor([&] { return !dlg->Item(L::IDC_FINISH)->isEnabled(); }, 1s))
            << "the window still offers the level mode";
        clickThroughWindow(dlg->Item(L::IDC_FINISH));
        clickThroughWindow(dlg->Item(L::IDC_UP));
        windowOf(dlg)->close();
        return dlg->result();
    };
    ASSERT_TRUE(runMenuCommand(ID_TUNING_LESS_LEVEL));
    m_runModal = nullptr;
    ASSERT_TRUE(opened) << ::testing::PrintToString(m_messages.texts());
    idle(500ms);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "the level window wrote to the other drive";
    EXPECT_EQ(m_sim->slave(otherSlave())->get(0x2004), 0);
    EXPECT_EQ(drive().get(0x2004), 0x1200);
    EXPECT_TRUE(PendingStops::Any()) << "the mode's leave for drive 3 was dropped";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);

    EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([&] { return drive().get(0x2004) == 0; }, 3s))
        << "0x2004 = 0x" << std::hex << drive().get(0x2004);
    // The drive shows the last write before the poll thread has taken it off the list.
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, std::chrono::seconds(1)));
    EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

INSTANTIATE_TEST_SUITE_P(Tuning, TuningRoadCell, testing::ValuesIn(AllCells()), [](const auto& info) {
    return std::string(Name(info.param.run)) + "_" + MotionRoads::Name(info.param.road);
});

// Servo ON of a drive-moved autotuning, and Start of a host-reference one, clicked through the run window
// once the drive fell silent and the program took the link for lost: the entry never reaches the drive, so
// the function is given back at once with nothing owed, and once Online Connect has brought the link back
// nothing of it reaches the drive (only the saved set, which the close put back).
TEST_F(TuningRoads, AnAutotuningEntryTriedWhileTheLinkIsDownOwesNothing) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "host reference" : "drive-moved");
        A* run = OpenAutoTuningRun(host);
        ASSERT_NE(run, nullptr);
        if (host)
            drive().set(0xE111, 1);
        ASSERT_NO_FATAL_FAILURE(loseLink());
        const size_t from = m_sim->log().size();
        clickThroughWindow(run->Item(host ? A::IDC_START : A::IDC_SERVO));
        idle(300ms);
        EXPECT_TRUE(writesTo(m_motionSlave, from).empty());
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is still held";
        EXPECT_FALSE(PendingStops::Any()) << "a leave is owed for an entry that never reached the drive";
        CloseAutoTuning();
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
        for (const SimRequest& w : writesTo(m_motionSlave, from))
            EXPECT_TRUE(w.address < 0x2000 || w.address > 0x2005)
                << "0x" << std::hex << w.address << " of the entry reached the drive";
        EXPECT_EQ(motion().function, 0);
        drive().set(0xE111, 0);
    }
}

// Servo OFF in the middle of a drive-moved run ends the run and its poll; with the servo on again no run
// command goes out until Start is pressed.
TEST_F(TuningRoads, ServoOffMidRunEndsTheRunAndItsPoll) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    A* run = StartAutoTuning(false);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
    clickThroughWindow(run->Item(A::IDC_SERVO));
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_EQ(g_bPollAutoTuning, 0);
    EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
    clickThroughWindow(run->Item(A::IDC_SERVO)); // Servo ON again
    const size_t from = m_sim->log().size();
    idle(600ms); // longer than the run's poll period
    EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "a run command without Start";
    EXPECT_FALSE(motion().moving);
    clickThroughWindow(run->Item(A::IDC_CANCEL));
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

// A host-reference run ended by Stop or by the close box while its poll runs: the tuning command and the
// tuning mode are left first, before anything else is written.
TEST_F(TuningRoads, HostReferenceStopAndCloseLeaveTheTuningModeFirst) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const auto write = [](int addr, int value) { return std::make_pair(addr, value); };
    const struct {
        const char* name;
        bool close;
        std::vector<std::pair<int, int>> firstWrites;
    } cases[] = {
        {"Stop", false, {write(0x2005, 0), write(0x2004, 0)}},
        {"Close", true, {write(0x2005, 0), write(0x2004, 0), write(0x2000, 0), write(0x2008, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        A* run = StartAutoTuning(true);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(waitFor([] { return g_bAutoTuningApplyDone.load() == 1; }, 3s))
            << "the poll did not apply";
        const size_t from = m_sim->log().size();
        if (c.close)
            windowOf(run)->close();
        else
            clickThroughWindow(run->Item(A::IDC_START));
        EXPECT_TRUE(waitFor([&] { return motion().tuningMode == 0; }, 3s));
        std::vector<std::pair<int, int>> writes;
        for (const SimRequest& r : writesTo(m_motionSlave, from))
            writes.push_back({r.address, r.values.empty() ? -1 : r.values[0]});
        ASSERT_GE(writes.size(), c.firstWrites.size());
        writes.resize(c.firstWrites.size());
        EXPECT_EQ(writes, c.firstWrites);
        EXPECT_EQ(g_bPollAutoTuning, 0);
        // Stopped, autotuning keeps the drive while its run window is open: its saved set is still owed.
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), c.close ? nullptr : &DriveUsers::AutoTuning);
        CloseAutoTuning();
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    }
}

// A measurement run cut off by a lost link (the poll thread ends it): once Online Connect has brought the
// link back its leave has reached the drive, page 3 shows the servo off, the wizard says that the
// identification was ended and offers neither its servo and run buttons nor Next: Forward, clicked, starts
// nothing.
TEST_F(TuningRoads, AnIdentificationRunCutOffByALostLinkDoesNotResume) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().setFunctionsNeverComplete(true); // the capture would end the run by itself
    Feature f = Row(TuningRun::Identification);
    const size_t from = m_sim->log().size();
    bool reached = false;
    f.run([&](Moving m) {
        reached = true;
        P3* page3 = static_cast<W*>(m.dialog)->Page3();
        ASSERT_TRUE(waitFor([&] { return running(f); }, 3s)) << "the run did not start";
        ASSERT_NO_FATAL_FAILURE(loseLink());
        EXPECT_TRUE(waitFor([] { return PendingStops::Any(); }, 2s)) << "the leave the link refused is kept";
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        EXPECT_TRUE(waitFor([&] { return !running(f); }, 2s)) << "the leave did not reach the drive";
        EXPECT_TRUE(waitFor(
            [&] {
                return page3->ItemText(P3::IDC_STEP_TEXT) == "Identification/FWD Measurement ...Preparation";
            },
            2s))
            << "page 3 does not show the servo off";
        EXPECT_EQ(g_bPollTuningCondition, 0);
        for (int id : {P3::IDC_SERVO, P3::IDC_FORWARD, P3::IDC_REVERSE})
            EXPECT_FALSE(page3->Item(id)->isEnabled());
        EXPECT_FALSE(static_cast<W*>(m.dialog)->Item(W::IDC_NEXT)->isEnabled());
        bool told = false;
        for (FootLine* line : m.dialog->findChildren<FootLine*>())
            told = told || (line->Label()->isVisible() &&
                            line->Label()->text().contains("inertia identification was ended"));
        EXPECT_TRUE(told) << "the wizard does not say that the identification was ended";
        const size_t before = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(page3->Item(P3::IDC_FORWARD));
        EXPECT_TRUE(m_messages.texts().empty());
        EXPECT_TRUE(writesTo(m_motionSlave, before).empty()) << "Forward started a run";
        idle(300ms);
        EXPECT_FALSE(running(f)) << "the run resumed";
        f.cancel(m);
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    // The drive shows the last write before the poll thread has taken it off the list.
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, std::chrono::seconds(1)));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

namespace {

// Where the link goes during a run: at the request (read 3 or write 6) of one register.namespace {

// Where the link goes during a run: at the request (read 3 or write 6) of one register.
struct CutOff {
    const char* name;
    bool host;
    int function;
    int lostAt;
    bool stopPressed; // the drive-moved Stop is the request that loses it
};

const CutOff kCutOffs[] = {{"DriveMovedFirstRead", false, 3, 0x1408, false},
                           {"HostReferenceFirstRead", true, 3, 0x1408, false},
                           {"DriveMovedRunCommand", false, 6, 0x2001, false},
                           {"HostReferenceApplyWrite", true, 6, 0x2005, false},
                           {"DriveMovedStop", false, 6, 0x2008, true}};

void PrintTo(const CutOff& c, std::ostream* os) {
    *os << c.name;
}

class TuningCutOff : public TuningRoads, public testing::WithParamInterface<CutOff> {};

} // namespace

// A stop a lost link cuts off is kept for the run's drive and written there once Online Connect has brought
// the link back; the window, told by the owner that the hold ended, shows the run stopped. The link goes at
// the run's own poll (its first read, the run command it sends, the host-reference apply write) or at the
// drive-moved Stop.
TEST_P(TuningCutOff, TheStopReachesItsOwnDriveOnceTheLinkIsBack) {
    const CutOff& cell = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());
    Feature f = Row(cell.host ? TuningRun::AutoTuningHost : TuningRun::AutoTuning);
    const size_t from = m_sim->log().size();
    // The apply goes at the first poll of a host-reference run: its write fails from Start on.
    const bool faultFirst = cell.lostAt == 0x2005;
    if (faultFirst)
        m_sim->setRegisterFault(m_motionSlave, cell.function, cell.lostAt, SimFault::noReply());
    A* run = StartAutoTuning(cell.host);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(waitFor([&] { return running(f); }, 3s));
    if (!faultFirst)
        m_sim->setRegisterFault(m_motionSlave, cell.function, cell.lostAt, SimFault::noReply());
    if (cell.stopPressed)
        clickThroughWindow(run->Item(A::IDC_START));
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 5s));
    FrameServices::WaitForTickEnd();
    m_sim->clearRegisterFaults(m_motionSlave);
    EXPECT_TRUE(PendingStops::Any()) << "the stop the link refused is kept";
    EXPECT_TRUE(running(f)) << "nothing reached the drive while the link was down";
    reconnectTo(m_motionSlave);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitFor([&] { return !running(f); }, 2s)) << "the stop did not reach the drive";
    EXPECT_TRUE(
        waitFor([&] { return run->ItemText(A::IDC_START) == "Start Tuning" && g_bPollAutoTuning == 0; }, 2s))
        << "the window still runs";
    // The stop is kept before the leave's writes; the drive shows the first while the rest are still on the
    // list.
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 2s)) << "a kept write never reached the drive";
    if (!cell.host) {
        // The lost link ended the run's hold: the window tells the drive's real state (the servo off, its
        // button offering Servo ON) without a click, the kept leave took the drive out of the function, and
        // nothing started again.
        EXPECT_TRUE(waitFor([&] { return run->ItemText(A::IDC_SERVO) == "Servo ON"; }, 2s));
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 2s));
        EXPECT_EQ(g_bPollAutoTuning, 0);
    }
    CloseAutoTuning();
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

INSTANTIATE_TEST_SUITE_P(Tuning, TuningCutOff, testing::ValuesIn(kCutOffs),
                         [](const auto& info) { return std::string(info.param.name); });

// A drive-moved run going when the link goes, however the program hears it: another poll row notices first
// (the run's own poll still answers), Disconnect from the menu, or the run's own poll. The run's stop and the
// function's leave reach the drive once, in that order: after Online Connect when the link was lost, before
// the link closes when Disconnect closed it while the drive still answered. No run command goes out again and
// the window shows the run stopped and the servo off before the link is back, and its foot line names what
// ended the run (Disconnect, not a lost link, when the engineer disconnected).
TEST_F(TuningRoads, ADriveMovedRunCutOffByTheLinkIsStoppedOnceAndShowsIt) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* name;
        std::function<void()> lose;
        bool answers; // the program closed the link itself while the drive answered
    } roads[] = {
        {"OtherRowNoticesFirst",
         [this] {
             for (int address : {0xE50A, 0xE51B, 0xE51C, 0xE130})
                 m_sim->setRegisterFault(m_motionSlave, 3, address, SimFault::noReply());
             ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s)) << "no row noticed";
             FrameServices::WaitForTickEnd();
             m_sim->clearRegisterFaults(m_motionSlave);
         },
         false},
        {"MenuDisconnect", [this] { EXPECT_TRUE(runMenuCommand(ID_DISCONNECT)); }, true},
        {"RunPoll",
         [this] {
             m_sim->setRegisterFault(m_motionSlave, 3, 0x1408, SimFault::noReply());
             ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 5s))
                 << "the run's poll did not notice";
             FrameServices::WaitForTickEnd();
             m_sim->clearRegisterFaults(m_motionSlave);
         },
         false},
    };
    const std::vector<std::pair<int, int>> stopAndLeave{{0x2008, 1}, {0x2001, 4}, {0x2000, 0}, {0x2008, 1}};
    // The run window's foot names what ended the run: a lost link, or the engineer's own Disconnect.
    const auto footSays = [](QWidget& window, const std::string& text) {
        for (FootLine* line : window.findChildren<FootLine*>())
            if (line->Label()->isVisible() && line->Label()->text().toStdString() == text)
                return true;
        return false;
    };
    const std::string lostLine = "The link to the drive was lost, or the program connected to another drive: "
                                 "autotuning was ended and does not start again by itself.";
    const std::string disconnectedLine =
        "The program was disconnected from the drive (Disconnect): autotuning "
        "was ended and does not start again by itself.";
    const auto writesSince = [this](size_t index) {
        std::vector<std::pair<int, int>> writes;
        for (const SimRequest& r : writesTo(m_motionSlave, index))
            writes.push_back({r.address, r.values.empty() ? -1 : r.values[0]});
        return writes;
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        drive().set(0x100, 777);
        // The saved set as the run window puts it back: each register in its own request.
        std::vector<std::pair<int, int>> putBack;
        for (const RegisterBlock& b : AutoTuningSets::RestoreWrites(false))
            putBack.push_back({b.addr, drive().get(b.addr)});
        A* run = StartAutoTuning(false);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
        drive().set(0x100, 555); // as the run tuned it
        const size_t from = m_sim->log().size();
        road.lose();
        ASSERT_FALSE(HasFatalFailure());
        const size_t lost = m_sim->log().size();
        EXPECT_TRUE(waitFor([&] { return run->ItemText(A::IDC_START) == "Start Tuning"; }, 2s))
            << "the window still shows the run while the link is down";
        EXPECT_EQ(run->ItemText(A::IDC_SERVO), "Servo ON");
        EXPECT_FALSE(run->IsItemEnabled(A::IDC_START));
        EXPECT_EQ(g_bPollAutoTuning, 0);
        EXPECT_TRUE(waitFor([&] { return footSays(*run, road.answers ? disconnectedLine : lostLine); }, 1s))
            << "the run window does not say what ended the run";
        if (road.answers) {
            // Nothing was kept for later: the drive took the stop and the leave, then the saved set, before
            // the link closed. The run's own poll may have sent its run command once more before the menu
            // command came.
            std::vector<std::pair<int, int>> writes = writesSince(from);
            writes.erase(writes.begin(), std::find(writes.begin(), writes.end(), stopAndLeave.front()));
            std::vector<std::pair<int, int>> expected = stopAndLeave;
            expected.insert(expected.end(), putBack.begin(), putBack.end());
            EXPECT_EQ(writes, expected) << "the stop, the leave and the saved set before the link closed";
            EXPECT_EQ(drive().get(0x100), 777) << "the saved set did not go back before the link closed";
            EXPECT_FALSE(PendingStops::Any()) << "kept for later though the drive answered";
            EXPECT_TRUE(motion().idle()) << "the drive runs on after Disconnect";
            EXPECT_TRUE(waitFor([&] { return run->ItemText(A::IDC_SERVO_TEXT) == "Servo OFF"; }, 1s));
        } else {
            // The drive still runs with its servo on until the kept stop reaches it: the window does not
            // know.
            EXPECT_EQ(run->ItemText(A::IDC_SERVO_TEXT), "State unknown");
            EXPECT_TRUE(PendingStops::Any()) << "the run's stop was not kept";
            EXPECT_TRUE(motion().moving) << "nothing reached the drive while the link was down";
        }
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept stop did not go";
        EXPECT_TRUE(waitFor([&] { return run->ItemText(A::IDC_SERVO_TEXT) == "Servo OFF"; }, 1s))
            << "the window does not show the servo off once its leave went";
        idle(1000ms); // more than two of the run's poll periods
        const std::vector<std::pair<int, int>> afterTheRoad =
            road.answers ? decltype(stopAndLeave){} : stopAndLeave;
        EXPECT_EQ(writesSince(lost), afterTheRoad)
            << "the stop and the leave, once each, no run command, and the saved set not twice";
        EXPECT_TRUE(motion().idle());
        EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
        EXPECT_EQ(run->m_bRunning.load(), 0);
        EXPECT_EQ(g_bPollAutoTuning, 0);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        const size_t closing = m_sim->log().size();
        CloseAutoTuning();
        ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr && !PendingStops::Any(); }, 3s));
        // Put back by Disconnect, the set is not put back again; after a lost link the close puts it back.
        const std::vector<std::pair<int, int>> closeWrites = writesSince(closing);
        size_t putBackAtClose = 0;
        for (const auto& w : putBack)
            putBackAtClose += std::count(closeWrites.begin(), closeWrites.end(), w);
        EXPECT_EQ(putBackAtClose, road.answers ? 0u : putBack.size());
        EXPECT_EQ(drive().get(0x100), 777);
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
        m_messages.clear();
    }
}

// One run window kept open over three ends of its run: the engineer's Disconnect, then the link lost by the
// drive and brought back through Online Connect's scan, then Disconnect again, each after a new Start. Each
// time the window's foot names what ended that run, not what ended an earlier one.
TEST_F(TuningRoads, TheRunWindowNamesWhatEndedEachRunWithTheLinkLostBetweenTwoDisconnects) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const auto footSays = [](QWidget& window, const std::string& text) {
        for (FootLine* line : window.findChildren<FootLine*>())
            if (line->Label()->isVisible() && line->Label()->text().toStdString() == text)
                return true;
        return false;
    };
    const auto footText = [](QWidget& window) {
        std::string shown;
        for (FootLine* line : window.findChildren<FootLine*>())
            if (line->Label()->isVisible())
                shown += "[" + line->Label()->text().toStdString() + "]";
        return shown;
    };
    const std::string lostLine = "The link to the drive was lost, or the program connected to another drive: "
                                 "autotuning was ended and does not start again by itself.";
    const std::string disconnectedLine =
        "The program was disconnected from the drive (Disconnect): autotuning "
        "was ended and does not start again by itself.";
    const size_t from = m_sim->log().size();
    A* run = StartAutoTuning(false);
    ASSERT_NE(run, nullptr);
    QPointer<A> alive(run);
    // A new Start in the same window, the servo switched on first as the window offers it.
    const auto startAgain = [&] {
        EXPECT_TRUE(waitFor([&] { return !PendingStops::Any(); }, 3s)) << "the kept stop did not go";
        EXPECT_TRUE(waitFor([&] { return run->IsItemEnabled(A::IDC_SERVO); }, 3s));
        clickThroughWindow(run->Item(A::IDC_SERVO));
        if (!waitAtMost([&] { return run->IsItemEnabled(A::IDC_START); }, 2s))
            clickThroughWindow(run->Item(A::IDC_SERVO)); // the first click read the window's values again
        ASSERT_TRUE(waitFor([&] { return run->IsItemEnabled(A::IDC_START); }, 3s))
            << ::testing::PrintToString(m_messages.texts());
        clickThroughWindow(run->Item(A::IDC_START));
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "the run did not start again";
        EXPECT_FALSE(footSays(*run, lostLine) || footSays(*run, disconnectedLine))
            << "the line of the run before stays over a new one: " << footText(*run);
    };
    const struct {
        const char* name;
        bool disconnect; // the engineer's Disconnect (the drive answers); otherwise the drive drops the link
    } ends[] = {{"Disconnect", true}, {"LinkLost", false}, {"Disconnect again", true}};
    bool first = true;
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        if (!std::exchange(first, false))
            ASSERT_NO_FATAL_FAILURE(startAgain());
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
        if (end.disconnect) {
            clickToolbarCommand(ID_DISCONNECT);
            ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 3s)) << "Disconnect did nothing";
        } else {
            loseLink();
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::string& line = end.disconnect ? disconnectedLine : lostLine;
        EXPECT_TRUE(waitFor([&] { return alive && footSays(*run, line); }, 2s))
            << "the run window's foot says " << (alive ? footText(*run) : std::string("(window gone)"));
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        EXPECT_TRUE(waitFor([&] { return alive && footSays(*run, line); }, 1s))
            << "back on the drive, the foot says " << (alive ? footText(*run) : std::string("(window gone)"));
        ASSERT_TRUE(alive);
    }
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
    CloseAutoTuning();
    EXPECT_TRUE(waitFor([&] { return runWindow() == nullptr && !PendingStops::Any(); }, 3s));
    EXPECT_TRUE(motion().idle());
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// Disconnect with the run window open over the default set the conditions wrote, before any Start: the drive
// is in no function, but the saved set is owed to it and goes back before the link closes. Back on the drive,
// the run window's close puts nothing back twice.
TEST_F(TuningRoads, DisconnectPutsBackTheSavedSetOfARunNotStarted) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().set(0x100, 777);
    std::vector<std::pair<int, uint16_t>> saved;
    for (const RegisterBlock& b : AutoTuningSets::RestoreWrites(false))
        saved.push_back({b.addr, drive().get(b.addr)});
    CTuningAxis2Dlg* window = OpenTuningWindow();
    ASSERT_NE(window, nullptr);
    clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_NO_REFERENCE));
    clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
    CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg;
    ASSERT_NE(conditions, nullptr);
    clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_DEFAULT_PARAMS));
    m_runModal = [](QDialog& d) -> std::optional<int> {
        auto* confirm = dynamic_cast<CAutoTuningWarningDlg*>(&d);
        if (!confirm)
            return std::nullopt;
        return execWithScript(
            *confirm, [confirm] { clickThroughWindow(confirm->Item(CAutoTuningWarningDlg::IDC_CONFIRM)); });
    };
    clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
    m_runModal = {};
    A* run = runWindow();
    ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
    ASSERT_EQ(drive().get(0x100), 400) << "the default set was not written";
    // Autotuning holds the drive from its first write, though it has entered no function yet.
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::AutoTuning);

    const size_t from = m_sim->log().size();
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_EQ(g_bConnected.load(), 0);
    // The link is closed: what the drive holds now reached it before.
    std::vector<std::pair<int, uint16_t>> writes, held;
    for (const SimRequest& r : writesTo(m_motionSlave, from))
        writes.push_back({r.address, r.values.empty() ? 0 : r.values[0]});
    for (const auto& [addr, value] : saved)
        held.push_back({addr, drive().get(addr)});
    EXPECT_EQ(writes, saved) << "the saved set, each register once, and nothing else";
    EXPECT_EQ(held, saved);
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());

    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    const size_t back = m_sim->log().size();
    CloseAutoTuning();
    ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr; }, 3s));
    idle(300ms);
    for (const SimRequest& r : writesTo(m_motionSlave, back))
        EXPECT_GE(r.address, 0x2000) << "the close wrote Pn" << std::hex << r.address
                                     << ": the set goes back once, before the link closes";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// A drive-moved Stop the drive refuses is said, not taken for done: the run goes on and Stop stays on
// offer; pressed again with the drive taking it, the run stops.
TEST_F(TuningRoads, ADriveMovedStopTheDriveRefusesIsReported) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    A* run = StartAutoTuning(false);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
    m_messages.clear();
    // A code the library does not know: the drive answered, the link stays up.
    m_sim->setRegisterFault(m_motionSlave, 6, 0x2008, SimFault::exception(12));
    clickThroughWindow(run->Item(A::IDC_START));
    m_sim->clearRegisterFaults(m_motionSlave);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x2008)"});
    EXPECT_EQ(run->ItemText(A::IDC_START), "Stop Tuning");
    EXPECT_TRUE(motion().moving);
    EXPECT_EQ(g_bConnected.load(), 1);
    clickThroughWindow(run->Item(A::IDC_START));
    EXPECT_TRUE(waitFor([&] { return !motion().moving; }, 2s));
    EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
    CloseAutoTuning();
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    // The drive shows the last write before the poll thread has taken it off the list.
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, std::chrono::seconds(1)));
}

// Autotuning running on the drive at 3; the link goes, Online Connect takes the program to the drive at 1 and
// the window is closed there: neither the leave nor the saved tuning set reaches the drive at 1 (its Pn100
// stays its own), the window says the set is kept for the drive at 3, and both reach that drive, the leave
// first, once the program is back there: its Pn100 is its saved value again, and nothing is held or moving
// afterwards.
TEST_F(TuningRoads, TheSavedSetGoesBackOnlyToTheDriveItWasReadFrom) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_sim->slave(otherSlave())->set(0x100, 123);
    m_sim->slave(m_motionSlave)->set(0x100, 777);
    A* run = StartAutoTuning(false);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
    const size_t from = m_sim->log().size();
    LoseLinkThenConnectTo(otherSlave());
    ASSERT_FALSE(HasFatalFailure());
    m_messages.clear();
    clickThroughWindow(run->Item(A::IDC_CANCEL));
    ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr; }, 3s));
    const auto told = [this] {
        for (const std::string& t : m_messages.texts())
            if (t.rfind("These saved values were not put back on the drive at address 3: Pn100, Pn101", 0) ==
                0)
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor(told, 3s)) << ::testing::PrintToString(m_messages.texts());
    idle(1200ms);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "the leave or the saved set went to the other drive";
    EXPECT_EQ(m_sim->slave(otherSlave())->get(0x100), 123);
    if (CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg)
        windowOf(conditions)->close();
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(m_motionSlave);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s));
    EXPECT_EQ(m_sim->slave(m_motionSlave)->get(0x100), 777) << "the saved set did not go back";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty());
}

namespace {

// How an autotuning over the default set ends, and how its windows go afterwards.
struct SavedSetCell {
    const char* name;
    bool secondNext; // the conditions shown again by Autotuning, Next pressed while the run window exists
    bool finish;     // the run completed and kept with Finish; otherwise cancelled before its Start
    bool disconnect; // Disconnect with the windows open; otherwise their close boxes
};

// Autotuning over the default set: Next writes the defaults (Pn100 400) and opens the run, owing the
// engineer's gains (Pn100 777). The run is one function with one saved set on its drive, however many times
// its conditions are shown and Next pressed while its run window exists: a run completed and kept with Finish
// leaves its result on the drive (Pn100 600) through the windows' close and through Disconnect; a run
// cancelled leaves the engineer's gains. Nothing reaches the other drive.
class AutotuningSavedSet : public TuningRoads {
protected:
    // Autotuning from the tuning window, the default set chosen and confirmed, Next, each through its window.
    bool NextOverTheDefaults(CTuningAxis2Dlg& window) {
        clickThroughWindow(window.Item(CTuningAxis2Dlg::IDC_NO_REFERENCE));
        clickThroughWindow(window.Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
        CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg;
        if (!conditions || !conditions->isVisible())
            return false;
        auto* defaults = qobject_cast<QAbstractButton*>(conditions->Item(CAutoTuningDlg::IDC_DEFAULT_PARAMS));
        if (defaults && !defaults->isChecked())
            clickThroughWindow(defaults);
        m_runModal = [](QDialog& d) -> std::optional<int> {
            auto* confirm = dynamic_cast<CAutoTuningWarningDlg*>(&d);
            if (!confirm)
                return std::nullopt;
            return execWithScript(*confirm, [confirm] {
                clickThroughWindow(confirm->Item(CAutoTuningWarningDlg::IDC_CONFIRM));
            });
        };
        clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
        m_runModal = {};
        return true;
    }

    void RunCells(std::initializer_list<SavedSetCell> cells) {
        start();
        ASSERT_FALSE(HasFatalFailure());
        drive().setFunctionsNeverComplete(false); // a run started here completes
        for (const SavedSetCell& cell : cells) {
            SCOPED_TRACE(cell.name);
            RunCell(cell);
            if (HasFatalFailure())
                return;
        }
    }

    void RunCell(const SavedSetCell& cell) {
        if (!g_bConnected.load()) {
            ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        }
        drive().set(0x100, 777);
        const size_t from = m_sim->log().size();
        CTuningAxis2Dlg* window = OpenTuningWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(NextOverTheDefaults(*window)) << "the conditions did not show";
        A* run = runWindow();
        ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
        ASSERT_EQ(drive().get(0x100), 400) << "the default set was not written";
        if (cell.secondNext) {
            ASSERT_TRUE(NextOverTheDefaults(*window)) << "the conditions did not show again";
            EXPECT_EQ(runWindow(), run) << "a second run window";
        }
        if (cell.finish) {
            clickThroughWindow(run->Item(A::IDC_SERVO));
            clickThroughWindow(run->Item(A::IDC_START));
            ASSERT_TRUE(waitFor([&] { return run->Item(A::IDC_FINISH)->isEnabled(); }, 10s))
                << "the run did not complete " << ::testing::PrintToString(m_messages.texts());
            clickThroughWindow(run->Item(A::IDC_FINISH));
        } else {
            clickThroughWindow(run->Item(A::IDC_CANCEL));
        }
        ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr; }, 3s)) << "the run window stayed";
        const uint16_t kept = cell.finish ? 600 : 777;
        EXPECT_EQ(drive().get(0x100), kept) << "as the run window went";
        if (cell.disconnect) {
            ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
            ASSERT_EQ(g_bConnected.load(), 0);
            EXPECT_EQ(drive().get(0x100), kept) << "after Disconnect";
            ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        }
        if (CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg; conditions && conditions->isVisible())
            windowOf(conditions)->close();
        if (CTuningAxis2Dlg* left = m_frame->m_pTuningAxis2Dlg)
            windowOf(left)->close();
        idle(300ms);
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
        EXPECT_EQ(drive().get(0x100), kept) << "after the windows' close";
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
        ASSERT_TRUE(waitFor([this] { return m_frame->m_pTuningAxis2Dlg == nullptr; }, 3s));
    }
};

} // namespace

TEST_F(AutotuningSavedSet, ARunKeptOrCancelledLeavesItsOneAnswerOnTheDrive) {
    RunCells({
        {"Finish, close", false, true, false},
        {"Finish, Disconnect", false, true, true},
        {"Cancel, Disconnect", false, false, true},
    });
}

// The conditions' second Next while the run window exists reads and owes no second set (the defaults) that
// would go back over the kept result or the engineer's gains at the close or Disconnect.
TEST_F(AutotuningSavedSet, ASecondNextWhileTheRunWindowExistsOwesNoSecondSet) {
    RunCells({
        {"second Next, Cancel, close", true, false, false},
        {"second Next, Finish, close", true, true, false},
        {"second Next, Finish, Disconnect", true, true, true},
    });
}
