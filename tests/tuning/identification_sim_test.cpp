// The moment of inertia identification against the simulated drive: the wizard's reads, the set-up, the
// reference download, the six runs through the 2-tick poll on a poll thread, the result and the restore.
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub1Dlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/CTuningConditionSub4Dlg.h"
#include "tuning/IdentificationMath.h"
#include "tuning/TuningFeature.h"
#include "tuning/TuningFixture.h"
#include "tuning/TuningPictures.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <thread>

#include "platform/GuiThread.h"
#include <QProgressBar>

namespace {

using W = CTuningConditionSettingDlg;
using P3 = CTuningConditionSub3Dlg;

class IdentificationTest : public TuningFixture {
protected:
    void SetUp() override {
        TuningFixture::SetUp();
        // These tests count the requests the drive saw, and no drive here falls silent: an answer a loaded
        // machine gives late must not make the link send a request again, nor fail the tuning command.
        m_waitLongForAnswers = true;
        OpenTuningWindow();
        m_sim.clearLog();
    }

    // The wizard on page 3 with the reference downloaded, the servo on and a forward run started.
    static P3* StartForwardRun(W& w) {
        w.Click(W::IDC_NEXT);
        w.Page2()->Click(CTuningConditionSub2Dlg::IDC_START);
        w.Click(W::IDC_NEXT);
        P3* page3 = w.Page3();
        page3->Click(P3::IDC_SERVO);
        page3->Click(P3::IDC_FORWARD);
        return page3;
    }

    // Runs the wizard from the tuning window with `inside` in place of its modal loop.
    void RunWizard(const std::function<void(W&)>& inside) {
        ScriptAs<W>([this, inside](W& w) {
            EXPECT_EQ(m_frame.m_pTuningConditionDlg, &w);
            inside(w);
            return w.result();
        });
        m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_IDENTIFY);
        EXPECT_EQ(m_frame.m_pTuningConditionDlg, nullptr);
    }

    // One run through the scheduler's poll thread, until its capture has been taken in and shown.
    void RunOnce(W& w, bool forward) {
        P3* page = w.Page3();
        // The poll thread changes the run count under the lock.
        const auto runCount = [&] {
            CommLock::Guard hold(m_lock);
            return page->m_nRunCount;
        };
        const int before = runCount();
        page->ItemAs<QProgressBar>(P3::IDC_PROGRESS)->setValue(0);
        page->Click(forward ? P3::IDC_FORWARD : P3::IDC_REVERSE);
        ASSERT_EQ(g_bPollTuningCondition, 1);
        ASSERT_TRUE(PumpUntil([&] { return g_bPollTuningCondition == 0; }));
        ASSERT_TRUE(PumpUntil([&] { return page->ItemAs<QProgressBar>(P3::IDC_PROGRESS)->value() == 100; }));
        EXPECT_EQ(runCount(), before + 1);
    }
};

TEST_F(IdentificationTest, SixRunsIdentifyTheLoadAndTheResultIsKept) {
    RunWizard([this](W& w) {
        // The opener's reads and the motor data they give.
        const auto reads = Log();
        ASSERT_EQ(reads.size(), 19u);
        EXPECT_EQ(reads.front(), "R 0x0100 1");
        EXPECT_EQ(reads[14], "R 0xE705 2");
        EXPECT_EQ(reads[15], "R 0xC022 2");
        EXPECT_EQ(reads.back(), "R 0xE701 1");
        EXPECT_NEAR(w.m_dMotorInertia, 34e-6, 1e-12);
        EXPECT_DOUBLE_EQ(w.m_dMaxSpeed, 6000.0);
        EXPECT_EQ(w.m_nEncoderScale, 16777216);
        EXPECT_EQ(w.m_nStartLevel, 300);
        EXPECT_FALSE(w.IsItemEnabled(W::IDC_BACK));

        // Page 1: the strong motor offers all five moves and selects 500 min-1.
        CTuningConditionSub1Dlg* page1 = w.Page1();
        EXPECT_EQ(page1->ItemAs<QComboBox>(CTuningConditionSub1Dlg::IDC_REFERENCE)->count(), 5);
        EXPECT_EQ(page1->ItemText(CTuningConditionSub1Dlg::IDC_SPEED), "500.00");
        EXPECT_EQ(page1->m_ref.m_nAccelTime, 50);
        EXPECT_EQ(w.Page3()->m_nAccelTime, 50);

        m_sim.clearLog();
        w.Click(W::IDC_NEXT);
        const auto setup = Log();
        ASSERT_EQ(setup.size(), 23u);
        EXPECT_EQ(setup[0], "W 0x0100 = 400");
        EXPECT_EQ(setup[1], "W 0x0102 = 40");
        EXPECT_EQ(setup[3], "W 0x0520 = 0 1280");
        EXPECT_EQ(setup[4], "W 0x0103 = 300");
        EXPECT_EQ(setup[15], "W 0x2131 = 129");
        EXPECT_EQ(setup[22], "R 0x1100 1");
        EXPECT_EQ(w.m_nStep, 1);
        EXPECT_TRUE(w.Page2()->isVisibleTo(&w));
        EXPECT_FALSE(w.IsItemEnabled(W::IDC_NEXT));

        // Page 2: the reference table, 171 blocks.
        m_sim.clearLog();
        w.Page2()->Click(CTuningConditionSub2Dlg::IDC_START);
        const auto table = Log();
        ASSERT_EQ(table.size(), 171u);
        EXPECT_EQ(table[0].rfind("W 0xA000 = 0 0 ", 0), 0u) << table[0];
        EXPECT_EQ(w.Page2()->m_nAccelSteps, 100);
        EXPECT_EQ(w.Page2()->Progress(), 100);
        EXPECT_TRUE(w.IsItemEnabled(W::IDC_NEXT));

        w.Click(W::IDC_NEXT); // the servo is off: on to the measurement
        EXPECT_EQ(w.m_nStep, 2);
        EXPECT_FALSE(w.IsItemEnabled(W::IDC_NEXT));

        P3* page3 = w.Page3();
        m_sim.clearLog();
        page3->Click(P3::IDC_SERVO);
        EXPECT_EQ(Log(), (std::vector<std::string>{"W 0x2000 = 8199", "W 0x2001 = 4", "R 0xE51B 1"}));
        EXPECT_EQ(page3->m_bServoOn, 1);
        EXPECT_EQ(TuningPictures::BitmapOf(page3->Item(P3::IDC_FORWARD)), 338);

        // Runs out of turn are ignored without a message.
        m_sim.clearLog();
        page3->Click(P3::IDC_REVERSE);
        EXPECT_TRUE(Log().empty());

        StartPolling();
        for (int run = 0; run < 6; ++run)
            RunOnce(w, run % 2 == 0);
        StopPolling();
        EXPECT_EQ(page3->m_nRunCount, 6);
        EXPECT_EQ(page3->m_vecRatios.size(), 6u);
        EXPECT_EQ(page3->m_nIdentifiedRatio, 200);
        EXPECT_EQ(page3->ItemText(P3::IDC_IDENTIFIED_RATIO), "200");
        EXPECT_TRUE(w.IsItemEnabled(W::IDC_NEXT));
        // After the sixth capture no run is accepted.
        m_sim.clearLog();
        page3->Click(P3::IDC_FORWARD);
        EXPECT_TRUE(Writes().empty());

        w.Click(W::IDC_NEXT);
        EXPECT_EQ(w.ItemText(W::IDC_NEXT), "Finish");
        EXPECT_EQ(w.Page4()->ItemText(CTuningConditionSub4Dlg::IDC_IDENTIFIED), "200");
        m_sim.clearLog();
        w.Page4()->Click(CTuningConditionSub4Dlg::IDC_WRITE);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x0103 = 200", "W 0x0100 = 400", "W 0x0101 = 2000",
                                                      "W 0x0102 = 400", "W 0x0109 = 0", "W 0x0520 = 0 80"}));
        EXPECT_TRUE(w.IsItemEnabled(W::IDC_NEXT));
        m_sim.clearLog();
        w.Click(W::IDC_NEXT);
    });
    // The close leaves the function first, then puts the opening values back (Pn520 in one request, low word
    // first), but keeps the identified ratio that was written.
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"W 0x2000 = 0", "W 0x0100 = 400", "W 0x0101 = 2000", "W 0x0102 = 400",
                                        "W 0x0103 = 200", "W 0x0109 = 0", "W 0x0520 = 0 80"}));
    EXPECT_EQ(Drive().get(0x103), 200);
    EXPECT_TRUE(m_messages.texts().empty());
}

// While the reference table goes out, only the page's Cancel is answered: a click on the wizard's own
// Cancel is dropped, the page's Cancel ends the download between two blocks. The clicks come as the window
// system sends them, from another thread into the window's event queue, and the Start click too.
TEST_F(IdentificationTest, OnlyTheDownloadsCancelIsAnsweredWhileTheTableGoesOut) {
    RunWizard([this](W& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Click(W::IDC_NEXT);
        ASSERT_TRUE(w.Page2()->isVisibleTo(&w));
        m_sim.clearLog();
        // Each block takes a while to be answered, so the clicks come while the download runs.
        m_sim.setFault(1, SimFault::late(std::chrono::milliseconds(15)));
        QWindow* window = w.windowHandle();
        ASSERT_NE(window, nullptr);
        auto at = [&w](QWidget* button) { return button->mapTo(&w, button->rect().center()); };
        const QPoint wizardCancel = at(w.ItemAs<QPushButton>(W::IDC_CANCEL));
        const QPoint downloadCancel = at(w.Page2()->ItemAs<QPushButton>(CTuningConditionSub2Dlg::IDC_CANCEL));
        const QPoint start = at(w.Page2()->ItemAs<QPushButton>(CTuningConditionSub2Dlg::IDC_START));
        // The platform's own entry for input, as an input thread calls it: QTest's mouse functions keep
        // shared state of their own and may not run on two threads at once. Time stamps a second apart, so
        // no two clicks make a double click.
        std::thread user([&] {
            m_sim.waitForRequests(5, std::chrono::seconds(5));
            int time = 1 << 30;
            for (const QPoint& p : {wizardCancel, downloadCancel}) {
                qt_handleMouseEvent(window, p, window->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                                    QEvent::MouseButtonPress, {}, time += 1000);
                qt_handleMouseEvent(window, p, window->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                                    QEvent::MouseButtonRelease, {}, time += 1000);
            }
        });
        QTest::mouseClick(window, Qt::LeftButton, {}, start);
        user.join();
        m_sim.clearFault(1);
        const size_t written = m_sim.log().size();
        EXPECT_GE(written, 5u);
        EXPECT_LT(written, 171u);
        EXPECT_EQ(w.Page2()->m_bDownloading, 0);
        EXPECT_FALSE(w.IsItemEnabled(W::IDC_NEXT));
        // The wizard's Cancel did nothing: the wizard is still open on page 2.
        EXPECT_EQ(w.result(), 0);
        EXPECT_EQ(w.m_nStep, 1);
        w.Click(W::IDC_CANCEL);
    });
}

TEST_F(IdentificationTest, CancelOnPageOneStillRestoresTheSixParameters) {
    RunWizard([this](W& w) {
        m_sim.clearLog();
        w.Click(W::IDC_CANCEL);
    });
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"W 0x2000 = 0", "W 0x0100 = 400", "W 0x0101 = 2000", "W 0x0102 = 400",
                                        "W 0x0103 = 100", "W 0x0109 = 0", "W 0x0520 = 0 80"}));
}

TEST_F(IdentificationTest, ServoOnAtTheMeasurementStepIsRefusedAndTheStepStays) {
    RunWizard([this](W& w) {
        w.Click(W::IDC_NEXT);
        w.Page2()->Click(CTuningConditionSub2Dlg::IDC_START);
        Drive().set(0xE111, 1);
        w.Click(W::IDC_NEXT);
        ASSERT_EQ(m_messages.texts().size(), 1u);
        EXPECT_EQ(m_messages.texts()[0].rfind("当前时伺服On状态。", 0), 0u);
        EXPECT_EQ(w.m_nStep, 1);
        EXPECT_TRUE(w.Page3()->isVisibleTo(&w));
        EXPECT_TRUE(w.IsItemEnabled(W::IDC_NEXT));
        Drive().set(0xE111, 0);
        w.Click(W::IDC_NEXT); // repeats the check
        EXPECT_EQ(w.m_nStep, 2);
        w.Click(W::IDC_CANCEL);
    });
}

TEST_F(IdentificationTest, LimitStateShowsItsPopUpAndTheSeriesStartsAgain) {
    RunWizard([this](W& w) {
        P3* page3 = StartForwardRun(w);
        Drive().cancelLater(0x2302);
        Drive().set(0x2302, 101);
        ScriptAs<CTuningConditionSub3WarningDlg>([](CTuningConditionSub3WarningDlg& d) {
            EXPECT_EQ(d.ItemText(CTuningConditionSub3WarningDlg::IDC_MESSAGE), "Torque(Force) Limited");
            return int(QDialog::Accepted);
        });
        StartPolling();
        ASSERT_TRUE(PumpUntil([&] { return m_modals.back() == "CTuningConditionSub3WarningDlg"; }));
        StopPolling();
        EXPECT_EQ(page3->m_nRunCount, 0);
        EXPECT_EQ(page3->m_bForwardRun, 0);
        // The series restarts with a forward run.
        m_sim.clearLog();
        page3->Click(P3::IDC_FORWARD);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2001 = 18"}));
        w.Click(W::IDC_CANCEL);
    });
}

TEST_F(IdentificationTest, ACaptureThatNeverEndsIsGivenUp) {
    Drive().setFunctionsNeverComplete(true);
    RunWizard([this](W& w) {
        P3* page3 = StartForwardRun(w);
        // Within its time the run goes on, however slow the machine; past it (the limit is lowered to none
        // rather than waited for), the next poll gives it up.
        PollOnce([&] { w.PollIdentification(); });
        EXPECT_EQ(g_bPollTuningCondition, 1);
        EXPECT_TRUE(m_messages.texts().empty());
        P3::SetRunTimeLimit(std::chrono::milliseconds(0));
        PollOnce([&] { w.PollIdentification(); });
        EXPECT_EQ(g_bPollTuningCondition, 0);
        EXPECT_EQ(page3->m_bForwardRun, 0);
        EXPECT_EQ(
            m_messages.texts(),
            (std::vector<std::string>{"The identification run did not finish in time. Execute it again."}));
        w.Click(W::IDC_CANCEL);
    });
    P3::SetRunTimeLimit(P3::kDefaultRunTimeLimit);
}

TEST_F(IdentificationTest, SetupFailureLeavesTheStepToBeRepeated) {
    RunWizard([this](W& w) {
        m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::exception(12)});
        w.Click(W::IDC_NEXT);
        EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The operation is not supported(0x1164)"}));
        EXPECT_EQ(w.m_nStep, 0);
        EXPECT_TRUE(w.Page2()->isVisibleTo(&w)); // the next page is shown before the step runs
        m_sim.clearLog();
        w.Click(W::IDC_NEXT);
        EXPECT_EQ(Log().size(), 23u);
        EXPECT_EQ(w.m_nStep, 1);
        w.Click(W::IDC_CANCEL);
    });
}

} // namespace
