// The close box while work is in progress, through the whole program: a close sent to the window as the
// window manager sends it during the parameter editor's read-all on a slow line, during a tuning wait, during
// the absolute encoder set-up and during Online Connect's scan. Each window stays, the work ends as it would
// have, and the drive is left as the work leaves it; while the scan owns the connection nothing else reaches
// the bus.
#include "ProgramOnSim.h"
#include "app/MainMenu.h"
#include "monitor/CProductInfoDlg.h"
#include "monitor/DisplayCommands.h"
#include "params/CEditParaDlg.h"
#include "platform/GuiThread.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "tuning/CTuningLessDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <atomic>

namespace {

// What became of one press of a window's close box.
struct CloseBox {
    std::atomic<bool> queued{false};
    std::atomic<bool> sent{false};
    bool duringSequence = false; // an exchange sequence ran when it arrived
    bool accepted = true;        // the window took it (and closes)
    bool visibleAfter = false;
};

// The close box of the widget's window: a close event to its QWindow, which hands it to the widget as the
// window system's close. Sent from the GUI thread's events once queued, from any thread (a drive's hook).
void PressCloseBoxLater(QWidget* widget, CloseBox& box) {
    if (box.queued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        qApp,
        [guard = QPointer<QWidget>(widget), &box] {
            if (!guard)
                return;
            QWidget* top = guard->window();
            if (!top->windowHandle())
                top->winId();
            box.duringSequence = GuiThread::postsHeld();
            QCloseEvent close;
            QCoreApplication::sendEvent(top->windowHandle(), &close);
            box.accepted = close.isAccepted();
            box.visibleAfter = guard && guard->isVisible();
            box.sent = true;
        },
        Qt::QueuedConnection);
}

void ExpectHeldBack(const CloseBox& box) {
    ASSERT_TRUE(box.sent);
    EXPECT_TRUE(box.duringSequence) << "the close came after the work";
    EXPECT_FALSE(box.accepted);
    EXPECT_TRUE(box.visibleAfter);
}

class CloseBoxProgram : public ProgramOnSim {
protected:
    static bool exposed(QWidget* w) {
        w->show();
        return QTest::qWaitForWindowExposed(w);
    }
};

} // namespace

// The main window's close box while the editor reads every parameter over a slow line: the program does not
// close, the read goes on to its end and the editor opens with every value read; the poll goes on.
TEST_F(CloseBoxProgram, DuringTheReadAllTheMainWindowStaysAndTheReadEnds) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    m_sim->setPacing(2400);
    CloseBox box;
    // Once the read-all has reached the Pn1 group.
    m_sim->slave(1)->onRead(0x100, [this, &box](SimSlave&, int) { PressCloseBoxLater(m_frame, box); });
    int editorRuns = 0;
    m_answerDialog = [&](QDialog& d) {
        if (auto* editor = dynamic_cast<CEditParaDlg*>(&d)) {
            ++editorRuns;
            const auto* all = editor->m_vecGrids[0];
            EXPECT_EQ(all->cellText(all->FindParaRow("Pn100"), 5), "400");
            EXPECT_NE(all->StateOf(all->FindParaRow("Pn585")), ValueState::NotRead);
        }
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    m_sim->slave(1)->onRead(0x100, {});
    m_sim->setPacing(0);
    ExpectHeldBack(box);
    EXPECT_EQ(editorRuns, 1);
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_NE(m_frame->m_nPollTimerId, 0u) << "the main window's close road ran";
    const size_t after = m_sim->log().size();
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, after));
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

// The close box of the tuning-less level window during Finish's one-second wait for the drive to store the
// level: the window stays, Finish goes on, leaves the mode and ends the window as Finish does.
TEST_F(CloseBoxProgram, DuringATuningWaitTheWindowStaysAndFinishLeavesTheMode) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave* drive = m_sim->slave(1);
    // The tuning-less function is on (Pn170 digit 0).
    drive->set(0x170, static_cast<uint16_t>((drive->get(0x170) & 0xFFF0) | 1));
    CloseBox box;
    size_t from = 0;
    int result = -1;
    bool opened = false;
    m_answerDialog = [&](QDialog& d) {
        auto* dlg = dynamic_cast<CTuningLessDlg*>(&d);
        if (!dlg)
            return int(QDialog::Accepted);
        opened = true;
        EXPECT_TRUE(exposed(dlg));
        EXPECT_EQ(drive->get(0x2004), 0x1200);
        const SimSlave::WriteHook store = drive->writeHook(0x2005);
        drive->onWrite(0x2005, [store, dlg, &box](SimSlave& s, int addr, uint16_t value) {
            if (store)
                store(s, addr, value);
            if (value == 7)
                PressCloseBoxLater(dlg, box);
        });
        from = m_sim->log().size();
        clickThroughWindow(dlg->Item(CTuningLessDlg::IDC_FINISH));
        drive->onWrite(0x2005, store);
        result = dlg->result();
        return result;
    };
    ASSERT_TRUE(runMenuCommand(ID_TUNING_LESS_LEVEL));
    ASSERT_TRUE(opened) << ::testing::PrintToString(m_messages.texts());
    ExpectHeldBack(box);
    EXPECT_EQ(result, int(QDialog::Accepted)) << "Finish ended the window";
    // Store, then out of the mode: Finish's writes and no others.
    const std::vector<SimRequest> writes = writesTo(1, from);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].address, 0x2005);
    EXPECT_EQ(writes[0].values, std::vector<uint16_t>{7});
    EXPECT_EQ(writes[1].address, 0x2004);
    EXPECT_EQ(writes[1].values, std::vector<uint16_t>{0});
    EXPECT_EQ(drive->get(0x2004), 0);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

// The close box of the set-up window while the drive runs its absolute encoder set-up: the window stays, the
// set-up runs to its end and says so, the drive is out of the function; the close box then closes the window
// through its own road.
TEST_F(CloseBoxProgram, DuringTheAbsoluteEncoderSetupTheWindowStaysUntilTheSetupHasEnded) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave* drive = m_sim->slave(1);
    CloseBox box;
    size_t from = 0;
    bool visibleAfterSetup = false;
    bool closedAfterwards = false;
    m_answerDialog = [&](QDialog& d) {
        auto* dlg = dynamic_cast<CAbsEncoderSetupDlg*>(&d);
        if (!dlg)
            return int(QDialog::Accepted);
        EXPECT_TRUE(exposed(dlg));
        // The set-up's first look at the function register presses the close box; the drive ends the set-up
        // only once the close has been answered, so the close arrives during the work however slow the machine.
        drive->setFunctionsNeverComplete(true);
        drive->onRead(0x2000, [dlg, &box](SimSlave& s, int) {
            PressCloseBoxLater(dlg, box);
            if (box.sent)
                s.set(0x2000, 0);
        });
        from = m_sim->log().size();
        clickThroughWindow(dlg->m_btnExecute);
        drive->onRead(0x2000, {});
        visibleAfterSetup = dlg->isVisible();
        // Once the work has ended the close box is answered as ever.
        QCloseEvent close;
        QCoreApplication::sendEvent(dlg->windowHandle(), &close);
        closedAfterwards = close.isAccepted() && !dlg->isVisible();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(runMenuCommand(ID_ABSOLUTE_ENCODER_RESET));
    ExpectHeldBack(box);
    EXPECT_TRUE(visibleAfterSetup);
    EXPECT_TRUE(closedAfterwards);
    const std::vector<SimRequest> writes = writesTo(1, from);
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(writes[0].address, 0x2000);
    EXPECT_EQ(writes[0].values, std::vector<uint16_t>{0x1008});
    EXPECT_EQ(drive->get(0x2000), 0);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"绝对编码器重置完成!"});
}

// Online Connect after a lost link, scanning 1..247 with drives at 1 and 3. While it probes address 4: the
// connection dialog's close box, a click on the main window's menu bar, the Product Information command, and
// Product Information's own handler reached another way. The dialog stays, modal; the menu does not open; the
// command does not run; the handler's reads are refused before the wire. Esc stops the scan, and the engineer
// connects to drive 3.
TEST_F(ProgramOnTwoDrives, TheCloseBoxDuringTheScanLeavesItsDialogModalAndNothingElseReachesTheBus) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    ASSERT_NO_FATAL_FAILURE(loseLink());
    m_messages.clear();
    write("config.set", "com:" + m_sim->portPath() + ";bps:1;slave0:1;slave1:247;offline:0");
    int productInfoRuns = 0;
    m_answerDialog = [&](QDialog& d) {
        if (auto* info = dynamic_cast<CProductInfoDlg*>(&d)) {
            ++productInfoRuns;
            info->EnsureInit(); // what the dialog reads when it opens
        }
        return int(QDialog::Rejected);
    };
    bool tried = false;
    CloseBox box;
    bool modalAfterClose = false;
    bool menuOpened = false;
    int commandRuns = -1;
    int guiRead = 0;
    size_t triedFrom = 0;
    size_t triedTo = 0;
    int probedAtEsc = 0;
    QTimer duringScan;
    QObject::connect(&duringScan, &QTimer::timeout, [&] {
        auto* login = qobject_cast<CLoginDlg*>(QApplication::activeModalWidget());
        if (tried || !login)
            return;
        const std::vector<SimRequest> scan = requestsFrom(m_scanStart);
        if (std::none_of(scan.begin(), scan.end(), [](const SimRequest& r) { return r.slave == 4; }))
            return;
        tried = true;
        triedFrom = m_sim->log().size();
        QCloseEvent close;
        QCoreApplication::sendEvent(windowOf(login), &close);
        box.sent = true;
        box.duringSequence = true;
        box.accepted = close.isAccepted();
        box.visibleAfter = login->isVisible();
        modalAfterClose = QApplication::activeModalWidget() == login;

        QMenuBar* bar = m_frame->menuBar();
        clickThroughWindow(bar, bar->actionGeometry(bar->actions().front()).center());
        menuOpened = QApplication::activePopupWidget() != nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // The menu is out of reach under the dialog (as just seen): the command is triggered past it to prove
        // its own guard.
        m_frame->GetCommandAction(ID_PRODUCT_INFO)->trigger();
        commandRuns = productInfoRuns;
        RunProductInfoCommand();
        {
            CommLock::Guard guard(*g_hCommMutex);
            uint16_t regs[8] = {};
            guiRead = ReadRegisters(0xC800, 8, regs);
        }
        triedTo = m_sim->log().size();
        for (const SimRequest& r : requestsFrom(m_scanStart))
            probedAtEsc = std::max(probedAtEsc, r.slave);
        keyThroughWindow(login, Qt::Key_Escape);
    });
    duringScan.start(5);
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    duringScan.stop();
    ASSERT_TRUE(tried);

    ExpectHeldBack(box);
    EXPECT_TRUE(modalAfterClose);
    EXPECT_FALSE(menuOpened);
    EXPECT_EQ(commandRuns, 0) << "a menu command ran during the scan";
    EXPECT_EQ(productInfoRuns, 1);
    EXPECT_EQ(guiRead, kLinkFailed);
    // Only the scan spoke while it ran: its five reads per address, from the addresses it probed.
    const std::set<std::pair<int, int>> scanReads = {
        {0xC800, 16}, {0xC811, 11}, {0xC000, 1}, {0x3000, 16}, {0xC700, 16}};
    const std::vector<SimRequest> log = m_sim->log();
    ASSERT_LE(m_scanEnd, log.size());
    int lastProbed = 0;
    for (size_t i = m_scanStart; i < m_scanEnd; ++i) {
        const SimRequest& r = log[i];
        EXPECT_EQ(r.function, 3) << "a write during the scan, at " << std::hex << r.address;
        EXPECT_EQ(scanReads.count({r.address, r.count}), 1u)
            << "not the scan's: " << std::hex << r.address << " x " << std::dec << r.count << " slave "
            << r.slave;
        lastProbed = std::max(lastProbed, r.slave);
    }
    // What was tried while address 4 was probed reached no drive beyond the scan's own probe.
    for (size_t i = triedFrom; i < triedTo && i < log.size(); ++i)
        EXPECT_TRUE(log[i].slave >= 4 && scanReads.count({log[i].address, log[i].count}) == 1);
    // Esc ended the scan, however late it came: nothing beyond the address it was probing then and the next,
    // which may have begun before the Esc was heard. The link is back on the chosen drive.
    EXPECT_LE(lastProbed, probedAtEsc + 1);
    EXPECT_LT(lastProbed, 247);
    EXPECT_EQ(g_nSlaveAddr, 3);
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}
