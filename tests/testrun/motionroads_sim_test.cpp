// The test run motions against the simulated drive: one function owner at a time, a stop the drive refuses,
// and the polls on a real poll thread. (The road table of every way out of JOG, origin search and program JOG
// runs through the whole program, tests/e2e/motionroads_e2e_test.cpp; the pending line of a stop kept over a
// lost link, tests/e2e/testrun_window_roads_e2e_test.cpp.)
#include "common/PumpEvents.h"
#include "drivesim/TestRunBehaviours.h"
#include "platform/PollTimer.h"
#include "setup/SetupSimFixture.h"
#include "shell/CMyButton.h"
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/CSearchOriginDLg.h"
#include "testrun/TestRunCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <thread>

using namespace std::chrono_literals;

namespace {

class MotionRoadsSim : public SetupSimFixture {
protected:
    void SetUp() override {
        SetupSimFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterTestRunFeature(*m_frame);
        // Searches and programs run until something stops them.
        m_drive->setFunctionsNeverComplete(true);
    }
    void TearDown() override {
        if (m_timer.isRunning())
            StopPolling();
        CloseLeftOvers();
        SetupSimFixture::TearDown();
    }
    void CloseLeftOvers() {
        if (CJogOperationDlg* dlg = m_frame->m_pJogOperationDlg)
            dlg->reject();
        if (CJogPragramDlg* dlg = m_frame->m_pJogProgramDlg)
            dlg->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Scheduler ticks from a running count, so each call is one further step of the rhythm.
    void Ticks(int step, int count) {
        for (int i = 0; i < count; ++i) {
            m_nTick += step;
            m_frame->Tick(m_nTick);
        }
    }
    // One poll period of the program (seven run calls).
    void RunPoll() { Ticks(3, 7); }

    CJogOperationDlg* OpenJogServoOn() {
        m_frame->Run(TestRunCommand::kJogOperation);
        CJogOperationDlg* dlg = m_frame->m_pJogOperationDlg;
        if (dlg)
            QTest::mouseClick(dlg->m_btnServo, Qt::LeftButton);
        return dlg;
    }
    CJogPragramDlg* OpenProgramJog() {
        m_frame->Run(TestRunCommand::kJogProgram);
        CJogPragramDlg* dlg = m_frame->m_pJogProgramDlg;
        if (!dlg)
            return nullptr;
        CJogProgramRunParaDlg* page = dlg->m_condPage;
        page->m_editTravel->setText("32768");
        page->m_editSpeed->setText("500");
        page->m_editMoveCount->setText("0");
        page->OnApply();
        return dlg;
    }
    // Run, servo on and Execute; the first run call sends the run command.
    void StartProgram(CJogPragramDlg* dlg) {
        QTest::mouseClick(dlg->m_btnRun, Qt::LeftButton);
        QTest::mouseClick(dlg->m_runPage->m_btnServo, Qt::LeftButton);
        QTest::mouseClick(dlg->m_runPage->m_btnRun, Qt::LeftButton);
        Ticks(3, 1);
    }

    void StartPolling() {
        m_timer.start([this] { m_frame->Scheduler().TickUnderLock(*g_hCommMutex); });
    }
    void StopPolling() {
        m_timer.stop();
        m_frame->Scheduler().Halt([] { QApplication::processEvents(); });
        m_timer.shutdown();
    }
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
        return ::PumpUntil(done, timeout);
    }

    long long m_nTick = 0;
    PollTimer m_timer;
};

} // namespace

TEST_F(MotionRoadsSim, ASecondFeatureIsRefusedAndWritesNothing) {
    // Program JOG is open first; then JOG enters its function and switches the servo on.
    CJogPragramDlg* program = OpenProgramJog();
    ASSERT_NE(program, nullptr);
    CJogOperationDlg* jog = OpenJogServoOn();
    ASSERT_NE(jog, nullptr);
    ASSERT_EQ(m_drive->get(0x2000), 0x1002);
    m_sim.clearLog();
    m_messages.clear();
    QTest::mouseClick(program->m_btnRun, Qt::LeftButton);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{
                                      "The drive is in use by JOG operation. End it first, then try again."});
    EXPECT_TRUE(Writes().empty()) << "the refused run writes nothing";
    EXPECT_EQ(m_drive->get(0x2000), 0x1002);
    EXPECT_FALSE(program->m_runPage->isVisibleTo(program));

    // Neither does a second origin search or program JOG command.
    m_messages.clear();
    bool opened = false;
    m_answer = [&](QDialog& d) {
        opened = opened || dynamic_cast<CSearchOriginDLg*>(&d) != nullptr;
        return int(QDialog::Accepted);
    };
    m_frame->Run(TestRunCommand::kSearchOrigin);
    m_answer = {};
    EXPECT_FALSE(opened);
    EXPECT_EQ(m_messages.texts().size(), 1u);
    EXPECT_TRUE(Writes().empty());

    // Once JOG has left its function, program JOG may run.
    jog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_messages.clear();
    m_sim.clearLog();
    QTest::mouseClick(program->m_btnRun, Qt::LeftButton);
    EXPECT_EQ(WritesTo(0x2000), std::vector<int>{0x1004});
    EXPECT_TRUE(m_messages.texts().empty());

    // Now JOG is the one refused, in Chinese too.
    UseLanguage("Chinese");
    m_sim.clearLog();
    m_frame->Run(TestRunCommand::kJogOperation);
    EXPECT_EQ(m_frame->m_pJogOperationDlg, nullptr);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"驱动器正在执行程序JOG运行，请先结束该功能后再试。"});
    EXPECT_TRUE(Writes().empty());
}

// A Stop the drive refuses (a standard exception, or a code outside them) is shown, kept for the drive and
// sent again until the drive takes it; the run is over on the page, which shows the pending line, and the
// run command is not sent again.
TEST_F(MotionRoadsSim, ProgramStopTheDriveRefusesIsShownKeptAndSentAgain) {
    for (const int code : {4, 12}) {
        SCOPED_TRACE(code);
        CJogPragramDlg* dlg = OpenProgramJog();
        ASSERT_NE(dlg, nullptr);
        dlg->show();
        StartProgram(dlg);
        CJogProgramRunDlg* run = dlg->m_runPage;
        ASSERT_TRUE(m_sim.Motion(1).moving);
        m_messages.clear();
        m_sim.queueFaults(1, {SimFault::exception(code)});
        QTest::mouseClick(run->m_btnRun, Qt::LeftButton); // Stop, refused by the drive
        const auto shown = [&] {
            for (const std::string& t : m_messages.texts())
                if (t.find("The drive at address 1 refused the stop (0x2000 := 0)") != std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(PumpUntil(shown, std::chrono::seconds(2)))
            << ::testing::PrintToString(m_messages.texts());
        EXPECT_EQ(g_bConnected.load(), 1) << "an answer is not a lost link";
        EXPECT_EQ(g_bPollJogProgram, 0) << "the run command is not re-sent";
        EXPECT_EQ(run->m_bRunning, 0);
        EXPECT_EQ(run->m_btnRun->text(), "Execute");
        EXPECT_TRUE(PendingStops::Pending(&DriveUsers::ProgramJog)) << "the refused stop is kept";
        EXPECT_TRUE(
            PumpUntil([&] { return dlg->m_pendingLine->Label()->isVisible(); }, std::chrono::seconds(1)))
            << "the page shows the stop pending";
        m_sim.clearLog();
        RunPoll();
        for (const SimRequest& r : m_sim.log())
            EXPECT_FALSE(r.function == 6 && r.address == 0x2001) << "the run command went out again";
        // A second later the kept stop goes again; the drive takes it now.
        EXPECT_TRUE(PumpUntil(
            [&] {
                CommLock::Guard hold(*g_hCommMutex);
                return !PendingStops::Any();
            },
            std::chrono::seconds(3)));
        EXPECT_TRUE(m_sim.Motion(1).idle());
        dlg->reject();
        PumpFor(std::chrono::milliseconds(50));
    }
}

// The polls on the poll timer's own thread, with the GUI thread taking the roads meanwhile.
TEST_F(MotionRoadsSim, JogAndOriginSearchHoldOnARealPollThread) {
    m_drive->setFunctionsNeverComplete(false);
    CJogOperationDlg* dlg = OpenJogServoOn();
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    StartPolling();
    QTest::mousePress(dlg->m_btnForward, Qt::LeftButton);
    m_sim.clearLog();
    EXPECT_TRUE(PumpUntil([&] { return WritesTo(0x2001).size() >= 2; })) << "the keep-alive re-sends";
    EXPECT_EQ(WritesTo(0x2001), (std::vector<int>{2, 2}));
    QTest::mouseRelease(dlg->m_btnForward, Qt::LeftButton);
    EXPECT_FALSE(m_sim.Motion(1).moving);
    dlg->reject();
    EXPECT_TRUE(m_sim.Motion(1).idle());

    m_answer = [&](QDialog& d) {
        auto* origin = dynamic_cast<CSearchOriginDLg*>(&d);
        if (!origin)
            return int(QDialog::Accepted);
        origin->show();
        QTest::mouseClick(origin->m_btnServo, Qt::LeftButton);
        QTest::mousePress(origin->m_btnReverse, Qt::LeftButton);
        EXPECT_TRUE(PumpUntil([&] { return m_sim.Motion(1).moving; }))
            << "the keep-alive sends the direction";
        EXPECT_TRUE(
            PumpUntil([&] { return origin->m_stcSearchState->text() == "Origin search compeleted!"; }));
        EXPECT_FALSE(origin->m_hold->Held());
        EXPECT_FALSE(m_sim.Motion(1).moving);
        origin->reject();
        return int(QDialog::Rejected);
    };
    m_frame->Run(TestRunCommand::kSearchOrigin);
    m_answer = {};
    StopPolling();
    EXPECT_TRUE(m_sim.Motion(1).idle());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

TEST_F(MotionRoadsSim, ProgramJogRunsAndEndsOnARealPollThread) {
    m_drive->setFunctionsNeverComplete(false);
    CJogPragramDlg* dlg = OpenProgramJog();
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    QTest::mouseClick(dlg->m_btnRun, Qt::LeftButton);
    QTest::mouseClick(dlg->m_runPage->m_btnServo, Qt::LeftButton);
    StartPolling();
    QTest::mouseClick(dlg->m_runPage->m_btnRun, Qt::LeftButton);
    // The drive runs its program and ends it, and the poll hands the page its finished state. Asked of the
    // drive's log: a loaded machine may look only after the poll has read the end and stopped the program.
    const auto pollReadTheEnd = [&] {
        for (const SimRequest& r : Log())
            if (r.function == 3 && r.address == TestRunRegs::kProgramStatus &&
                r.values == std::vector<uint16_t>{2})
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(pollReadTheEnd));
    EXPECT_TRUE(PumpUntil([&] { return dlg->m_runPage->m_btnRun->text() == "Execute"; }));
    EXPECT_EQ(g_bPollJogProgram, 0);
    EXPECT_FALSE(m_sim.Motion(1).moving);
    // Again, and the close box while it runs.
    QTest::mouseClick(dlg->m_runPage->m_btnRun, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return m_sim.Motion(1).moving; }));
    dlg->close();
    EXPECT_TRUE(m_sim.Motion(1).idle());
    StopPolling();
    const std::string question = "Please check the safety near an operation part.\nExecute?";
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{question, question}))
        << "nothing but the two questions";
}
