// Phase and pole detection leave the drive's function on every road out of a running detection, against the
// simulated drive: the page's Cancel, the wizard's Cancel, its close box, Escape, Next and Back, each taken
// while the drive is in the function, and one poll period after it the drive is in no function. The same
// when the road is taken while a detection poll is inside its hand-over to the window (the lock released),
// many times over. And a software reset inside the wizard either reconnects or ends the wizard with a message
// and no further write.

#include "MotorSimFixture.h"
#include "motor/CPolarityDetctDlg.h"
#include "platform/PollTimer.h"
#include "setup/CResetDlg.h"
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "testrun/MotionRoadsFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <atomic>
#include <thread>

namespace {

using G = CMotorInstallGuideDlg;

class DetectionRoads : public MotorSimFixture {
protected:
    void SetUp() override {
        MotorSimFixture::SetUp();
        DriveOwner::Reset();
        PendingStops::Reset();
    }
    void TearDown() override {
        MotorSimFixture::TearDown();
        DriveOwner::Reset();
        PendingStops::Reset();
    }

    // One pass of the wizard's row, as the scheduler runs it every 30 ticks.
    void Tick() {
        m_tick += 30;
        m_frame->Tick(m_tick);
    }
    // The same pass on a thread of its own, as the poll timer runs it, with the GUI thread serving its
    // hand-overs until it is done.
    void TickOnThread() {
        std::atomic<bool> done{false};
        m_tick += 30;
        g_nPollTick = m_tick;
        std::thread poll([this, &done] {
            m_frame->Scheduler().TickUnderLock(*g_hCommMutex);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        poll.join();
    }

    // A wizard on the phase page (step 4) or the pole page (step 5) with its detection running and the drive
    // inside the detection's function.
    G& RunningDetection(bool pole) {
        CloseWizard();
        G& w = OpenWizard();
        ChooseMotor("KM-B", "KM-04A30-B24");
        NextTo(pole ? 5 : 4);
        StartDetection(w, pole);
        return w;
    }
    void StartDetection(G& w, bool pole) {
        pole ? w.Page6().OnStartStop() : w.Page5().OnStartStop();
        // Until the drive is in the function with the motor running (inching starts a tick after it enters).
        for (int i = 0; i < 4 && !m_sim.Motion(1).moving; ++i)
            Tick();
        std::string shown;
        for (const std::string& t : m_messages.texts())
            shown += "\n  " + t;
        ASSERT_NE(m_drive->get(0x2000), 0)
            << "the detection entered its function; running "
            << (pole ? w.Page6().m_bRunning : w.Page5().m_bRunning) << ", state "
            << (pole ? w.Page6().m_run.state : w.Page5().m_run.state) << ", messages:" << shown;
        ASSERT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection));
    }

    void ExpectLeft() {
        const MotionState motion = m_sim.Motion(1);
        EXPECT_TRUE(motion.idle()) << "moving " << motion.moving << ", function " << motion.function;
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    }

    void RaceRoad(bool pole, const std::function<void(G&)>& take);

    long long m_tick = 0;
};

void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

struct Road {
    const char* name;
    std::function<void(G&, bool pole)> take;
};

const Road kRoads[] = {
    {"PageCancel", [](G& w, bool pole) { pole ? w.Page6().OnStartStop() : w.Page5().OnStartStop(); }},
    {"WizardCancel", [](G& w, bool) { w.OnCancelButton(); }},
    {"CloseBox",
     [](G& w, bool) {
         w.show();
         w.close();
     }},
    {"Escape", [](G& w, bool) { Key(&w, Qt::Key_Escape); }},
    {"Next", [](G& w, bool) { w.OnNext(); }},
    {"Back", [](G& w, bool) { w.OnBack(); }},
};

} // namespace

TEST_F(DetectionRoads, EveryRoadOutOfARunningDetectionLeavesTheFunctionWithinOnePoll) {
    for (bool pole : {false, true}) {
        for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(pole ? "pole detection, " : "phase detection, ") + road.name);
            G& w = RunningDetection(pole);
            road.take(w, pole);
            Tick(); // one poll period
            ExpectLeft();
            EXPECT_EQ(w.Page5().m_bRunning, 0);
            EXPECT_EQ(w.Page6().m_bRunning, 0);
        }
    }
}

// The road is taken from inside the poll's hand-over to the window: the poll runs on its own thread, has
// released the lock and waits for the GUI thread, which takes the road before it updates the page. Fifty
// times for each road, on a different poll of the run each time.
void DetectionRoads::RaceRoad(bool pole, const std::function<void(G&)>& take) {
    G* w = nullptr;
    int raced = 0;
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        if (!w) {
            w = &RunningDetection(pole);
        } else {
            if (pole && w->m_nStep != 5)
                NextTo(5);
            if (!pole && w->m_nStep != 4)
                w->OnBack();
            ASSERT_EQ(w->m_nStep, pole ? 5 : 4);
            StartDetection(*w, pole);
        }
        // The page's hand-over sets its status first: the road is taken there, with the poll thread waiting
        // and the lock free.
        auto* status = qobject_cast<QLineEdit*>(pole ? w->Page6().item(CMotorInstallSub6Dlg::IDC_STATUS)
                                                     : w->Page5().item(CMotorInstallSub5Dlg::IDC_STATUS));
        ASSERT_NE(status, nullptr);
        for (int k = 0; k < i % 3; ++k)
            TickOnThread();
        bool taken = false;
        const QMetaObject::Connection c =
            QObject::connect(status, &QLineEdit::textChanged, [&](const QString&) {
                if (!taken) {
                    taken = true;
                    take(*w);
                }
            });
        TickOnThread();
        QObject::disconnect(c);
        if (!taken) // the run had ended by itself before this poll: nothing was raced
            continue;
        ++raced;
        // The poll that came back from the hand-over has left the function; no later poll is needed.
        EXPECT_EQ(m_drive->get(0x2000), 0);
        Tick();
        ExpectLeft();
        if (w->result() == QDialog::Rejected)
            w = nullptr;
    }
    EXPECT_GE(raced, 45);
}

TEST_F(DetectionRoads, CancelDuringTheHandOverLeavesTheFunction) {
    RaceRoad(false, [](G& w) { w.OnCancelButton(); });
}

TEST_F(DetectionRoads, NextFromThePhasePageDuringTheHandOverLeavesTheFunction) {
    RaceRoad(false, [](G& w) { w.OnNext(); });
}

TEST_F(DetectionRoads, BackFromThePolePageDuringTheHandOverLeavesTheFunction) {
    RaceRoad(true, [](G& w) { w.OnBack(); });
}

TEST_F(DetectionRoads, ASoftwareResetThatCannotReconnectEndsTheWizardWithoutAnotherWrite) {
    G& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(3);
    // The drive shows an alarm: leaving page 4 runs the reset, after which the drive stays silent.
    m_drive->set(0xE50A, 0x0710);
    m_answer = [this](QDialog& d) {
        if (auto* reset = dynamic_cast<CResetDlg*>(&d)) {
            reset->OnReset();
            m_sim.setFault(1, SimFault::noReply());
            m_sim.clearLog();
        }
        return int(QDialog::Accepted);
    };
    m_messages.clear();
    w.OnNext();
    m_sim.clearFault(1);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(Writes().empty()) << "nothing written after the reset";
    ASSERT_FALSE(m_messages.texts().empty());
    EXPECT_EQ(
        m_messages.texts().back(),
        "The drive could not be reconnected after the software reset. The motor installation wizard ends "
        "without writing anything more. Reconnect with Online Connect.");
}

TEST_F(DetectionRoads, ASoftwareResetInsideTheWizardReconnectsToTheSameDrive) {
    G& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(3);
    m_drive->set(0xE50A, 0x0710);
    g_nServoId = m_drive->get(0xC000);
    m_answer = [this](QDialog& d) {
        if (auto* reset = dynamic_cast<CResetDlg*>(&d)) {
            reset->OnReset();
            m_drive->goSilent(std::chrono::milliseconds(0));
            m_drive->set(0xE50A, 0);
        }
        return int(QDialog::Accepted);
    };
    const int starts = m_frame->m_nTimerStarts;
    w.OnNext();
    EXPECT_EQ(w.m_nStep, 4);
    EXPECT_EQ(g_bConnected, 1);
    EXPECT_EQ(m_frame->m_nTimerStarts, starts + 1);
    // The detections run on the link that came back.
    StartDetection(w, false);
    w.OnCancelButton();
    Tick();
    ExpectLeft();
}

TEST_F(DetectionRoads, OkOnAClosedLinkSaysSoAndDownloadsNothing) {
    G& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(6);
    g_bConnected = 0; // the link went while page 7 was shown
    m_sim.clearLog();
    m_messages.clear();
    w.OnNext();
    EXPECT_TRUE(Log().empty());
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.m_nStep, 6);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"The link to the drive is closed; the motor data was not downloaded. "
                                        "Reconnect, then run the motor installation wizard again."}));
    g_bConnected = 1;
}

TEST_F(DetectionRoads, ThePoleDetectionDialogClosedMidRunLeavesTheFunction) {
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "drag" : "inching");
        g_bPoleDetectFn300 = drag ? 1 : 0;
        CPolarityDetctDlg dlg;
        ASSERT_TRUE(dlg.EnsureInit());
        dlg.OnStartDetection();
        ASSERT_EQ(g_bPollPolarityDetect, 1);
        ASSERT_NE(m_drive->get(0x2000), 0);
        EXPECT_TRUE(m_sim.Motion(1).moving);
        dlg.show();
        dlg.close();
        EXPECT_EQ(g_bPollPolarityDetect, 0);
        ExpectLeft();
    }
    g_bPoleDetectFn300 = 0;
}

TEST_F(DetectionRoads, ADetectionCutOffByALostLinkIsLeftWithinOnePollOfItsReturn) {
    for (bool pole : {false, true}) {
        SCOPED_TRACE(pole ? "pole detection" : "phase detection");
        m_drive->setFunctionsNeverComplete(true);
        G& w = RunningDetection(pole);
        m_sim.setFault(1, SimFault::noReply());
        Tick();
        EXPECT_EQ(g_bConnected, 0);
        EXPECT_TRUE(PendingStops::Any()) << "the leave the link refused is kept";
        m_sim.clearFault(1);
        g_bConnected = 1; // the link is back
        Tick();           // one poll period
        ExpectLeft();
        EXPECT_EQ(pole ? w.Page6().m_bRunning : w.Page5().m_bRunning, 0);
        m_drive->setFunctionsNeverComplete(false);
    }
}

// The phase and pole detection rows of the program's motion road table (the shared cells of the test run's
// road tests). Enter is no road out of the wizard: it keeps the wizard open on purpose.
TEST_F(DetectionRoads, DetectionRowsOfTheMotionRoadTable) {
    MotionRoads::Rig rig;
    rig.sim = &m_sim;
    rig.poll = [this] { Tick(); }; // through the scheduler: pending stops first, then the wizard's row
    for (bool pole : {false, true}) {
        MotionRoads::Feature feature;
        feature.name = pole ? "pole detection" : "phase detection";
        for (MotionRoads::Road road : MotionRoads::RunRoads())
            if (road != MotionRoads::Road::Enter)
                feature.roads.push_back(road);
        feature.run = [this, pole](const std::function<void(MotionRoads::Moving)>& inside) {
            m_drive->setFunctionsNeverComplete(true); // the run goes on until a road ends it
            G& w = RunningDetection(pole);
            w.show();
            inside({&w, nullptr, true});
            m_drive->setFunctionsNeverComplete(false);
            if (m_wizard && m_wizard->result() == 0)
                m_wizard->OnCancelButton();
        };
        feature.cancel = [](MotionRoads::Moving m) { static_cast<G*>(m.dialog)->OnCancelButton(); };
        for (MotionRoads::Road road : feature.roads) {
            SCOPED_TRACE(feature.name + " / " + MotionRoads::Name(road));
            MotionRoads::RunCell(feature, road, rig);
            ExpectLeft();
        }
    }
}
