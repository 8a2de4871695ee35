// Every road out of a running Easy FFT search, custom tuning and its two countermeasures leaves the drive's
// function or tuning mode against the simulated drive; the search stops the motor before its error box; the
// Easy FFT command's time-out runs the link-lost handling; a feature holding the drive refuses another.
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "testrun/MotionRoadsFixture.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CVibSuppressionDlg.h"
#include "vibration/VibrationFixture.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

using C = CCustomTuningDlg;
using A = CAntiResonanceDlg;
using V = CVibSuppressionDlg;
using F = CEasyFFTDlg;
constexpr int kEasyFFT = 32883;

void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

struct Road {
    const char* name;
    std::function<void(QDialog&)> take;
};

// The roads every dialog of these features offers; the Cancel and Back buttons are added per dialog.
const Road kKeyRoads[] = {
    // The close box of a shown dialog (a hidden one takes no close event).
    {"CloseBox",
     [](QDialog& d) {
         d.show();
         d.close();
     }},
    {"Escape", [](QDialog& d) { Key(&d, Qt::Key_Escape); }},
    {"Enter", [](QDialog& d) { Key(&d, Qt::Key_Return); }},
};

class VibrationRoadsTest : public VibrationFixture {
protected:
    void SetUp() override {
        VibrationFixture::SetUp();
        DriveOwner::Reset();
    }
    void TearDown() override {
        VibrationFixture::TearDown();
        DriveOwner::Reset();
    }

    void ExpectDriveLeft() {
        const MotionState motion = m_sim.Motion(1);
        EXPECT_TRUE(motion.idle()) << "moving " << motion.moving << ", function " << motion.function
                                   << ", tuning mode " << motion.tuningMode;
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        for (auto* flag : {&g_bPollCustomTuning, &g_bPollCustomTuningRun, &g_bPollAntiResonance,
                           &g_bPollVibSuppression, &g_bPollEasyFFTMeasure, &g_bPollEasyFFTStatus})
            EXPECT_EQ(*flag, 0);
    }

    // The anti-resonance or vibration suppression window opened from custom tuning, `inside` run in it.
    void OpenCountermeasure(C& custom, bool antiRes, const std::function<int(QDialog&)>& inside) {
        if (antiRes)
            ScriptAs<A>([inside](A& d) { return inside(d); });
        else
            ScriptAs<V>([inside](V& d) { return inside(d); });
        custom.Click(antiRes ? C::IDC_ANTIRES_ADJUST : C::IDC_VIB_SUPPRESSION);
    }

    // The Easy FFT search with the servo on and the measurement running, then `road`.
    void RunMovingSearch(const std::function<void(F&)>& road) {
        ScriptResult(QDialog::Accepted);
        ScriptAs<F>([this, road](F& d) {
            d.Click(F::IDC_SERVO);
            d.Click(F::IDC_RUN);
            EXPECT_EQ(Drive().get(0x2000), 0x1206);
            EXPECT_EQ(Drive().get(0x2001), 2);
            EXPECT_TRUE(m_sim.Motion(1).moving);
            EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::EasyFft));
            road(d);
            return d.result();
        });
        m_frame.Command(kEasyFFT);
    }
};

TEST_F(VibrationRoadsTest, EveryRoadOutOfAMovingEasyFftSearchLeavesTheFunction) {
    std::vector<Road> roads(std::begin(kKeyRoads), std::end(kKeyRoads));
    roads.push_back({"End", [](QDialog& d) { static_cast<F&>(d).Click(F::IDC_COMPLETE); }});
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        RunMovingSearch([&](F& d) {
            d.EnableItem(F::IDC_COMPLETE, true);
            road.take(d);
        });
        EXPECT_EQ(m_frame.m_pEasyFFTDlg, nullptr);
        ExpectDriveLeft();
        m_script.clear();
    }
}

// Records the drive's run command at the moment a box opens.
class DriveStateSink : public RecordingMessageSink {
public:
    explicit DriveStateSink(SimSlave& drive) : m_drive(drive) {}
    int show(const Message& message) override {
        m_commandAtBox.push_back(m_drive.get(0x2001));
        return RecordingMessageSink::show(message);
    }
    SimSlave& m_drive;
    std::vector<int> m_commandAtBox;
};

TEST_F(VibrationRoadsTest, TheSearchErrorStopsTheMotorBeforeItsBox) {
    DriveStateSink sink(Drive());
    MessageSink::install(&sink);
    RunMovingSearch([this](F& d) {
        Drive().cancelLater(0x2061);
        Drive().set(0x2061, 3);
        PollOnce([&d] { d.PollMeasurement(); });
    });
    MessageSink::install(&m_messages);
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Easy FFT search: origin search error (0x2069)"}));
    EXPECT_EQ(sink.m_commandAtBox, (std::vector<int>{0}));
    ExpectDriveLeft();
}

TEST_F(VibrationRoadsTest, TheEasyFftCommandRunsTheLinkLostHandlingOnATimeOut) {
    ScriptResult(QDialog::Accepted);
    m_sim.setFault(1, SimFault::noReply());
    m_frame.Command(kEasyFFT);
    m_sim.clearFault(1);
    EXPECT_EQ(m_frame.m_linkLost, 1);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(VibrationRoadsTest, EveryRoadOutOfStartedCustomTuningLeavesTheMode) {
    std::vector<Road> roads(std::begin(kKeyRoads), std::end(kKeyRoads));
    roads.push_back({"Cancel", [](QDialog& d) { static_cast<C&>(d).Click(C::IDC_CANCEL); }});
    roads.push_back({"Back", [](QDialog& d) { static_cast<C&>(d).Click(C::IDC_BACK); }});
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        RunCustomTuning(0, [&](C& custom) {
            custom.Click(C::IDC_START);
            EXPECT_EQ(Drive().get(0x2004), 0x1203);
            EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::CustomTuning));
            custom.EnableItem(C::IDC_BACK, true);
            road.take(custom);
        });
        EXPECT_EQ(m_frame.m_pCustomTuningDlg, nullptr);
        ExpectDriveLeft();
    }
}

TEST_F(VibrationRoadsTest, EnterOnAFocusedCustomTuningButtonPressesIt) {
    RunCustomTuning(0, [this](C& custom) {
        custom.show();
        custom.Click(C::IDC_START);
        custom.Button(C::IDC_START)->setFocus(); // the Start button now reads Back: it stops the tuning
        Key(&custom, Qt::Key_Return);
        EXPECT_EQ(custom.m_bStarted, 0);
        EXPECT_EQ(Drive().get(0x2004), 0);
        EXPECT_TRUE(custom.isVisible()); // the dialog is still open
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        custom.Click(C::IDC_CANCEL);
    });
    ExpectDriveLeft();
}

TEST_F(VibrationRoadsTest, EveryRoadOutOfACountermeasureLeavesItsMode) {
    struct Dialog {
        const char* name;
        int tuningMode;
        int opener;
        int mode;
        std::function<void()> script;
    };
    std::vector<Road> roads(std::begin(kKeyRoads), std::end(kKeyRoads));
    roads.push_back({"Cancel", [](QDialog& d) {
                         if (auto* a = dynamic_cast<A*>(&d))
                             a->Click(A::IDC_CANCEL);
                         else
                             static_cast<V&>(d).Click(V::IDC_CANCEL);
                     }});
    for (bool started : {true, false}) {
        for (const Road& road : roads) {
            for (bool antiRes : {true, false}) {
                SCOPED_TRACE(std::string(antiRes ? "anti-resonance, " : "vibration suppression, ") +
                             road.name + (started ? ", tuning started" : ", tuning not started"));
                RunCustomTuning(antiRes ? 0 : 2, [&](C& custom) {
                    if (started)
                        custom.Click(C::IDC_START);
                    const auto inside = [&](QDialog& d) {
                        if (antiRes)
                            static_cast<A&>(d).Click(A::IDC_AUTO_DETECT);
                        else
                            static_cast<V&>(d).Click(V::IDC_SET);
                        EXPECT_EQ(Drive().get(0x2004), antiRes ? 0x1204 : 0x1205);
                        EXPECT_TRUE(
                            DriveOwner::Holds(DriveResource::Function, antiRes ? DriveUsers::AntiResonance
                                                                               : DriveUsers::VibSuppression));
                        road.take(d);
                        EXPECT_EQ(d.result(), int(QDialog::Rejected));
                        return d.result();
                    };
                    OpenCountermeasure(custom, antiRes, inside);
                    // Back in custom tuning: its own mode when it runs, no mode otherwise.
                    EXPECT_EQ(Drive().get(0x2004), started ? 0x1203 : 0);
                    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function),
                              started ? &DriveUsers::CustomTuning : nullptr);
                    custom.Click(C::IDC_CANCEL);
                });
                ExpectDriveLeft();
            }
        }
    }
}

// A leave the drive refuses keeps the countermeasure open with the refusal shown, and custom tuning does not
// resume on a drive still in the countermeasure's mode; once the drive takes the leave, all goes on.
TEST_F(VibrationRoadsTest, ACountermeasureWhoseLeaveIsRefusedStaysOpenUntilTheDriveTakesIt) {
    for (const char* road : {"Escape", "CloseBox", "Cancel"}) {
        for (bool antiRes : {true, false}) {
            SCOPED_TRACE(std::string(antiRes ? "anti-resonance, " : "vibration suppression, ") + road);
            RunCustomTuning(antiRes ? 0 : 2, [&](C& custom) {
                custom.Click(C::IDC_START);
                const auto inside = [&](QDialog& d) {
                    d.show();
                    if (antiRes)
                        static_cast<A&>(d).Click(A::IDC_AUTO_DETECT);
                    else
                        static_cast<V&>(d).Click(V::IDC_SET);
                    const int mode = antiRes ? 0x1204 : 0x1205;
                    m_messages.clear();
                    m_sim.queueFaults(1, {SimFault::exception(12)});
                    const std::string name = road;
                    if (name == "Escape")
                        Key(&d, Qt::Key_Escape);
                    else if (name == "CloseBox")
                        d.close();
                    else if (antiRes)
                        static_cast<A&>(d).Click(A::IDC_CANCEL);
                    else
                        static_cast<V&>(d).Click(V::IDC_CANCEL);
                    EXPECT_TRUE(d.isVisible()) << "closed as if the drive had left";
                    EXPECT_EQ(Drive().get(0x2004), mode);
                    EXPECT_EQ(m_messages.texts(),
                              std::vector<std::string>{std::string("The operation is not supported(") +
                                                       (antiRes ? "0x1009" : "0x12A9") + ")"});
                    if (antiRes)
                        static_cast<A&>(d).Click(A::IDC_CANCEL);
                    else
                        static_cast<V&>(d).Click(V::IDC_CANCEL);
                    return d.result();
                };
                OpenCountermeasure(custom, antiRes, inside);
                EXPECT_EQ(Drive().get(0x2004), 0x1203);
                EXPECT_EQ(g_bPollCustomTuningRun, 1);
                EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::CustomTuning));
                custom.Click(C::IDC_CANCEL);
            });
            ExpectDriveLeft();
        }
    }
}

TEST_F(VibrationRoadsTest, EasyFftWhileCustomTuningHoldsTheDriveIsRefusedWithoutAWrite) {
    RunCustomTuning(0, [this](C& custom) {
        custom.Click(C::IDC_START);
        m_sim.clearLog();
        m_modals.clear();
        ScriptResult(QDialog::Accepted); // the Easy FFT warning
        m_frame.Command(kEasyFFT);
        EXPECT_EQ(m_modals, (std::vector<std::string>{"CEasyFFTWarningDlg"}));
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(m_messages.texts().back(),
                  "The drive is in use by custom tuning. End it first, then try again.");
        EXPECT_EQ(Drive().get(0x2004), 0x1203);
        custom.Click(C::IDC_CANCEL);
    });
    ExpectDriveLeft();
}

TEST_F(VibrationRoadsTest, AMeasurementCutOffByALostLinkIsLeftWithinOnePollOfItsReturn) {
    Drive().setFunctionsNeverComplete(true); // the search would go on by itself
    RunMovingSearch([this](F& d) {
        m_sim.setFault(1, SimFault::noReply());
        PollOnce([&d] { d.PollMeasurement(); });
        EXPECT_EQ(g_bConnected, 0);
        EXPECT_EQ(g_bPollEasyFFTMeasure, 0);
        EXPECT_TRUE(PendingStops::Any()) << "the stop the link refused is kept";
        m_sim.clearFault(1);
        g_bConnected = 1;                        // the link is back
        PollOnce([&d] { d.PollServoStatus(); }); // one poll period of the window's status row
        const MotionState motion = m_sim.Motion(1);
        EXPECT_FALSE(motion.moving);
        EXPECT_EQ(motion.function, 0);
        EXPECT_EQ(d.m_bServoOn, 0);
        EXPECT_FALSE(d.IsItemEnabled(F::IDC_RUN));
        EXPECT_EQ(d.ItemText(F::IDC_SERVO), "Servo ON");
        // Servo ON enters the function again and Run measures again.
        d.Click(F::IDC_SERVO);
        EXPECT_EQ(Drive().get(0x2000), 0x1206);
    });
    ExpectDriveLeft();
}

// The Easy FFT row of the program's motion road table (the shared cells of the test run's road tests).
TEST_F(VibrationRoadsTest, EasyFftRowOfTheMotionRoadTable) {
    MotionRoads::Rig rig;
    rig.sim = &m_sim;
    // One poll period as the scheduler runs it: pending stops first, then the window's two rows.
    rig.poll = [this] {
        {
            CommLock::Guard hold(m_lock);
            if (g_bConnected && PendingStops::Flush())
                if (F* d = m_frame.m_pEasyFFTDlg) {
                    if (g_bPollEasyFFTMeasure)
                        d->PollMeasurement();
                    if (g_bPollEasyFFTStatus)
                        d->PollServoStatus();
                }
        }
        QApplication::processEvents();
    };
    MotionRoads::Feature feature;
    feature.name = "Easy FFT";
    feature.roads = MotionRoads::RunRoads();
    feature.run = [this](const std::function<void(MotionRoads::Moving)>& inside) {
        Drive().setFunctionsNeverComplete(true); // the search runs until a road ends it
        ScriptResult(QDialog::Accepted);
        ScriptAs<F>([&](F& d) {
            d.show();
            d.Click(F::IDC_SERVO);
            d.Click(F::IDC_RUN);
            inside({&d, nullptr, true});
            return d.result();
        });
        m_frame.Command(kEasyFFT);
        m_script.clear();
        Drive().setFunctionsNeverComplete(false);
    };
    for (MotionRoads::Road road : feature.roads) {
        SCOPED_TRACE(MotionRoads::Name(road));
        MotionRoads::RunCell(feature, road, rig);
        ExpectDriveLeft();
    }
}

} // namespace
