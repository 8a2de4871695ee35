#pragma once
// Road tables on the whole program: two drives on the bus (1 and 3), the program connected to the drive that
// moves (m_motionSlave), the feature opened from the menu and worked through its window, a road taken, and
// the drive asked (not the request log) whether the motor stopped and the drive left its function. Every cell
// ends with no motion and 0x2000 = 0 (and no tuning mode) on the drive that moved and nothing written to the
// other drive.
//
// A feature row says how to open the feature and start its motion; RunCell takes one road. Rows of other
// features (tuning, vibration, detections) are written the same way in their own test files.

#include "app/MainMenu.h"
#include "common/MotionRoads.h"
#include "e2e/ProgramOnSim.h"
#include "shell/DriveOwner.h"
#include "shell/PendingStops.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

class MotionRoadsOnProgram : public ProgramOnTwoDrives {
public:
    using Road = MotionRoads::Road;

    // An open dialog with its motion running.
    struct Moving {
        QDialog* dialog = nullptr;
        QWidget* held = nullptr; // the button the hand is on; null for a motion that runs by itself
        bool modal = false;      // run modally by its opener
    };

    struct Feature {
        std::string name;
        // Opens the feature, starts the motion and calls inside with it; closes whatever is left afterwards
        // (the dialog may be gone by then).
        std::function<void(const std::function<void(Moving)>& inside)> run;
        // Optional: the feature's own Cancel (a wizard's Cancel, Back or Next); default the dialog's reject.
        std::function<void(Moving)> cancel;
        // How long the feature needs to notice a road and stop (one poll period of its own, at least).
        std::chrono::milliseconds stopWithin{1500};
        // Optional: whether the drive still runs what the feature started (a tuning mode, say); default the
        // motor moving.
        std::function<bool(const MotionState&)> running;
        // A modal feature that leaves as its modal loop ends (in its window's destruction) rather than in the
        // handler that closes it: a road that closed its window is checked once the loop has returned.
        bool leavesAsItsLoopEnds = false;
        // Optional: the window, still open after a road on which the link went and came back (the owner ended
        // the hold), shows the motion ended, as it is on the drive.
        std::function<void(Moving)> showsEnded;
    };

protected:
    MotionRoadsOnProgram() { m_connectTo = m_motionSlave; }

    void SetUp() override {
        // Nothing held or owed from an earlier test.
        PendingStops::Reset();
        DriveOwner::Reset();
        ProgramOnTwoDrives::SetUp();
        if (HasFatalFailure())
            return;
        // Searches and programs run until something stops them; the safety warnings are confirmed.
        for (int address : m_drives)
            m_sim->slave(address)->setFunctionsNeverComplete(true);
        m_answerDialog = [this](QDialog& d) {
            if (m_runModal)
                if (const std::optional<int> result = m_runModal(d))
                    return *result;
            return int(QDialog::Accepted);
        };
    }

    int otherSlave() const { return m_motionSlave == 1 ? 3 : 1; }
    MotionState motion() { return m_sim->Motion(m_motionSlave); }
    bool running(const Feature& feature) {
        const MotionState m = motion();
        return feature.running ? feature.running(m) : m.moving;
    }

    // Takes the road from the GUI thread as the user would, through the window system.
    void Take(Road road, const Feature& feature, Moving m) {
        QPointer<QDialog> dialog(m.dialog);
        switch (road) {
        case Road::Release:
            ASSERT_NE(m.held, nullptr);
            releaseThroughWindow(m.held);
            break;
        case Road::ReleaseUnderModal: {
            // A box of the program's opens over the dialog while the button is held; no release reaches a
            // blocked window.
            QDialog box(m.dialog);
            MotionRoads::ShowModalBox(box);
            waitAtMost([&] { return !running(feature); }, feature.stopWithin);
            EXPECT_FALSE(running(feature)) << "the motor runs on under the box";
            keyThroughWindow(&box, Qt::Key_Escape);
            if (dialog && m.held)
                releaseThroughWindow(m.held);
            break;
        }
        case Road::FocusLoss: {
            QWidget other;
            MotionRoads::ActivateOtherWindow(other);
            waitAtMost([&] { return !dialog || !dialog->isActiveWindow(); }, std::chrono::milliseconds(500));
            if (dialog && dialog->isActiveWindow()) {
                // The platform kept the activation: deliver what a window manager would.
                QEvent deactivate(QEvent::WindowDeactivate);
                QApplication::sendEvent(m.dialog, &deactivate);
            }
            waitAtMost([&] { return !running(feature); }, feature.stopWithin);
            break;
        }
        case Road::CloseBox:
            windowOf(m.dialog)->close();
            break;
        case Road::Esc:
            keyThroughWindow(m.dialog, Qt::Key_Escape);
            break;
        case Road::Enter:
            keyThroughWindow(m.dialog, Qt::Key_Return);
            break;
        case Road::Cancel:
            MotionRoads::TakeCancel(feature, m);
            break;
        case Road::LinkLostThenBack: {
            const size_t from = m_sim->log().size();
            loseLink();
            waitFor([] { return PendingStops::Any(); }, std::chrono::seconds(2));
            EXPECT_TRUE(PendingStops::Any()) << "the stop the link refused is kept";
            EXPECT_TRUE(running(feature)) << "nothing reached the drive while the link was down";
            reconnectTo(m_motionSlave);
            EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "a stop went to the other drive";
            break;
        }
        case Road::OtherRowNoticesFirst: {
            const size_t from = m_sim->log().size();
            // Only the status panel's rows get no reply; whatever the feature polls still answers.
            for (int address : {0xE50A, 0xE51B, 0xE51C, 0xE130})
                m_sim->setRegisterFault(m_motionSlave, 3, address, SimFault::noReply());
            EXPECT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s)) << "no row noticed";
            FrameServices::WaitForTickEnd();
            m_sim->clearRegisterFaults(m_motionSlave);
            reconnectTo(m_motionSlave);
            ExpectNothingResumed(feature, from);
            break;
        }
        case Road::MenuDisconnect: {
            const size_t from = m_sim->log().size();
            EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
            EXPECT_EQ(g_bConnected.load(), 0);
            ExpectLeftBeforeTheLinkClosed(feature, from);
            reconnectTo(m_motionSlave);
            ExpectNothingResumed(feature, from);
            break;
        }
        case Road::OtherDriveThenClose: {
            const size_t from = m_sim->log().size();
            LoseLinkThenConnectTo(otherSlave());
            if (dialog)
                windowOf(m.dialog)->close();
            idle(1500ms); // more than a tick and a retry
            EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "the feature wrote to the other drive";
            EXPECT_TRUE(PendingStops::Any()) << "the leave for the drive it used was dropped";
            EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
            reconnectTo(m_motionSlave);
            break;
        }
        case Road::DriveRestartedDuringOutage: {
            const size_t from = m_sim->log().size();
            loseLink();
            m_sim->resetVolatileState(m_motionSlave);
            reconnectTo(m_motionSlave);
            ExpectNothingResumed(feature, from);
            break;
        }
        case Road::AdapterPulledThenBack: {
            const size_t from = m_sim->log().size();
            // Only the feature's own exchanges may notice: the status panel is closed, so none of its rows
            // reads, and the keep-alive is ten seconds away.
            windowOf(m_frame->m_pMonitorDlg)->close();
            g_nPollTick = 1;
            m_sim->pullAdapter();
            EXPECT_TRUE(waitAtMost([] { return g_bConnected.load() == 0; }, feature.stopWithin + 1s))
                << "the I/O error was not taken for a lost link";
            FrameServices::WaitForTickEnd();
            EXPECT_TRUE(PendingStops::Any()) << "the stop the pulled adapter took is kept";
            DeviceWatcher::fakeRemoval(kAdapterName);
            std::string err;
            ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
            reconnectTo(m_motionSlave);
            ExpectNothingResumed(feature, from);
            break;
        }
        case Road::FrameUnderModal:
            TakeFrameUnderModal(feature, m);
            break;
        case Road::ProgramExit:
            if (m.modal)
                QApplication::closeAllWindows();
            else
                exitProgram();
            break;
        }
    }

    // The main window's close box and its Disconnect while a modal window runs the feature. The window system
    // blocks the frame, so neither reaches the program: the drive keeps what the window runs, the link stays
    // up, and the frame's note names the window to close. The window's own close box, as the note says, ends
    // the function. A held button is let go first: one hand reaches for the main window.
    void TakeFrameUnderModal(const Feature& feature, Moving m) {
        ASSERT_TRUE(m.modal) << "a modeless window leaves the main window its input";
        if (m.held) {
            releaseThroughWindow(m.held);
            EXPECT_TRUE(waitAtMost([&] { return !running(feature); }, feature.stopWithin)) << "still moving";
        }
        QPointer<QDialog> dialog(m.dialog);
        const MotionState before = motion();
        const bool wasRunning = running(feature);
        const std::string title = m.dialog->windowTitle().toStdString();
        QLabel* note = m_frame->ModalNote();
        EXPECT_TRUE(waitFor(
            [&] {
                const std::string text = note->text().toStdString();
                return note->isVisible() && text.find("close that window first") != std::string::npos &&
                       text.find(title) != std::string::npos;
            },
            3s))
            << "the main window says: " << note->text().toStdString();
        const size_t from = m_sim->log().size();
        closeRequestThroughWindowSystem(m_frame);
        clickToolbarCommand(ID_DISCONNECT);
        idle(300ms);
        EXPECT_TRUE(m_frame->isVisible()) << "the program closed under the modal window";
        EXPECT_EQ(g_bConnected.load(), 1) << "Disconnect went past the modal window";
        EXPECT_TRUE(dialog && dialog->isVisible()) << "the modal window went";
        EXPECT_EQ(running(feature), wasRunning) << "what the window runs was ended";
        EXPECT_EQ(motion().function, before.function) << "the drive left the window's function";
        EXPECT_EQ(motion().tuningMode, before.tuningMode) << "the drive left the window's tuning mode";
        for (const SimRequest& r : writesTo(m_motionSlave, from))
            EXPECT_FALSE((r.address == 0x2000 || r.address == 0x2004) && r.values == std::vector<uint16_t>{0})
                << "a leave went to the drive";
        if (dialog)
            windowOf(m.dialog)->close();
    }

    // The frame takes its input again once the modal windows are closed: the note is gone, and Disconnect,
    // clicked through the window, closes the link.
    void ExpectTheFrameFreeAgain() {
        EXPECT_TRUE(waitFor([&] { return !m_frame->ModalNote()->isVisible(); }, 3s))
            << "the main window still says: " << m_frame->ModalNote()->text().toStdString();
        clickToolbarCommand(ID_DISCONNECT);
        EXPECT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 3s)) << "Disconnect did nothing";
    }

    // The link goes (the drives fall silent) and Online Connect takes the program to the drive at `slave`:
    // what was owed to the drive it left waits for it there. (Disconnect would have sent it first.)
    void LoseLinkThenConnectTo(int slave) {
        loseLink();
        reconnectTo(slave);
    }

    // The program closed a link that still answered (Disconnect, exit): it did not keep the stop and the
    // leave for later but sent them first. With the link closed now, the drive is asked: it no longer moves
    // and is in no function and no tuning mode; the log since `from` holds the write that took it out
    // (0x2000 := 0, or 0x2004 := 0 for a tuning mode), and nothing is kept for it.
    void ExpectLeftBeforeTheLinkClosed(const Feature& feature, size_t from) {
        EXPECT_FALSE(running(feature)) << "the drive still runs what the feature started";
        EXPECT_TRUE(motion().idle()) << "moving " << motion().moving << ", 0x2000 = 0x" << std::hex
                                     << motion().function << ", 0x2004 = 0x" << motion().tuningMode;
        const std::vector<SimRequest> writes = writesTo(m_motionSlave, from);
        EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const SimRequest& r) {
            return (r.address == 0x2000 || r.address == 0x2004) && r.values == std::vector<uint16_t>{0};
        })) << "no leave reached the drive before the link closed";
        EXPECT_FALSE(PendingStops::Any()) << "kept for later though the drive answered";
    }

    // Once the link is back on the drive: the kept leave went first and the feature starts nothing again
    // (no run command, no resumed poll) without a new command.
    void ExpectNothingResumed(const Feature& feature, size_t from) {
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept leave did not go";
        const size_t back = m_sim->log().size();
        idle(1500ms);
        EXPECT_FALSE(running(feature)) << "the motion started again";
        for (const SimRequest& r : requestsFrom(back))
            EXPECT_FALSE(r.function == 6 && r.address == 0x2001 && !r.values.empty() && r.values[0] != 0)
                << "a run command went out again: 0x2001 := " << r.values[0];
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    }

    // One cell: the motion runs, the road is taken, and within the feature's stop time the drive reports no
    // motion; once the feature has closed its drive is in no function and no tuning mode, nothing was
    // written to the other drive and no stop is left pending.
    void RunCell(const Feature& feature, Road road) {
        SCOPED_TRACE(feature.name + " / " + MotionRoads::Name(road));
        start();
        ASSERT_FALSE(HasFatalFailure());
        const size_t from = m_sim->log().size();
        bool reached = false;
        bool closedInLoop = false;
        feature.run([&](Moving m) {
            reached = true;
            ASSERT_TRUE(waitFor([&] { return running(feature); }, std::chrono::seconds(3)))
                << "the motion did not start";
            QPointer<QDialog> dialog(m.dialog);
            Take(road, feature, m);
            closedInLoop = feature.leavesAsItsLoopEnds && !(dialog && dialog->isVisible());
            if (!closedInLoop) {
                EXPECT_TRUE(waitAtMost([&] { return !running(feature); }, feature.stopWithin))
                    << "still moving";
            }
            if (MotionRoads::LinkWentAndCameBack(road) && feature.showsEnded && dialog && dialog->isVisible())
                feature.showsEnded(m);
        });
        ASSERT_TRUE(reached) << "never opened";
        if (closedInLoop) {
            EXPECT_TRUE(waitAtMost([&] { return !running(feature); }, feature.stopWithin)) << "still moving";
        }
        if (road == Road::ProgramExit) {
            exitProgram();
            ExpectLeftBeforeTheLinkClosed(feature, from);
        }
        if (road == Road::FrameUnderModal)
            ExpectTheFrameFreeAgain();
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, std::chrono::seconds(3)))
            << "moving " << motion().moving << ", 0x2000 = 0x" << std::hex << motion().function
            << ", 0x2004 = 0x" << motion().tuningMode;
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
        // The poll thread may be writing the last of them as the drive reports idle.
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, std::chrono::seconds(3)))
            << "a stop is still pending";
    }

    // The engineer closes the main window through its window; the program's loop then ends and main() runs
    // ExitInstance, as it does here.
    void exitProgram() {
        if (!m_app)
            return;
        ASSERT_NE(m_frame, nullptr);
        windowOf(m_frame)->close();
        EXPECT_FALSE(m_frame->isVisible()) << "the main window stayed open";
        m_app->ExitInstance();
        m_app.reset();
        m_frame = nullptr;
    }

    CJogOperationDlg* jog() const { return m_frame ? m_frame->m_pJogOperationDlg : nullptr; }
    CJogPragramDlg* programJog() const { return m_frame ? m_frame->m_pJogProgramDlg : nullptr; }

    // JOG from the menu, servo on through its window.
    CJogOperationDlg* OpenJogServoOn() {
        EXPECT_TRUE(runMenuCommand(ID_JOG_OPERATION));
        CJogOperationDlg* dlg = jog();
        if (!dlg)
            return nullptr;
        dlg->activateWindow();
        clickThroughWindow(dlg->m_btnServo);
        EXPECT_TRUE(waitFor([dlg] { return dlg->m_bServoOn != 0; }, 3s));
        return dlg;
    }
    // Program JOG from the menu, a travel and a speed typed on its conditions page, nothing applied; null
    // when the window did not open.
    CJogPragramDlg* OpenProgramJogTyped() {
        EXPECT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
        CJogPragramDlg* dlg = programJog();
        if (!dlg)
            return nullptr;
        dlg->activateWindow();
        typeThroughWindow(dlg->m_condPage->m_editTravel, "32768");
        typeThroughWindow(dlg->m_condPage->m_editSpeed, "500");
        return dlg;
    }
    // Program JOG from the menu, its conditions applied, Run, servo on and Execute through its window.
    CJogPragramDlg* OpenProgramJogRunning() {
        CJogPragramDlg* dlg = OpenProgramJogTyped();
        if (!dlg)
            return nullptr;
        CJogProgramRunParaDlg* page = dlg->m_condPage;
        typeThroughWindow(page->m_editMoveCount, "0");
        clickThroughWindow(page->itemAs<QPushButton>(1512));
        clickThroughWindow(dlg->m_btnRun);
        clickThroughWindow(dlg->m_runPage->m_btnServo);
        clickThroughWindow(dlg->m_runPage->m_btnRun); // Execute, confirmed with Yes
        return dlg;
    }

    // The drive the motion runs on; the other one must hear nothing of it.
    int m_motionSlave = 3;
    // A modal dialog of the feature under test: run it (return its result), or nullopt to confirm it.
    std::function<std::optional<int>(QDialog&)> m_runModal;
};
