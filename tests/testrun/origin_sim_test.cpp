// The origin search against the simulated drive: the command's refusals, the dialog leaving any function at
// opening, servo on in the search function, the direction sent by the keep-alive row, the end of the search
// as the status row sees it, and closing.
#include "drivesim/TestRunBehaviours.h"
#include "setup/SetupBitmaps.h"
#include "setup/SetupSimFixture.h"
#include "shell/CMyButton.h"
#include "shell/HoldToRun.h"
#include "testrun/CSearchOriginDLg.h"
#include "testrun/TestRunCommands.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <thread>

using namespace std::chrono_literals;
using StepList = std::vector<std::string>;

namespace {

class OriginSim : public SetupSimFixture {
protected:
    void SetUp() override {
        SetupSimFixture::SetUp();
        RegisterTestRunFeature(*m_frame);
    }
    // Runs the command; inside the dialog, the test's steps.
    void Search(const std::function<void(CSearchOriginDLg&)>& inside) {
        m_answer = [&](QDialog& d) {
            if (auto* dlg = dynamic_cast<CSearchOriginDLg*>(&d)) {
                EXPECT_EQ(m_frame->m_pSearchOriginDlg, dlg);
                inside(*dlg);
                dlg->reject();
                return int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        };
        m_frame->Run(TestRunCommand::kSearchOrigin);
    }
};

} // namespace

TEST_F(OriginSim, RefusedWhileTheServoIsOnOrWritingIsProhibited) {
    bool opened = false;
    ServoOn(true);
    Search([&](CSearchOriginDLg&) { opened = true; });
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Servo On Now.\r\nTurn Serve Off for Search operation"});
    ServoOn(false);
    m_drive->set(0x2020, 1);
    m_messages.clear();
    Search([&](CSearchOriginDLg&) { opened = true; });
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"Can not excute because the Writing Prohibition setting is ON.\r\nPlease "
                                 "change the setting"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "RE110x2", "R2020"})) << "no function is entered";
}

TEST_F(OriginSim, SearchRunsWhileTheButtonIsHeldUntilTheDriveFindsTheOrigin) {
    Search([&](CSearchOriginDLg& dlg) {
        EXPECT_EQ(Steps(), (StepList{"RE110x2", "R2020", "W2000=0", "R2000"}));
        EXPECT_EQ(g_bPollSearchOrigin, 1);
        m_sim.clearLog();
        QTest::mouseClick(dlg.m_btnServo, Qt::LeftButton);
        EXPECT_EQ(Steps(), (StepList{"W2000=1003", "R2000", "W2008=1", "W2001=4", "RE110x2"}));
        EXPECT_EQ(BitmapOf(dlg.m_btnServoLamp), Bmp::kLampGreen);

        m_sim.clearLog();
        QTest::mousePress(dlg.m_btnForward, Qt::LeftButton);
        EXPECT_TRUE(Log().empty()) << "a press writes nothing";
        EXPECT_EQ(dlg.m_stcSearchState->text(), "Origin Search Not Executed!");
        m_frame->Tick(50);
        m_frame->Tick(100); // the keep-alive sends the direction
        EXPECT_EQ(Steps(), (StepList{"R2030", "R2030", "RE110x2", "W2001=2"}));
        std::this_thread::sleep_for(TestRunRegs::kOriginSearchTime + 100ms);
        m_sim.clearLog();
        m_frame->Tick(150);
        EXPECT_EQ(Steps(), (StepList{"R2030", "W2001=0"}));
        EXPECT_EQ(dlg.m_stcSearchState->text(), "Origin search compeleted!");
        EXPECT_FALSE(dlg.m_hold->Held());
        EXPECT_FALSE(m_sim.Motion(1).moving);
        m_frame->Tick(200);
        EXPECT_EQ(Steps(), (StepList{"R2030", "W2001=0", "RE110x2"})) << "the search ended the hold";
        m_sim.clearLog();
        QTest::mouseRelease(dlg.m_btnForward, Qt::LeftButton);
        EXPECT_TRUE(Log().empty()) << "the search's end already stopped";
        m_sim.clearLog();
    });
    EXPECT_EQ(Steps(), StepList{"W2000=0"}) << "closing leaves the function";
    EXPECT_EQ(g_bPollSearchOrigin, 0);
    EXPECT_EQ(m_frame->m_pSearchOriginDlg, nullptr);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(OriginSim, AFailedSearchIsReportedInEveryLanguage) {
    Search([&](CSearchOriginDLg& dlg) {
        dlg.OnServoOnOff();
        dlg.OnDirectionDown(2);
        m_frame->Tick(100);
        EXPECT_EQ(WritesTo(0x2001).back(), 3);
        m_drive->set(0x2030, 2);
        m_sim.clearLog();
        m_frame->Tick(150);
        EXPECT_EQ(Steps(), (StepList{"R2030", "W2001=0"}));
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"原点搜索出错!"});
        EXPECT_EQ(dlg.m_stcSearchState->text(), "Origin Search not Excuted");
    });
}

TEST_F(OriginSim, ADriveThatKeepsItsFunctionLeavesAnInactiveDialog) {
    m_drive->set(0x2000, 0x1002);
    m_drive->onWrite(0x2000, [](SimSlave& s, int, uint16_t) { s.set(0x2000, 0x1002); });
    Search([&](CSearchOriginDLg& dlg) {
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"寄存器值错误(0x20BC)"});
        EXPECT_EQ(g_bPollSearchOrigin, 0);
        m_sim.clearLog();
        m_frame->Tick(100);
        QTest::mousePress(dlg.m_btnForward, Qt::LeftButton);
        EXPECT_TRUE(Log().empty());
        EXPECT_TRUE(m_messages.texts().size() == 1) << "the buttons have no target";
    });
}

// The keep-alive's failures, each with its own tag: a refused direction ends the hold with the stop, a
// refused status read leaves the hold as it is. A refusal with a standard code is the drive's answer, judged
// as the direction's write met it and not as the stop written after it: the link stays.
TEST_F(OriginSim, KeepAliveFailuresNameTheirSiteAndARefusedDirectionStops) {
    struct Case {
        int direction;
        bool statusFails;
        const char* message; // how the box begins
        bool holdEnds;
        int code = 12;
    };
    const Case cases[] = {
        {1, false, "The operation is not supported(0x111E)", true},
        {2, false, "The operation is not supported(0x111f)", true},
        {1, true, "The operation is not supported(0x20BA)", false},
        {1, false, "The drive refused the request(0x111E): write", true, 4},
    };
    Search([&](CSearchOriginDLg& dlg) {
        dlg.OnServoOnOff();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            dlg.OnDirectionDown(c.direction);
            m_messages.clear();
            m_sim.clearLog();
            if (c.statusFails)
                m_sim.queueFaults(1, {SimFault::exception(c.code)});
            else
                m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(c.code)});
            dlg.PollJogKeepAlive();
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            EXPECT_EQ(m_messages.texts()[0].rfind(c.message, 0), 0u) << m_messages.texts()[0];
            EXPECT_EQ(g_bConnected, 1) << "a refusal took the program offline";
            EXPECT_EQ(dlg.m_hold->Held(), !c.holdEnds);
            if (c.holdEnds) {
                EXPECT_EQ(Steps().back(), "W2001=0") << "the stop follows the refused direction";
            }
            dlg.OnDirectionUp(c.direction);
        }
    });
}
