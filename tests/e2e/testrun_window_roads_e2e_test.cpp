// The window roads of JOG, program JOG and origin search: each window opened for the drive at 3 with its
// servo on (program JOG running), left open while the program moves to the drive at 1, while the link is lost
// and comes back, while the drive restarts during the outage, and while the adapter comes back on another
// drive at the same address (another model, or a twin) (for JOG also with Online Connect's dialog
// closed without a choice, and with the cable moved to another drive at its address); then each of its
// controls that would write, then its close (tests/e2e/WindowRoadsOnProgram.h). Before each road the drive's
// stored value behind what the window shows is changed, as another tool would: back on the drive, no write
// may carry the value the window read before the road.
#include "app/MainMenu.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "monitor/CMonitorDlg.h"
#include "shell/CMyButton.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/CSearchOriginDLg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

class TestRunWindowRoads : public WindowRoadsOnProgram {
protected:
    // The drive's stored value at addr becomes another one than the window read; the value it read.
    uint16_t ChangeBehindTheWindow(int addr) {
        SimSlave* drive = m_sim->slave(m_motionSlave);
        const uint16_t read = drive->get(addr);
        drive->set(addr, static_cast<uint16_t>(read + 7));
        return read;
    }

    // The status panel's rows read the servo status too: closed, only the window's rows would.
    void ClosePanel() {
        m_frame->m_pMonitorDlg->close();
        FrameServices::WaitForTickEnd();
    }
    // On the other drive the window's poll rows exchange nothing there: its keep-alive reads the servo
    // status.
    void ExpectNoPollThere(const Cell& cell) {
        if (!OnAnotherDriveAfter(cell.road))
            return;
        const int there = cell.road == WindowRoad::OtherDrive ? otherSlave() : m_motionSlave;
        const std::vector<SimRequest> log = m_sim->log();
        for (size_t i = cell.afterRoad; i < std::min(cell.closed, log.size()); ++i)
            EXPECT_FALSE(log[i].slave == there && log[i].address == 0xE110)
                << "the window's keep-alive read the other drive";
    }

    // JOG from the menu with its servo on; staleSpeed takes the speed it read before the road.
    Row JogRow(uint16_t& staleSpeed) {
        Row row;
        row.name = "JOG";
        row.again = ID_JOG_OPERATION;
        row.open = [this](const std::function<void(QWidget&)>& inside) {
            ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
            CJogOperationDlg* dlg = jog();
            ASSERT_NE(dlg, nullptr);
            dlg->activateWindow();
            inside(*dlg);
            if (CJogOperationDlg* left = jog())
                windowOf(left)->close();
        };
        row.prepare = [this, &staleSpeed](QWidget& w) {
            auto& d = static_cast<CJogOperationDlg&>(w);
            ClosePanel();
            clickThroughWindow(d.m_btnServo);
            ASSERT_TRUE(waitFor([&] { return d.m_bServoOn != 0; }, 3s));
            staleSpeed = ChangeBehindTheWindow(0x304);
        };
        row.writers = [](QWidget& w) {
            auto& d = static_cast<CJogOperationDlg&>(w);
            return std::vector<QWidget*>{d.m_btnServo, d.item(1281), d.m_btnForward, d.m_btnReverse,
                                         d.m_btnServo};
        };
        row.check = [this, &staleSpeed](const Cell& cell) {
            EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
                << "0x2000 = 0x" << std::hex << motion().function;
            ExpectNothingWrittenFromBeforeTheRoad(cell, 0x304, 0x304, staleSpeed);
            ExpectNoPollThere(cell);
        };
        return row;
    }

    // Back on the window's drive after the road: the window said that it read its values again, and every
    // write after the road that is not a stop or a leave came after it read `reloaded` again and carries
    // nothing of `stale` to `addr`.
    void ExpectNothingWrittenFromBeforeTheRoad(const Cell& cell, int reloaded, int addr, uint16_t stale) {
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty())
                << "the window wrote to its drive while the program was on the other";
            return;
        }
        EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        const std::vector<SimRequest> log = m_sim->log();
        bool readAgain = false;
        for (size_t i = cell.afterRoad; i < std::min(cell.closed, log.size()); ++i) {
            const SimRequest& r = log[i];
            if (r.slave != m_motionSlave)
                continue;
            if (r.function == 3 && r.address <= reloaded && reloaded < r.address + r.count)
                readAgain = true;
            if (r.function != 6 && r.function != 16)
                continue;
            const bool leave =
                (r.address == 0x2000 || r.address == 0x2001) && r.values == std::vector<uint16_t>{0};
            EXPECT_TRUE(leave || readAgain)
                << "0x" << std::hex << r.address << " written before the window read its values again";
            EXPECT_FALSE(r.address == addr && !r.values.empty() && r.values[0] == stale)
                << "0x" << std::hex << addr << " := " << std::dec << stale << ", read before the road";
        }
    }
};

// JOG with its servo on: Servo On, the speed, both directions, Servo On again. Its speed is read again before
// anything is written.
TEST_F(TestRunWindowRoads, Jog) {
    uint16_t staleSpeed = 0;
    RunWindowRoads(JogRow(staleSpeed));
}

// The same JOG window, the link brought back by Online Connect with its dialog closed without a choice: to
// its own drive (lost and back, restarted meanwhile), or to the drive the cable was moved to meanwhile, of
// another model or a twin. There JOG's kept leave stays kept and its Servo On writes nothing; back on its own
// drive the leave goes there.
TEST_F(TestRunWindowRoads, JogBackWithoutAChoice) {
    uint16_t staleSpeed = 0;
    RunWindowRoadsWithoutAChoice(JogRow(staleSpeed));
}

// Program JOG running its program: Servo On and Execute on the run page, back to the conditions, Apply, Run,
// Servo On and Execute again. Its conditions and profile are read again before anything is written or run.
TEST_F(TestRunWindowRoads, ProgramJog) {
    uint16_t staleSpeed = 0;
    Row row;
    row.name = "program JOG";
    row.again = ID_JOG_PROGRAM;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
        CJogPragramDlg* dlg = programJog();
        ASSERT_NE(dlg, nullptr);
        dlg->activateWindow();
        inside(*dlg);
        if (CJogPragramDlg* left = programJog())
            windowOf(left)->close();
    };
    row.prepare = [&](QWidget& w) {
        auto& d = static_cast<CJogPragramDlg&>(w);
        CJogProgramRunParaDlg* page = d.m_condPage;
        typeThroughWindow(page->m_editTravel, "40000");
        typeThroughWindow(page->m_editSpeed, "500");
        typeThroughWindow(page->m_editMoveCount, "0");
        clickThroughWindow(page->item(CJogProgramRunParaDlg::IDC_APPLY));
        clickThroughWindow(d.m_btnRun);
        clickThroughWindow(d.m_runPage->m_btnServo);
        clickThroughWindow(d.m_runPage->m_btnRun); // Execute, confirmed with Yes
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "the program did not run";
        staleSpeed = ChangeBehindTheWindow(0x533);
    };
    row.writers = [](QWidget& w) {
        auto& d = static_cast<CJogPragramDlg&>(w);
        QWidget* apply = d.m_condPage->item(CJogProgramRunParaDlg::IDC_APPLY);
        return std::vector<QWidget*>{
            d.m_runPage->m_btnServo, d.m_runPage->m_btnRun, d.m_btnRun, apply, d.m_btnRun,
            d.m_runPage->m_btnServo, d.m_runPage->m_btnRun};
    };
    row.check = [&](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        // The reload reads the encoder's scaling last.
        ExpectNothingWrittenFromBeforeTheRoad(cell, 0xC02A, 0x533, staleSpeed);
    };
    RunWindowRoads(row);
}

// The origin search with its servo on: both directions, then Servo On. It shows nothing it read, so back on
// its drive Servo On, a new command of the engineer's, enters the search again.
TEST_F(TestRunWindowRoads, OriginSearch) {
    Row row;
    row.name = "origin search";
    row.open = OpenedFromMenu<CSearchOriginDLg>(ID_SEARCH_ORIGIN);
    row.prepare = [this](QWidget& w) {
        auto& d = static_cast<CSearchOriginDLg&>(w);
        ClosePanel();
        clickThroughWindow(d.m_btnServo);
        ASSERT_TRUE(waitFor([&] { return d.m_bServoOn != 0; }, 3s));
    };
    row.writers = [](QWidget& w) {
        auto& d = static_cast<CSearchOriginDLg&>(w);
        return std::vector<QWidget*>{d.m_btnForward, d.m_btnReverse, d.m_btnServo};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
        }
        ExpectNoPollThere(cell);
    };
    RunWindowRoads(row);
}

// The engineer's own Disconnect and Online Connect back to the same drive, with JOG open: its Servo On reads
// the speed again, writes nothing and says what happened: the program connected again, nothing was lost.
TEST_F(TestRunWindowRoads, JogAfterTheEngineersOwnDisconnectSaysItReadItsValuesAgain) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* dlg = jog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(m_motionSlave);
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    m_messages.clear();
    dlg->activateWindow();
    clickThroughWindow(dlg->m_btnServo);
    EXPECT_TRUE(waitFor([&] { return !m_messages.texts().empty(); }, 2s));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The program connected to the drive again after this window read its "
                                       "values. They have been read again from the drive at address 3 and "
                                       "nothing was written: check them, then try again."});
    EXPECT_TRUE(writesTo(m_motionSlave, from).empty());
    windowOf(dlg)->close();
}

// JOG kept open over the engineer's Disconnect and Online Connect back to the same drive, its speed changed
// meanwhile: JOG chosen again from the menu reads the speed before its mode write and shows it, and the
// window's first Servo On then acts, with no box.
TEST_F(TestRunWindowRoads, JogChosenAgainAfterTheLinkCameBackReadsItsSpeedBeforeTheModeWrite) {
    m_sim->slave(3)->set(0x304, 500);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* dlg = jog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    m_sim->slave(3)->set(0x304, 700);
    reconnectTo(m_motionSlave);
    ASSERT_FALSE(HasFatalFailure());
    m_messages.clear();
    const size_t from = m_sim->log().size();
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    ASSERT_EQ(jog(), dlg) << "the window was not shown again";
    const std::vector<SimRequest> log = requestsFrom(from);
    // Where in the log since the command the first request of a kind is; the log's size when there is none.
    const auto at = [&](int function, int address) {
        return static_cast<size_t>(std::find_if(log.begin(), log.end(),
                                                [&](const SimRequest& r) {
                                                    return r.slave == m_motionSlave &&
                                                           r.function == function && r.address == address;
                                                }) -
                                   log.begin());
    };
    const size_t speedRead = at(3, 0x304);
    const size_t modeWrite = at(6, 0x2008);
    ASSERT_LT(modeWrite, log.size()) << "JOG chosen again wrote no mode";
    EXPECT_LT(speedRead, modeWrite) << "the speed was not read before the mode write";
    EXPECT_NE(dlg->m_stcJogSpeed->text().toStdString().find("700"), std::string::npos)
        << dlg->m_stcJogSpeed->text().toStdString();
    dlg->activateWindow();
    clickThroughWindow(dlg->m_btnServo);
    EXPECT_TRUE(waitFor([dlg] { return dlg->m_bServoOn != 0; }))
        << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    clickThroughWindow(dlg->m_btnServo);
    EXPECT_TRUE(waitFor([dlg] { return dlg->m_bServoOn == 0; }));
    windowOf(dlg)->close();
    EXPECT_TRUE(waitFor([this] { return jog() == nullptr; }));
}

// JOG's pending line says what its kept stop waits for, in the road where it waits, and the window grows by
// the whole line and shrinks back once the stop has gone:
// - the link: lost while forward was held, the stop goes first once Online Connect has brought it back;
// - the drive: it refused the stop with the link up, and the stop goes again every second until it is taken;
// - the program's return to the drive the stop is for: the cable moved to another drive at the same address.
//   A JOG window opened on the drive now there shows no stop of the other's, and its own servo off as off.
TEST_F(TestRunWindowRoads, JogsPendingLineSaysWhatItsStopWaitsFor) {
    const std::string notTaken =
        "The drive has not taken the stop: it is sent again every second until it does.";
    const std::string waitsForItsDrive =
        "Stop not yet sent to the drive at address 3: it goes first once the "
        "program is connected to that drive again.";
    start();
    ASSERT_FALSE(HasFatalFailure());
    ClosePanel();
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* dlg = jog();
    ASSERT_NE(dlg, nullptr);
    dlg->activateWindow();
    const int opened = dlg->height();
    QLabel* line = dlg->m_hold->PendingLabel();
    const auto moveForward = [&] {
        if (!dlg->m_bServoOn)
            clickThroughWindow(dlg->m_btnServo);
        ASSERT_TRUE(waitFor([&] { return dlg->m_bServoOn != 0; }, 3s));
        pressThroughWindow(dlg->m_btnForward);
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "the drive did not move";
    };
    const auto lineSays = [&](const std::string& text) {
        return waitFor([&] { return line->isVisible() && line->text().toStdString() == text; }, 2s);
    };
    const auto lineGone = [&] {
        EXPECT_TRUE(waitFor([&] { return !PendingStops::Any(); }, 3s)) << "the stop did not go";
        EXPECT_TRUE(waitFor([&] { return !line->isVisible(); }, 1s));
        EXPECT_EQ(dlg->height(), opened) << "the room of the line was not given back";
    };

    moveForward();
    ASSERT_FALSE(HasFatalFailure());
    loseLink();
    releaseThroughWindow(dlg->m_btnForward);
    EXPECT_TRUE(lineSays(waitsForItsDrive)) << line->text().toStdString();
    EXPECT_EQ(dlg->height(), opened + line->height()) << "room made for the whole line";
    const size_t back = m_sim->log().size();
    reconnectTo(m_motionSlave);
    lineGone();
    EXPECT_TRUE(waitFor([&] { return !motion().moving; }, 2s));
    // What was kept went first: the stop and the leave, before anything else.
    const std::vector<SimRequest> writes = writesTo(m_motionSlave, back);
    ASSERT_GE(writes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(writes[i].address == 0x2000 || writes[i].address == 0x2001) << writes[i].address;
        EXPECT_EQ(writes[i].values, std::vector<uint16_t>{0});
    }

    // Back on its drive the first Servo On reads the window's values again and writes nothing.
    clickThroughWindow(dlg->m_btnServo);
    EXPECT_TRUE(waitFor([this] { return SaidReadAgain(m_messages.texts()); }, 2s));
    moveForward();
    ASSERT_FALSE(HasFatalFailure());
    m_sim->setRegisterFault(m_motionSlave, 6, 0x2001, SimFault::exception(4));
    releaseThroughWindow(dlg->m_btnForward);
    EXPECT_TRUE(lineSays(notTaken)) << line->text().toStdString();
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_EQ(dlg->height(), opened + line->height());
    m_sim->clearRegisterFaults(m_motionSlave);
    lineGone();
    EXPECT_TRUE(waitFor([&] { return !motion().moving; }, 2s));

    moveForward();
    ASSERT_FALSE(HasFatalFailure());
    AdapterBackOnAnotherDrive("KD2-02A");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(lineSays(waitsForItsDrive)) << line->text().toStdString();
    // Each line follows the drive on its own timer: the other-drive line may come a tick after the pending
    // one.
    EXPECT_TRUE(waitFor([&] { return LineShown(*dlg, AnotherDriveLine(m_motionSlave, true)); }, 1s));
    windowOf(dlg)->close();
    ASSERT_TRUE(waitFor([&] { return jog() == nullptr; }, 3s));
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* there = jog();
    ASSERT_NE(there, nullptr);
    idle(300ms);
    EXPECT_FALSE(PendingLineShown(*there)) << "a JOG window on the drive now at 3 shows the other's stop";
    // Its own servo on and off: it knows the drive now there is off, whatever is kept for the other.
    there->activateWindow();
    clickThroughWindow(there->m_btnServo);
    ASSERT_TRUE(waitFor([&] { return there->m_bServoOn != 0; }, 3s));
    clickThroughWindow(there->m_btnServo);
    ASSERT_TRUE(waitFor([&] { return there->m_bServoOn == 0; }, 3s));
    idle(300ms);
    EXPECT_EQ(there->m_stcServoState->text().toStdString(), "Servo OFF");
    EXPECT_TRUE(PendingStops::Any()) << "the stop for the drive the cable left was dropped";
    windowOf(there)->close();
    ASSERT_TRUE(waitFor([&] { return jog() == nullptr; }, 3s));
    AdapterBackOnAnotherDrive("KD2-01A"); // the cable back on the drive that moved
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitFor([&] { return !PendingStops::Any(); }, 3s)) << "the kept stop did not reach its drive";
    EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// Program JOG's conditions typed and not applied, the engineer's own Disconnect and Online Connect back to
// the same drive, Apply: the read of the drive that Apply turns into keeps the typed entries and its box
// names them; the next Apply writes what was typed.
TEST_F(TestRunWindowRoads, ProgramJogConditionsTypedSurviveTheReadOfALinkThatCameBack) {
    m_sim->slave(3)->set(0x533, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    CJogPragramDlg* dlg = programJog();
    ASSERT_NE(dlg, nullptr);
    CJogProgramRunParaDlg* page = dlg->m_condPage;
    ASSERT_EQ(page->m_editSpeed->text().toStdString(), "100");
    typeThroughWindow(page->m_editTravel, "40000");
    typeThroughWindow(page->m_editSpeed, "500");
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(3);
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    m_messages.clear();
    dlg->activateWindow();
    clickThroughWindow(page->item(CJogProgramRunParaDlg::IDC_APPLY));
    ASSERT_TRUE(waitFor([&] { return !m_messages.texts().empty(); }, 5s));
    ASSERT_EQ(m_messages.texts().size(), 1u);
    const std::string box = m_messages.texts()[0];
    EXPECT_NE(box.find("Pn531 = 40000, Pn533 = 500"), std::string::npos) << box;
    EXPECT_EQ(page->m_editSpeed->text().toStdString(), "500");
    EXPECT_EQ(page->m_editTravel->text().toStdString(), "40000");
    EXPECT_TRUE(writesTo(3, from).empty()) << "written on the click that read";
    m_messages.clear();
    clickThroughWindow(page->item(CJogProgramRunParaDlg::IDC_APPLY));
    EXPECT_TRUE(waitFor([&] { return m_sim->slave(3)->get(0x533) == 500; }, 5s))
        << "the typed speed never reached the drive; boxes: " << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(m_sim->slave(3)->get(0x531) | (m_sim->slave(3)->get(0x532) << 16), 40000);
    EXPECT_TRUE(writesTo(1, 0).empty());
    if (CJogPragramDlg* left = programJog())
        windowOf(left)->close();
}

// Program JOG kept open over the engineer's Disconnect and Online Connect back to the same drive, the drive's
// speed changed meanwhile, a travel typed and not applied: the JOG Program command chosen again reads the
// conditions and shows the window again with them, keeping the travel typed; its Apply then writes at once,
// with no box.
TEST_F(TestRunWindowRoads, ProgramJogShownAgainAfterAReconnectAppliesAtOnce) {
    m_sim->slave(3)->set(0x533, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    CJogPragramDlg* dlg = programJog();
    ASSERT_NE(dlg, nullptr);
    CJogProgramRunParaDlg* page = dlg->m_condPage;
    ASSERT_EQ(page->m_editSpeed->text().toStdString(), "100");
    typeThroughWindow(page->m_editTravel, "40000");
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    m_sim->slave(3)->set(0x533, 300);
    reconnectTo(3);
    ASSERT_FALSE(HasFatalFailure());
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    ASSERT_EQ(programJog(), dlg) << "the window was not shown again";
    EXPECT_EQ(page->m_editSpeed->text().toStdString(), "300")
        << "the speed read before the reconnect is shown";
    EXPECT_EQ(page->m_editTravel->text().toStdString(), "40000") << "the travel typed was replaced";
    const size_t from = m_sim->log().size();
    clickThroughWindow(page->item(CJogProgramRunParaDlg::IDC_APPLY));
    EXPECT_TRUE(waitFor(
        [&] { return (m_sim->slave(3)->get(0x531) | (m_sim->slave(3)->get(0x532) << 16)) == 40000; }, 5s))
        << "Apply wrote nothing; boxes: " << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_FALSE(writesTo(3, from).empty());
    EXPECT_EQ(m_sim->slave(3)->get(0x533), 300);
    EXPECT_TRUE(writesTo(1, 0).empty());
    if (CJogPragramDlg* left = programJog())
        windowOf(left)->close();
}

} // namespace
