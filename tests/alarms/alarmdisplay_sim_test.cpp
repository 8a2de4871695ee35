// The alarm display against the simulated drive: what it shows when it opens, what its poll reads while the
// alarm stays and when it changes, the reset, the history clear, a drive that never completes them, and
// the command that runs it in the frame's slot.
#include "AlarmSimFixture.h"
#include "common/TestPaths.h"
#include "drivesim/AlarmBehaviours.h"
#include "model/DefinitionLoaders.h"
#include "monitor/CAlarmDiagonosisDlg.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "monitor/DisplayCommands.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveOwner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

const AlarmMotorData kMotorAtA10{-250, 1200, -35, 0, 123456, 298, -14, 77};

class AlarmDisplaySimTest : public AlarmSimFixture {
protected:
    QTreeWidget* current(CAlarmDisplayDlg& dlg) {
        return dlg.itemAs<QTreeWidget>(CAlarmDisplayDlg::IDC_CURRENT_ALARM);
    }
    QTreeWidget* history(CAlarmDisplayDlg& dlg) {
        return dlg.HistoryPage()->itemAs<QTreeWidget>(CAlarmHistoryDlg::IDC_HISTORY);
    }
    QTreeWidget* motor(CAlarmDisplayDlg& dlg) {
        return dlg.DiagnosisPage()->itemAs<QTreeWidget>(CAlarmDiagonosisDlg::IDC_MOTOR_DATA);
    }
    std::string cause(CAlarmDisplayDlg& dlg) {
        return dlg.DiagnosisPage()
            ->itemAs<QPlainTextEdit>(CAlarmDiagonosisDlg::IDC_CAUSE)
            ->toPlainText()
            .toStdString();
    }
    std::string counter(CAlarmDisplayDlg& dlg) {
        return dlg.DiagnosisPage()
            ->itemAs<QLabel>(CAlarmDiagonosisDlg::IDC_CAUSE_COUNTER)
            ->text()
            .toStdString();
    }
    std::vector<std::string> column(QTreeWidget* list, int col) {
        std::vector<std::string> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.push_back(list->topLevelItem(i)->text(col).toStdString());
        return out;
    }
    // The address of each read in the log, in order.
    static std::vector<int> readAddresses(const std::vector<SimRequest>& log) {
        std::vector<int> out;
        for (const SimRequest& r : log)
            if (r.function == 3)
                out.push_back(r.address);
        return out;
    }
};

TEST_F(AlarmDisplaySimTest, OpeningShowsModelAlarmHistoryStampsMotorDataAndDiagnosis) {
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x710);
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(g_bPollAlarmDisplay, 1);

    ASSERT_EQ(current(dlg)->topLevelItemCount(), 1);
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(0), "KD2-01A");
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(1), "A.710:Overload (instantaneous)");
    EXPECT_EQ(dlg.HistoryPage()->itemAs<QLabel>(CAlarmHistoryDlg::IDC_AXIS_LABEL)->text(), "Axis#00:KD2-01A");
    auto* tabs = dlg.itemAs<QTabWidget>(CAlarmDisplayDlg::IDC_TAB);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), "Alarm Diagnosis");
    EXPECT_EQ(tabs->tabText(1), "Alarm History");

    EXPECT_EQ(column(history(dlg), 0),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    const auto alarms = column(history(dlg), 1);
    EXPECT_EQ(alarms[0], "A.710:Overload (instantaneous)");
    EXPECT_EQ(alarms[1], "A.C90:Unknown Alarm");
    EXPECT_EQ(alarms[2], "A.20:Unknown Alarm");
    EXPECT_EQ(alarms[9], "Normal");
    const auto stamps = column(history(dlg), 2);
    EXPECT_EQ(stamps[0], "34:17:36.7");
    EXPECT_EQ(stamps[1], "32:46:42.0");
    EXPECT_EQ(stamps[2], "25:07:11.1");
    EXPECT_EQ(stamps[9], "0:00:00.0");

    EXPECT_EQ(column(motor(dlg), 1),
              (std::vector<std::string>{"1500", "-12", "35", "4", "-20480", "310", "28", "-3"}));
    EXPECT_EQ(counter(dlg), "Cause 1/3");
    EXPECT_EQ(cause(dlg), "Wrong motor wiring");
}

TEST_F(AlarmDisplaySimTest, TheShippedDefinitionsExplainAnEncoderAlarm) {
    std::ifstream file(SourceDir() + "/data/Database/src/KD_Alarm_EN.xml", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    std::string err;
    CVemraAlarmManager::DeleteInstance();
    ASSERT_EQ(model::LoadAlarmText(text, err), 1) << err;
    CVemraAlarm a10;
    ASSERT_EQ(CVemraAlarmManager::GetInstance()->FindAlarm(0xA10, &a10), 1);
    ASSERT_FALSE(a10.Causes.empty());

    m_drive->set(AlarmRegs::kCurrentAlarm, 0xA10);
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(1).toStdString(), "A.A10:" + a10.Des);
    EXPECT_EQ(counter(dlg), "Cause 1/" + std::to_string(a10.Causes.size()));
    EXPECT_EQ(cause(dlg), a10.Causes[0]);
}

TEST_F(AlarmDisplaySimTest, AnUnchangedCodeCostsOneReadAChangeReloadsEverythingOnce) {
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(1), "Normal");
    const std::string causeBefore = cause(dlg);

    m_sim.clearLog();
    for (int i = 0; i < 3; ++i)
        dlg.PollCurrentAlarm();
    EXPECT_EQ(readAddresses(requests(3)), (std::vector<int>{0xE50A, 0xE50A, 0xE50A}));
    EXPECT_EQ(cause(dlg), causeBefore); // "Normal" leaves the diagnosis as it was

    RaiseAlarm(*m_drive, 0xA10, 360000, kMotorAtA10);
    m_sim.clearLog();
    dlg.PollCurrentAlarm();
    dlg.PollCurrentAlarm();
    EXPECT_EQ(readAddresses(requests(9)),
              (std::vector<int>{0xE50A, 0xE50A, 0xE500, 0xE52A, 0xE800, 0xE804, 0xE820, 0xE822, 0xE50A}));
    EXPECT_EQ(m_sim.log().size(), 9u); // reads only

    EXPECT_EQ(dlg.m_nCurrentCode, 0xA10);
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(1), "A.A10:Encoder communication error");
    EXPECT_EQ(history(dlg)->topLevelItem(0)->text(1), "A.A10:Encoder communication error");
    EXPECT_EQ(history(dlg)->topLevelItem(0)->text(2), "10:00:00.0");
    EXPECT_EQ(history(dlg)->topLevelItem(1)->text(1), "A.710:Overload (instantaneous)"); // moved down
    EXPECT_EQ(column(motor(dlg), 1),
              (std::vector<std::string>{"-250", "1200", "-35", "0", "123456", "298", "-14", "77"}));
    EXPECT_EQ(counter(dlg), "Cause 1/1");
    EXPECT_EQ(cause(dlg), "Encoder cable broken");
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(AlarmDisplaySimTest, APollOnThePollThreadHandsTheWindowChangesToTheGuiThread) {
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    RaiseAlarm(*m_drive, 0x710, 10, kMotorAtA10);
    std::atomic<bool> done{false};
    std::thread poll([&] {
        CommLock::Guard guard(m_lock);
        dlg.PollCurrentAlarm();
        // The poll returns holding the lock as it received it.
        EXPECT_EQ(m_lock.holdCount(), 1);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    poll.join();
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(1), "A.710:Overload (instantaneous)");
}

TEST_F(AlarmDisplaySimTest, ResetClearsTheAlarmWritingCodeAndCommandInEveryPass) {
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x710);
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    m_sim.clearLog();
    dlg.OnResetAlarm();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"报警信息重置已完成!"});
    EXPECT_EQ(m_drive->get(AlarmRegs::kCurrentAlarm), 0);
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(1), "Normal");
    EXPECT_EQ(cause(dlg), "Wrong motor wiring"); // "Normal" leaves the diagnosis as it was
    const auto log = requests(3);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].function, 6);
    EXPECT_EQ(log[0].address, 0x2000);
    EXPECT_EQ(log[0].values, std::vector<uint16_t>{0x2001});
    EXPECT_EQ(log[1].address, 0x2001);
    EXPECT_EQ(log[1].values, std::vector<uint16_t>{1});
    EXPECT_EQ(log[2].function, 3);
    EXPECT_EQ(log[2].address, 0x2000);
    EXPECT_EQ(m_lock.holdCount(), 0);
}

TEST_F(AlarmDisplaySimTest, ADriveThatNeverCompletesEndsTheResetWithAMessageAndKeepsTheProgramAlive) {
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x710);
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    m_drive->setFunctionsNeverComplete(true);
    m_sim.clearLog();

    // A timer and another thread's wait for the lock: the timer's handler does not run inside the reset's
    // sequence (it is held back and fires afterwards), and the other thread gets the lock once the reset
    // gives up.
    bool inReset = true;
    bool timerFired = false;
    bool timerFiredInsideTheReset = false;
    QTimer::singleShot(100, [&] {
        timerFired = true;
        timerFiredInsideTheReset = inReset;
    });
    std::atomic<bool> lockTaken{false};
    std::thread waiter([&] {
        std::this_thread::sleep_for(50ms);
        CommLock::Guard guard(m_lock);
        lockTaken = true;
    });
    dlg.OnResetAlarm();
    inReset = false;
    waiter.join();

    EXPECT_TRUE(lockTaken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, 2000));
    EXPECT_FALSE(timerFiredInsideTheReset);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The alarm reset did not complete within 3 seconds(0x200A)!"});
    EXPECT_EQ(current(dlg)->topLevelItem(0)->text(1), "A.710:Overload (instantaneous)");
    // Pass after pass: function code, execute, read, and nothing else.
    const auto log = m_sim.log();
    ASSERT_GE(log.size(), 9u);
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].address, i % 3 == 1 ? 0x2001 : 0x2000) << i;
}

TEST_F(AlarmDisplaySimTest, HistoryClearEmptiesTheListAndKeepsTheDiagnosis) {
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x710);
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    dlg.DiagnosisPage()->ShowNextCause();
    m_sim.clearLog();
    dlg.HistoryPage()->OnClearHistory();

    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"历史报警已清除完成!"});
    EXPECT_EQ(column(history(dlg), 1), std::vector<std::string>(10, "Normal"));
    EXPECT_EQ(column(history(dlg), 2), std::vector<std::string>(10, "0:00:00.0"));
    EXPECT_EQ(counter(dlg), "Cause 2/3");
    const auto log = requests(3);
    EXPECT_EQ(log[0].values, std::vector<uint16_t>{0x1006});
    EXPECT_EQ(log[1].address, 0x2001);
}

TEST_F(AlarmDisplaySimTest, HistoryClearOnADriveThatNeverCompletesIsBounded) {
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    m_drive->setFunctionsNeverComplete(true);
    dlg.HistoryPage()->OnClearHistory();
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The alarm history clear did not complete within 3 seconds(0x200C)!"});
    EXPECT_EQ(history(dlg)->topLevelItem(0)->text(1), "A.710:Overload (instantaneous)");
    EXPECT_EQ(m_lock.holdCount(), 0);
}

// The reset and the clear, refused: by the drive (its answer, said as such; the link stays), and while
// another feature keeps the drive in its function (nothing sent: the function code would throw the drive
// out of it under that feature's window).
TEST_F(AlarmDisplaySimTest, ResetAndClearRefusedByTheDriveOrByAnotherFeatureSayWhy) {
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    const struct {
        const char* name;
        std::function<void(CAlarmDisplayDlg&)> run;
        const char* refusal;
    } functions[] = {
        {"reset", [](CAlarmDisplayDlg& d) { d.OnResetAlarm(); }, "The drive refused the request(0x1004)"},
        {"clear", [](CAlarmDisplayDlg& d) { d.HistoryPage()->OnClearHistory(); },
         "The drive refused the request(0x1006)"},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(f.name);
        m_messages.clear();
        m_sim.clearLog();
        m_sim.queueFaults(1, {SimFault::exception(4)});
        f.run(dlg);
        ASSERT_EQ(m_messages.texts().size(), 1u);
        EXPECT_EQ(m_messages.texts()[0].rfind(f.refusal, 0), 0u) << m_messages.texts()[0];
        EXPECT_EQ(g_bConnected.load(), 1) << "the refusal was taken for a lost link";

        ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
        m_messages.clear();
        m_sim.clearLog();
        f.run(dlg);
        EXPECT_TRUE(m_sim.log().empty());
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{"The drive is in use by JOG operation. End it first, then try again."});
        DriveOwner::ConfirmLeave(DriveResource::Function, DriveUsers::Jog); // JOG never entered here
        DriveOwner::Give(DriveResource::Function, DriveUsers::Jog);
    }
    EXPECT_EQ(m_lock.holdCount(), 0);
}

TEST_F(AlarmDisplaySimTest, OpeningWithTheLinkDownGivesAnEmptyUnpolledDialogWithoutAMessage) {
    CloseModbusContext();
    CAlarmDisplayDlg dlg;
    EXPECT_FALSE(dlg.EnsureInit());
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(g_bPollAlarmDisplay, 0);
    EXPECT_EQ(current(dlg)->topLevelItemCount(), 0);
    EXPECT_GE(m_lost.count, 1);
}

TEST_F(AlarmDisplaySimTest, PollFailuresReportByTheirOwnRules) {
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());

    // An unknown exception code on the poll's own read: the not-supported message with its tag.
    m_sim.queueFaults(1, {SimFault::exception(12)});
    dlg.PollCurrentAlarm();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x2002)"});

    // During a reload the library's own text for it.
    m_messages.clear();
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x710);
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::exception(12)});
    dlg.PollCurrentAlarm();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{modbus_strerror(EMBBADEXC)});

    // A standard exception while reading the history: the drive's refusal, said as its answer and not as an
    // interrupted link, which stays up.
    m_messages.clear();
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x810);
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::exception(2)});
    dlg.PollCurrentAlarm();
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].rfind("The drive refused the request(0x2007): read 10 registers from "
                                          "register 0xE500.",
                                          0),
              0u)
        << m_messages.texts()[0];
    EXPECT_EQ(m_lost.count, 0);
    EXPECT_EQ(g_bConnected, 1);

    // A lost link while reading the history: the link-lost handling, then its message even though the
    // connected flag is clear now.
    m_messages.clear();
    m_drive->set(AlarmRegs::kCurrentAlarm, 0xA10);
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::noReply(), SimFault::noReply(),
                          SimFault::noReply()});
    dlg.PollCurrentAlarm();
    EXPECT_EQ(m_lost.count, 1);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"读取历史报警数据时通讯中断(0x2007)"});
    EXPECT_EQ(dlg.m_nCurrentCode, 0xA10); // kept: the pages reload at the next change only
}

TEST_F(AlarmDisplaySimTest, OnTheSchedulerAnUnchangedAlarmCostsOneReadEveryHundredTicks) {
    CAlarmDisplayDlg* slot = nullptr;
    PollScheduler scheduler({[] { return true; }, [] { return g_bConnected != 0; }});
    scheduler.setRow(kRowAlarmDisplay, AlarmDisplayPollRow(slot));
    CAlarmDisplayDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    slot = &dlg;
    g_nPollTick = 0;
    m_sim.clearLog();
    for (int tick = 0; tick < 300; ++tick) {
        CommLock::Guard guard(m_lock);
        scheduler.DispatchPolls();
    }
    EXPECT_EQ(readAddresses(requests(3)), (std::vector<int>{0xE50A, 0xE50A, 0xE50A}));
}

TEST_F(AlarmDisplaySimTest, TheCommandRunsTheDisplayInTheFrameSlotAndThePollRowFollowsIt) {
    CAlarmDisplayDlg* slot = nullptr;
    const PollRow row = AlarmDisplayPollRow(slot);
    bool inside = false;
    DialogRunner::setHook([&](QDialog& dialog) {
        auto& dlg = static_cast<CAlarmDisplayDlg&>(dialog);
        EXPECT_EQ(slot, &dlg);
        EXPECT_FALSE(row.condition()); // not yet initialised
        EXPECT_TRUE(dlg.EnsureInit());
        EXPECT_TRUE(row.condition());
        m_sim.clearLog();
        row.call();
        EXPECT_EQ(requests(1).size(), 1u);
        inside = true;
        return static_cast<int>(QDialog::Rejected);
    });
    RunDisplayAlarmCommand(slot);
    DialogRunner::setHook({});
    EXPECT_TRUE(inside);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(g_bPollAlarmDisplay, 0);
    EXPECT_FALSE(row.condition());
}

} // namespace
