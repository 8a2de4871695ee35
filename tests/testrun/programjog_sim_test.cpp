// Program JOG against the simulated drive: what the command reads and refuses, Apply's checks and writes,
// the page switch into the function, servo on, Execute with the run poll's rhythm (every seventh call) up to
// the drive's end of the program, Stop, and closing.
#include "drivesim/TestRunBehaviours.h"
#include "setup/SetupBitmaps.h"
#include "setup/SetupSimFixture.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramPicture.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/TestRunCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <thread>

using namespace std::chrono_literals;
using StepList = std::vector<std::string>;

namespace {

class ProgramJogSim : public SetupSimFixture {
protected:
    void SetUp() override {
        SetupSimFixture::SetUp();
        RegisterTestRunFeature(*m_frame);
    }
    void TearDown() override {
        if (CJogPragramDlg* dlg = m_frame->m_pJogProgramDlg)
            Close(dlg);
        SetupSimFixture::TearDown();
    }
    CJogPragramDlg* Open() {
        m_frame->Run(TestRunCommand::kJogProgram);
        return m_frame->m_pJogProgramDlg;
    }
    void Close(CJogPragramDlg* dlg) {
        dlg->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sets the conditions page's entries and presses Apply.
    void Apply(CJogPragramDlg* dlg, const char* travel, const char* speed, int pattern = 0,
               const char* moves = "1") {
        CJogProgramRunParaDlg* page = dlg->m_condPage;
        page->m_editTravel->setText(travel);
        page->m_editSpeed->setText(speed);
        page->m_editAccTime->setText("100");
        page->m_editWaitTime->setText("100");
        page->m_editMoveCount->setText(moves);
        page->m_cboPattern->setCurrentIndex(pattern);
        page->OnApply();
    }
    // Ticks of the run row: it runs at every third tick.
    void RunTicks(int calls) {
        for (int i = 0; i < calls; ++i)
            m_frame->Tick(3 * ++m_nTick);
    }
    long long m_nTick = 0;
};

} // namespace

TEST_F(ProgramJogSim, RefusedWhileWritingIsProhibited) {
    m_drive->set(0x2020, 1);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Can not execute because the Writing Prohibition "
                                       "Setting is ON\nPlease change the setting to OFF."});
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "R2020"}));
}

TEST_F(ProgramJogSim, RefusesASpeedAboveTheMotorsMaximum) {
    m_drive->set(0xC01D, 4); // 400 min-1, below Pn533's 500
    EXPECT_EQ(Open(), nullptr);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(
        m_messages.messages()[0].text.rfind("The large value than the motor maximum speed is setup\n", 0),
        0u);
    EXPECT_EQ(Steps().back(), "R210x2") << "0xC022 and 0xC02A are not read";
    // Motor kind 8 takes ten times the maximum.
    m_drive->set(0xE705, 0x0800);
    m_messages.clear();
    EXPECT_NE(Open(), nullptr);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(ProgramJogSim, OpeningReadsTheConditionsAndHandsThemToTheDialog) {
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "R2020", "RC01D", "RC01E", "W2008=3", "RE705x2", "R531x2", "R533",
                                 "R534", "R535", "R536", "R530", "R20Ex2", "R210x2", "RC022x2", "RC02Ax2"}));
    EXPECT_EQ(dlg->m_condPage->m_editTravel->text(), "32768");
    EXPECT_EQ(dlg->m_condPage->m_editSpeed->text(), "500");
    EXPECT_EQ(dlg->m_condPage->m_editMoveCount->text(), "1");
    EXPECT_EQ(dlg->m_nPulsesPerUnit, 16777216);
    EXPECT_EQ(dlg->m_nGearNumerator, 16);
    EXPECT_FALSE(dlg->m_btnRun->isEnabled());
    EXPECT_EQ(dlg->itemAs<QLabel>(1712)->text(), "(min-1)(1-10000)");
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(ProgramJogSim, ApplyChecksWritesAndDrawsTheProfile) {
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    m_sim.clearLog();
    Apply(dlg, "0", "500");
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{OutsideRangeText("Pn531", "0", "1", "1073741824")});
    Apply(dlg, "1073741825", "500");
    EXPECT_TRUE(Log().empty());

    m_messages.clear();
    Apply(dlg, "1073741824", "600", 3, "0"); // the largest travel is taken
    EXPECT_EQ(Steps(), (StepList{"W531x2", "W533=258", "W534=64", "W535=64", "W536=0", "W530=3"}));
    EXPECT_EQ(m_drive->get(0x531), 0x0000);
    EXPECT_EQ(m_drive->get(0x532), 0x4000) << "low word first";
    EXPECT_TRUE(dlg->m_btnRun->isEnabled());
    EXPECT_EQ(dlg->m_nRunCommand, 3);
    EXPECT_EQ(dlg->m_picture->ProfileColour(), QColor(255, 255, 0)) << "an endless program is yellow";
    EXPECT_FALSE(dlg->m_picture->Axes().times.empty());
    EXPECT_EQ(dlg->m_stcTotalTime->text().toInt(), dlg->m_nTotalTime.load());
    EXPECT_EQ(dlg->m_stcTotalTravel->text(), "1073741824");

    // Above the maximum speed: refused before anything is written, the profile stays.
    m_sim.clearLog();
    const int total = dlg->m_nTotalTime;
    Apply(dlg, "1000", "7000");
    EXPECT_TRUE(Writes().empty());
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(dlg->m_nTotalTime, total);
}

// Every entry is checked before the first write: a refused one shows its message and leaves every register
// of the drive as it was.
TEST_F(ProgramJogSim, ApplyRefusesBeforeWritingAnything) {
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    // Each entry keeps its parameter's range in the definitions; text that is no whole number is refused too.
    const auto outside = OutsideRangeText;
    const auto notAValue = NotAValueText;
    const std::string overSpeed = "The large value than the motor maximum speed is setup\n";
    const struct {
        int field; // 0 travel, 1 speed, 2 acceleration, 3 waiting, 4 movements
        const char* text;
        std::string message; // empty: the maximum speed's refusal
    } cases[] = {
        {0, "", notAValue("Pn531", "")},
        {0, "abc", notAValue("Pn531", "abc")},
        {0, "1e3", notAValue("Pn531", "1e3")},
        {0, "12x", notAValue("Pn531", "12x")},
        {0, "0", outside("Pn531", "0", "1", "1073741824")},
        {0, "1073741825", outside("Pn531", "1073741825", "1", "1073741824")},
        {0, "4294967296", outside("Pn531", "4294967296", "1", "1073741824")},
        {1, "0", outside("Pn533", "0", "1", "10000")},
        {1, "10001", outside("Pn533", "10001", "1", "10000")},
        {1, "7000", ""},
        {2, "1", outside("Pn534", "1", "2", "10000")},
        {2, "65536", outside("Pn534", "65536", "2", "10000")},
        {3, "-1", outside("Pn535", "-1", "0", "10000")},
        {3, "x", notAValue("Pn535", "x")},
        {3, "", notAValue("Pn535", "")},
        {4, "1001", outside("Pn536", "1001", "0", "1000")},
        {4, "ten", notAValue("Pn536", "ten")},
    };
    CJogProgramRunParaDlg* page = dlg->m_condPage;
    QLineEdit* edits[] = {page->m_editTravel, page->m_editSpeed, page->m_editAccTime, page->m_editWaitTime,
                          page->m_editMoveCount};
    const char* good[] = {"32768", "500", "100", "100", "1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " '" + c.text + "'");
        for (int i = 0; i < 5; ++i)
            edits[i]->setText(i == c.field ? c.text : good[i]);
        page->m_cboPattern->setCurrentIndex(2);
        m_sim.clearLog();
        m_messages.clear();
        const auto before = m_drive->get(0, 0x10000);
        page->OnApply();
        EXPECT_TRUE(Log().empty());
        EXPECT_EQ(m_drive->get(0, 0x10000), before) << "register dump before == after";
        ASSERT_EQ(m_messages.texts().size(), 1u);
        if (!c.message.empty())
            EXPECT_EQ(m_messages.texts()[0], c.message);
        else
            EXPECT_EQ(m_messages.texts()[0].rfind(overSpeed, 0), 0u);
    }
    // Typed blanks around a number are fine; the values go out exactly.
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(QString(" %1 ").arg(good[i]));
    m_sim.clearLog();
    m_messages.clear();
    page->OnApply();
    EXPECT_EQ(Steps(), (StepList{"W531x2", "W533=1F4", "W534=64", "W535=64", "W536=1", "W530=2"}));
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(ProgramJogSim, APatternOutsideTheListMustBeChosenNotWritten) {
    m_drive->set(0x530, 7);
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    CJogProgramRunParaDlg* page = dlg->m_condPage;
    EXPECT_EQ(page->m_cboPattern->currentIndex(), -1);
    m_sim.clearLog();
    const auto before = m_drive->get(0, 0x10000);
    page->OnApply();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_drive->get(0, 0x10000), before);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "Choose the Pn530 operation pattern (0-5); nothing was written to the drive."});
    EXPECT_FALSE(dlg->m_btnRun->isEnabled());
    page->m_cboPattern->setCurrentIndex(5);
    page->OnApply();
    EXPECT_EQ(WritesTo(0x530), std::vector<int>{5});
}

TEST_F(ProgramJogSim, WheelOnTheTimeBarInTheAutomaticScaleLeavesTheTicks) {
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    // Ten moves: the program outlasts the ten steps of a fixed scale of 100 ms.
    Apply(dlg, "32768", "500", 0, "10");
    dlg->show();
    const std::vector<double> ticks = dlg->m_picture->Axes().timeTicks;
    ASSERT_FALSE(ticks.empty());
    ASSERT_GT(ticks.back(), 0);
    for (int delta : {-120, 120, 240}) {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, dlg->m_scrTime->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(dlg->m_scrTime, &wheel);
        dlg->OnHScroll(QAbstractSlider::SliderSingleStepAdd, 0);
        dlg->OnHScroll(QAbstractSlider::SliderMove, 3);
        EXPECT_EQ(dlg->m_picture->Axes().timeTicks, ticks) << delta;
    }
    // With a fixed step the bar scrolls the ticks.
    dlg->m_cboTimeScale->setCurrentIndex(1);
    dlg->OnTimeScaleChange(1);
    const std::vector<double> fixed = dlg->m_picture->Axes().timeTicks;
    ASSERT_FALSE(fixed.empty());
    ASSERT_GT(dlg->m_scrTime->maximum(), 0) << "the program outlasts the ticks of one window";
    dlg->OnHScroll(QAbstractSlider::SliderSingleStepAdd, 0);
    const std::vector<double> scrolled = dlg->m_picture->Axes().timeTicks;
    ASSERT_EQ(scrolled.size(), fixed.size());
    EXPECT_GT(scrolled.front(), fixed.front());
}

TEST_F(ProgramJogSim, RunsTheProgramToItsEndAndStops) {
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Apply(dlg, "32768", "500", 1);
    m_sim.clearLog();
    QTest::mouseClick(dlg->m_btnRun, Qt::LeftButton);
    EXPECT_EQ(Steps(), (StepList{"W2000=1004", "R2000"}));
    CJogProgramRunDlg* run = dlg->m_runPage;
    EXPECT_TRUE(run->isVisibleTo(dlg));
    EXPECT_EQ(dlg->m_btnRun->text(), "Run Conditions re-setting");
    EXPECT_FALSE(run->m_btnRun->isEnabled());

    m_sim.clearLog();
    QTest::mouseClick(run->m_btnServo, Qt::LeftButton);
    EXPECT_EQ(Steps(), (StepList{"W2000=1004", "W2001=4", "RE110x2"}));
    EXPECT_TRUE(run->m_btnRun->isEnabled());
    EXPECT_EQ(BitmapOf(run->m_btnServoLamp), Bmp::kLampGreen);

    m_sim.clearLog();
    QTest::mouseClick(run->m_btnRun, Qt::LeftButton); // Execute, confirmed with Yes
    EXPECT_EQ(m_messages.messages().back().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(Log().empty()) << "Execute itself writes nothing";
    EXPECT_EQ(g_bPollJogProgram, 1);
    EXPECT_FALSE(run->m_btnServo->isEnabled());
    RunTicks(14);
    EXPECT_EQ(Steps(), (StepList{"W2001=3", "R2031", "W2001=3", "R2031"}))
        << "every seventh call, pattern 1 reverse";
    EXPECT_GT(dlg->m_picture->CursorTime(), 0);

    std::this_thread::sleep_for(TestRunRegs::kProgramRunTime + 100ms);
    m_sim.clearLog();
    RunTicks(7);
    EXPECT_EQ(Steps(), (StepList{"W2001=3", "R2031", "W2001=0"}));
    EXPECT_EQ(g_bPollJogProgram, 0);
    EXPECT_EQ(run->m_bRunning, 0);
    EXPECT_TRUE(run->m_btnServo->isEnabled());
    EXPECT_EQ(run->m_btnRun->text(), "Execute");
    EXPECT_EQ(m_drive->get(0xE111) & 1, 1) << "the servo stays on";

    // Run again and stop: the function is left and the servo goes off.
    QTest::mouseClick(run->m_btnRun, Qt::LeftButton);
    RunTicks(1);
    m_sim.clearLog();
    QTest::mouseClick(run->m_btnRun, Qt::LeftButton);
    EXPECT_EQ(Steps(), StepList{"W2000=0"});
    EXPECT_EQ(g_bPollJogProgram, 0);
    EXPECT_FALSE(run->m_btnRun->isEnabled());
    EXPECT_EQ(BitmapOf(run->m_btnServoLamp), Bmp::kLampGrey);

    // The stop left the function and gave it back: closing writes no second leave.
    m_sim.clearLog();
    Close(dlg);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(m_frame->m_pJogProgramDlg, nullptr);
}

TEST_F(ProgramJogSim, AFailedRunPollEndsThePolling) {
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Apply(dlg, "32768", "500");
    dlg->OnRunButton();
    dlg->m_runPage->OnServoOnOff();
    dlg->m_runPage->OnRunStop();
    RunTicks(1);
    ASSERT_TRUE(m_sim.Motion(1).moving);
    m_sim.clearLog();
    m_sim.queueFaults(1, {SimFault::exception(12)});
    RunTicks(7);
    EXPECT_EQ(m_messages.texts().back(), "The operation is not supported(0x10F8)");
    EXPECT_EQ(g_bPollJogProgram, 0);
    // Nothing re-sends the run command any more, so the program is stopped at once rather than left running.
    EXPECT_EQ(Steps(), (StepList{"W2001!", "W2000=0"}));
    EXPECT_TRUE(m_sim.Motion(1).idle());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg->m_runPage->m_stcRunState->text(), "Stopping");
    EXPECT_FALSE(dlg->m_runPage->m_btnRun->isEnabled());
}

TEST_F(ProgramJogSim, ARunPollFailingOnThePollThreadFreesServoOnAgain) {
    // The program runs until the failed poll ends it, however late a loaded machine looks.
    m_drive->setFunctionsNeverComplete(true);
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Apply(dlg, "32768", "500");
    dlg->OnRunButton();
    CJogProgramRunDlg* run = dlg->m_runPage;
    QTest::mouseClick(run->m_btnServo, Qt::LeftButton);
    QTest::mouseClick(run->m_btnRun, Qt::LeftButton);
    StartPolling();
    ASSERT_TRUE(PumpUntil([this] { return m_sim.Motion(1).moving; }));
    m_sim.queueFaults(1, {SimFault::exception(12)});
    // The poll thread ends the run, turns the page's servo off and leaves the function.
    ASSERT_TRUE(PumpUntil([run] { return run->m_stcRunState->text() == "Stopping"; }));
    EXPECT_EQ(g_bPollJogProgram, 0);
    EXPECT_TRUE(m_sim.Motion(1).idle());
    m_sim.clearLog();
    QTest::mouseClick(run->m_btnServo, Qt::LeftButton);
    EXPECT_EQ(Steps(), (StepList{"W2000=1004", "W2001=4", "RE110x2"}));
    EXPECT_TRUE(run->m_btnRun->isEnabled());
    StopPolling();
}

namespace {

// An Apply the drive stops part-way leaves its program with the conditions written before the stop and its
// earlier others, which the window does not show: Run is no longer offered, and the one box names what was
// written, the condition whose outcome is not known (an answer garbled) and those not written. A whole Apply
// offers Run again.
TEST_F(ProgramJogSim, AnApplyStoppedPartWayNamesWhatTheDriveHoldsAndOffersNoRun) {
    CJogPragramDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    const struct {
        const char* name;
        int address;
        SimFault fault;
        std::vector<std::string> said; // the lines after the failure's own
    } cases[] = {
        {"the speed refused", 0x533, SimFault::exception(3),
         {"Written: Pn531.", "Not written: Pn533, Pn534, Pn535, Pn536, Pn530.",
          "Run is offered once Apply writes them all."}},
        {"the acceleration time garbled", 0x534, SimFault::badCrc(),
         {"Written: Pn531, Pn533.", "Whether the drive took Pn534 is not known.",
          "Not written: Pn535, Pn536, Pn530.", "Run is offered once Apply writes them all."}},
        // Last: the silence loses the link, and the box is shown all the same.
        {"the wait time unanswered", 0x535, SimFault::noReply(),
         {"Written: Pn531, Pn533, Pn534.", "Whether the drive took Pn535 is not known.",
          "Not written: Pn536, Pn530.", "Run is offered once Apply writes them all."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(dlg, "1000", "500");
        ASSERT_TRUE(dlg->m_btnRun->isEnabled());
        m_sim.setRegisterFault(1, 6, c.address, c.fault);
        m_messages.clear();
        Apply(dlg, "5000", "600");
        m_sim.clearRegisterFaults(1);
        EXPECT_EQ(m_drive->get(0x531), 5000u);
        EXPECT_FALSE(dlg->m_btnRun->isEnabled()) << "Run offered over conditions the window does not show";
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        std::string lines;
        for (const std::string& line : c.said)
            lines += "\n" + line;
        const std::string said = m_messages.texts().front();
        EXPECT_EQ(said.substr(said.size() - std::min(said.size(), lines.size())), lines) << said;
        if (!g_bConnected)
            break;
        m_messages.clear();
        Apply(dlg, "5000", "600");
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        EXPECT_TRUE(dlg->m_btnRun->isEnabled());
    }
}

} // namespace
