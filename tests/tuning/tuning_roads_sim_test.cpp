// Every road out of a running autotuning or inertia identification leaves the drive's function against the
// simulated drive: the road is taken mid-run and the drive is then in no function or tuning mode, its poll is
// off and the drive is free for the next feature. Plus the runs' own stops (Servo OFF, host-reference Stop)
// and the refusal of a second feature while one holds the drive.
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "testrun/MotionRoadsFixture.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/TuningFeature.h"
#include "tuning/TuningFixture.h"

#include <QKeyEvent>

namespace {

using A = CAutoTuningAutomaticDlg;
using W = CTuningConditionSettingDlg;
using P3 = CTuningConditionSub3Dlg;

void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class TuningRoadsTest : public TuningFixture {
protected:
    void SetUp() override {
        TuningFixture::SetUp();
        DriveOwner::Reset();
        OpenTuningWindow();
    }
    void TearDown() override {
        TuningFixture::TearDown();
        DriveOwner::Reset();
    }

    // The run window of a drive-moved or host-reference autotuning, with its run started.
    A* StartAutoTuning(bool hostReference) {
        CTuningAxis2Dlg* window = m_frame.m_pTuningAxis2Dlg;
        window->Click(hostReference ? CTuningAxis2Dlg::IDC_POSITION_REFERENCE
                                    : CTuningAxis2Dlg::IDC_NO_REFERENCE);
        window->Click(CTuningAxis2Dlg::IDC_AUTOTUNING);
        CAutoTuningDlg* conditions = m_frame.m_pAutoTuningDlg;
        EXPECT_NE(conditions, nullptr);
        if (!conditions)
            return nullptr;
        if (hostReference)
            ScriptAs<CAutotuningMovementWarningDlg>([](CAutotuningMovementWarningDlg& d) {
                d.Click(CAutotuningMovementWarningDlg::IDC_NEXT);
                return d.result();
            });
        conditions->Click(CAutoTuningDlg::IDC_NEXT);
        A* run = m_frame.m_pAutoTuningAutomaticDlg;
        EXPECT_NE(run, nullptr);
        if (!run)
            return nullptr;
        if (hostReference)
            Drive().set(0xE111, 1); // the host controller has the servo on
        else
            run->Click(A::IDC_SERVO);
        run->Click(A::IDC_START);
        EXPECT_EQ(g_bPollAutoTuning, 1);
        EXPECT_EQ(Drive().get(hostReference ? 0x2004 : 0x2000), hostReference ? 0x1202 : 0x1201);
        if (!hostReference)
            EXPECT_TRUE(m_sim.Motion(1).moving); // the drive moves the motor itself
        EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
        return run;
    }

    // The identification wizard on page 3 with the servo on and a forward run going.
    void WithRunningIdentification(const std::function<void(W&)>& road) {
        ScriptAs<W>([this, road](W& w) {
            w.Click(W::IDC_NEXT);
            w.Page2()->Click(CTuningConditionSub2Dlg::IDC_START);
            w.Click(W::IDC_NEXT);
            P3* page3 = w.Page3();
            page3->Click(P3::IDC_SERVO);
            page3->Click(P3::IDC_FORWARD);
            EXPECT_EQ(Drive().get(0x2000), 0x2007);
            EXPECT_EQ(Drive().get(0x2001), 18);
            EXPECT_EQ(m_sim.Motion(1).direction, 1);
            EXPECT_EQ(g_bPollTuningCondition, 1);
            EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::Identification));
            EXPECT_TRUE(DriveOwner::Holds(DriveResource::TraceBlock, DriveUsers::Identification));
            m_sim.clearLog();
            road(w);
            return w.result();
        });
        m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_IDENTIFY);
    }

    // The conditions window a run leaves behind (Back shows it again) goes, so that the next case starts
    // afresh.
    void CloseConditionsWindow() {
        if (CAutoTuningDlg* conditions = m_frame.m_pAutoTuningDlg) {
            FrameServices::SetSlot<CAutoTuningDlg>(m_frame.m_pAutoTuningDlg, nullptr);
            delete conditions;
        }
    }

    // The drive is in no function or tuning mode, nothing polls it, and nobody holds it.
    void ExpectDriveLeft() {
        QApplication::processEvents();
        const MotionState motion = m_sim.Motion(1);
        EXPECT_TRUE(motion.idle()) << "moving " << motion.moving << ", function " << motion.function
                                   << ", tuning mode " << motion.tuningMode;
        EXPECT_EQ(g_bPollAutoTuning, 0);
        EXPECT_EQ(g_bPollTuningCondition, 0);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    }
};

struct AutoRoad {
    const char* name;
    std::function<void(A*)> take;
};

const AutoRoad kAutoRoads[] = {
    {"Cancel", [](A* run) { run->Click(A::IDC_CANCEL); }},
    {"Back", [](A* run) { run->Click(A::IDC_BACK); }},
    {"CloseBox", [](A* run) { run->close(); }},
    {"Escape", [](A* run) { Key(run, Qt::Key_Escape); }},
    {"Enter", [](A* run) { Key(run, Qt::Key_Return); }},
    {"ProgramExit", [](A* run) { delete run; }},
};

TEST_F(TuningRoadsTest, EveryRoadOutOfARunningAutotuningLeavesTheFunction) {
    for (bool host : {false, true}) {
        for (const AutoRoad& road : kAutoRoads) {
            SCOPED_TRACE(std::string(host ? "host reference, " : "drive-moved, ") + road.name);
            A* run = StartAutoTuning(host);
            ASSERT_NE(run, nullptr);
            // Back is offered only before a run; it still leaves when pressed by the keyboard path.
            run->EnableItem(A::IDC_BACK, true);
            road.take(run);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
            ExpectDriveLeft();
            CloseConditionsWindow();
            Drive().set(0xE111, 0);
        }
    }
}

TEST_F(TuningRoadsTest, ServoOffDuringADriveMovedRunEndsItsPoll) {
    A* run = StartAutoTuning(false);
    ASSERT_NE(run, nullptr);
    run->Click(A::IDC_SERVO); // Servo OFF mid-run
    EXPECT_EQ(g_bPollAutoTuning, 0);
    EXPECT_EQ(run->m_bRunning, 0);
    ExpectDriveLeft();
    EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
    // Servo ON again: no run command goes out until Start is pressed.
    run->Click(A::IDC_SERVO);
    m_sim.clearLog();
    PollOnce([run] {
        if (g_bPollAutoTuning)
            run->PollTuningStatus();
    });
    EXPECT_TRUE(Writes().empty());
    EXPECT_NE(Drive().get(0x2001), 2);
    run->Click(A::IDC_CANCEL);
    ExpectDriveLeft();
}

TEST_F(TuningRoadsTest, HostReferenceStopAndCloseMidRun) {
    struct Case {
        const char* name;
        std::function<void(A*)> road;
        std::vector<std::string> firstWrites;
    };
    const Case cases[] = {
        {"Stop", [](A* run) { run->Click(A::IDC_START); }, {"W 0x2005 = 0", "W 0x2004 = 0"}},
        {"Close",
         [](A* run) { run->close(); },
         {"W 0x2005 = 0", "W 0x2004 = 0", "W 0x2000 = 0", "W 0x2008 = 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        A* run = StartAutoTuning(true);
        ASSERT_NE(run, nullptr);
        StartPolling(); // the run's poll on a poll thread while the road is taken
        ASSERT_TRUE(PumpUntil([this] { return Drive().get(0x2094) != 0; }));
        m_sim.clearLog();
        c.road(run);
        StopPolling();
        const auto writes = Writes();
        ASSERT_GE(writes.size(), c.firstWrites.size());
        EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + c.firstWrites.size()),
                  c.firstWrites);
        EXPECT_EQ(Drive().get(0x2004), 0);
        EXPECT_EQ(g_bPollAutoTuning, 0);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        if (m_frame.m_pAutoTuningAutomaticDlg)
            m_frame.m_pAutoTuningAutomaticDlg->Click(A::IDC_CANCEL);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseConditionsWindow();
        Drive().set(0xE111, 0);
        Drive().set(0x2094, 0);
    }
}

struct WizardRoad {
    const char* name;
    std::function<void(W&)> take;
};

const WizardRoad kWizardRoads[] = {
    {"Cancel", [](W& w) { w.Click(W::IDC_CANCEL); }},
    // The close box of the shown wizard (a hidden one takes no close event).
    {"CloseBox",
     [](W& w) {
         w.show();
         w.close();
     }},
    {"EscapeInTheWizard", [](W& w) { Key(&w, Qt::Key_Escape); }},
    {"EscapeInPage3", [](W& w) { Key(w.Page3(), Qt::Key_Escape); }},
    {"EnterInPage3", [](W& w) { Key(w.Page3(), Qt::Key_Return); }},
};

TEST_F(TuningRoadsTest, EveryRoadOutOfARunningIdentificationLeavesTheFunctionFirst) {
    for (const WizardRoad& road : kWizardRoads) {
        SCOPED_TRACE(road.name);
        bool pageHidden = false;
        WithRunningIdentification([&](W& w) {
            road.take(w);
            // The key went to the wizard, not to the page: the page never hides itself inside it.
            pageHidden = !w.Page3()->isVisibleTo(&w);
        });
        EXPECT_FALSE(pageHidden);
        const auto writes = Writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), "W 0x2000 = 0");
        EXPECT_EQ(writes.size(), 7u); // the leave, then the six saved parameters
        EXPECT_EQ(m_frame.m_pTuningConditionDlg, nullptr);
        ExpectDriveLeft();
    }
}

TEST_F(TuningRoadsTest, IdentificationCloseTriesEveryRestoreWhenOneFails) {
    WithRunningIdentification([this](W& w) {
        // The leave goes through; the first restore write is refused by the drive.
        m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(12)});
        w.Click(W::IDC_CANCEL);
    });
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"W 0x2000 = 0", "W 0x0100 =", "W 0x0101 = 2000", "W 0x0102 = 400",
                                        "W 0x0103 = 100", "W 0x0109 = 0", "W 0x0520 = 0 80"}));
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The operation is not supported(0x1178)"}));
    ExpectDriveLeft();
}

TEST_F(TuningRoadsTest, IdentificationWhileAutotuningHoldsTheDriveIsRefusedWithoutAWrite) {
    A* run = StartAutoTuning(false);
    ASSERT_NE(run, nullptr);
    m_sim.clearLog();
    m_messages.clear();
    m_modals.clear();
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_IDENTIFY);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(m_modals.empty()); // the wizard never opened
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0], "The drive is in use by autotuning. End it first, then try again.");
    EXPECT_EQ(Drive().get(0x2000), 0x1201);
    EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
    run->Click(A::IDC_CANCEL);
    ExpectDriveLeft();
}

// The wizard programs the trace block for its captures: while a trace or the realtime trace has it, the
// wizard's own Identify is refused naming the holder, writes nothing, opens nothing, and leaves the drive's
// function free again.
TEST_F(TuningRoadsTest, IdentificationWhileATraceHoldsTheTraceBlockIsRefusedWithoutAWrite) {
    for (const DriveUser* holder : {&DriveUsers::Trace, &DriveUsers::RealtimeTrace}) {
        SCOPED_TRACE(holder->english);
        ASSERT_TRUE(DriveOwner::TryTake(DriveResource::TraceBlock, *holder));
        m_sim.clearLog();
        m_messages.clear();
        m_modals.clear();
        m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_IDENTIFY);
        EXPECT_TRUE(Log().empty());
        EXPECT_TRUE(m_modals.empty()); // the wizard never opened
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{DriveOwner::RefusalText(DriveResource::TraceBlock, *holder)});
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), holder);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        DriveOwner::Give(DriveResource::TraceBlock, *holder);
    }
}

TEST_F(TuningRoadsTest, MovementCheckBackReopensTheConditionsAndWritesNothing) {
    ScriptAs<CAutotuningMovementWarningDlg>([this](CAutotuningMovementWarningDlg& d) {
        d.SetItemText(CAutotuningMovementWarningDlg::IDC_RATIO, "300");
        m_sim.clearLog();
        d.Click(CAutotuningMovementWarningDlg::IDC_BACK);
        return d.result();
    });
    bool reopened = false;
    ScriptAs<CAutoTuningDlg>([&](CAutoTuningDlg& d) {
        reopened = true;
        // The conditions come back as the check was handed them.
        EXPECT_EQ(d.m_nTuningMode, 2);
        EXPECT_EQ(d.m_nMechanism, 3);
        EXPECT_EQ(d.m_nMoveDistance, 40);
        EXPECT_EQ(d.m_bHostReference, 1);
        return int(QDialog::Rejected);
    });
    CAutotuningMovementWarningDlg check;
    check.m_nOpener = 0;
    check.m_nTuningMode = 2;
    check.m_nMechanism = 3;
    check.m_nMoveDistance = 40;
    check.m_bHostReference = 1;
    Drive().set(0x103, 100);
    EXPECT_EQ(check.DoModal(), IDCANCEL);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(Writes().empty()); // the typed 300 never reaches Pn103
    EXPECT_EQ(Drive().get(0x103), 100);
    ExpectDriveLeft();
}

TEST_F(TuningRoadsTest, ARunCutOffByALostLinkStopsWithinOnePollOfItsReturn) {
    // The link goes at the poll's first read, or at the run command a drive-moved poll sends after its four
    // reads.
    const struct {
        const char* name;
        bool host;
        int answeredFirst;
    } cells[] = {{"drive-moved, first read", false, 0},
                 {"host reference, first read", true, 0},
                 {"drive-moved, run command", false, 4}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        const bool host = cell.host;
        A* run = StartAutoTuning(host);
        ASSERT_NE(run, nullptr);
        std::vector<SimFault> faults(cell.answeredFirst, SimFault::none());
        faults.insert(faults.end(), 3, SimFault::noReply());
        m_sim.queueFaults(1, faults);
        m_sim.clearLog();
        PollOnce([run] { run->PollTuningStatus(); });
        if (cell.answeredFirst)
            EXPECT_EQ(m_sim.log().back().address, 0x2001) << "the link went at the run command";
        m_sim.clearFault(1);
        EXPECT_EQ(g_bConnected, 0);
        EXPECT_TRUE(PendingStops::Any()) << "the stop the link refused is kept";
        if (!host)
            EXPECT_TRUE(m_sim.Motion(1).moving) << "nothing reached the drive while the link was down";
        g_bConnected = 1; // the link is back
        // One poll period, through the scheduler as the poll timer runs it: its pending stops go first.
        m_frame.Scheduler().TickUnderLock(m_lock);
        EXPECT_FALSE(PendingStops::Any());
        const MotionState motion = m_sim.Motion(1);
        EXPECT_FALSE(motion.moving);
        EXPECT_EQ(motion.tuningMode, 0);
        // The window's own poll then shows the run stopped.
        PollOnce([run] { run->PollTuningStatus(); });
        EXPECT_EQ(g_bPollAutoTuning, 0);
        EXPECT_EQ(run->m_bRunning, 0);
        EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
        run->Click(A::IDC_CANCEL);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ExpectDriveLeft();
        CloseConditionsWindow();
        Drive().set(0xE111, 0);
    }
}

// The drive-moved autotuning row of the program's motion road table (the shared cells of the test run's
// road tests).
TEST_F(TuningRoadsTest, AutotuningRowOfTheMotionRoadTable) {
    MotionRoads::Rig rig;
    rig.sim = &m_sim;
    // One poll period as the scheduler runs it: pending stops first, then the run window's row.
    rig.poll = [this] {
        {
            CommLock::Guard hold(m_lock);
            if (g_bConnected && PendingStops::Flush())
                if (A* run = m_frame.m_pAutoTuningAutomaticDlg; run && g_bPollAutoTuning)
                    run->PollTuningStatus();
        }
        QApplication::processEvents();
    };
    MotionRoads::Feature feature;
    feature.name = "autotuning";
    feature.roads = MotionRoads::RunRoads();
    feature.run = [this](const std::function<void(MotionRoads::Moving)>& inside) {
        Drive().setFunctionsNeverComplete(true); // the run goes on until a road ends it
        A* run = StartAutoTuning(false);
        ASSERT_NE(run, nullptr);
        inside({run, nullptr, false});
        Drive().setFunctionsNeverComplete(false);
        if (A* left = m_frame.m_pAutoTuningAutomaticDlg)
            left->Click(A::IDC_CANCEL);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseConditionsWindow();
    };
    for (MotionRoads::Road road : feature.roads) {
        SCOPED_TRACE(MotionRoads::Name(road));
        MotionRoads::RunCell(feature, road, rig);
        ExpectDriveLeft();
    }
}

} // namespace
