// The Tuning and Tuning less level commands against the simulated drive: their checks, refusals and
// register sequences, the main tuning window and its launchers' reads.
#include "shell/DriveOwner.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningAxisDlg.h"
#include "tuning/CTuningLessDlg.h"
#include "tuning/TuningFeature.h"
#include "tuning/TuningFixture.h"
#include "tuning/TuningLinks.h"

#include "params/CUpdatePara2Dlg.h"

#include <QLineEdit>

namespace {

constexpr int kTuning = 32891;
constexpr int kTuningLess = 32880;

class TuningCommandTest : public TuningFixture {
protected:
    void SetUp() override {
        TuningFixture::SetUp();
        Connect();
        RegisterTuningFeature(m_frame);
    }
};

TEST_F(TuningCommandTest, RegistrationAttachesBothCommandsAndRows) {
    EXPECT_TRUE(m_frame.HasCommand(kTuning));
    EXPECT_TRUE(m_frame.HasCommand(kTuningLess));
    // The rows poll only while the slot and the running flag are set: the autotuning row reads its run's
    // status through the scheduler once in its period when both are, and nothing when either is missing;
    // the identification row's flag without its wizard reads nothing.
    g_bOnlineMode = 1;
    g_bConnected = 1;
    CAutoTuningAutomaticDlg run(&m_frame.m_window);
    // The run's reads go out under its hold of the drive's function: the servo is switched on as the
    // engineer does, which takes it.
    run.OnServoOnOff();
    ASSERT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
    const int period = PollScheduler::timing(kRowAutoTuning).period;
    struct Case {
        bool slot;
        int flag;
        bool polls;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", flag " << c.flag);
        m_frame.m_pAutoTuningAutomaticDlg = c.slot ? &run : nullptr;
        g_bPollAutoTuning = c.flag;
        g_bPollTuningCondition = 1;
        g_nPollTick = 0;
        m_sim.clearLog();
        for (int i = 0; i < period; ++i)
            m_frame.Scheduler().TickUnderLock(m_lock);
        const std::vector<std::string> log = Log();
        if (c.polls) {
            ASSERT_GE(log.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
                      (std::vector<std::string>{"R 0x1408 1", "R 0x1160 1", "R 0x1140 1", "R 0x2094 1"}));
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
    m_frame.m_pAutoTuningAutomaticDlg = nullptr;
    g_bPollAutoTuning = 0;
    g_bPollTuningCondition = 0;
}

TEST_F(TuningCommandTest, CancelOnTheWarningReadsNothing) {
    ScriptResult(QDialog::Rejected);
    m_frame.Command(kTuning);
    EXPECT_EQ(m_modals, (std::vector<std::string>{"CTuningWarningDlg"}));
    EXPECT_TRUE(Log().empty());
}

TEST_F(TuningCommandTest, TuningLessEnabledOffersTheChangeAndWritesDigitZeroCleared) {
    Drive().set(0x170, 0x0011);
    ScriptResult(QDialog::Accepted);
    ScriptAs<CTuningAxisDlg>([](CTuningAxisDlg& d) {
        EXPECT_EQ(d.ItemText(CTuningAxisDlg::IDC_CURRENT), "1:Enable Tuning-less Function");
        EXPECT_EQ(d.ItemText(CTuningAxisDlg::IDC_CHANGED), "0:Disable Tuning-less Function");
        EXPECT_TRUE(d.IsChecked(CTuningAxisDlg::IDC_CHANGE));
        d.Click(CTuningAxisDlg::IDC_OK);
        return d.result();
    });
    ScriptResult(QDialog::Accepted);
    m_frame.Command(kTuning);
    EXPECT_EQ(Log(), (std::vector<std::string>{"R 0x0170 1", "R 0x0103 1", "W 0x0170 = 16"}));
    EXPECT_EQ(m_modals, (std::vector<std::string>{"CTuningWarningDlg", "CTuningAxisDlg", "CTuningPowerDlg"}));
    EXPECT_EQ(m_frame.m_pTuningAxis2Dlg, nullptr);
}

TEST_F(TuningCommandTest, KeepingTheSettingWritesNothingAndOpensNoWindow) {
    Drive().set(0x170, 0x1401);
    ScriptResult(QDialog::Accepted);
    ScriptAs<CTuningAxisDlg>([](CTuningAxisDlg& d) {
        d.Click(CTuningAxisDlg::IDC_KEEP);
        d.Click(CTuningAxisDlg::IDC_OK);
        return d.result();
    });
    m_frame.Command(kTuning);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(m_modals.size(), 2u);
    EXPECT_EQ(m_frame.m_pTuningAxis2Dlg, nullptr);
}

TEST_F(TuningCommandTest, TuningLessOffOpensOneTuningWindowAndShowsItAgain) {
    for (int pn170 : {0x1400, 0x0002}) {
        Drive().set(0x170, static_cast<uint16_t>(pn170));
        ScriptResult(QDialog::Accepted);
        m_frame.Command(kTuning);
        ASSERT_NE(m_frame.m_pTuningAxis2Dlg, nullptr);
    }
    CTuningAxis2Dlg* window = m_frame.m_pTuningAxis2Dlg;
    EXPECT_EQ(m_frame.m_window.findChildren<CTuningAxis2Dlg*>().size(), 1u);
    EXPECT_TRUE(window->isVisible());
    // Opening read Pn103 and shows it.
    EXPECT_EQ(window->ItemText(CTuningAxis2Dlg::IDC_RATIO), "100");
    EXPECT_EQ(window->m_nInertiaRatio, 100);
    // Finish destroys the window, which clears its slot.
    window->Click(CTuningAxis2Dlg::IDC_FINISH);
    EXPECT_EQ(m_frame.m_pTuningAxis2Dlg, nullptr);
}

TEST_F(TuningCommandTest, ReadFailuresEndTheCommand) {
    // An exception the library does not know is reported with the tag; a timeout loses the link silently.
    m_sim.queueFaults(1, {SimFault::exception(12)});
    ScriptResult(QDialog::Accepted);
    m_frame.Command(kTuning);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The operation is not supported(0x20A5)"}));
    EXPECT_EQ(m_modals.size(), 1u);

    m_messages.clear();
    m_sim.setFault(1, SimFault::noReply());
    ScriptResult(QDialog::Accepted);
    m_frame.Command(kTuning);
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(m_frame.m_linkLost, 1);
    EXPECT_EQ(m_frame.m_pTuningAxis2Dlg, nullptr);
}

TEST_F(TuningCommandTest, TuningWindowEditsPn103ThroughTheValuePopUp) {
    Drive().set(0x170, 0x1400);
    ScriptResult(QDialog::Accepted);
    m_frame.Command(kTuning);
    CTuningAxis2Dlg* window = m_frame.m_pTuningAxis2Dlg;
    ASSERT_NE(window, nullptr);
    m_sim.clearLog();
    ScriptAs<CUpdatePara2Dlg>([](CUpdatePara2Dlg& d) {
        EXPECT_EQ(d.m_nValue, 100);
        d.ValueEdit()->setText("250");
        d.OnBnClickedOk();
        return d.result();
    });
    window->Click(CTuningAxis2Dlg::IDC_EDIT_RATIO);
    EXPECT_EQ(Log(), (std::vector<std::string>{"W 0x0103 = 250"}));
    EXPECT_EQ(window->ItemText(CTuningAxis2Dlg::IDC_RATIO), "250");
    // Cancelling the pop-up writes nothing.
    m_sim.clearLog();
    window->Click(CTuningAxis2Dlg::IDC_EDIT_RATIO);
    EXPECT_TRUE(Log().empty());
    // An entry outside Pn103's range is refused in the pop-up with a message: nothing is written.
    ScriptAs<CUpdatePara2Dlg>([](CUpdatePara2Dlg& d) {
        d.ValueEdit()->setText("70000");
        d.OnBnClickedOk();
        return d.result();
    });
    window->Click(CTuningAxis2Dlg::IDC_EDIT_RATIO);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"Parameter Pn103: the value 70000 is outside its "
                                                            "range 0\xEF\xBD\x9E"
                                                            "20000"}));
    EXPECT_EQ(window->ItemText(CTuningAxis2Dlg::IDC_RATIO), "250");
}

TEST_F(TuningCommandTest, AutotuningLaunchRefusesUnderWriteProhibitionInEitherLanguageOfItsVariant) {
    Drive().set(0x170, 0x1400);
    ScriptResult(QDialog::Accepted);
    m_frame.Command(kTuning);
    CTuningAxis2Dlg* window = m_frame.m_pTuningAxis2Dlg;
    Drive().set(0x2020, 1);
    window->Click(CTuningAxis2Dlg::IDC_AUTOTUNING);
    window->Click(CTuningAxis2Dlg::IDC_POSITION_REFERENCE);
    window->Click(CTuningAxis2Dlg::IDC_AUTOTUNING);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{
                  "由于写保护开启，无法执行!\n请将写保护关闭！",
                  "Can not execute because the Write Prohibition Setting is ON.\nPlease change "
                  "the setting to OFF."}));
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(m_messages.messages()[1].icon, MsgIcon::Warning);
    EXPECT_EQ(m_frame.m_pAutoTuningDlg, nullptr);
}

TEST_F(TuningCommandTest, AdvancedAdjustmentRunsTheCautionThenTheChooser) {
    Drive().set(0x170, 0x1400);
    ScriptResult(QDialog::Accepted);
    m_frame.Command(kTuning);
    int chooserRuns = 0;
    TuningLinks::SetAdvancedChooser([&] { ++chooserRuns; });
    ScriptResult(QDialog::Rejected);
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_ADVANCED);
    EXPECT_EQ(chooserRuns, 0);
    ScriptResult(QDialog::Accepted);
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_ADVANCED);
    EXPECT_EQ(chooserRuns, 1);
    TuningLinks::SetAdvancedChooser({});
}

class TuningLessTest : public TuningCommandTest {
protected:
    void Run(const std::function<void(CTuningLessDlg&)>& inside) {
        ScriptAs<CTuningLessDlg>([inside](CTuningLessDlg& d) {
            inside(d);
            return d.result();
        });
        m_frame.Command(kTuningLess);
    }
};

TEST_F(TuningLessTest, EntersTheModeStepsAndStores) {
    Run([this](CTuningLessDlg& d) {
        EXPECT_EQ(d.m_nLevel, 4);
        EXPECT_EQ(d.m_bReady, 1);
        d.Click(CTuningLessDlg::IDC_UP);
        d.Click(CTuningLessDlg::IDC_DOWN);
        d.Click(CTuningLessDlg::IDC_DOWN);
        m_sleeps.clear();
        d.Click(CTuningLessDlg::IDC_FINISH);
        EXPECT_EQ(m_sleeps, (std::vector<int>{1000}));
    });
    EXPECT_EQ(Log(), (std::vector<std::string>{"R 0x2020 1", "R 0x0170 1", "R 0x20E0 1", "W 0x2004 = 4608",
                                               "R 0x2004 1", "W 0x20E0 = 5", "W 0x2005 = 1", "W 0x20E0 = 4",
                                               "W 0x2005 = 1", "W 0x20E0 = 3", "W 0x2005 = 1", "W 0x2005 = 7",
                                               "W 0x2004 = 0"}));
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(TuningLessTest, LevelsClampAtTheirEndsAndAreStillWritten) {
    Drive().set(0x20E0, 9);
    Run([](CTuningLessDlg& d) {
        EXPECT_EQ(CTuningLessDlg::GetLevelBitmapId(d.m_nLevel), 0);
        d.Click(CTuningLessDlg::IDC_DOWN); // a level read outside 1..7 comes back into it whichever way
        EXPECT_EQ(d.m_nLevel, 7);
        d.Click(CTuningLessDlg::IDC_UP); // clamps at 7
        d.Click(CTuningLessDlg::IDC_UP);
        EXPECT_EQ(d.m_nLevel, 7);
        d.Click(CTuningLessDlg::IDC_CANCEL);
    });
    const auto writes = Writes();
    EXPECT_EQ(std::vector<std::string>(writes.begin() + 1, writes.end()),
              (std::vector<std::string>{"W 0x20E0 = 7", "W 0x2005 = 1", "W 0x20E0 = 7", "W 0x2005 = 1",
                                        "W 0x20E0 = 7", "W 0x2005 = 1", "W 0x2004 = 0"}));
}

// A level the drive refuses is not shown as taken: the picture keeps the level the drive holds.
TEST_F(TuningLessTest, ARefusedLevelIsNotShown) {
    Run([this](CTuningLessDlg& d) {
        ASSERT_EQ(d.m_nLevel, 4);
        m_sim.setRegisterFault(1, 6, 0x20E0, SimFault::exception(3));
        d.Click(CTuningLessDlg::IDC_UP);
        EXPECT_EQ(d.m_nLevel, 4);
        m_sim.clearRegisterFaults(1);
        d.Click(CTuningLessDlg::IDC_UP);
        EXPECT_EQ(d.m_nLevel, 5);
        d.Click(CTuningLessDlg::IDC_CANCEL);
    });
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].rfind("The drive refused the request(0x118B)", 0), 0u) << m_messages.texts()[0];
}

// A check the drive's settings fail is said once and opens no window; a mode never entered is not left
// (nothing is written), and one the drive did not take after its entry was written is left by the owner.
TEST_F(TuningLessTest, ARefusalOpensNoWindowAndLeavesOnlyAModeItWrote) {
    struct Case {
        std::function<void(SimSlave&)> setup;
        std::string message;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {[](SimSlave& s) { s.set(0x2020, 1); }, "无法进行设置，伺服处于写保护状态，请将其关闭!", {}},
        {[](SimSlave& s) { s.set(0x170, 0x0010); },
         "This function cannot be excuted with the following parameter setting.\r\n1. The tuning-less level "
         "setting has been disabled. (Pn170.0digit)",
         {}},
        {[](SimSlave& s) { s.onWrite(0x2004, [](SimSlave& d, int, uint16_t) { d.set(0x2004, 0); }); },
         "寄存器写入失败(0x2121)",
         {"W 0x2004 = 4608", "W 0x2004 = 0"}},
    };
    for (const Case& c : cases) {
        Drive().set(0x2020, 0);
        Drive().set(0x170, 0x1401);
        c.setup(Drive());
        m_messages.clear();
        m_sim.clearLog();
        bool opened = false;
        Run([&opened](CTuningLessDlg&) { opened = true; });
        {
            CommLock::Guard hold(m_lock);
            PendingStops::Flush();
        }
        EXPECT_FALSE(opened) << c.message;
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    }
}

TEST_F(TuningLessTest, TheCloseBoxLeavesTheModeTooEvenWithoutALink) {
    Run([this](CTuningLessDlg& d) {
        m_sim.setFault(1, SimFault::noReply());
        d.reject(); // Escape or the close box
        EXPECT_FALSE(d.isVisible());
    });
    // The lost write was tried three times (a lost request is logged without its values).
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"W 0x2004 = 4608", "W 0x2004 =", "W 0x2004 =", "W 0x2004 ="}));
    EXPECT_EQ(m_frame.m_linkLost, 1);
}

} // namespace
