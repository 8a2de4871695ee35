// The setup commands and dialogs against the simulated drive: pre-checks and refusals, the register
// sequences in order, the software reset's stop of polling and close of the link, and the reports of a
// silent or refusing drive.
#include "SetupSimFixture.h"
#include "drivesim/SetupBehaviours.h"
#include "model/CVemraAlarmManager.h"
#include "setup/AbsEncoderSetup.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CAbsEncoderVerifyDlg.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CAxisNameUpdDlg.h"
#include "setup/CResetDlg.h"
#include "setup/CWireCheckDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "setup/DriveText.h"
#include "setup/SetupBitmaps.h"
#include "setup/SetupCommands.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using StepList = std::vector<std::string>;

namespace {

class SetupSim : public SetupSimFixture {
protected:
    void SetUp() override {
        SetupSimFixture::SetUp();
        RegisterSetupFeature(*m_frame);
    }
    // Records which dialogs the commands ran, by resource id, and lets a test act inside them.
    void Script(std::function<int(QDialog&)> inside) {
        m_answer = [this, inside](QDialog& d) {
            if (auto* t = dynamic_cast<TemplateDialog*>(&d))
                m_ran.push_back(t->dialogId());
            return inside ? inside(d) : int(QDialog::Accepted);
        };
    }
    std::vector<int> m_ran;
};

} // namespace

TEST_F(SetupSim, CommandsAreAttached) {
    for (int id : {SetupCommand::kWireCheck, SetupCommand::kAxisName, SetupCommand::kSoftwareReset,
                   SetupCommand::kAbsoluteEncoderReset, SetupCommand::kWriteProtection})
        EXPECT_TRUE(m_frame->HasCommand(id)) << id;
}

TEST_F(SetupSim, WiringCheckShowsTheBitsThePollReadsUntilTheDialogEnds) {
    m_drive->set(0xE006, 0xFF81); // inputs 0 and 7, and bits no indicator shows
    m_drive->set(0xE007, 0xFFE1); // outputs 0 and 5
    Script([&](QDialog& d) {
        auto& dlg = dynamic_cast<CWireCheckDlg&>(d);
        dlg.show(); // as its run shows it: the window is bound to its drive as it is first shown
        EXPECT_EQ(dlg.m_editModel->text(), "KD2-01A");
        EXPECT_EQ(BitmapOf(dlg.item(1176)), 0) << "no picture before the first poll";
        m_frame->Tick(49);
        EXPECT_EQ(ReadsOf(0xE006), 0);
        m_frame->Tick(50);
        const std::pair<int, int> pictures[] = {{1176, Bmp::kHi}, {1188, Bmp::kLo}, {1193, Bmp::kLo},
                                                {2246, Bmp::kHi}, {1184, Bmp::kHi}, {1194, Bmp::kLo},
                                                {2244, Bmp::kLo}, {2245, Bmp::kHi}};
        for (const auto& [indicator, picture] : pictures)
            EXPECT_EQ(BitmapOf(dlg.item(indicator)), picture) << indicator;
        m_drive->set(0xE006, 0x0000);
        m_frame->Tick(100);
        EXPECT_EQ(BitmapOf(dlg.item(2246)), Bmp::kLo);
        dlg.reject(); // Esc
        return int(QDialog::Rejected);
    });
    m_frame->Run(SetupCommand::kWireCheck);
    EXPECT_EQ(m_ran, std::vector<int>{CWireCheckDlg::IDD});
    EXPECT_EQ(Steps(), (StepList{"RC800x8", "RE006", "RE007", "RE006", "RE007"}));
    EXPECT_EQ(m_frame->m_pWireCheckDlg, nullptr);
    EXPECT_EQ(g_bPollWireCheck, 0);
    m_frame->Tick(150);
    EXPECT_EQ(ReadsOf(0xE006), 2);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(SetupSim, WiringCheckPollReportsItsOwnTexts) {
    CWireCheckDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    dlg.show(); // bound to its drive as it is first shown: its poll row reads for it
    FrameServices::ModalSlot<CWireCheckDlg> slot(m_frame->m_pWireCheckDlg, &dlg);
    // Outputs refused with an exception the library does not know.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(12)});
    m_frame->Tick(50);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "The operation is not supported(0x2129)");
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
    // Inputs refused with a standard exception: the drive's refusal, and the link stays.
    m_messages.clear();
    m_sim.queueFaults(1, {SimFault::exception(2)});
    m_frame->Tick(50);
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].rfind("The drive refused the request(0x2128)", 0), 0u) << m_messages.texts()[0];
    EXPECT_EQ(m_frame->m_nLinkLost, 0);
    // A silent drive: the link-lost handling runs, and the Chinese text is shown once.
    m_messages.clear();
    m_sim.setFault(1, SimFault::noReply());
    m_frame->Tick(100);
    EXPECT_EQ(m_frame->m_nLinkLost, 1);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"读取线圈状态Modbus通讯中断(0x2128)!"});
    EXPECT_EQ(BitmapOf(dlg.item(1176)), Bmp::kLo) << "indicators keep what they showed";
}

TEST_F(SetupSim, WiringIndicatorsFollowAPollOnAnotherThread) {
    CWireCheckDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    dlg.show(); // bound to its drive as it is first shown: its poll row reads for it
    FrameServices::ModalSlot<CWireCheckDlg> slot(m_frame->m_pWireCheckDlg, &dlg);
    m_drive->set(0xE006, 0x0001);
    // The poll thread hands the pictures over without waiting for the GUI thread.
    std::thread poll([&] { m_frame->Tick(50); });
    poll.join();
    EXPECT_EQ(BitmapOf(dlg.item(1176)), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(BitmapOf(dlg.item(1176)), Bmp::kHi);
    EXPECT_EQ(BitmapOf(dlg.item(1184)), Bmp::kLo);
}

TEST_F(SetupSim, SoftwareResetIsRefusedWhileTheServoIsOn) {
    ServoOn(true);
    Script({});
    m_frame->Run(SetupCommand::kSoftwareReset);
    EXPECT_EQ(m_ran, std::vector<int>{221}) << "only the caution ran";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"禁止重置操作!"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(Steps(), StepList{"RE110x2"});
}

TEST_F(SetupSim, SoftwareResetIsRefusedWhileAFeatureHoldsTheDrive) {
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::ProgramJog));
    Script({});
    m_frame->Run(SetupCommand::kSoftwareReset);
    EXPECT_TRUE(m_ran.empty()) << "not even the caution";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "The drive is in use by program JOG operation. End it first, then try again."});
    EXPECT_TRUE(Log().empty());
    DriveOwner::Give(DriveResource::Function, DriveUsers::ProgramJog);
}

// Whoever opens the software reset dialog, it does not open while another feature holds the drive's
// function: one box names the holder and nothing is sent. The opener's own function (the wizard's detection,
// which its poll is leaving) lets it open; a reset pressed while that hold is still there is refused at the
// write, before the wire, with the holder named once.
TEST_F(SetupSim, TheResetDialogDoesNotOpenWhileAnotherFeatureHoldsTheDrive) {
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
    Script({});
    {
        CResetDlg dlg;
        EXPECT_EQ(TemplateDialog::RunModal(dlg), int(QDialog::Rejected));
    }
    EXPECT_TRUE(m_ran.empty()) << "the dialog opened";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{
                                      "The drive is in use by JOG operation. End it first, then try again."});
    DriveOwner::ConfirmLeave(DriveResource::Function, DriveUsers::Jog);

    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::MotorDetection));
    m_messages.clear();
    bool counting = true;
    Script([&](QDialog& d) {
        auto& reset = dynamic_cast<CResetDlg&>(d);
        reset.OnReset();
        counting = reset.IsCounting();
        return int(QDialog::Rejected);
    });
    {
        CResetDlg dlg(nullptr, &DriveUsers::MotorDetection);
        TemplateDialog::RunModal(dlg);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ran, std::vector<int>{CResetDlg::IDD}) << "the wizard's own reset did not open";
    EXPECT_FALSE(counting) << "the reset began";
    EXPECT_TRUE(Writes().empty()) << "written";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The drive is in use by motor installation detection. "
                                       "End it first, then try again."});
    EXPECT_EQ(g_bConnected, 1);
    DriveOwner::ConfirmLeave(DriveResource::Function, DriveUsers::MotorDetection);
}

TEST_F(SetupSim, SoftwareResetStopsPollingClosesTheLinkAndTheDriveComesBack) {
    m_drive->set(SetupRegs::kRestartTenths, 3);
    m_drive->set(0x2000, 0x1002);
    Script([&](QDialog& d) {
        if (auto* reset = dynamic_cast<CResetDlg*>(&d)) {
            reset->OnReset();
            EXPECT_TRUE(reset->IsCounting());
            // A second press finds the link closed: the handling runs again, no box, the count goes on.
            reset->OnReset();
            EXPECT_TRUE(reset->IsCounting());
        }
        return int(QDialog::Accepted);
    });
    m_frame->Run(SetupCommand::kSoftwareReset);
    EXPECT_EQ(m_ran, (std::vector<int>{221, CResetDlg::IDD}));
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "W2000=2006", "W2001=1"}));
    EXPECT_EQ(m_frame->m_nTimerStops, 1);
    EXPECT_EQ(m_frame->m_nLinkLost, 2);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_TRUE(m_drive->isSilent());

    // Reconnected after the restart, the drive answers with no function and the servo off.
    std::this_thread::sleep_for(400ms);
    std::string err;
    ASSERT_EQ(OpenModbusLink(err), 1) << err;
    uint16_t regs[2] = {};
    CommLock::Guard hold(*g_hCommMutex);
    ASSERT_EQ(ReadRegisters(0x2000, 1, regs), 0);
    EXPECT_EQ(regs[0], 0);
    ASSERT_EQ(ReadRegisters(0xE110, 2, regs), 0);
    EXPECT_EQ(regs[1] & 1, 0);
}

TEST_F(SetupSim, AFailedResetCommandChangesNothing) {
    m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(12)});
    Script([&](QDialog& d) {
        if (auto* reset = dynamic_cast<CResetDlg*>(&d)) {
            reset->OnReset();
            EXPECT_FALSE(reset->IsCounting());
            return int(QDialog::Rejected);
        }
        return int(QDialog::Accepted);
    });
    m_frame->Run(SetupCommand::kSoftwareReset);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x1119)"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(WritesTo(0x2001), std::vector<int>{}) << "the execute command is not sent";
    EXPECT_EQ(m_frame->m_nTimerStops, 0);
    EXPECT_NE(GetModbusContext(), nullptr);
}

// The reset function written and its execute command refused: the drive is taken out of the function again
// (0x2000 := 0), and the one box says where the drive is left; nothing was reset. (An execute answered
// garbled may have been taken: the drive may be restarting, and nothing more is written.)
TEST_F(SetupSim, AResetWhoseExecuteFailsLeavesTheFunctionAgainAndSaysSo) {
    const struct {
        const char* name;
        SimFault execute;
        bool leaveRefused;
        std::string said;
    } cases[] = {
        {"execute refused", SimFault::exception(12), false,
         "The drive left the software reset function again; it was not reset."},

        {"execute and leave refused", SimFault::exception(12), true,
         "The drive may still be in the software reset function (0x2000): press Reset again once the drive "
         "answers, or restart the drive."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.clearRegisterFaults(1);
        m_sim.setRegisterFault(1, 6, 0x2001, c.execute);
        if (c.leaveRefused)
            m_sim.setWriteFault(1, 0x2000, 0, SimFault::exception(4));
        m_sim.clearLog();
        m_messages.clear();
        Script([&](QDialog& d) {
            if (auto* reset = dynamic_cast<CResetDlg*>(&d)) {
                reset->OnReset();
                EXPECT_FALSE(reset->IsCounting());
                return int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        });
        m_frame->Run(SetupCommand::kSoftwareReset);
        m_sim.clearRegisterFaults(1);
        // (A write the drive refused is not among the writes it took.)
        EXPECT_EQ(WritesTo(0x2000), (c.leaveRefused ? std::vector<int>{0x2006} : std::vector<int>{0x2006, 0}));
        EXPECT_EQ(m_drive->get(0x2000), c.leaveRefused ? 0x2006 : 0);
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string said = m_messages.texts().front();
        EXPECT_EQ(said.substr(said.size() - std::min(said.size(), c.said.size())), c.said) << said;
        EXPECT_EQ(m_frame->m_nTimerStops, 0);
        m_drive->set(0x2000, 0);
    }
}

TEST_F(SetupSim, AbsoluteEncoderResetRefusals) {
    Script({});
    ServoOn(true);
    m_frame->Run(SetupCommand::kAbsoluteEncoderReset);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"无法进行绝对编码器复位操作(0x2090)"});
    EXPECT_EQ(Steps(), StepList{"RE110x2"});

    ServoOn(false);
    m_drive->set(0x2020, 1);
    m_messages.clear();
    m_sim.clearLog();
    m_frame->Run(SetupCommand::kAbsoluteEncoderReset);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"编码器进行写保护，请将其改为关闭状态!"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(Steps(), (StepList{"RE110x2", "R2020"}));
    EXPECT_EQ(m_ran, (std::vector<int>{225, 225})) << "the setup dialog never opened";
}

TEST_F(SetupSim, AbsoluteEncoderSetupShowsTheAlarmAndRunsTheFunctionToItsEnd) {
    CVemraAlarmManager* alarms = CVemraAlarmManager::CreateInstance();
    CVemraAlarm backup;
    backup.Des = "Encoder Backup Alarm";
    std::string err;
    alarms->AddAlarm(0x810, backup, err);
    m_drive->set(0xE50A, 0x810);
    Script([&](QDialog& d) {
        if (auto* setup = dynamic_cast<CAbsEncoderSetupDlg*>(&d)) {
            EXPECT_EQ(setup->m_editAlarm->text(), "A.810:Encoder Backup Alarm");
            setup->OnExecute();
        }
        return int(QDialog::Accepted);
    });
    m_frame->Run(SetupCommand::kAbsoluteEncoderReset);
    CVemraAlarmManager::DeleteInstance();
    EXPECT_EQ(m_ran, (std::vector<int>{225, CAbsEncoderSetupDlg::IDD, CAbsEncoderVerifyDlg::IDD}));
    const StepList steps = Steps();
    ASSERT_GE(steps.size(), 7u);
    EXPECT_EQ(StepList(steps.begin(), steps.begin() + 6),
              (StepList{"RE110x2", "R2020", "RE50A", "W2000=1008", "W2001=2", "W2001=1"}));
    for (size_t i = 6; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], "R2000");
    EXPECT_EQ(m_drive->get(0x2000), 0);
    EXPECT_EQ(m_drive->get(0xE50A), 0) << "the encoder alarm went with the multiturn data";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"绝对编码器重置完成!"});
}

TEST_F(SetupSim, AbsoluteEncoderSetupSendsNothingWhenTheConfirmationIsCancelled) {
    CAbsEncoderSetupDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(dlg.m_editAlarm->text(), "Normal");
    m_sim.clearLog();
    Script([](QDialog&) { return int(QDialog::Rejected); });
    dlg.OnExecute();
    EXPECT_TRUE(Log().empty());
}

TEST_F(SetupSim, AbsoluteEncoderSetupThatNeverEndsIsReported) {
    m_drive->setFunctionsNeverComplete(true);
    bool timedOut = false;
    CommLock::Guard hold(*g_hCommMutex);
    EXPECT_FALSE(AbsEncoderSetup::Run(300ms, &timedOut));
    EXPECT_TRUE(timedOut);
    EXPECT_GE(ReadsOf(0x2000), 2);
}

// A setup that never ends, or fails once the function is entered, still leaves the function before it
// reports; while another feature holds the drive's function it writes nothing.
TEST_F(SetupSim, AbsoluteEncoderSetupLeavesItsFunctionOnEveryEnd) {
    CAbsEncoderSetupDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    dlg.m_finishLimit = 300ms;
    Script([](QDialog&) { return int(QDialog::Accepted); });

    m_drive->setFunctionsNeverComplete(true);
    m_sim.clearLog();
    dlg.OnExecute();
    EXPECT_EQ(Steps().back(), "W2000=0");
    EXPECT_TRUE(m_sim.Motion(1).idle());
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "The absolute encoder setup did not finish within 10 s. Please check the drive(0x2001)!"});
    m_drive->setFunctionsNeverComplete(false);

    // The second command write is refused by the drive.
    m_messages.clear();
    m_sim.clearLog();
    m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(12)});
    dlg.OnExecute();
    EXPECT_EQ(Steps(), (StepList{"W2000=1008", "W2001!", "W2000=0"}));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x1002)"});
    EXPECT_EQ(m_drive->get(0x2000), 0);
    // A standard refusal, met by the sequence's own thread, is the drive's answer there too: said as the
    // drive's refusal, with the link kept.
    m_messages.clear();
    m_sim.clearLog();
    m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(3)});
    dlg.OnExecute();
    EXPECT_EQ(Steps(), (StepList{"W2000=1008", "W2001!", "W2000=0"}));
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].rfind("The drive refused the request(0x1002)", 0), 0u) << m_messages.texts()[0];
    EXPECT_EQ(g_bConnected.load(), 1) << "a refusal was taken for a lost link";

    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
    m_messages.clear();
    m_sim.clearLog();
    dlg.OnExecute();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{
                                      "The drive is in use by JOG operation. End it first, then try again."});
    DriveOwner::Give(DriveResource::Function, DriveUsers::Jog);
}

// The wait for the drive to finish the setup may take seconds: the windows keep painting meanwhile.
TEST_F(SetupSim, AbsoluteEncoderSetupWaitKeepsTheWindowsPainting) {
    struct PaintProbe : QWidget {
        std::atomic<bool>* running = nullptr;
        int paintsWhileRunning = 0;
        void paintEvent(QPaintEvent*) override {
            if (*running)
                ++paintsWhileRunning;
        }
    };
    std::atomic<bool> running{false};
    PaintProbe probe;
    probe.running = &running;
    probe.resize(50, 50);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    CAbsEncoderSetupDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    dlg.m_finishLimit = 800ms;
    Script([](QDialog&) { return int(QDialog::Accepted); });
    m_drive->setFunctionsNeverComplete(true);
    m_sim.clearLog();
    // Something asks for a repaint while the setup waits for the drive.
    std::thread asker([&] {
        m_sim.waitForRequests(5, 5s);
        QMetaObject::invokeMethod(
            &probe, [&probe] { probe.update(); }, Qt::QueuedConnection);
    });
    running = true;
    dlg.OnExecute();
    running = false;
    asker.join();
    EXPECT_GT(probe.paintsWhileRunning, 0);
    EXPECT_EQ(Steps().back(), "W2000=0");
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "The absolute encoder setup did not finish within 10 s. Please check the drive(0x2001)!"});
    m_drive->setFunctionsNeverComplete(false);
}

TEST_F(SetupSim, AxisNameIsEditedAndWrittenOnlyFromATickedRow) {
    m_drive->set(0xC000, 0x4B44); // "KD"
    m_drive->set(0xC001, 0x0000);
    CAxisNameSetUp dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(Steps(), (StepList{"RC000x8", "R3000x16"}));
    QTreeWidgetItem* row = dlg.m_list->topLevelItem(0);
    EXPECT_EQ(row->text(1), "AXIS#00:KD");
    EXPECT_EQ(row->text(2), "AXIS-1");

    Script([](QDialog& d) {
        auto& edit = dynamic_cast<CAxisNameUpdDlg&>(d);
        EXPECT_EQ(edit.m_edit->text(), "AXIS-1");
        edit.m_edit->setText("Press-7");
        edit.accept();
        return int(QDialog::Accepted);
    });
    dlg.OnDblClkList();
    EXPECT_EQ(row->text(2), "Press-7");
    dlg.OnWrite();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Please select the item from above list!"});
    EXPECT_EQ(m_messages.messages()[0].caption, "Message");
    EXPECT_TRUE(Writes().empty());

    m_messages.clear();
    row->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dlg.m_nSelectedRow, 0);
    dlg.OnWrite();
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].function, 16);
    EXPECT_EQ(Writes()[0].address, 0x3000);
    EXPECT_EQ(Writes()[0].count, 16);
    EXPECT_EQ(m_drive->text(0x3000, 16), "Press-7");
    EXPECT_EQ(m_drive->get(0x3003), 0x3700) << "the odd last character in the high byte";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Axis name is written to Zodavivov!"});

    // The same name again: nothing to write.
    m_messages.clear();
    Script([](QDialog&) { return int(QDialog::Accepted); });
    dlg.OnDblClkList();
    EXPECT_FALSE(dlg.m_btnWrite->isEnabled());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Please choose a different AXIS name!"});
}

// A name the drive's 32 bytes cannot hold whole is refused in the edit dialog, which stays open; one that
// fills them exactly is taken and written whole.
TEST_F(SetupSim, AxisNameLongerThanTheDrivesFieldIsRefusedNotCut) {
    CAxisNameSetUp dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    QTreeWidgetItem* row = dlg.m_list->topLevelItem(0);
    row->setCheckState(0, Qt::Checked);
    const struct {
        std::string name;
        size_t bytes; // 0: taken
    } cases[] = {
        {std::string(33, 'A'), 33},
        {std::string(31, 'A') + "\xE8\xBD\xB4", 33}, // a Chinese character takes two bytes
        {std::string(30, 'A') + "\xE8\xBD\xB4", 0},
        {std::string(32, 'B'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.clearLog();
        m_messages.clear();
        bool accepted = false;
        Script([&](QDialog& d) {
            auto& edit = dynamic_cast<CAxisNameUpdDlg&>(d);
            edit.m_edit->setText(QString::fromStdString(c.name));
            edit.accept();
            accepted = edit.result() == QDialog::Accepted;
            return edit.result();
        });
        dlg.OnDblClkList();
        EXPECT_EQ(accepted, c.bytes == 0);
        if (c.bytes != 0) {
            EXPECT_EQ(
                m_messages.texts(),
                std::vector<std::string>{"The axis name holds at most 32 bytes (a Chinese character takes "
                                         "two); this one takes " +
                                         std::to_string(c.bytes) + "."});
            EXPECT_NE(row->text(2).toStdString(), c.name);
            continue;
        }
        EXPECT_TRUE(m_messages.texts().empty());
        dlg.OnWrite();
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_EQ(m_drive->text(0x3000, 16), DriveTextBytes(c.name, 32)) << "the whole name, as GBK";
    }
}

// What the axis name window could not read it shows not read, said once. The identity is only shown; a name
// never read is not written: Write reads it first and says so, writing nothing, and the next Write writes
// the name the drive holds.
TEST_F(SetupSim, AnAxisNameThatCannotBeReadIsShownNotReadAndNotWritten) {
    m_drive->setText(0x3000, 16, "SPINDLE");
    const struct {
        int failing; // the read the drive refuses: its position in the opening's reads
        const char* said;
        const char* label;
        const char* name;
    } cases[] = {{0, "The operation is not supported(0x202D)", "AXIS#00:not read", "SPINDLE"},
                 {1, "The operation is not supported(0x202E)", nullptr, "not read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<SimFault> faults(c.failing, SimFault::none());
        faults.push_back(SimFault::exception(12));
        m_sim.queueFaults(1, faults);
        m_messages.clear();
        CAxisNameSetUp dlg;
        EXPECT_EQ(dlg.EnsureInit(), c.failing == 0);
        ASSERT_EQ(m_messages.messages().size(), 1u);
        EXPECT_EQ(m_messages.messages()[0].text, c.said);
        EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
        QTreeWidgetItem* row = dlg.m_list->topLevelItem(0);
        ASSERT_NE(row, nullptr);
        if (c.label)
            EXPECT_EQ(row->text(1).toStdString(), c.label);
        EXPECT_EQ(row->text(2).toStdString(), c.name);
        EXPECT_TRUE(dlg.m_btnWrite->isEnabled());
        EXPECT_TRUE(dlg.m_list->isEnabled());
        row->setCheckState(0, Qt::Checked);
        m_sim.clearLog();
        m_messages.clear();
        dlg.OnWrite();
        if (c.failing == 1) {
            EXPECT_TRUE(Writes().empty()) << "a name never read was written";
            EXPECT_EQ(
                m_messages.texts(),
                std::vector<std::string>{"This window could not read its values before. They have now been "
                                         "read from the drive at address 1 and nothing was written: check "
                                         "them, then try again."});
            EXPECT_EQ(row->text(2).toStdString(), "SPINDLE");
            dlg.OnWrite();
        }
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_EQ(m_drive->text(0x3000, 16), "SPINDLE");
    }
}

TEST_F(SetupSim, WriteProtectionShowsTheSettingAndAppliesIt) {
    struct Case {
        uint16_t value;
        std::array<int, 4> digits;
        const char* text;
    };
    for (const Case& c : {Case{0x0001, {1, 0, 0, 0}, "Writing prohibition is ON!"},
                          Case{0x0010, {0, 1, 0, 0}, "Writing prohibition is OFF!"}}) {
        m_drive->set(0x2020, c.value);
        CWriteProtectDlg dlg;
        ASSERT_TRUE(dlg.EnsureInit());
        EXPECT_EQ(dlg.m_nDigit, c.digits);
        EXPECT_EQ(dlg.m_stcMessage->text(), c.text);
    }
    // Unchanged digits are written anyway and close the dialog while the state reads as it did.
    m_drive->set(0x2020, 1);
    CWriteProtectDlg same;
    same.EnsureInit();
    m_sim.clearLog();
    same.OnApply();
    EXPECT_EQ(Steps(), (StepList{"W2003=1", "R2020"}));
    EXPECT_EQ(same.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.texts().empty());

    CWriteProtectDlg changed;
    changed.EnsureInit();
    changed.StepDigit(0, -1);
    changed.show();
    changed.OnApply();
    EXPECT_EQ(m_drive->get(0x2020), 0);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"写保护设置已改变，下次伺服上电是生效!"});
    EXPECT_TRUE(changed.isVisible());
}
