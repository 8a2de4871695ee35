// Autotuning against the simulated drive: the conditions, the saved tuning set, the default set, the movement
// check, the run window with its poll, Finish, and the saved set written back when a run is abandoned.
#include "shell/DriveOwner.h"
#include "shell/FootLine.h"
#include "shell/PendingStops.h"
#include "tuning/AutoTuningProgress.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/TuningFeature.h"
#include "tuning/TuningFixture.h"
#include "tuning/TuningPictures.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {

namespace P = AutoTuningProgress;
using A = CAutoTuningAutomaticDlg;

class AutoTuningTest : public TuningFixture {
protected:
    void SetUp() override {
        TuningFixture::SetUp();
        OpenTuningWindow();
    }

    CAutoTuningDlg* OpenConditions(bool hostReference) {
        CTuningAxis2Dlg* window = m_frame.m_pTuningAxis2Dlg;
        window->Click(hostReference ? CTuningAxis2Dlg::IDC_POSITION_REFERENCE
                                    : CTuningAxis2Dlg::IDC_NO_REFERENCE);
        m_sim.clearLog();
        window->Click(CTuningAxis2Dlg::IDC_AUTOTUNING);
        return m_frame.m_pAutoTuningDlg;
    }

    // Polls the run window as the scheduler would until its flag drops (completion or a failed exchange).
    int PollUntilStopped(A* run, int limit = 20) {
        int polls = 0;
        while (g_bPollAutoTuning && polls < limit) {
            PollOnce([run] { run->PollTuningStatus(); });
            ++polls;
        }
        return polls;
    }

    QColor Face(A* run, int id) { return TuningPictures::FaceColorOf(run->Item(id)); }
    // The lines shown at the window's foot, top first.
    static std::vector<std::string> ShownFootLines(QWidget* window) {
        std::vector<std::pair<int, std::string>> lines;
        for (FootLine* line : window->findChildren<FootLine*>())
            if (line->Label()->isVisible())
                lines.emplace_back(line->Label()->y(), line->Label()->text().toStdString());
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> texts;
        for (const auto& [y, text] : lines)
            texts.push_back(text);
        return texts;
    }
    static QColor Colour(unsigned ref) { return TuningPictures::FromColorRef(ref); }
};

TEST_F(AutoTuningTest, DriveMovedRunFromConditionsToFinish) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"R 0x2020 1", "R 0x0139 1", "R 0x2090 1", "R 0x2091 1",
                                               "R 0x2092 2", "R 0x2095 1", "R 0x020E 2", "R 0x0210 2",
                                               "R 0xE705 2", "R 0xC022 2"}));
    // 3000 x 1000 reference units through the 16/1 gear on a 2^24 encoder: 2.86 revolutions.
    EXPECT_EQ(conditions->ItemText(CAutoTuningDlg::IDC_REFERENCE_UNITS), "3000000");
    EXPECT_EQ(conditions->ItemText(CAutoTuningDlg::IDC_CONVERTED), "2.86");
    EXPECT_EQ(conditions->ItemText(CAutoTuningDlg::IDC_UNIT), " r(ROTARY)");
    EXPECT_EQ(conditions->ItemAs<QComboBox>(CAutoTuningDlg::IDC_MODE)->currentIndex(), 0);
    EXPECT_EQ(conditions->ItemAs<QComboBox>(CAutoTuningDlg::IDC_MECHANISM)->currentIndex(), 1);

    m_sim.clearLog();
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    EXPECT_FALSE(conditions->isVisible());
    EXPECT_EQ(m_frame.m_pAutoTuningDlg, conditions); // hidden, still kept
    const auto log = Log();
    ASSERT_EQ(log.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5),
              (std::vector<std::string>{"W 0x2090 = 0", "W 0x2091 = 1", "W 0x2092 = 3000 0", "W 0x2095 = 2",
                                        "R 0x0100 1"}));
    EXPECT_EQ(log[11], "R 0x0140 8");
    EXPECT_EQ(log[16], "R 0x040C 2");

    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_nRunCommand, 2);
    EXPECT_EQ(run->m_nSavedGains.Value(0x101), 2000);
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_START));
    EXPECT_EQ(Face(run, A::IDC_LAMP_WAITING), Colour(P::kDarkGrey));

    m_sim.clearLog();
    m_sleeps.clear();
    run->Click(A::IDC_SERVO);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2000 = 0", "W 0x2000 = 4609", "W 0x2001 = 4"}));
    EXPECT_EQ(m_sleeps, (std::vector<int>{50, 200}));
    EXPECT_TRUE(run->IsItemEnabled(A::IDC_START));
    EXPECT_EQ(TuningPictures::BitmapOf(run->Item(A::IDC_SERVO_LAMP)), 260);
    EXPECT_EQ(Face(run, A::IDC_LAMP_WAITING), Colour(P::kGreen));

    m_sim.clearLog();
    run->Click(A::IDC_START);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2008 = 3", "W 0x2001 = 2"}));
    EXPECT_EQ(g_bPollAutoTuning, 1);
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_BACK));
    EXPECT_EQ(run->ItemText(A::IDC_START), "Stop Tuning");

    m_sim.clearLog();
    const int polls = PollUntilStopped(run);
    EXPECT_EQ(polls, 4); // 0x50, 0x60, 0x80, then complete
    // Every poll reads the function registers and the status and writes the run command again.
    const auto pollLog = Log();
    ASSERT_EQ(pollLog.size(), 20u);
    EXPECT_EQ(
        std::vector<std::string>(pollLog.end() - 5, pollLog.end()),
        (std::vector<std::string>{"R 0x1408 1", "R 0x1160 1", "R 0x1140 1", "R 0x2094 1", "W 0x2001 = 2"}));
    EXPECT_TRUE(run->IsItemEnabled(A::IDC_FINISH));
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_START));
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_SERVO));
    EXPECT_EQ(Face(run, A::IDC_LAMP_COMPLETE), Colour(P::kGreen));
    EXPECT_EQ(Face(run, A::IDC_ARROW_GAIN_SEARCH), Colour(P::kBlue));
    EXPECT_EQ(TuningPictures::BitmapOf(run->Item(A::IDC_NOTCH_LAMP)), 260); // the drive set a notch filter

    m_sim.clearLog();
    m_sleeps.clear();
    run->Click(A::IDC_FINISH);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2001 = 7", "W 0x2000 = 0", "W 0x2008 = 1"}));
    EXPECT_EQ(m_sleeps, (std::vector<int>{2000}));
    EXPECT_EQ(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
    EXPECT_EQ(Drive().get(0x100), 600); // the tuned gain stays
}

TEST_F(AutoTuningTest, AbandonedRunWritesTheSavedSetBack) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr);
    run->Click(A::IDC_SERVO);
    run->Click(A::IDC_START);
    PollUntilStopped(run);
    ASSERT_EQ(Drive().get(0x100), 600);
    m_sim.clearLog();
    run->Click(A::IDC_CANCEL);
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 25u);
    EXPECT_EQ(writes[0], "W 0x2000 = 0");
    EXPECT_EQ(writes[1], "W 0x2008 = 1");
    EXPECT_EQ(writes[2], "W 0x0100 = 400");
    EXPECT_EQ(writes[5], "W 0x0103 = 100");
    EXPECT_EQ(writes[24], "W 0x040D = 70");
    EXPECT_EQ(Drive().get(0x100), 400);
    EXPECT_EQ(Drive().get(0x408), 0);
    EXPECT_EQ(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
    EXPECT_EQ(g_bPollAutoTuning, 0);
}

TEST_F(AutoTuningTest, StopAndServoOffThenTheDrivesFailureStatus) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    run->Click(A::IDC_SERVO);
    run->Click(A::IDC_START);
    m_sim.clearLog();
    run->Click(A::IDC_START); // Stop
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2008 = 1", "W 0x2001 = 4"}));
    EXPECT_EQ(g_bPollAutoTuning, 0);
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_START));
    // Servo off and on again enables Start again.
    run->Click(A::IDC_SERVO);
    run->Click(A::IDC_SERVO);
    EXPECT_TRUE(run->IsItemEnabled(A::IDC_START));
    run->Click(A::IDC_START);
    // The drive reports a failed tuning: the message at every poll that reads it, the run goes on.
    Drive().onWrite(0x2001, {});
    Drive().set(0x2094, 0x11);
    PollOnce([run] { run->PollTuningStatus(); });
    PollOnce([run] { run->PollTuningStatus(); });
    const std::string failure = "调谐失败.原因：调谐中无法再降低增益、定位完成后10秒内未输出/COIN信号";
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{failure, failure}));
    EXPECT_EQ(g_bPollAutoTuning, 1);
}

// A run's poll that loses the link shows nothing and ends the polling. The frame's link-lost handling ends
// the hold; its leave, the run's stop first, is kept for the drive, and the window shows the run stopped
// without a poll.
TEST_F(AutoTuningTest, ALostLinkEndsTheRunThroughItsHold) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr);
    run->Click(A::IDC_SERVO);
    run->Click(A::IDC_START);
    PollOnce([run] { run->PollTuningStatus(); });
    ASSERT_EQ(g_bPollAutoTuning, 1);
    m_sim.setFault(1, SimFault::noReply());
    PollOnce([run] { run->PollTuningStatus(); });
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_EQ(g_bPollAutoTuning, 0);
    EXPECT_TRUE(m_messages.texts().empty());
    m_sim.clearFault(1);
    // The frame's link-lost handling ends the hold: the run's stop and the function's leave are kept for the
    // drive, and the window shows the run stopped and, while the leave is kept, the servo state unknown.
    {
        ExchangeHold hold;
        DriveOwner::EndAllHolds();
    }
    QApplication::processEvents();
    EXPECT_EQ(run->m_bRunning.load(), 0);
    EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_START));
    EXPECT_EQ(run->ItemText(A::IDC_SERVO), "Servo ON");
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::AutoTuning));
    EXPECT_EQ(run->ItemText(A::IDC_SERVO_TEXT), "State unknown");
    // It no longer waits for execution, and its foot says what ended and that the stop is still owed.
    EXPECT_EQ(Face(run, A::IDC_LAMP_WAITING), Colour(P::kDarkGrey));
    EXPECT_EQ(ShownFootLines(run), (std::vector<std::string>{
                                       "Stop not yet sent to the drive at address 1: it goes first once the "
                                       "program is connected to that drive again.",
                                       "The link to the drive was lost, or the program connected to another "
                                       "drive: autotuning was ended and does not start again by itself."}));
    // What reaches the drive once the link is back through Online Connect (the stop, then the leave, once
    // each, and no run command) is proven on the whole program:
    // TuningRoads.ADriveMovedRunCutOffByTheLinkIsStoppedOnceAndShowsIt.
    EXPECT_EQ(g_bPollAutoTuning, 0);
}

// A completed run whose hold the owner ends (the link lost before Finish): the lamps keep showing how the run
// ended, but Finish, which stores the result while the drive is in the function, is no longer offered.
TEST_F(AutoTuningTest, ACompletedRunWhoseHoldEndsOffersNoFinish) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr);
    run->Click(A::IDC_SERVO);
    run->Click(A::IDC_START);
    PollUntilStopped(run);
    ASSERT_TRUE(run->IsItemEnabled(A::IDC_FINISH));
    {
        ExchangeHold hold;
        DriveOwner::EndAllHolds();
    }
    QApplication::processEvents();
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_FINISH));
    EXPECT_FALSE(run->IsItemEnabled(A::IDC_START));
    EXPECT_EQ(Face(run, A::IDC_LAMP_COMPLETE), Colour(P::kGreen));
    EXPECT_EQ(g_bPollAutoTuning, 0);
}

// A poll's lamp update still on its way to the window when Stop is clicked (the poll posted it holding the
// lock that Stop waited for) finds the run stopped and leaves the stopped lamps dark.
TEST_F(AutoTuningTest, ALampUpdatePostedBeforeStopDoesNotLightTheStoppedLamps) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr);
    run->Click(A::IDC_SERVO);
    run->Click(A::IDC_START);
    const int lamps[] = {A::IDC_LAMP_INERTIA,  A::IDC_LAMP_OSCILLATION, A::IDC_LAMP_GAIN_SEARCH,
                         A::IDC_LAMP_COMPLETE, A::IDC_ARROW_WAITING,    A::IDC_ARROW_INERTIA};
    // A first poll shows the run under way.
    PollOnce([run] { run->PollTuningStatus(); });
    PollOnce([run] { run->PollTuningStatus(); });
    const auto lit = [&] {
        int n = 0;
        for (int id : lamps)
            n += Face(run, id) != Colour(P::kDarkGrey);
        return n;
    };
    ASSERT_GT(lit(), 0) << "the poll lit no lamp";
    {
        CommLock::Guard hold(m_lock);
        run->PollTuningStatus(); // its update is posted, not yet shown
    }
    run->Click(A::IDC_START); // Stop
    EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
    QApplication::processEvents();
    EXPECT_EQ(lit(), 0) << "a lamp update landed after Stop";
    EXPECT_EQ(run->ItemText(A::IDC_START), "Start Tuning");
}

TEST_F(AutoTuningTest, ShortDistanceIsRefusedAndNothingIsWritten) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->SetItemText(CAutoTuningDlg::IDC_DISTANCE, "100"); // 0.095 r
    EXPECT_EQ(conditions->m_nMoveDistance, 100);
    m_sim.clearLog();
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"The moving distance is greater than or equal to 0.5 r ."}));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(conditions->isVisible());
    // Text without digits reads as 0, which is refused too; a negative distance of the same size passes.
    conditions->SetItemText(CAutoTuningDlg::IDC_DISTANCE, "abc");
    EXPECT_EQ(conditions->ItemText(CAutoTuningDlg::IDC_CONVERTED), "0.00");
    conditions->SetItemText(CAutoTuningDlg::IDC_DISTANCE, "-3000");
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    EXPECT_EQ(Writes()[2], "W 0x2092 = 62536 65535");
    ASSERT_NE(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
    EXPECT_EQ(m_frame.m_pAutoTuningAutomaticDlg->m_nRunCommand, 3);
}

// The distance edit takes -99990..99990; a typed distance beyond it is refused before any write, and a
// drive whose ratio denominator or encoder scale reads 0 is told as such, not as a distance too short.
TEST_F(AutoTuningTest, DistanceOutsideItsRangeOrUnconvertibleIsRefusedBeforeAWrite) {
    const std::string range =
        "The moving distance must be a whole number from -99990 to 99990. Nothing was written to the drive.";
    CAutoTuningDlg* conditions = OpenConditions(false);
    for (const char* typed : {"abc", "99991", "-99991", "4294967296000", ""}) {
        conditions->SetItemText(CAutoTuningDlg::IDC_DISTANCE, typed);
        m_sim.clearLog();
        m_messages.clear();
        conditions->Click(CAutoTuningDlg::IDC_NEXT);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{range}) << typed;
        EXPECT_TRUE(Log().empty()) << typed;
        EXPECT_TRUE(conditions->isVisible()) << typed;
    }
    const struct {
        int address;
        const char* message;
    } zeros[] = {
        {0x210,
         "The drive's electronic gear ratio denominator (Pn210) is 0 and its encoder resolution 16777216, "
         "so the moving distance cannot be converted. Nothing was written to the drive."},
        {0xC022,
         "The drive's electronic gear ratio denominator (Pn210) is 1 and its encoder resolution 0, so "
         "the moving distance cannot be converted. Nothing was written to the drive."},
    };
    for (const auto& z : zeros) {
        // Esc ends the conditions window, so the next opening reads the drive again.
        conditions->reject();
        ASSERT_EQ(m_frame.m_pAutoTuningDlg, nullptr);
        const std::vector<uint16_t> kept = Drive().get(z.address, 2);
        Drive().set(z.address, 0);
        Drive().set(z.address + 1, 0);
        conditions = OpenConditions(false);
        conditions->SetItemText(CAutoTuningDlg::IDC_DISTANCE, "3000");
        m_sim.clearLog();
        m_messages.clear();
        conditions->Click(CAutoTuningDlg::IDC_NEXT);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{z.message});
        EXPECT_TRUE(Log().empty());
        Drive().set(z.address, kept[0]);
        Drive().set(z.address + 1, kept[1]);
    }
    // The range's ends are taken.
    conditions->reject();
    conditions = OpenConditions(false);
    conditions->SetItemText(CAutoTuningDlg::IDC_DISTANCE, "-99990");
    m_messages.clear();
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(Writes()[2], "W 0x2092 = 31082 65534"); // -99990 as two words, low first
}

TEST_F(AutoTuningTest, DefaultSetIsWrittenByTheConfirmationThenRepeated) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_DEFAULT_PARAMS);
    ScriptAs<CAutoTuningWarningDlg>([](CAutoTuningWarningDlg& d) {
        d.Click(CAutoTuningWarningDlg::IDC_CONFIRM);
        return d.result();
    });
    m_sim.clearLog();
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    const auto writes = Writes();
    // 4 condition writes, 12 requests of the confirmation, 22 single repeat writes.
    ASSERT_EQ(writes.size(), 4u + 12u + 22u);
    EXPECT_EQ(writes[10], "W 0x0140 = 256 500 1000 1000 1000 500 700 1000");
    EXPECT_EQ(writes[16], "W 0x0100 = 400");
    EXPECT_EQ(writes[37], "W 0x040D = 70");
    for (const auto& w : writes)
        EXPECT_NE(w.rfind("W 0x0103", 0), 0u) << w;
    EXPECT_NE(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
}

TEST_F(AutoTuningTest, CancelledDefaultSetStillOpensTheRun) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_DEFAULT_PARAMS);
    ScriptResult(QDialog::Rejected);
    m_sim.clearLog();
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    EXPECT_EQ(Writes().size(), 4u);
    EXPECT_NE(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
}

// The default set stopped part-way opens no run on it, however the confirmation is closed, and the drive
// gets back the set it held before: the confirmation's one box names what was written, the write whose answer
// never came or came garbled, and what was not, and says that Cancel puts the set back; a repeat write that
// fails says in its one box that the set was put back, or which of it the drive refused. A confirmation
// refused at its first write changed nothing: its Cancel opens the run as before.
TEST_F(AutoTuningTest, DefaultSetStoppedPartWayIsNamedAndOpensNoRun) {
    const auto& rows = AutoTuningSets::DefaultSet();
    const std::string kNotStarted =
        "\nTuning was not started: it starts once the default tuning parameters are all written. Cancel puts "
        "back the tuning parameters the drive held before.";
    // The engineer's values, none of them a default one.
    const auto engineers = [](const AutoTuningSets::DefaultRow& row) {
        return static_cast<uint16_t>(row.value == 5000 ? row.value - 1 : row.value + 1);
    };
    const struct {
        const char* name;
        int function, addr; // the request that fails
        SimFault fault;
        bool confirmed; // the confirmation went through whole; the repeat write failed
        int keptDefault; // the one register that keeps its default: the drive refuses it back (0: none)
        std::string tail;
        bool runOpens;
    } cases[] = {
        {"confirmation refused at Pn401", 6, 0x401, SimFault::exception(3), false, 0,
         "\nWritten: Pn100, Pn101, Pn102, Pn121, Pn123, Pn125, Pn140-Pn147, Pn160, Pn163.\nNot written: "
         "Pn401, Pn408-Pn40A, Pn40C-Pn40D." +
             kNotStarted,
         false},
        {"confirmation garbled at the block from Pn140", 16, 0x140, SimFault::badCrc(), false, 0,
         "\nWritten: Pn100, Pn101, Pn102, Pn121, Pn123, Pn125.\nWhether the drive took Pn140-Pn147 is not "
         "known.\nNot written: Pn160, Pn163, Pn401, Pn408-Pn40A, Pn40C-Pn40D." +
             kNotStarted,
         false},
        // The confirmation wrote the whole set; the drive refuses Pn409 back as well.
        {"repeat refused at Pn409", 6, 0x409, SimFault::exception(3), true, 0x409,
         "\nTuning was not started.\nThe drive at address 1 refused these saved values, which were not put "
         "back: Pn409.",
         false},
        // Last: the run window opens.
        {"confirmation refused at its first write", 6, 0x100, SimFault::exception(3), false, 0,
         "\nNot written: Pn100, Pn101, Pn102, Pn121, Pn123, Pn125, Pn140-Pn147, Pn160, Pn163, Pn401, "
         "Pn408-Pn40A, Pn40C-Pn40D.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& row : rows)
            Drive().set(row.addr, engineers(row));
        CAutoTuningDlg* conditions = OpenConditions(false);
        ASSERT_NE(conditions, nullptr);
        conditions->Click(CAutoTuningDlg::IDC_DEFAULT_PARAMS);
        ScriptAs<CAutoTuningWarningDlg>([&, this](CAutoTuningWarningDlg& d) {
            if (!c.confirmed)
                m_sim.setRegisterFault(1, c.function, c.addr, c.fault);
            d.Click(CAutoTuningWarningDlg::IDC_CONFIRM);
            m_sim.clearRegisterFaults(1);
            if (c.confirmed)
                m_sim.setRegisterFault(1, c.function, c.addr, c.fault);
            return d.result(); // still open after a failure: the engineer's Cancel
        });
        m_messages.clear();
        conditions->Click(CAutoTuningDlg::IDC_NEXT);
        m_sim.clearRegisterFaults(1);
        for (const auto& row : rows)
            EXPECT_EQ(Drive().get(row.addr), row.addr == c.keptDefault ? row.value : engineers(row))
                << std::hex << row.addr;
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string said = m_messages.texts().front();
        ASSERT_GT(said.size(), c.tail.size()) << said;
        EXPECT_EQ(said.substr(said.size() - c.tail.size()), c.tail) << said;
        EXPECT_EQ(m_frame.m_pAutoTuningAutomaticDlg != nullptr, c.runOpens);
        if (!c.runOpens) {
            EXPECT_EQ(m_frame.m_pAutoTuningDlg, conditions); // the conditions stay, for another Next
            conditions->reject();
        }
    }
}

TEST_F(AutoTuningTest, HostReferenceRunThroughTheMovementCheckOnAPollThread) {
    CAutoTuningDlg* conditions = OpenConditions(true);
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(Log().size(), 24u); // the write prohibition and 23 reads
    EXPECT_FALSE(conditions->IsItemShown(CAutoTuningDlg::IDC_DISTANCE));
    ScriptAs<CAutotuningMovementWarningDlg>([](CAutotuningMovementWarningDlg& d) {
        EXPECT_EQ(d.ItemText(CAutotuningMovementWarningDlg::IDC_RATIO), "100");
        d.SetItemText(CAutotuningMovementWarningDlg::IDC_RATIO, "150%");
        d.Click(CAutotuningMovementWarningDlg::IDC_NEXT);
        return d.result();
    });
    m_sim.clearLog();
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    const auto log = Log();
    EXPECT_EQ(log[0], "W 0x2091 = 1");
    EXPECT_EQ(log[1], "W 0x2095 = 2");
    EXPECT_EQ(log.size(), 2u + 12u + 2u); // the saved set without Pn103, then the check's read and write
    EXPECT_EQ(log.back(), "W 0x0103 = 150");
    EXPECT_TRUE(conditions->isVisible());
    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_nSavedGains.Value(0x103), 150);
    EXPECT_FALSE(run->IsItemShown(A::IDC_SERVO));

    // The servo is off: Start refuses.
    run->Click(A::IDC_START);
    EXPECT_EQ(m_messages.texts().back(),
              "This function cannot be executed under the following conditions.\nThe servo "
              "is off.\n\nTurn on the servo, and execute again.");
    Drive().set(0xE111, 1);
    g_bConnected = 1;
    m_sim.clearLog();
    run->Click(A::IDC_START);
    StartPolling();
    ASSERT_TRUE(PumpUntil([run] { return run->IsItemEnabled(A::IDC_FINISH); }));
    StopPolling();
    const auto writes = Writes();
    // The apply command goes out once, however many polls saw the drive waiting for it.
    EXPECT_EQ(writes, (std::vector<std::string>{"W 0x2004 = 4610", "W 0x2005 = 1"}));
    m_sim.clearLog();
    run->Click(A::IDC_FINISH);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2005 = 7", "W 0x2004 = 0"}));
    EXPECT_EQ(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
}

TEST_F(AutoTuningTest, BackShowsTheKeptConditionsOrOpensNewOnes) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    conditions->Click(CAutoTuningDlg::IDC_NEXT);
    A* run = m_frame.m_pAutoTuningAutomaticDlg;
    m_sim.clearLog();
    run->Click(A::IDC_BACK);
    EXPECT_TRUE(conditions->isVisible());
    EXPECT_EQ(m_frame.m_pAutoTuningAutomaticDlg, nullptr);
    // Closing without Finish restores the saved set; a window that never entered the function writes nothing
    // of it.
    const std::vector<std::string> writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0], "W 0x0100 = 400");
    for (const std::string& w : writes)
        EXPECT_TRUE(w.rfind("W 0x2000", 0) != 0 && w.rfind("W 0x2008", 0) != 0) << w;
    // The kept conditions dialog goes with Escape; Back then opens a new one from the run window's values.
    conditions->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame.m_pAutoTuningDlg, nullptr);
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_AUTOTUNING);
    m_frame.m_pAutoTuningDlg->Click(CAutoTuningDlg::IDC_NEXT);
    m_frame.m_pAutoTuningDlg->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_frame.m_pAutoTuningAutomaticDlg->Click(A::IDC_BACK);
    ASSERT_NE(m_frame.m_pAutoTuningDlg, nullptr);
    EXPECT_EQ(m_frame.m_pAutoTuningDlg->m_nMoveDistance, 3000);
    EXPECT_EQ(m_frame.m_pAutoTuningDlg->ItemText(CAutoTuningDlg::IDC_CONVERTED), "2.86");
}

TEST_F(AutoTuningTest, ClosingTheTuningWindowTakesItsConditionsDialogAlong) {
    CAutoTuningDlg* conditions = OpenConditions(false);
    ASSERT_NE(conditions, nullptr);
    m_frame.m_pTuningAxis2Dlg->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame.m_pTuningAxis2Dlg, nullptr);
    EXPECT_EQ(m_frame.m_pAutoTuningDlg, nullptr);
}

} // namespace
