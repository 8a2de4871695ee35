// The roads out of custom tuning, its two countermeasures (anti-resonance control, vibration suppression) and
// the Easy FFT search through the whole program, two drives on the bus and the program working on the one at
// 3. Custom tuning is opened as the program opens it (Tuning from the menu, the tuning window's Advanced,
// Custom, Next) and a countermeasure from custom tuning's buttons; Easy FFT from the menu. Every cell ends
// with the drive at 3 still, in no function and no tuning mode, nothing written to the drive at 1, no stop
// pending and nobody holding the drive's function. And the cells of their own: a countermeasure whose leave
// the drive refuses stays open until the drive takes it, the search error stops the motor before its box, a
// measurement cut off by a lost link is stopped and left once the link is back.
#include "app/MainMenu.h"
#include "e2e/MotionRoadsOnProgram.h"
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CTuningCustomDlg.h"
#include "vibration/CVibSuppressionDlg.h"

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>

using namespace std::chrono_literals;
using MotionRoads::Road;

namespace {

using C = CCustomTuningDlg;
using A = CAntiResonanceDlg;
using V = CVibSuppressionDlg;
using F = CEasyFFTDlg;

enum class Feat { EasyFft, CustomTuning, AntiResonance, VibSuppression };

const char* Name(Feat f) {
    switch (f) {
    case Feat::EasyFft:
        return "EasyFft";
    case Feat::CustomTuning:
        return "CustomTuning";
    case Feat::AntiResonance:
        return "AntiResonance";
    case Feat::VibSuppression:
        return "VibSuppression";
    }
    return "?";
}

struct Cell {
    Feat feature;
    Road road;
    bool started = false; // a countermeasure opened from started custom tuning
};

void PrintTo(const Cell& c, std::ostream* os) {
    *os << Name(c.feature) << " / " << MotionRoads::Name(c.road) << (c.started ? " / started" : "");
}

std::string CellName(const Cell& c) {
    return std::string(Name(c.feature)) + "_" + MotionRoads::Name(c.road) + (c.started ? "_Started" : "");
}

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (Road r : MotionRoads::RunRoads()) {
        cells.push_back({Feat::EasyFft, r});
        cells.push_back({Feat::CustomTuning, r});
        for (bool started : {true, false}) {
            cells.push_back({Feat::AntiResonance, r, started});
            cells.push_back({Feat::VibSuppression, r, started});
        }
    }
    // The owner ends the hold of a started custom tuning: the tuning mode is a run with its own poll; and
    // of the Easy FFT search, a modal feature whose measurement has its own poll.
    for (Road r : MotionRoads::OwnerRoads()) {
        cells.push_back({Feat::CustomTuning, r});
        cells.push_back({Feat::EasyFft, r});
    }
    // ...and of a countermeasure, a modal feature run from started custom tuning.
    for (Road r : MotionRoads::OwnerRoads())
        cells.push_back({Feat::AntiResonance, r, true});
    cells.push_back({Feat::VibSuppression, Road::OtherDriveThenClose, true});
    // Each runs in a modal window: the main window's close box and Disconnect do not reach past it.
    for (const Cell& c : std::vector<Cell>{{Feat::EasyFft, Road::FrameUnderModal},
                                           {Feat::CustomTuning, Road::FrameUnderModal},
                                           {Feat::AntiResonance, Road::FrameUnderModal, true},
                                           {Feat::VibSuppression, Road::FrameUnderModal, true}})
        cells.push_back(c);
    return cells;
}

class VibrationRoads : public MotionRoadsOnProgram {
protected:
    // Once a cell is over: the drive's function is free and no poll of these features is left running.
    void ExpectNothingLeft() {
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is given back";
        for (auto* flag : {&g_bPollCustomTuning, &g_bPollCustomTuningRun, &g_bPollAntiResonance,
                           &g_bPollVibSuppression, &g_bPollEasyFFTMeasure, &g_bPollEasyFFTStatus})
            EXPECT_EQ(flag->load(), 0);
    }

    // Custom tuning as the program opens it: Tuning from the menu, the tuning window's Advanced (its warning
    // confirmed), Custom in the chooser, Next in the mode selection (the movement warning confirmed), with
    // the drive holding `mode` as its custom tuning mode. `inside` runs in custom tuning's modal loop; a
    // countermeasure it opens is run by m_countermeasure.
    void OpenCustomTuning(int mode, const std::function<void(C&)>& inside) {
        // The drive holds the mode, and its tuning-less function off (Pn170 digit 0 = 0), so the tuning
        // command opens the tuning window.
        m_sim->slave(m_motionSlave)->set(0x2050, static_cast<uint16_t>(mode));
        m_sim->slave(m_motionSlave)->set(0x170, m_sim->slave(m_motionSlave)->get(0x170) & 0xFFF0);
        bool opened = false;
        m_runModal = [this, &inside, &opened](QDialog& d) -> std::optional<int> {
            if (auto* chooser = dynamic_cast<CTuningCustomDlg*>(&d))
                return execWithScript(
                    *chooser, [chooser] { clickThroughWindow(chooser->Item(CTuningCustomDlg::IDC_CUSTOM)); });
            if (auto* selection = dynamic_cast<CCuntomTuningModeDlg*>(&d))
                return execWithScript(*selection, [selection] {
                    clickThroughWindow(selection->Item(CCuntomTuningModeDlg::IDC_NEXT));
                });
            if (auto* custom = dynamic_cast<C*>(&d))
                return execWithScript(*custom, [custom, &inside, &opened] {
                    opened = true;
                    inside(*custom);
                });
            if (m_countermeasure)
                return m_countermeasure(d);
            return std::nullopt;
        };
        ASSERT_TRUE(runMenuCommand(ID_TUNING));
        CTuningAxis2Dlg* window = m_frame->m_pTuningAxis2Dlg;
        ASSERT_NE(window, nullptr) << ::testing::PrintToString(m_messages.texts());
        clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_ADVANCED));
        m_runModal = {};
        m_countermeasure = {};
        EXPECT_TRUE(opened) << "custom tuning did not open: " << ::testing::PrintToString(m_messages.texts());
        // Teardown, not a road under test: the windows go so that the next cell opens them afresh.
        if (m_frame && m_frame->m_pTuningAxis2Dlg)
            m_frame->m_pTuningAxis2Dlg->DestroyWindow();
    }

    // Start in custom tuning, through its window.
    void StartCustomTuning(C& custom) {
        clickThroughWindow(custom.Item(C::IDC_START));
        ASSERT_EQ(motion().tuningMode, 0x1203) << ::testing::PrintToString(m_messages.texts());
    }

    // The countermeasure opened from custom tuning (started first when asked), its mode entered through its
    // window (Auto Detect, or Set), then `inside`; afterwards custom tuning is cancelled if still open.
    // `back` sees custom tuning once the countermeasure has returned.
    void RunCountermeasure(bool antiRes, bool started, const std::function<void(QDialog&)>& inside,
                           const std::function<void(C&)>& back = {}) {
        m_countermeasure = [antiRes, &inside](QDialog& d) -> std::optional<int> {
            if (antiRes ? !dynamic_cast<A*>(&d) : !dynamic_cast<V*>(&d))
                return std::nullopt;
            return execWithScript(d, [&d, antiRes, &inside] {
                clickThroughWindow(GetDlgItem(&d, antiRes ? int(A::IDC_AUTO_DETECT) : int(V::IDC_SET)));
                inside(d);
            });
        };
        OpenCustomTuning(antiRes ? 0 : 2, [&](C& custom) {
            if (started) {
                ASSERT_NO_FATAL_FAILURE(StartCustomTuning(custom));
            }
            clickThroughWindow(custom.Item(antiRes ? C::IDC_ANTIRES_ADJUST : C::IDC_VIB_SUPPRESSION));
            if (back)
                back(custom);
            if (custom.isVisible())
                clickThroughWindow(custom.Item(C::IDC_CANCEL));
        });
    }

    // The Easy FFT search from the menu (its warning confirmed), servo on and Run through its window, then
    // `inside` in its modal loop.
    void RunEasyFft(const std::function<void(F&)>& inside) {
        bool opened = false;
        m_runModal = [&inside, &opened](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<F*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [dlg, &inside, &opened] {
                opened = true;
                clickThroughWindow(dlg->Item(F::IDC_SERVO));
                clickThroughWindow(dlg->Item(F::IDC_RUN));
                inside(*dlg);
            });
        };
        EXPECT_TRUE(runMenuCommand(ID_EASY_FFT));
        m_runModal = {};
        EXPECT_TRUE(opened) << "Easy FFT did not open: " << ::testing::PrintToString(m_messages.texts());
    }

    Feature Row(const Cell& cell) {
        Feature f;
        f.name = Name(cell.feature);
        switch (cell.feature) {
        case Feat::EasyFft:
            f.run = [this, road = cell.road](const std::function<void(Moving)>& inside) {
                RunEasyFft([&](F& d) {
                    inside({&d, nullptr, true});
                    if (!MotionRoads::LinkWentAndCameBack(road))
                        return;
                    // The search ended with the link: the window shows the servo off, offers no result's
                    // notch setting and polls no measurement, and nothing starts again by itself.
                    EXPECT_TRUE(waitFor([&] { return d.ItemText(F::IDC_SERVO_STATE) == "Servo OFF"; }, 1s));
                    EXPECT_FALSE(d.IsItemEnabled(F::IDC_RUN));
                    EXPECT_FALSE(d.IsItemEnabled(F::IDC_COMPLETE));
                    EXPECT_EQ(g_bPollEasyFFTMeasure.load(), 0);
                    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
                    // Servo ON, a new command of the engineer's, takes the function again on its drive.
                    clickThroughWindow(d.Item(F::IDC_SERVO));
                    EXPECT_EQ(d.ItemText(F::IDC_SERVO_STATE), "Servo ON")
                        << ::testing::PrintToString(m_messages.texts());
                    EXPECT_EQ(motion().function, 0x1206);
                    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::EasyFft);
                });
            };
            break;
        case Feat::CustomTuning:
            f.running = [](const MotionState& m) { return m.tuningMode == 0x1203; };
            f.leavesAsItsLoopEnds = true;
            f.cancel = [](Moving m) { clickThroughWindow(GetDlgItem(m.dialog, C::IDC_CANCEL)); };
            f.run = [this, road = cell.road](const std::function<void(Moving)>& inside) {
                OpenCustomTuning(0, [&](C& custom) {
                    clickThroughWindow(custom.Item(C::IDC_START));
                    inside({&custom, nullptr, true});
                    if (MotionRoads::LinkWentAndCameBack(road)) {
                        // The run ended with the link: the window shows it not started and its run poll
                        // does not resume.
                        EXPECT_TRUE(waitFor([&] { return custom.ItemText(C::IDC_START) == "Start"; }, 1s));
                        EXPECT_EQ(g_bPollCustomTuningRun.load(), 0);
                        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
                    }
                    if (custom.isVisible())
                        clickThroughWindow(custom.Item(C::IDC_CANCEL));
                });
            };
            break;
        case Feat::AntiResonance:
        case Feat::VibSuppression: {
            const bool antiRes = cell.feature == Feat::AntiResonance;
            const uint16_t mode = antiRes ? 0x1204 : 0x1205;
            f.running = [mode](const MotionState& m) { return m.tuningMode == mode; };
            f.cancel = [antiRes](Moving m) {
                clickThroughWindow(GetDlgItem(m.dialog, antiRes ? int(A::IDC_CANCEL) : int(V::IDC_CANCEL)));
            };
            const bool started = cell.started;
            const Road road = cell.road;
            f.run = [this, antiRes, started, road](const std::function<void(Moving)>& inside) {
                RunCountermeasure(
                    antiRes, started,
                    [&](QDialog& d) {
                        inside({&d, nullptr, true});
                    },
                    [this, started, road](C&) {
                        if (road == Road::ProgramExit)
                            return;
                        // Back in custom tuning: its own mode when it runs on, no mode otherwise. A lost link
                        // ends the run: custom tuning does not resume on a drive that left its mode.
                        const std::vector<Road> owner = MotionRoads::OwnerRoads();
                        const bool ended = road == Road::LinkLostThenBack ||
                                           std::find(owner.begin(), owner.end(), road) != owner.end();
                        const bool runsOn = started && !ended;
                        EXPECT_EQ(motion().tuningMode, runsOn ? 0x1203 : 0);
                        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function),
                                  runsOn ? &DriveUsers::CustomTuning : nullptr);
                        EXPECT_EQ(g_bPollCustomTuningRun.load(), runsOn ? 1 : 0);
                    });
            };
            break;
        }
        }
        return f;
    }

    // A countermeasure modal dialog of custom tuning: run it (return its result), or nullopt to confirm it.
    std::function<std::optional<int>(QDialog&)> m_countermeasure;
};

class VibrationRoadCell : public VibrationRoads, public testing::WithParamInterface<Cell> {};

} // namespace

TEST_P(VibrationRoadCell, StopsAndLeavesOnItsOwnDrive) {
    RunCell(Row(GetParam()), GetParam().road);
    ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Vibration, VibrationRoadCell, testing::ValuesIn(AllCells()),
                         [](const auto& info) { return CellName(info.param); });

// Custom tuning's Back is not offered once the tuning is started, so the engineer ends a started tuning with
// Cancel (its cells above). Should Back's handler be reached all the same (enabled here by the test, which no
// user can do), it ends the tuning as Cancel does.
TEST_F(VibrationRoads, BackIsNotOfferedInStartedCustomTuningAndItsHandlerLeavesTheMode) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    OpenCustomTuning(0, [this](C& custom) {
        EXPECT_TRUE(custom.Item(C::IDC_BACK)->isEnabled()) << "Back is offered before the start";
        ASSERT_NO_FATAL_FAILURE(StartCustomTuning(custom));
        EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::CustomTuning));
        EXPECT_FALSE(custom.Item(C::IDC_BACK)->isEnabled()) << "Back is offered in a started tuning";
        custom.EnableItem(C::IDC_BACK, true);
        clickThroughWindow(custom.Item(C::IDC_BACK));
        EXPECT_FALSE(custom.isVisible());
    });
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s)) << motion().tuningMode;
    ExpectNothingLeft();
}

// Measurement Complete is offered only once a search has finished, so no engineer presses it while the
// first search moves the motor. Should its handler be reached then all the same (the cell enables the button,
// which no user can do), the search stops and the function is left.
TEST_F(VibrationRoads, MeasurementCompleteIsNotOfferedInTheFirstSearchAndItsHandlerLeavesTheFunction) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    RunEasyFft([&](F& d) {
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
        EXPECT_FALSE(d.Item(F::IDC_COMPLETE)->isEnabled())
            << "Measurement Complete is offered in the first search";
        d.EnableItem(F::IDC_COMPLETE, true);
        clickThroughWindow(d.Item(F::IDC_COMPLETE));
        EXPECT_TRUE(waitFor([&] { return !motion().moving; }, 1500ms));
    });
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s)) << motion().function;
    EXPECT_TRUE(writesTo(1, from).empty());
    ExpectNothingLeft();
}

namespace {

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

} // namespace

// The drive reports a search error while the motor moves: the poll stops the motor before its box opens.
TEST_F(VibrationRoads, TheSearchErrorStopsTheMotorBeforeItsBox) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    DriveStateSink sink(drive);
    RunEasyFft([&](F&) {
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
        MessageSink::install(&sink);
        drive.cancelLater(0x2061);
        drive.set(0x2061, 3);
        EXPECT_TRUE(waitFor([&] { return !sink.texts().empty(); }, 3s));
        MessageSink::install(&m_messages);
        EXPECT_FALSE(motion().moving);
    });
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Easy FFT search: origin search error (0x2069)"}));
    EXPECT_EQ(sink.m_commandAtBox, (std::vector<int>{0}));
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    ExpectNothingLeft();
}

// A measurement cut off by a lost link: once Online Connect has brought the link back, the search is stopped
// and the function left on the drive at 3, the window shows the servo off, and Servo ON enters again.
TEST_F(VibrationRoads, AMeasurementCutOffByALostLinkIsLeftOnceTheLinkIsBack) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    RunEasyFft([&](F& d) {
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s));
        ASSERT_NO_FATAL_FAILURE(loseLink());
        EXPECT_TRUE(waitFor([] { return PendingStops::Any(); }, 2s)) << "the stop the link refused is kept";
        EXPECT_TRUE(motion().moving);
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        EXPECT_TRUE(waitFor([&] { return !motion().moving && motion().function == 0; }, 2s));
        EXPECT_TRUE(waitFor(
            [&] { return d.ItemText(F::IDC_SERVO) == "Servo ON" && !d.IsItemEnabled(F::IDC_RUN); }, 2s));
        // The drive shows the last write before the poll thread has taken it off the list.
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, std::chrono::seconds(1)));
        // Servo ON enters the function again and Run measures again.
        clickThroughWindow(d.Item(F::IDC_SERVO));
        EXPECT_EQ(motion().function, 0x1206);
        clickThroughWindow(d.Item(F::IDC_RUN));
        EXPECT_TRUE(waitFor([&] { return motion().moving; }, 2s));
    });
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_TRUE(writesTo(1, from).empty());
    ExpectNothingLeft();
}

namespace {

struct RefusedCell {
    bool antiRes;
    Road road; // Esc, CloseBox or Cancel
};

void PrintTo(const RefusedCell& c, std::ostream* os) {
    *os << (c.antiRes ? "anti-resonance / " : "vibration suppression / ") << MotionRoads::Name(c.road);
}

class RefusedLeave : public VibrationRoads, public testing::WithParamInterface<RefusedCell> {};

} // namespace

// A leave the drive refuses keeps the countermeasure open with the refusal shown, and custom tuning does not
// resume on a drive still in the countermeasure's mode; once the drive takes the leave, all goes on.
TEST_P(RefusedLeave, ACountermeasureWhoseLeaveIsRefusedStaysOpenUntilTheDriveTakesIt) {
    const RefusedCell cell = GetParam();
    const uint16_t mode = cell.antiRes ? 0x1204 : 0x1205;
    const int cancel = cell.antiRes ? int(A::IDC_CANCEL) : int(V::IDC_CANCEL);
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    RunCountermeasure(
        cell.antiRes, true,
        [&](QDialog& d) {
            ASSERT_EQ(motion().tuningMode, mode);
            m_messages.clear();
            m_sim->setRegisterFault(m_motionSlave, 6, 0x2004, SimFault::exception(12));
            if (cell.road == Road::Esc)
                keyThroughWindow(&d, Qt::Key_Escape);
            else if (cell.road == Road::CloseBox)
                windowOf(&d)->close();
            else
                clickThroughWindow(GetDlgItem(&d, cancel));
            m_sim->clearRegisterFaults(m_motionSlave);
            EXPECT_TRUE(d.isVisible()) << "closed as if the drive had left";
            EXPECT_EQ(motion().tuningMode, mode);
            EXPECT_EQ(m_messages.texts(),
                      std::vector<std::string>{std::string("The operation is not supported(") +
                                               (cell.antiRes ? "0x1009" : "0x12A9") + ")"});
            clickThroughWindow(GetDlgItem(&d, cancel));
            EXPECT_FALSE(d.isVisible());
        },
        [this](C&) {
            EXPECT_EQ(motion().tuningMode, 0x1203);
            EXPECT_EQ(g_bPollCustomTuningRun.load(), 1);
            EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::CustomTuning));
        });
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s)) << motion().tuningMode;
    EXPECT_TRUE(writesTo(1, from).empty());
    ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Vibration, RefusedLeave,
                         testing::Values(RefusedCell{true, Road::Esc}, RefusedCell{true, Road::CloseBox},
                                         RefusedCell{true, Road::Cancel}, RefusedCell{false, Road::Esc},
                                         RefusedCell{false, Road::CloseBox},
                                         RefusedCell{false, Road::Cancel}),
                         [](const auto& info) {
                             return std::string(info.param.antiRes ? "AntiResonance_" : "VibSuppression_") +
                                    MotionRoads::Name(info.param.road);
                         });

namespace {

enum class Way { Cancel, Esc, Finish };

struct HandBackCell {
    bool antiRes;
    Way way;
    const char* refusedTag; // the hand-back's first write, which the drive refuses
};

} // namespace

// The drive takes a countermeasure's own leave but refuses the hand-back to started custom tuning (a code
// outside the standard exceptions): the countermeasure closes all the same, the drive is in no tuning mode,
// and custom tuning shows itself not started instead of trapping the engineer under its modal window.
TEST_F(VibrationRoads, ACountermeasureClosesOnceItsLeaveWentThroughThoughTheHandBackIsRefused) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    const HandBackCell cells[] = {
        {true, Way::Cancel, "0x100A"},  {true, Way::Esc, "0x100A"},     {true, Way::Finish, "0x100F"},
        {false, Way::Cancel, "0x11A9"}, {false, Way::Finish, "0x119A"},
    };
    for (const HandBackCell& cell : cells) {
        SCOPED_TRACE(std::string(cell.antiRes ? "anti-resonance / " : "vibration suppression / ") +
                     (cell.way == Way::Cancel ? "Cancel"
                      : cell.way == Way::Esc  ? "Esc"
                                              : "Finish"));
        const uint16_t mode = cell.antiRes ? 0x1204 : 0x1205;
        bool closed = false;
        bool back = false;
        RunCountermeasure(
            cell.antiRes, true,
            [&](QDialog& d) {
                ASSERT_EQ(motion().tuningMode, mode);
                m_messages.clear();
                m_sim->setRegisterFault(m_motionSlave, 6, 0x2050, SimFault::exception(12));
                if (cell.way == Way::Esc) {
                    keyThroughWindow(&d, Qt::Key_Escape);
                } else if (cell.way == Way::Cancel) {
                    clickThroughWindow(
                        GetDlgItem(&d, cell.antiRes ? int(A::IDC_CANCEL) : int(V::IDC_CANCEL)));
                } else {
                    const int finish = cell.antiRes ? int(A::IDC_FINISH) : int(V::IDC_FINISH);
                    GetDlgItem(&d, finish)->setEnabled(true);
                    clickThroughWindow(GetDlgItem(&d, finish));
                }
                m_sim->clearRegisterFaults(m_motionSlave);
                closed = !d.isVisible();
            },
            [&](C& custom) {
                back = true;
                EXPECT_EQ(motion().tuningMode, 0);
                EXPECT_EQ(custom.ItemText(C::IDC_START), "Start") << "custom tuning shows itself started";
                EXPECT_EQ(g_bPollCustomTuningRun.load(), 0);
                EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
                EXPECT_FALSE(PendingStops::Any());
                EXPECT_EQ(m_messages.texts(),
                          std::vector<std::string>{std::string("The operation is not supported(") +
                                                   cell.refusedTag + ")"});
            });
        EXPECT_TRUE(closed) << "the countermeasure stayed open after its own leave went through";
        EXPECT_TRUE(back);
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s)) << motion().tuningMode;
        ExpectNothingLeft();
    }
    EXPECT_TRUE(writesTo(1, from).empty());
}

// Started custom tuning on drive 3; the link goes, Online Connect takes the program to drive 1 and the
// engineer closes custom tuning there with its Cancel. Its close writes nothing to drive 1 (not the mode's
// leave, not the saved gains) and says that the gains are kept for drive 3; the mode's leave and then the
// gains go there once the program is back on it.
TEST_F(VibrationRoads, CustomTuningClosedOnTheOtherDriveWritesNothingThereAndItsLeaveWaitsForItsDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    size_t from = 0;
    OpenCustomTuning(0, [&](C& custom) {
        ASSERT_NO_FATAL_FAILURE(StartCustomTuning(custom));
        from = m_sim->log().size();
        LoseLinkThenConnectTo(otherSlave());
        EXPECT_TRUE(waitFor([&] { return custom.ItemText(C::IDC_START) == "Start"; }, 1s))
            << "the window still shows the tuning running";
        EXPECT_EQ(g_bPollCustomTuningRun.load(), 0);
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    // The modal loop has ended and the window is gone, the program still on drive 1.
    idle(500ms);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "custom tuning wrote to the other drive";
    EXPECT_EQ(motion().tuningMode, 0x1203);
    EXPECT_TRUE(PendingStops::Any()) << "the mode's leave for drive 3 was dropped";
    bool told = false;
    for (const std::string& text : m_messages.texts())
        told = told || text.rfind("These saved values were not put back on the drive at address 3: Pn100", 0) == 0;
    EXPECT_TRUE(told) << ::testing::PrintToString(m_messages.texts());
    m_sim->slave(m_motionSlave)->set(0x100, 1); // as tuned; the saved gain must come back

    EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(m_motionSlave);
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
        << "0x2004 = 0x" << std::hex << motion().tuningMode;
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
    EXPECT_NE(m_sim->slave(m_motionSlave)->get(0x100), 1) << "the saved gains did not go back";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    ExpectNothingLeft();
}

// The Easy FFT search measuring on drive 3; the link goes and Online Connect takes the program to drive 1.
// The window shows the servo state unknown (drive 3 has not yet taken the leave) and a line saying that it is
// drive 3's; its Servo ON and Run are no longer offered, and clicked there they write nothing to drive 1, and
// neither does its close box. The measurement's stop and the function's leave wait for drive 3 and go there
// first once the program is back; the pending line says so meanwhile.
TEST_F(VibrationRoads, EasyFftOnTheOtherDriveWritesNothingThereAndItsLeaveWaitsForItsDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    size_t from = 0;
    RunEasyFft([&](F& d) {
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "the search did not start";
        from = m_sim->log().size();
        LoseLinkThenConnectTo(otherSlave());
        EXPECT_TRUE(waitFor([&] { return d.ItemText(F::IDC_SERVO_STATE) == "State unknown"; }, 1s))
            << "the window shows a servo state it does not know";
        EXPECT_TRUE(d.PendingLine()->Label()->isVisible()) << "no line tells of the kept stop";
        const auto lines = d.findChildren<FootLine*>();
        EXPECT_TRUE(waitFor(
            [&] {
                return std::any_of(lines.begin(), lines.end(), [](FootLine* l) {
                    return l->Label()->isVisible() &&
                           l->Label()->text() ==
                               "This window was opened for the drive at address 3; the program is now connected to "
                               "another drive, and this window writes nothing to it. Connect to that drive again to "
                               "go on with this window.";
                });
            },
            1s))
            << "no line says whose window it is";
        EXPECT_FALSE(d.Item(F::IDC_SERVO)->isEnabled());
        EXPECT_FALSE(d.Item(F::IDC_RUN)->isEnabled());
        clickThroughWindow(d.Item(F::IDC_SERVO));
        clickThroughWindow(d.Item(F::IDC_RUN));
        EXPECT_EQ(d.ItemText(F::IDC_SERVO_STATE), "State unknown");
        windowOf(&d)->close();
    });
    idle(500ms);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "Easy FFT wrote to the other drive";
    EXPECT_EQ(m_sim->slave(otherSlave())->get(0x2000), 0);
    EXPECT_TRUE(motion().moving) << "nothing reached drive 3 while the program was on drive 1";
    EXPECT_TRUE(PendingStops::Any()) << "the stop for drive 3 was dropped";

    EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(m_motionSlave);
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
        << "0x2000 = 0x" << std::hex << motion().function;
    // The drive shows the last write before the poll thread has taken it off the list.
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, std::chrono::seconds(1)));
    EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    ExpectNothingLeft();
}
