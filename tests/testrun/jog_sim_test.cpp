// JOG against the simulated drive: the command's checks and its 0x2008 write, the dialog's entry into the
// JOG function, servo on and off, the press and release of the direction buttons with the keep-alive in
// between (through the scheduler's rows), the speed entry, and closing.
#include "setup/SetupBitmaps.h"
#include "setup/SetupSimFixture.h"
#include "shell/CMyButton.h"
#include "shell/HoldToRun.h"
#include "shell/PendingStops.h"
#include "testrun/CEditAxisDlg.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/TestRunCommands.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using StepList = std::vector<std::string>;

namespace {

class JogSim : public SetupSimFixture {
protected:
    void SetUp() override {
        SetupSimFixture::SetUp();
        RegisterTestRunFeature(*m_frame);
    }
    void TearDown() override {
        if (CJogOperationDlg* dlg = m_frame->m_pJogOperationDlg)
            Close(dlg);
        SetupSimFixture::TearDown();
    }
    CJogOperationDlg* Open() {
        m_frame->Run(TestRunCommand::kJogOperation);
        return m_frame->m_pJogOperationDlg;
    }
    void Close(CJogOperationDlg* dlg) {
        dlg->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Forward or reverse held down and let go with the mouse.
    static void Press(CJogOperationDlg* dlg, int direction) {
        QTest::mousePress(direction == 1 ? dlg->m_btnForward : dlg->m_btnReverse, Qt::LeftButton);
    }
    static void Release(CJogOperationDlg* dlg, int direction) {
        QTest::mouseRelease(direction == 1 ? dlg->m_btnForward : dlg->m_btnReverse, Qt::LeftButton);
    }
};

} // namespace

TEST_F(JogSim, RefusedWhileWritingIsProhibited) {
    m_drive->set(0x2020, 1);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Can not execute because Write Prohibition setting is "
                                       "ON.\nPlease change the setting to OFF."});
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "R2020"}));
}

TEST_F(JogSim, OpeningEntersJogAndShowsTheSpeed) {
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "R2020", "W2008=A", "W2000=1002", "R2000", "RE705x2", "R304"}));
    EXPECT_EQ(dlg->m_stcJogSpeed->text(), "500");
    EXPECT_EQ(dlg->itemAs<QLabel>(2250)->text(), "min-1 ");
    EXPECT_EQ(dlg->itemAs<QLabel>(1279)->text(), "Pn304: JOG speed ");
    EXPECT_EQ(g_bPollJogOperation, 1);
    EXPECT_TRUE(dlg->isVisible());
    // A second JOG command repeats the checks and the 0x2008 write and keeps the dialog.
    m_sim.clearLog();
    EXPECT_EQ(Open(), dlg);
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "R2020", "W2008=A"}));
}

TEST_F(JogSim, ServoOnHoldAndReleaseThroughTheButtonsAndTheKeepAlive) {
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    m_sim.clearLog();
    QTest::mouseClick(dlg->m_btnServo, Qt::LeftButton);
    EXPECT_EQ(Steps(), (StepList{"W2001=4", "RE110x2"})) << "the first servo on does not enter JOG again";
    EXPECT_EQ(dlg->m_bServoOn, 1);
    EXPECT_EQ(BitmapOf(dlg->m_btnServoLamp), Bmp::kLampGreen);
    EXPECT_EQ(dlg->m_stcServoState->text(), "Servo On");

    m_sim.clearLog();
    Press(dlg, 1);
    EXPECT_EQ(Steps(), (StepList{"R2034", "W2001=2"}));
    EXPECT_EQ(m_drive->get(0x2034), 1) << "the drive moves forward";
    m_frame->Tick(100); // the status poll, then the keep-alive re-sends the direction
    EXPECT_EQ(Steps(), (StepList{"R2034", "W2001=2", "R2034", "RE110x2", "W2001=2"}));
    m_sim.clearLog();
    Release(dlg, 1);
    EXPECT_EQ(Steps(), StepList{"W2001=0"});
    EXPECT_EQ(m_drive->get(0x2034), 0);
    EXPECT_EQ(m_drive->get(0xE111) & 1, 1) << "stopping keeps the servo on";
    m_frame->Tick(200);
    EXPECT_EQ(Steps(), (StepList{"W2001=0", "RE110x2"})) << "nothing is re-sent once released";

    Press(dlg, 2);
    EXPECT_EQ(m_drive->get(0x2034), 2);
    Release(dlg, 2);

    // Servo off leaves the function; the next servo on enters it again first.
    m_sim.clearLog();
    QTest::mouseClick(dlg->m_btnServo, Qt::LeftButton);
    EXPECT_EQ(BitmapOf(dlg->m_btnServoLamp), Bmp::kLampGrey);
    QTest::mouseClick(dlg->m_btnServo, Qt::LeftButton);
    EXPECT_EQ(Steps(), (StepList{"W2000=0", "W2000=1002", "R2000", "W2008=1", "W2001=4", "RE110x2"}));

    m_sim.clearLog();
    Close(dlg);
    EXPECT_EQ(Steps(), StepList{"W2000=0"});
    EXPECT_EQ(m_frame->m_pJogOperationDlg, nullptr);
    EXPECT_EQ(g_bPollJogOperation, 0);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(JogSim, DirectionWithTheServoOffWarnsAndWritesNothing) {
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    m_sim.clearLog();
    Press(dlg, 1);
    // The held flag follows the button: the status poll reads, the keep-alive has no direction to send.
    m_frame->Tick(100);
    Release(dlg, 1);
    EXPECT_EQ(Steps(), (StepList{"R2034", "RE110x2"}));
    // One warning for the press and one for the release.
    const auto messages = m_messages.messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.text, "Please start servo!");
        EXPECT_EQ(m.caption, "Warning");
        EXPECT_EQ(m.icon, MsgIcon::Warning);
    }

    UseLanguage("Chinese");
    m_messages.clear();
    dlg->OnDirectionDown(2);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"清先开启伺服!"});
}

TEST_F(JogSim, ServoOnThatTheDriveRefusesShowsTheCauses) {
    m_drive->set(0xE50A, 0x710); // an alarm keeps the servo off
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    dlg->OnServoOnOff();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text.rfind("This function cannot be executed.\n", 0), 0u);
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(dlg->m_bServoOn, 0);
    EXPECT_EQ(BitmapOf(dlg->m_btnServoLamp), Bmp::kLampGrey);
    m_sim.clearLog();
    m_drive->set(0xE50A, 0);
    dlg->OnServoOnOff();
    EXPECT_EQ(Steps(), (StepList{"W2000=1002", "R2000", "W2008=1", "W2001=4", "RE110x2"}));
}

// A window whose Forward and Reverse could not run is not shown: the refusal is said once, nothing polls, and
// the function entered on the way is left again.
TEST_F(JogSim, ADriveThatDoesNotEnterJogOpensNoWindowAndLeaves) {
    m_drive->onWrite(0x2000, [](SimSlave& s, int, uint16_t) { s.set(0x2000, 0); });
    Open();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame->m_pJogOperationDlg, nullptr) << "the window opened";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"寄存器读失败(0x207A)!"});
    EXPECT_EQ(g_bPollJogOperation, 0);
    ASSERT_FALSE(Steps().empty());
    EXPECT_EQ(Steps().back(), "W2000=0");
    m_sim.clearLog();
    m_frame->Tick(100);
    EXPECT_TRUE(Log().empty()) << "no polls";
}

TEST_F(JogSim, AFailedKeepAliveEndsTheHold) {
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    dlg->OnServoOnOff();
    Press(dlg, 2);
    // The status poll's read and the keep-alive's read pass; its write is refused.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::exception(12)});
    m_frame->Tick(100);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x10ED)"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(dlg->m_hold->Held());
    EXPECT_EQ(Steps().back(), "W2001=0") << "the motion stops with the hold, not at the release";
    EXPECT_FALSE(m_sim.Motion(1).moving);
    m_sim.clearLog();
    m_frame->Tick(200);
    EXPECT_EQ(Steps(), StepList{"RE110x2"});
    Release(dlg, 2);
    EXPECT_EQ(Steps(), StepList{"RE110x2"}) << "the release has nothing left to stop";
}

// The status poll's read answered with a refusal, not a time-out: the hold ends and the motion stops at
// once, the refusal is said with the poll's tag, and the link stays up.
TEST_F(JogSim, AStatusPollTheDriveRefusesEndsTheHold) {
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    dlg->OnServoOnOff();
    Press(dlg, 1);
    ASSERT_TRUE(m_sim.Motion(1).moving);
    m_sim.clearLog();
    m_sim.setRegisterFault(1, 3, 0x2034, SimFault::exception(12));
    m_frame->Tick(100);
    m_sim.clearRegisterFaults(1);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x2076)"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(dlg->m_hold->Held());
    const StepList steps = Steps();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(StepList(steps.begin(), steps.begin() + 2), (StepList{"R2034", "W2001=0"}))
        << "the motion stops with the hold";
    EXPECT_FALSE(m_sim.Motion(1).moving);
    EXPECT_EQ(g_bConnected, 1) << "a refusal is an answer, not a lost link";
    m_sim.clearLog();
    Release(dlg, 1);
    EXPECT_TRUE(Writes().empty()) << "the release has nothing left to stop";
}

// Servo off refused by the drive: the owner keeps the leave and shows the drive's refusal once, in the
// program's language; no timeout box beside it, and the link stays up. The leave goes once the drive takes
// it.
TEST_F(JogSim, AServoOffTheDriveRefusesIsShownOnceAsTheDrivesRefusal) {
    const struct {
        const char* language;
        const char* said;
    } languages[] = {{"English", "The drive at address 1 refused the stop (0x2000 := 0)"},
                     {"Chinese", "地址为1的驱动器拒绝了停止命令(0x2000 := 0)"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        g_strLanguage = l.language;
        CJogOperationDlg* dlg = Open();
        ASSERT_NE(dlg, nullptr);
        dlg->OnServoOnOff();
        ASSERT_EQ(dlg->m_bServoOn, 1);
        m_messages.clear();
        m_sim.setRegisterFault(1, 6, 0x2000, SimFault::exception(4));
        QTest::mouseClick(dlg->m_btnServo, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(); // the owner's box waits for the event loop
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        EXPECT_NE(m_messages.texts()[0].find(l.said), std::string::npos) << m_messages.texts()[0];
        EXPECT_EQ(m_frame->m_nLinkLost, 0) << "a refusal is an answer, not a lost link";
        EXPECT_EQ(g_bConnected, 1);
        EXPECT_EQ(m_sim.Motion(1).function, 0x1002);
        m_sim.clearRegisterFaults(1);
        QTest::qWait(1100); // a refused stop waits a second before it goes again
        { CommLock::Guard flush(*g_hCommMutex); }
        EXPECT_FALSE(PendingStops::Any());
        EXPECT_EQ(m_sim.Motion(1).function, 0);
        Close(dlg);
    }
    g_strLanguage = "English";
}

// What is typed into the speed editor reaches the drive exactly, or not at all: a refused speed shows its
// message and leaves every register as it was.
TEST_F(JogSim, SpeedEntryWritesExactlyWhatIsInRangeAndRefusesTheRest) {
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    struct Case {
        const char* typed;
        int written; // -1: refused
        const char* message = "";
    };
    // Pn304's range (0～10000), from 1: a JOG at speed 0 does not move.
    const auto outside = [](const std::string& value) {
        return OutsideRangeText("Pn304", value, "1", "10000");
    };
    const Case cases[] = {
        {"1", 1},
        {"10000", 10000},
        {" 750 ", 750},
        {"0", -1, "0"},
        {"10001", -1, "10001"},
        {"20000", -1, "20000"},
        {"", -1},
        {"abc", -1},
        {"12x", -1},
        {"1e3", -1},
        {"65537", -1, "65537"},
        {"-1", -1, "-1"},
        {"4294967297", -1, "4294967297"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_sim.clearLog();
        m_messages.clear();
        const QString shown = dlg->m_stcJogSpeed->text();
        const auto before = m_drive->get(0, 0x10000);
        // The engineer types and presses OK; a refused entry keeps the editor open and is then cancelled.
        m_answer = [&](QDialog& d) {
            auto& edit = dynamic_cast<CEditAxisDlg&>(d);
            edit.m_edit->setText(c.typed);
            edit.accept();
            return edit.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        QTest::mouseClick(dlg->itemAs<QPushButton>(1281), Qt::LeftButton);
        if (c.written >= 0) {
            EXPECT_EQ(WritesTo(0x304), std::vector<int>{c.written});
            EXPECT_EQ(m_drive->get(0x304), c.written);
            EXPECT_EQ(dlg->m_stcJogSpeed->text(), QString::number(c.written));
            EXPECT_TRUE(m_messages.texts().empty());
        } else {
            EXPECT_TRUE(Log().empty());
            EXPECT_EQ(m_drive->get(0, 0x10000), before) << "register dump before == after";
            EXPECT_EQ(dlg->m_stcJogSpeed->text(), shown);
            EXPECT_EQ(
                m_messages.texts(),
                std::vector<std::string>{*c.message ? outside(c.message) : NotAValueText("Pn304", c.typed)});
        }
    }
    // The dialog checks again what the editor hands back.
    m_sim.clearLog();
    m_messages.clear();
    m_answer = [](QDialog& d) {
        dynamic_cast<CEditAxisDlg&>(d).m_strValue = "0";
        return int(QDialog::Accepted);
    };
    dlg->OnEditJogSpeed();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{outside("0")});
    m_answer = [](QDialog&) { return int(QDialog::Rejected); };
    m_sim.clearLog();
    dlg->OnEditJogSpeed();
    EXPECT_TRUE(Log().empty());
}

TEST_F(JogSim, LinearMotorUsesItsOwnSpeedParameter) {
    m_drive->set(0xE705, 0x0400);
    CJogOperationDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Steps().back(), "R383");
    EXPECT_EQ(dlg->m_stcJogSpeed->text(), "50");
    EXPECT_EQ(dlg->itemAs<QLabel>(1279)->text(), "Pn383 : JOG speed ");
    EXPECT_EQ(dlg->itemAs<QLabel>(2250)->text(), "mm/s ");
    // Its speed entry keeps to Pn383's range and names it.
    m_answer = [](QDialog& d) {
        auto& edit = dynamic_cast<CEditAxisDlg&>(d);
        edit.m_edit->setText("10001");
        edit.accept();
        return edit.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    m_sim.clearLog();
    m_messages.clear();
    QTest::mouseClick(dlg->itemAs<QPushButton>(1281), Qt::LeftButton);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{OutsideRangeText("Pn383", "10001", "1", "10000")});
}
