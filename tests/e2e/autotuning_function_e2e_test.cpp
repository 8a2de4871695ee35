// Autotuning is one function whichever of its windows writes, through the whole program (two drives on the
// bus, the program on the one at 3, every control clicked through its window). It holds the drive from the
// conditions' Next, its first write: while JOG keeps the servo on, Next is refused with JOG's name before
// anything is written. It keeps one saved set, read before that first write: Next pressed again while the run
// window exists reads and owes no second set, so whichever way the run ends (Finish, then the windows closed
// or Disconnect; Cancel, then the windows closed) the drive holds the result that was kept or the gains the
// engineer had. drivesim's registers and request log are the evidence.
#include "app/MainMenu.h"
#include "e2e/TuningOnProgram.h"
#include "shell/DriveOwner.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

using A = CAutoTuningAutomaticDlg;
using K = CAutoTuningDlg;
using T = CTuningAxis2Dlg;

// The engineer's own gain: the one the saved set holds.
constexpr uint16_t kEngineers = 777;
// Pn100 of the default tuning set, and of the result the drive keeps once autotuning completes.
constexpr uint16_t kDefault = 400;
constexpr uint16_t kTuned = 600;

// How a cell ends the run and leaves the program.
enum class End { FinishThenClose, CancelThenClose, FinishThenDisconnect };

const char* Name(End e) {
    switch (e) {
    case End::FinishThenClose:
        return "FinishThenClose";
    case End::CancelThenClose:
        return "CancelThenClose";
    case End::FinishThenDisconnect:
        return "FinishThenDisconnect";
    }
    return "?";
}

class AutoTuningFunction : public TuningOnProgram {
protected:
    SimSlave& drive() { return *m_sim->slave(m_motionSlave); }
    A* runWindow() const { return m_frame ? m_frame->m_pAutoTuningAutomaticDlg : nullptr; }

    // The conditions' Next through their window, the default set's confirmation confirmed through its window.
    void NextWithTheDefaultSet(K& conditions) {
        m_runModal = [](QDialog& d) -> std::optional<int> {
            auto* confirm = dynamic_cast<CAutoTuningWarningDlg*>(&d);
            if (!confirm)
                return std::nullopt;
            return execWithScript(*confirm, [confirm] {
                clickThroughWindow(confirm->Item(CAutoTuningWarningDlg::IDC_CONFIRM));
            });
        };
        conditions.activateWindow();
        clickThroughWindow(conditions.Item(K::IDC_NEXT));
        m_runModal = {};
    }

    // The engineer's gains on the drive, the conditions opened, the default set chosen and Next, each through
    // its window: the run window, owing those gains (nullptr when it did not open).
    A* OpenRunOverTheDefaultSet(K*& conditions) {
        drive().set(0x100, kEngineers);
        conditions = OpenConditions();
        if (!conditions)
            return nullptr;
        clickThroughWindow(conditions->Item(K::IDC_DEFAULT_PARAMS));
        NextWithTheDefaultSet(*conditions);
        return runWindow();
    }

    // The writes of the conditions and of the default set since the log index: the conditions' registers and
    // the parameters below the function registers.
    std::vector<SimRequest> TuningWrites(size_t from) const {
        std::vector<SimRequest> writes;
        for (const SimRequest& r : writesTo(m_motionSlave, from))
            if (r.address < 0x2000 || (r.address >= 0x2090 && r.address <= 0x2095))
                writes.push_back(r);
        return writes;
    }
};

// JOG keeps the servo on; the conditions were opened before it took the drive. Next, with the default set
// chosen, is refused with JOG's name, once, before the conditions or a gain are written, and no run window
// opens; JOG keeps the drive, and nothing reaches the other drive.
TEST_F(AutoTuningFunction, NextIsRefusedBeforeItsFirstWriteWhileJogHoldsTheServoOn) {
    ASSERT_NO_FATAL_FAILURE(start());
    drive().set(0x100, kEngineers);
    K* conditions = OpenConditions();
    ASSERT_NE(conditions, nullptr);
    clickThroughWindow(conditions->Item(K::IDC_DEFAULT_PARAMS));
    ASSERT_NE(OpenJogServoOn(), nullptr);
    ASSERT_EQ(motion().function, 0x1002);
    const size_t from = m_sim->log().size();
    m_messages.clear();
    bool confirmationRan = false;
    m_runModal = [&confirmationRan](QDialog& d) -> std::optional<int> {
        confirmationRan = confirmationRan || dynamic_cast<CAutoTuningWarningDlg*>(&d) != nullptr;
        return int(QDialog::Accepted);
    };
    conditions->activateWindow();
    clickThroughWindow(conditions->Item(K::IDC_NEXT));
    m_runModal = {};
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{DriveOwner::RefusalText(DriveResource::Function, DriveUsers::Jog)});
    EXPECT_FALSE(confirmationRan) << "the default set's confirmation opened";
    EXPECT_EQ(runWindow(), nullptr) << "the run window opened";
    EXPECT_TRUE(TuningWrites(from).empty()) << "the conditions or the default set were written";
    EXPECT_EQ(drive().get(0x100), kEngineers);
    EXPECT_EQ(motion().function, 0x1002) << "JOG no longer keeps the drive";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::Jog);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    CloseTuningWindows();
    windowOf(jog())->close();
}

class AutoTuningOneSet : public AutoTuningFunction, public ::testing::WithParamInterface<End> {};

// The default set written by Next (the engineer's Pn100 777 saved, 400 on the drive), the conditions shown
// again by the tuning window's Autotuning and Next pressed while the run window exists: it brings the run
// window forward, writes nothing and owes no second set. The run then ends as the cell says: Finish keeps the
// tuned 600 through the windows' close or a Disconnect; Cancel puts 777 back, and the close of the windows
// after it writes nothing more.
TEST_P(AutoTuningOneSet, NextAgainWhileTheRunExistsOwesNoSecondSet) {
    const End end = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    drive().setFunctionsNeverComplete(false);
    K* conditions = nullptr;
    A* run = OpenRunOverTheDefaultSet(conditions);
    ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
    ASSERT_EQ(drive().get(0x100), kDefault) << "the default set was not written";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::AutoTuning)
        << "autotuning does not hold the drive it wrote its conditions to";

    // The conditions again, from the tuning window, and Next while the run window exists.
    T* window = m_frame->m_pTuningAxis2Dlg;
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
    ASSERT_EQ(m_frame->m_pAutoTuningDlg, conditions);
    ASSERT_TRUE(conditions->isVisible());
    const size_t again = m_sim->log().size();
    m_messages.clear();
    NextWithTheDefaultSet(*conditions);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(runWindow(), run) << "a second run window opened";
    EXPECT_TRUE(TuningWrites(again).empty())
        << "the second Next wrote the conditions or the default set again";
    EXPECT_FALSE(conditions->m_nSavedGains.Owed()) << "the conditions owe a second set";

    if (end == End::CancelThenClose) {
        run->activateWindow();
        clickThroughWindow(run->Item(A::IDC_CANCEL));
        ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr; }, 3s));
        EXPECT_EQ(drive().get(0x100), kEngineers) << "Cancel did not put the engineer's gains back";
    } else {
        run->activateWindow();
        clickThroughWindow(run->Item(A::IDC_SERVO));
        ASSERT_TRUE(waitFor([&] { return run->IsItemEnabled(A::IDC_START); }, 3s))
            << ::testing::PrintToString(m_messages.texts());
        clickThroughWindow(run->Item(A::IDC_START));
        ASSERT_TRUE(waitFor([&] { return run->IsItemEnabled(A::IDC_FINISH); }, 20s))
            << "the run did not complete " << ::testing::PrintToString(m_messages.texts());
        ASSERT_EQ(drive().get(0x100), kTuned);
        clickThroughWindow(run->Item(A::IDC_FINISH));
        ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr; }, 5s));
    }
    const size_t ended = m_sim->log().size();
    m_messages.clear();
    if (end == End::FinishThenDisconnect) {
        ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
        ASSERT_EQ(g_bConnected.load(), 0);
    } else {
        CloseTuningWindows();
        idle(300ms);
    }
    const uint16_t held = end == End::CancelThenClose ? kEngineers : kTuned;
    EXPECT_EQ(drive().get(0x100), held) << "the windows' close or Disconnect wrote a saved set back";
    EXPECT_TRUE(TuningWrites(ended).empty()) << "a set was put back after the run had ended";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "something was written to the other drive";
    if (end != End::FinishThenDisconnect)
        CloseTuningWindows();
}

INSTANTIATE_TEST_SUITE_P(Ends, AutoTuningOneSet,
                         ::testing::Values(End::FinishThenClose, End::CancelThenClose,
                                           End::FinishThenDisconnect),
                         [](const ::testing::TestParamInfo<End>& info) {
                             return std::string(Name(info.param));
                         });

// With the run window open, conditions other than those it was opened with are not written by Next: one box
// says how to change them, nothing is written, and the run window still owes the one set.
TEST_F(AutoTuningFunction, NextWithOtherConditionsWhileTheRunExistsWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    K* conditions = nullptr;
    A* run = OpenRunOverTheDefaultSet(conditions);
    ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
    T* window = m_frame->m_pTuningAxis2Dlg;
    window->activateWindow();
    clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
    ASSERT_TRUE(conditions->isVisible());
    // The default set no longer chosen.
    conditions->activateWindow();
    clickThroughWindow(conditions->Item(K::IDC_DEFAULT_PARAMS));
    const size_t again = m_sim->log().size();
    m_messages.clear();
    NextWithTheDefaultSet(*conditions);
    ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    EXPECT_NE(m_messages.texts()[0].find("press Back in that window"), std::string::npos)
        << m_messages.texts()[0];
    EXPECT_TRUE(TuningWrites(again).empty());
    EXPECT_EQ(runWindow(), run);
    EXPECT_TRUE(run->m_nSavedGains.Owed());
    EXPECT_FALSE(conditions->m_nSavedGains.Owed());
    run->activateWindow();
    clickThroughWindow(run->Item(A::IDC_CANCEL));
    ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr; }, 3s));
    EXPECT_EQ(drive().get(0x100), kEngineers);
    CloseTuningWindows();
    EXPECT_EQ(drive().get(0x100), kEngineers);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

} // namespace

// The run window is open over the default set (the engineer's Pn100 777 owed, 400 on the drive); the link is
// lost and comes back to the same drive, which ends autotuning's hold while the run window still owes its
// set. Autotuning keeps the drive's function until that set is back: JOG is refused once with autotuning's
// name, before it writes anything, so the run window's put-back never lands under another function's
// servo-on. Its Cancel puts the engineer's gains back, and JOG is offered again.
TEST_F(AutoTuningFunction, ARunWindowsOwedSetKeepsTheDriveFromAnotherFunctionAfterTheLinkCameBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    K* conditions = nullptr;
    A* run = OpenRunOverTheDefaultSet(conditions);
    ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
    ASSERT_EQ(drive().get(0x100), kDefault);
    ASSERT_NO_FATAL_FAILURE(loseLink());
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    const size_t reconnected = m_sim->log().size();
    m_messages.clear();
    EXPECT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    EXPECT_TRUE(jog() == nullptr || !jog()->isVisible()) << "JOG's window was shown";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{DriveOwner::RefusalText(DriveResource::Function,
                                                                                   DriveUsers::AutoTuning)});
    EXPECT_TRUE(writesTo(m_motionSlave, reconnected).empty()) << "JOG wrote to the drive autotuning owes";
    EXPECT_NE(motion().function, 0x1002) << "JOG entered its function";
    run->activateWindow();
    clickThroughWindow(run->Item(A::IDC_CANCEL));
    ASSERT_TRUE(waitFor([&] { return runWindow() == nullptr; }, 3s));
    EXPECT_EQ(drive().get(0x100), kEngineers) << "the engineer's gains are not back";
    EXPECT_EQ(DriveOwner::OwingFunction(), nullptr);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    CloseTuningWindows();
    // With the set back, JOG takes the drive as on any day.
    m_messages.clear();
    ASSERT_NE(OpenJogServoOn(), nullptr) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(motion().function, 0x1002);
    windowOf(jog())->close();
}

// The tuning window's reference choice holds when its conditions window exists hidden: opened for a host
// reference and hidden with Cancel, then No reference chosen and Autotuning clicked, the conditions shown are
// those of no reference (the host-reference ones would write 0x2091, 0x2095 and Pn103 for a host-reference
// run).
TEST_F(AutoTuningFunction, TheConditionsShownAreForTheReferenceChosen) {
    ASSERT_NO_FATAL_FAILURE(start());
    T* window = OpenTuningWindow();
    ASSERT_NE(window, nullptr);
    clickThroughWindow(window->Item(T::IDC_POSITION_REFERENCE));
    clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
    K* conditions = m_frame->m_pAutoTuningDlg;
    ASSERT_NE(conditions, nullptr);
    clickThroughWindow(conditions->Item(K::IDC_CANCEL));
    window->activateWindow();
    clickThroughWindow(window->Item(T::IDC_NO_REFERENCE));
    clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
    ASSERT_NE(m_frame->m_pAutoTuningDlg, nullptr);
    EXPECT_TRUE(m_frame->m_pAutoTuningDlg->isVisible());
    EXPECT_EQ(m_frame->m_pAutoTuningDlg->m_bHostReference, 0) << "the host-reference conditions were shown";
    CloseTuningWindows();
}
