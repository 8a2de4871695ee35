// The roads out of JOG, origin search and program JOG through the whole program, two drives on the bus; and
// the stops and leaves that must reach their own drive on the roads that once lost them: a stop kept over a
// lost link and the bus scan that brings it back, a garbled reply to a direction press, JOG closed while
// program JOG runs, a program JOG entry that fails, a stop the drive refuses, a tick whose pending stop times
// out; and what JOG and origin search say of the servo while their leave is kept for the drive.
#include "app/MainMenu.h"
#include "e2e/MotionRoadsOnProgram.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "platform/GuiThread.h"
#include "setup/SetupBitmaps.h"
#include "shell/CMyButton.h"
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/CSearchOriginDLg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <mutex>

using namespace std::chrono_literals;
using MotionRoads::Road;

namespace {

struct Cell {
    const char* feature;
    Road road;
};

void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.feature << " / " << MotionRoads::Name(c.road);
}

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (Road r : MotionRoads::HoldRoads()) {
        cells.push_back({"Jog", r});
        cells.push_back({"OriginSearch", r});
    }
    for (Road r : MotionRoads::RunRoads())
        cells.push_back({"ProgramJog", r});
    // The roads on which the owner ends the hold: a held button and a run with its own poll.
    for (Road r : MotionRoads::OwnerRoads()) {
        cells.push_back({"Jog", r});
        cells.push_back({"ProgramJog", r});
    }
    // Disconnect closes a link that still answers: the search is stopped and left before it closes.
    cells.push_back({"OriginSearch", Road::MenuDisconnect});
    // The search's window is modal: the main window's close box and Disconnect do not reach past it.
    cells.push_back({"OriginSearch", Road::FrameUnderModal});
    return cells;
}

class TestRunRoads : public MotionRoadsOnProgram {
protected:
    // The program started, JOG open with the servo on, and forward held through the window until the drive
    // moves; null, the failure recorded, where a step did not get there.
    CJogOperationDlg* JogForwardMoving() {
        start();
        if (HasFatalFailure())
            return nullptr;
        CJogOperationDlg* dlg = OpenJogServoOn();
        if (!dlg) {
            ADD_FAILURE() << "JOG did not open";
            return nullptr;
        }
        pressThroughWindow(dlg->m_btnForward);
        if (!waitFor([&] { return motion().moving; }, 3s)) {
            ADD_FAILURE() << "the drive did not move";
            return nullptr;
        }
        return dlg;
    }
    Feature Row(const std::string& name) {
        Feature f;
        f.name = name;
        if (name == "Jog") {
            f.run = [this](const std::function<void(Moving)>& inside) {
                CJogOperationDlg* dlg = OpenJogServoOn();
                ASSERT_NE(dlg, nullptr);
                pressThroughWindow(dlg->m_btnForward);
                inside({dlg, dlg->m_btnForward, false});
                if (CJogOperationDlg* left = jog())
                    windowOf(left)->close();
            };
        } else if (name == "OriginSearch") {
            f.run = [this](const std::function<void(Moving)>& inside) {
                m_runModal = [inside](QDialog& d) -> std::optional<int> {
                    auto* dlg = dynamic_cast<CSearchOriginDLg*>(&d);
                    if (!dlg)
                        return std::nullopt;
                    return execWithScript(*dlg, [dlg, inside] {
                        clickThroughWindow(dlg->m_btnServo);
                        pressThroughWindow(dlg->m_btnForward); // the keep-alive sends the direction
                        inside({dlg, dlg->m_btnForward, true});
                    });
                };
                EXPECT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN));
                m_runModal = {};
            };
            f.stopWithin = 2500ms;
        } else {
            f.run = [this](const std::function<void(Moving)>& inside) {
                CJogPragramDlg* dlg = OpenProgramJogRunning();
                ASSERT_NE(dlg, nullptr);
                inside({dlg, nullptr, false});
                if (CJogPragramDlg* left = programJog())
                    windowOf(left)->close();
            };
            // The run page no longer shows the program running nor the servo on.
            f.showsEnded = [](Moving m) {
                CJogProgramRunDlg* page = static_cast<CJogPragramDlg*>(m.dialog)->m_runPage;
                EXPECT_TRUE(waitFor([page] { return page->m_bRunning == 0; }, 1s))
                    << "the page shows it running";
                EXPECT_EQ(page->m_bServoOn, 0);
                EXPECT_EQ(page->m_stcRunState->text().toStdString(), "Stopping");
                EXPECT_EQ(page->m_btnRun->text().toStdString(), "Execute");
            };
        }
        return f;
    }
};

class TestRunRoadCell : public TestRunRoads, public testing::WithParamInterface<Cell> {};

// The first write of value to register on the drive at slave since the log index, or -1.
long IndexOfWrite(const std::vector<SimRequest>& log, int slave, int addr, int value) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].slave == slave && log[i].function == 6 && log[i].address == addr &&
            !log[i].values.empty() && log[i].values[0] == value)
            return static_cast<long>(i);
    return -1;
}

} // namespace

TEST_P(TestRunRoadCell, StopsAndLeavesTheFunctionOnItsOwnDrive) {
    const Cell& c = GetParam();
    RunCell(Row(c.feature), c.road);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is given back";
}

INSTANTIATE_TEST_SUITE_P(TestRun, TestRunRoadCell, testing::ValuesIn(AllCells()), [](const auto& info) {
    return std::string(info.param.feature) + "_" + MotionRoads::Name(info.param.road);
});

// JOG on the drive at 3, the link lost, Online Connect scanning 1..3: the scan's probes get no stop, the
// drive at 1 gets nothing at all, and the stop reaches the drive at 3 once the program is connected to it
// again.
TEST_F(TestRunRoads, AStopKeptOverALostLinkReachesItsOwnDriveAfterTheScan) {
    CJogOperationDlg* dlg = JogForwardMoving();
    ASSERT_NE(dlg, nullptr);
    const size_t from = m_sim->log().size();
    loseLink();
    ASSERT_TRUE(waitFor([] { return PendingStops::Any(); }, 3s));
    reconnectTo(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(writesTo(1, from).empty()) << "the scan's probe of drive 1 got a write";
    EXPECT_TRUE(waitFor([&] { return !motion().moving; }, 2s)) << "the stop did not reach the drive at 3";
    // The drive stops as the write arrives; the program lets the stop go once the answer is back.
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 2s));
    const std::vector<SimRequest> log = requestsFrom(from);
    const long stop = IndexOfWrite(log, 3, 0x2001, 0);
    ASSERT_GE(stop, 0);
    EXPECT_GT(static_cast<size_t>(stop) + from, m_scanEnd) << "written during the scan";
    releaseThroughWindow(dlg->m_btnForward);
    windowOf(dlg)->close();
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_TRUE(writesTo(1, from).empty());
}

// The origin search (modal) with its servo on as the drive drops the link: the search's leave is kept for the
// drive. Servo, clicked in the window, opens the link again to its drive; the kept leave goes there first,
// within that click, and the click's one box names it as written rather than saying the window wrote nothing.
TEST_F(TestRunRoads, TheOriginSearchsClickThatSendsItsKeptLeaveSaysItWent) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    bool ran = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        auto* dlg = dynamic_cast<CSearchOriginDLg*>(&d);
        if (!dlg)
            return std::nullopt;
        return execWithScript(*dlg, [&, dlg] {
            ran = true;
            clickThroughWindow(dlg->m_btnServo);
            ASSERT_TRUE(waitFor([&] { return dlg->m_bServoOn.load() == 1; }, 3s));
            ASSERT_EQ(motion().function, 0x1003);
            loseLink();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(waitFor([] { return PendingStops::Any(); }, 2s)) << "the leave was not kept";
            ASSERT_EQ(motion().function, 0x1003) << "something reached the drive while the link was down";
            // The window has heard of the end: its foot tells of the kept leave, and it has grown to show it.
            ASSERT_TRUE(waitFor(
                [&] {
                    return dlg->m_hold->PendingLabel()->isVisible() &&
                           windowOf(dlg)->geometry().size() == dlg->size();
                },
                2s));
            m_messages.clear();
            const size_t from = m_sim->log().size();
            clickThroughWindow(dlg->m_btnServo);
            EXPECT_EQ(g_bConnected.load(), 1) << "the window did not open the link again";
            const std::vector<SimRequest> writes = writesTo(m_motionSlave, from);
            EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const SimRequest& r) {
                return r.address == 0x2000 && r.values == std::vector<uint16_t>{0};
            })) << "the kept leave did not go at the click";
            EXPECT_EQ(motion().function, 0) << "the drive is still in the search's function";
            const std::vector<std::string> said = m_messages.texts();
            ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
            EXPECT_NE(
                said[0].find("the window wrote nothing but what was kept for that drive, which went to it "
                             "first: 0x2000 := 0"),
                std::string::npos)
                << said[0];
            EXPECT_EQ(dlg->m_bServoOn.load(), 0) << "the click went on to switch the servo on";
        });
    };
    EXPECT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN));
    m_runModal = {};
    EXPECT_TRUE(ran);
    EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s));
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "something was written to the other drive";
}

// JOG on the drive at 3 closed while the link is down: its stop and leave are kept for 3. Online Connect then
// takes the program to the drive at 1: nothing is written there, the motor at 3 runs on and the stop stays
// pending; once the program is disconnected and Online Connect is back on 3, the stop and the leave reach it.
TEST_F(TestRunRoads, AStopKeptForOneDriveWaitsWhileTheProgramIsOnAnother) {
    CJogOperationDlg* dlg = JogForwardMoving();
    ASSERT_NE(dlg, nullptr);
    const size_t from = m_sim->log().size();
    loseLink();
    ASSERT_TRUE(waitFor([] { return PendingStops::Any(); }, 3s));
    releaseThroughWindow(dlg->m_btnForward);
    windowOf(dlg)->close();
    ASSERT_TRUE(waitFor([this] { return jog() == nullptr; }, 3s));
    reconnectTo(1);
    ASSERT_FALSE(HasFatalFailure());
    idle(1500ms); // more than a tick and a retry: nothing may go to the drive at 1
    EXPECT_TRUE(writesTo(1, from).empty()) << "a stop meant for the drive at 3 went to the drive at 1";
    EXPECT_TRUE(PendingStops::Any()) << "the stop for the drive at 3 was dropped";
    EXPECT_TRUE(motion().moving) << "nothing could have reached the drive at 3";
    // Online Connect is offered once the program is off the drive at 1.
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
        << "moving " << motion().moving << ", 0x2000 = 0x" << std::hex << motion().function;
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 2s));
    EXPECT_TRUE(writesTo(1, from).empty());
}

// The drive takes the direction but its reply comes back garbled: the line still works, so the stop goes at
// once; a reply is not a lost link, so the link stays up, and the stop the garbled reply left unconfirmed is
// sent again a second later.
TEST_F(TestRunRoads, AGarbledReplyToADirectionPressStopsTheMotorAtOnce) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    CJogOperationDlg* dlg = OpenJogServoOn();
    ASSERT_NE(dlg, nullptr);
    m_sim->setRegisterFault(3, 6, 0x2001, SimFault::badCrc());
    const size_t from = m_sim->log().size();
    pressThroughWindow(dlg->m_btnForward);
    m_sim->clearRegisterFaults(3);
    const std::vector<SimRequest> log = requestsFrom(from);
    const long press = IndexOfWrite(log, 3, 0x2001, 2);
    ASSERT_GE(press, 0);
    EXPECT_GT(IndexOfWrite(log, 3, 0x2001, 0), press) << "no stop after the garbled press";
    EXPECT_FALSE(motion().moving) << "the motor runs on with a working line";
    releaseThroughWindow(dlg->m_btnForward);
    windowOf(dlg)->close();
    EXPECT_EQ(g_bConnected.load(), 1) << "a garbled reply is an answer, not a lost link";
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
}

// JOG servo on and off, then program JOG running: closing JOG must not take the drive out of program JOG.
TEST_F(TestRunRoads, ClosingJogLeavesAProgramJogRunAlone) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    CJogOperationDlg* dlg = OpenJogServoOn();
    ASSERT_NE(dlg, nullptr);
    clickThroughWindow(dlg->m_btnServo); // servo off leaves JOG
    ASSERT_TRUE(waitFor([dlg] { return dlg->m_bServoOn == 0; }, 3s));
    CJogPragramDlg* program = OpenProgramJogRunning();
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
    const size_t from = m_sim->log().size();
    keyThroughWindow(dlg, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return jog() == nullptr; }, 3s));
    idle(500ms);
    EXPECT_EQ(IndexOfWrite(requestsFrom(from), 3, 0x2000, 0), -1) << "JOG left program JOG's function";
    EXPECT_EQ(motion().function, 0x1004);
    EXPECT_TRUE(motion().moving);
    windowOf(program)->close();
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
}

// Program JOG's Run whose entry the drive refuses gives the function back: JOG opens afterwards.
TEST_F(TestRunRoads, AProgramJogEntryThatFailsGivesTheFunctionBack) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    CJogPragramDlg* program = programJog();
    ASSERT_NE(program, nullptr);
    CJogProgramRunParaDlg* page = program->m_condPage;
    typeThroughWindow(page->m_editTravel, "32768");
    clickThroughWindow(page->itemAs<QPushButton>(1512));
    ASSERT_TRUE(program->m_btnRun->isEnabled()) << ::testing::PrintToString(m_messages.texts());
    // A code the library does not know: the link stays up and the refusal is shown.
    m_sim->setRegisterFault(3, 6, 0x2000, SimFault::exception(12));
    clickThroughWindow(program->m_btnRun);
    m_sim->clearRegisterFaults(3);
    EXPECT_FALSE(program->m_bRunPageShown);
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    ASSERT_NE(jog(), nullptr) << ::testing::PrintToString(m_messages.texts());
    for (const std::string& text : m_messages.texts())
        EXPECT_EQ(text.find("in use by program JOG"), std::string::npos) << text;
    windowOf(jog())->close();
    windowOf(program)->close();
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
}

// A stop kept over a lost link that the drive refuses when the link is back is shown and kept, not taken
// for delivered; it goes again once the drive takes it.
TEST_F(TestRunRoads, AStopTheDriveRefusesIsShownAndSentAgain) {
    CJogOperationDlg* dlg = JogForwardMoving();
    ASSERT_NE(dlg, nullptr);
    loseLink();
    ASSERT_TRUE(waitFor([] { return PendingStops::Any(); }, 3s));
    m_sim->setRegisterFault(3, 6, 0x2001, SimFault::exception(4));
    m_messages.clear();
    reconnectTo(3);
    const auto refused = [this] {
        for (const std::string& t : m_messages.texts())
            if (t.find("The drive at address 3 refused the stop (0x2001 := 0)") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor(refused, 3s)) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(PendingStops::Any()) << "a refused stop is not a delivered one";
    // JOG's leave, kept by the owner when the link went, goes after it and takes the drive out of JOG.
    m_sim->clearRegisterFaults(3);
    EXPECT_TRUE(waitFor([&] { return !motion().moving && !PendingStops::Any(); }, 3s));
    releaseThroughWindow(dlg->m_btnForward);
    windowOf(dlg)->close();
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
}

// JOG's stop refused by the drive is kept and sent again each second; the alarm display is open when the
// drive falls silent on it. The tick whose flush of that stop times out loses the link there, and still runs
// the alarm display's row, as every tick that lost the link does (its read finds the link gone, says so to
// the program and shows no box); the stop is kept for the drive at 3 and reaches it, and only it, once the
// program is connected to it again.
TEST_F(TestRunRoads, ATickWhoseStopTimesOutStillRunsTheAlarmDisplaysRow) {
    CJogOperationDlg* dlg = JogForwardMoving();
    ASSERT_NE(dlg, nullptr);
    // A code the library does not know: the refusal is shown and the link stays up.
    m_sim->setRegisterFault(3, 6, 0x2001, SimFault::exception(12));
    releaseThroughWindow(dlg->m_btnForward);
    ASSERT_TRUE(waitFor([] { return PendingStops::Any(); }, 3s)) << "the refused stop is kept";
    ASSERT_EQ(g_bConnected.load(), 1);
    keyThroughWindow(dlg, Qt::Key_Escape); // JOG leaves its function; the refused stop stays owed
    ASSERT_TRUE(waitFor([&] { return jog() == nullptr && motion().idle(); }, 3s));
    ASSERT_TRUE(PendingStops::Any());

    // Each link-lost notice the program gives: the tick it came in, and whether the poll thread gave it.
    std::mutex noticesMutex;
    std::vector<std::pair<long long, bool>> notices;
    const QThread* gui = QThread::currentThread();
    long long lostTick = -1;
    size_t messagesBefore = 0;
    bool ran = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        auto* display = dynamic_cast<CAlarmDisplayDlg*>(&d);
        if (!display)
            return std::nullopt;
        return execWithScript(*display, [&] {
            ran = true;
            ASSERT_TRUE(waitFor([] { return g_bPollAlarmDisplay.load() != 0; }, 3s));
            // Every notice on its way to the main frame's link-lost handling, for this scope.
            struct NoticeProbe : ILinkLostTarget {
                explicit NoticeProbe(std::function<void()> s)
                    : next(g_pLinkLostTarget.load()), seen(std::move(s)) {
                    SetLinkLostTarget(this);
                }
                ~NoticeProbe() override { SetLinkLostTarget(next); }
                void OnLinkLost() override {
                    seen();
                    next->OnLinkLost();
                }
                ILinkLostTarget* next;
                std::function<void()> seen;
            } probe([&] {
                std::lock_guard lock(noticesMutex);
                notices.emplace_back(g_nPollTick.load(), QThread::currentThread() != gui);
            });
            // The bus held between two ticks as a handler holds it, writing nothing itself, until the
            // refused stop is due again; meanwhile the drive falls silent on it. The alarm display's row
            // runs every 100th tick: its turn is brought to the next tick.
            PollScheduler& scheduler = m_frame->Scheduler();
            {
                // The lock taken while no tick runs: a tick passes the bus by while Online Connect holds it
                // (g_nPollHold), so held so for a moment the tick running ends (it may wait for this thread)
                // and the lock is taken between two ticks. Should a tick still be inside, the lock is given
                // back until one is not, as long as that takes.
                std::optional<CommLock::Guard> hold;
                const auto takeBetweenTicks = [&] {
                    {
                        PendingStops::NoFlushOnTake noFlush;
                        hold.emplace(*g_hCommMutex);
                    }
                    if (scheduler.isIdle())
                        return true;
                    hold.reset(); // inside a tick that waits for this thread
                    return false;
                };
                const bool lockedBefore = g_hCommMutex->heldByCurrentThread();
                ++g_nPollHold;
                waitFor([&] { return scheduler.isIdle(); });
                bool between = takeBetweenTicks();
                --g_nPollHold;
                if (!between)
                    between = waitFor(takeBetweenTicks);
                ASSERT_TRUE(between) << "no moment between two ticks; this thread inside a poll's call: "
                                     << GuiThread::insideCall() << ", tick " << g_nPollTick.load()
                                     << ", the lock held by this thread already: " << lockedBefore;
                std::this_thread::sleep_for(1100ms);
                m_sim->setRegisterFault(3, 6, 0x2001, SimFault::noReply());
                lostTick = (g_nPollTick.load() / 100 + 1) * 100;
                g_nPollTick = lostTick;
                messagesBefore = m_messages.texts().size();
            }
            // The next tick is the poll thread's: this thread takes no events until it has begun.
            const auto limit = std::chrono::steady_clock::now() + 2s;
            while (scheduler.isIdle() && g_nPollTick.load() == lostTick &&
                   std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(1ms);
            EXPECT_TRUE(waitFor([&] { return g_nPollTick.load() != lostTick && scheduler.isIdle(); }, 3s))
                << "the tick that lost the link ran none of its rows";
        });
    };
    ASSERT_TRUE(runMenuCommand(ID_DISPLAY_ALARM));
    m_runModal = {};
    ASSERT_TRUE(ran);

    {
        std::lock_guard lock(noticesMutex);
        EXPECT_EQ(notices, (std::vector<std::pair<long long, bool>>{{lostTick, true}, {lostTick, true}}))
            << "the flush's notice, then the alarm display's row's in the same tick";
    }
    EXPECT_EQ(g_bConnected.load(), 0);
    const std::vector<std::string> texts = m_messages.texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(messagesBefore), texts.end()),
              std::vector<std::string>{})
        << "no box for a tick that lost the link";
    EXPECT_TRUE(PendingStops::Any()) << "the stop that timed out is kept";

    m_sim->clearRegisterFaults(3);
    const size_t back = m_sim->log().size();
    reconnectTo(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
    const std::vector<SimRequest> log = requestsFrom(back);
    const long stop = IndexOfWrite(log, 3, 0x2001, 0);
    ASSERT_GE(stop, 0) << "the stop did not reach the drive at 3";
    EXPECT_EQ(log[static_cast<size_t>(stop)].outcome, SimRequest::Outcome::Answered);
    EXPECT_TRUE(writesTo(1, 0).empty()) << "something was written to the drive at 1";
}

// JOG's Servo Off, and the drive refuses the leave (0x2000 := 0): the refusal is said once and the leave
// kept, to go again a second later. Before that second is over the program closes the link itself
// while the drive answers, by Disconnect or by its exit: the leave is tried once more first. A drive that
// takes it now is out of JOG when the link closes and nothing is kept; one that refuses it again keeps it,
// and nothing more is said. A drive whose answers come back garbled has not taken it either: the exit says
// so, though no refusal was shown.
struct LeaveAtClose {
    bool exit;            // the program's exit, else Disconnect
    bool takes;           // the drive takes the leave when it is tried again
    bool garbled = false; // the drive's answers to the leave come back garbled rather than refusing it
};

void PrintTo(const LeaveAtClose& c, std::ostream* os) {
    *os << (c.exit ? "exit" : "Disconnect") << (c.takes ? ", taken" : ", refused again")
        << (c.garbled ? ", garbled" : "");
}

class RefusedLeaveAtClose : public TestRunRoads, public testing::WithParamInterface<LeaveAtClose> {};

TEST_P(RefusedLeaveAtClose, IsTriedOnceMoreBeforeTheLinkCloses) {
    const LeaveAtClose c = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());
    CJogOperationDlg* dlg = OpenJogServoOn();
    ASSERT_NE(dlg, nullptr);
    m_sim->setRegisterFault(3, 6, 0x2000, c.garbled ? SimFault::badCrc() : SimFault::exception(4));
    m_messages.clear();
    clickThroughWindow(dlg->m_btnServo);
    const auto refusals = [this] {
        const std::vector<std::string> said = m_messages.texts();
        return std::count_if(said.begin(), said.end(), [](const std::string& t) {
            return t.find("The drive at address 3 refused the stop (0x2000 := 0)") != std::string::npos;
        });
    };
    // A garbled answer is not a refusal: it is kept and sent again without a refusal's box.
    const int refused = c.garbled ? 0 : 1;
    ASSERT_TRUE(waitFor([&] { return refusals() == refused && PendingStops::Any(); }, 1s))
        << ::testing::PrintToString(m_messages.texts());
    if (c.takes)
        m_sim->clearRegisterFaults(3);
    const size_t before = m_sim->log().size();
    if (c.exit)
        exitProgram();
    else
        EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
    const std::vector<SimRequest> atClose = requestsFrom(before);
    EXPECT_TRUE(std::any_of(atClose.begin(), atClose.end(), [](const SimRequest& r) {
        return r.slave == 3 && r.function == 6 && r.address == 0x2000;
    })) << "the leave was not tried again";
    if (c.takes) {
        EXPECT_TRUE(motion().idle()) << "0x2000 = 0x" << std::hex << motion().function;
        // The drive shows the last write before the poll thread has taken it off the list.
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, std::chrono::seconds(1)));
    } else {
        // A drive that answers garbled takes the write: the program cannot know it.
        if (!c.garbled) {
            EXPECT_NE(motion().function, 0);
        }
        EXPECT_TRUE(PendingStops::Any()) << "a leave the drive refused again is kept";
    }
    idle(300ms);
    EXPECT_EQ(refusals(), refused) << ::testing::PrintToString(m_messages.texts());
    // The program that ends with a stop its drive refuses says so; Disconnect keeps it for the drive.
    const std::vector<std::string> said = m_messages.texts();
    EXPECT_EQ(std::count(said.begin(), said.end(),
                         c.garbled
                             ? "The drive at address 3 has not answered the stop properly: the program ends "
                               "without sending it again. Check that drive."
                             : "The drive at address 3 has not taken the stop: the program ends without "
                               "sending it again. Check that drive."),
              c.exit && !c.takes ? 1 : 0)
        << ::testing::PrintToString(said);
    EXPECT_TRUE(writesTo(1, 0).empty());
}

INSTANTIATE_TEST_SUITE_P(TestRun, RefusedLeaveAtClose,
                         testing::Values(LeaveAtClose{false, true}, LeaveAtClose{false, false},
                                         LeaveAtClose{true, true}, LeaveAtClose{true, false},
                                         LeaveAtClose{true, false, true}),
                         [](const auto& info) {
                             return std::string(info.param.exit ? "Exit" : "Disconnect") +
                                    (info.param.garbled ? "_GarbledAgain"
                                     : info.param.takes ? "_Taken"
                                                        : "_RefusedAgain");
                         });

// JOG's stop at the release refused by the drive with a standard exception (and with a code outside them):
// the drive answered, so the link stays up; the refusal is shown, the stop kept and sent again, and it goes
// once the drive takes it.
TEST_F(TestRunRoads, AStopRefusedAtTheReleaseIsShownNotTakenForALostLink) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (const int code : {4, 12}) {
        SCOPED_TRACE(code);
        CJogOperationDlg* dlg = OpenJogServoOn();
        ASSERT_NE(dlg, nullptr);
        pressThroughWindow(dlg->m_btnForward);
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
        m_messages.clear();
        m_sim->setRegisterFault(3, 6, 0x2001, SimFault::exception(code));
        releaseThroughWindow(dlg->m_btnForward);
        const auto refused = [this] {
            for (const std::string& t : m_messages.texts())
                if (t.find("The drive at address 3 refused the stop (0x2001 := 0)") != std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(waitFor(refused, 3s)) << ::testing::PrintToString(m_messages.texts());
        EXPECT_EQ(g_bConnected.load(), 1) << "a refusal is not a lost link";
        EXPECT_TRUE(PendingStops::Any()) << "the refused stop is kept";
        for (const std::string& t : m_messages.texts())
            EXPECT_EQ(t.find("Communication timeout"), std::string::npos) << t;
        m_sim->clearRegisterFaults(3);
        EXPECT_TRUE(waitFor([&] { return !motion().moving && !PendingStops::Any(); }, 3s));
        windowOf(dlg)->close();
        ASSERT_TRUE(waitFor([&] { return jog() == nullptr && motion().idle(); }, 3s));
    }
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// The servo state a window shows once its hold is over, on the two roads that leave the drive in the function
// with its servo on: the link lost, and a Servo Off the drive refuses. While the owner keeps the leave for
// the drive the window says it does not know, with no lamp, and its pending line tells of the kept leave;
// once the leave has reached the drive it shows the servo off with the grey lamp, and a press starts nothing.
class KeptLeaveShown : public TestRunRoads, public testing::WithParamInterface<const char*> {
protected:
    struct Window {
        uint16_t function;
        QLabel* state;
        QPushButton* lamp;
        QPushButton* servo;
        CMyButton* forward;
        QLabel* pending;
    };
    // Servo on through the window, then the road, then what the window shows, then Online Connect back (for a
    // lost link) or the drive taking the leave again (for a refusal).
    void Road(const Window& w, bool linkLost) {
        SCOPED_TRACE(linkLost ? "link lost" : "Servo Off refused");
        clickThroughWindow(w.servo);
        ASSERT_TRUE(waitFor([&] { return w.state->text() == "Servo On"; }, 3s));
        if (linkLost) {
            loseLink();
        } else {
            m_sim->setRegisterFault(3, 6, 0x2000, SimFault::exception(4));
            clickThroughWindow(w.servo);
        }
        EXPECT_TRUE(waitFor([&] { return w.state->text() == "State unknown"; }, 2s))
            << "the window says " << w.state->text().toStdString();
        EXPECT_EQ(BitmapOf(w.lamp), 0) << "a lamp for a state the window does not know";
        EXPECT_TRUE(waitFor([&] { return w.pending->isVisible(); }, 1s)) << "no line tells of the kept leave";
        EXPECT_EQ(motion().function, w.function) << "the drive left the function";
        if (linkLost)
            reconnectTo(3);
        else
            m_sim->clearRegisterFaults(3);
        EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s));
        EXPECT_TRUE(waitFor([&] { return w.state->text() == "Servo OFF"; }, 1s))
            << "the window says " << w.state->text().toStdString();
        EXPECT_EQ(BitmapOf(w.lamp), Bmp::kLampGrey);
        EXPECT_TRUE(waitFor([&] { return !w.pending->isVisible(); }, 1s));
        const size_t from = m_sim->log().size();
        pressThroughWindow(w.forward);
        releaseThroughWindow(w.forward);
        idle(300ms);
        EXPECT_TRUE(writesTo(3, from).empty()) << "a press with the servo off wrote to the drive";
        EXPECT_FALSE(motion().moving);
    }
    // Both roads on one window; the refusal first, which leaves the window's values current.
    void Run(const Window& w) {
        Road(w, false);
        Road(w, true);
    }
};

TEST_P(KeptLeaveShown, TheWindowSaysWhatItKnowsOfTheServo) {
    const std::string feature = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());
    if (feature == "Jog") {
        ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
        CJogOperationDlg* dlg = jog();
        ASSERT_NE(dlg, nullptr);
        dlg->activateWindow();
        Run({0x1002, dlg->m_stcServoState, dlg->m_btnServoLamp, dlg->m_btnServo, dlg->m_btnForward,
             dlg->m_hold->PendingLabel()});
        windowOf(dlg)->close();
    } else {
        bool ran = false;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<CSearchOriginDLg*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [&, dlg] {
                ran = true;
                Run({0x1003, dlg->m_stcServoState, dlg->m_btnServoLamp, dlg->m_btnServo, dlg->m_btnForward,
                     dlg->m_hold->PendingLabel()});
            });
        };
        EXPECT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN));
        m_runModal = {};
        EXPECT_TRUE(ran);
    }
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_TRUE(writesTo(1, 0).empty()) << "something was written to the drive at 1";
}

INSTANTIATE_TEST_SUITE_P(TestRun, KeptLeaveShown, testing::Values("Jog", "OriginSearch"),
                         [](const auto& info) { return std::string(info.param); });

// A leave the drive answers without taking it, at each step and close of the test run windows that write
// it: refused (an exception) or garbled (a bad CRC). The drive answered, so the link stays up; the answer is
// said once (a refusal by the kept leave's own box, a garbled reply by the site's), the leave is sent again
// until the drive has taken it, and then the drive is out of its function.
struct LeaveAnswer {
    const char* feature; // Jog, OriginSearch, ProgramJog
    bool close;          // the window's close (Esc) rather than its Servo Off
    bool refused;        // an exception; otherwise a bad CRC
    const char* tag;     // the site's tag, in a garbled reply's box
};

void PrintTo(const LeaveAnswer& c, std::ostream* os) {
    *os << c.feature << (c.close ? " close" : " Servo Off") << (c.refused ? " refused" : " garbled");
}

class LeaveAnswered : public TestRunRoads, public testing::WithParamInterface<LeaveAnswer> {
protected:
    // Servo on through the window, the drive's answer to 0x2000 set, then Servo Off or Esc.
    void Road(QWidget* window, QPushButton* servo, const std::function<bool()>& servoOn) {
        clickThroughWindow(servo);
        ASSERT_TRUE(waitFor(servoOn, 3s)) << "the servo did not come on";
        m_messages.clear();
        m_from = m_sim->log().size();
        const LeaveAnswer& c = GetParam();
        m_sim->setRegisterFault(3, 6, 0x2000, c.refused ? SimFault::exception(4) : SimFault::badCrc());
        if (c.close)
            keyThroughWindow(window, Qt::Key_Escape);
        else
            clickThroughWindow(servo);
    }
    size_t m_from = 0;
};

TEST_P(LeaveAnswered, KeepsTheLinkIsSaidOnceAndGoesAgain) {
    const LeaveAnswer& c = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string feature = c.feature;
    if (feature == "Jog") {
        ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
        CJogOperationDlg* dlg = jog();
        ASSERT_NE(dlg, nullptr);
        dlg->activateWindow();
        Road(dlg, dlg->m_btnServo, [dlg] { return dlg->m_bServoOn != 0; });
    } else if (feature == "OriginSearch") {
        m_runModal = [this](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<CSearchOriginDLg*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [this, dlg] {
                dlg->activateWindow();
                Road(dlg, dlg->m_btnServo, [dlg] { return dlg->m_bServoOn != 0; });
                idle(500ms);
            });
        };
        EXPECT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN));
        m_runModal = {};
    } else {
        ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
        CJogPragramDlg* dlg = programJog();
        ASSERT_NE(dlg, nullptr);
        dlg->activateWindow();
        CJogProgramRunParaDlg* page = dlg->m_condPage;
        typeThroughWindow(page->m_editTravel, "32768");
        clickThroughWindow(page->itemAs<QPushButton>(1512));
        clickThroughWindow(dlg->m_btnRun);
        ASSERT_TRUE(dlg->m_bRunPageShown) << ::testing::PrintToString(m_messages.texts());
        CJogProgramRunDlg* run = dlg->m_runPage;
        Road(c.close ? static_cast<QWidget*>(dlg) : run, run->m_btnServo,
             [run] { return run->m_bServoOn != 0; });
    }
    ASSERT_FALSE(HasFatalFailure());
    idle(500ms);
    EXPECT_EQ(g_bConnected.load(), 1) << "an answer of the drive took the program offline";
    const std::vector<std::string> said = m_messages.texts();
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    if (c.refused) {
        EXPECT_NE(said[0].find("The drive at address 3 refused the stop (0x2000 := 0)"), std::string::npos)
            << said[0];
        EXPECT_TRUE(PendingStops::Any()) << "the refused leave is kept";
    } else {
        EXPECT_EQ(said[0], std::string("Communication timeout(") + c.tag + ")!");
    }
    m_sim->clearRegisterFaults(3);
    EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s))
        << "0x2000 = 0x" << std::hex << motion().function;
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    if (CJogOperationDlg* left = jog())
        windowOf(left)->close();
    if (CJogPragramDlg* left = programJog())
        windowOf(left)->close();
    EXPECT_TRUE(writesTo(1, m_from).empty());
}

INSTANTIATE_TEST_SUITE_P(TestRun, LeaveAnswered,
                         testing::Values(LeaveAnswer{"Jog", false, true, "0x10F5"},
                                         LeaveAnswer{"Jog", false, false, "0x10F5"},
                                         LeaveAnswer{"Jog", true, true, "0x10F6"},
                                         LeaveAnswer{"Jog", true, false, "0x10F6"},
                                         LeaveAnswer{"OriginSearch", false, true, "0x1126"},
                                         LeaveAnswer{"OriginSearch", false, false, "0x1126"},
                                         LeaveAnswer{"OriginSearch", true, true, "0x1121"},
                                         LeaveAnswer{"OriginSearch", true, false, "0x1121"},
                                         LeaveAnswer{"ProgramJog", false, true, "0x10FE"},
                                         LeaveAnswer{"ProgramJog", false, false, "0x10FE"},
                                         LeaveAnswer{"ProgramJog", true, true, "0x10FA"},
                                         LeaveAnswer{"ProgramJog", true, false, "0x10FA"}),
                         [](const auto& info) {
                             const LeaveAnswer& c = info.param;
                             return std::string(c.feature) + (c.close ? "_Close" : "_ServoOff") +
                                    (c.refused ? "_Refused" : "_Garbled");
                         });

// Program JOG's conditions are the base of what its Set writes. After the link came back, a condition the
// drive refuses to give again keeps Set from writing: the refusal is said as the drive's, the window says the
// drive did not give its values (not that the link is down), and the link stays. Once the drive gives it, the
// next Set reads again and says so, and the one after writes.
TEST_F(TestRunRoads, ProgramJogSaysTheDriveDidNotGiveAConditionAgain) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    QPointer<CJogPragramDlg> dlg = programJog();
    ASSERT_FALSE(dlg.isNull());
    loseLink();
    reconnectTo(m_motionSlave);
    ASSERT_FALSE(HasFatalFailure());
    dlg->activateWindow();
    QPushButton* set = dlg->m_condPage->itemAs<QPushButton>(1512);
    m_messages.clear();
    const size_t from = m_sim->log().size();
    m_sim->setRegisterFault(m_motionSlave, 3, 0x534, SimFault::exception(2));
    clickThroughWindow(set);
    idle(300ms);
    EXPECT_EQ(g_bConnected.load(), 1) << "a refusal took the program offline";
    EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "Set wrote without the values it is based on";
    std::vector<std::string> said = m_messages.texts();
    // One click, one box: what the window could not do, then the drive's refusal that kept it from it.
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(
        said[0].rfind("The program connected to the drive again after this window read its values, and the "
                      "drive at address 3 did not give them all again. Nothing was written; try again once "
                      "the drive gives them.",
                      0),
        0u)
        << ::testing::PrintToString(said[0]);
    EXPECT_NE(said[0].find("The drive refused the request(0x209E): read Pn534."), std::string::npos)
        << ::testing::PrintToString(said[0]);
    m_sim->clearRegisterFaults(m_motionSlave);
    m_messages.clear();
    clickThroughWindow(set);
    idle(300ms);
    said = m_messages.texts();
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(
        said[0].rfind("The program connected to the drive again after this window read its values. They "
                      "have been read again from the drive at address 3",
                      0),
        0u)
        << said[0];
    EXPECT_TRUE(writesTo(m_motionSlave, from).empty());
    m_messages.clear();
    clickThroughWindow(set);
    idle(300ms);
    EXPECT_FALSE(writesTo(m_motionSlave, from).empty())
        << "Set does not write once the values are read again";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    windowOf(dlg)->close();
}
