#pragma once
// The roads out of a motion, for table tests of every feature that moves the motor: a feature row says how
// to open it and start its motion and which roads apply; a cell takes one road and asks the simulated
// drive, not the request log, whether the motor stopped and the drive left its function.
//
// Independent of any feature's fixture: a test supplies a Rig (its simulator, one poll period, how the link
// goes and comes back) and runs its rows through RunCell. Drive behaviour is the simulator's own over its
// pseudo-terminal with the real libmodbus.

#include "common/MotionRoads.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "shell/HoldToRun.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace MotionRoads {

// What a cell needs from the test around it.
struct Rig {
    DriveSim* sim = nullptr;
    int slave = 1;
    // One poll period of the feature: the scheduler's ticks that run its polls, with their window updates.
    std::function<void()> poll;
    // The link comes back as a reconnection brings it (default: the drive answers again, connected flag set).
    std::function<void()> restoreLink;
};

// An open dialog with its motion running.
struct Moving {
    QDialog* dialog = nullptr;
    QWidget* held = nullptr; // the button the hand is on; null for a motion that runs by itself
    bool modal = false;      // run modally by its opener (the program cannot end under it, only close it)
};

struct Feature {
    std::string name;
    std::vector<Road> roads;
    // Opens the feature, starts the motion and calls inside with it; closes whatever is left afterwards
    // (the dialog may be gone by then).
    std::function<void(const std::function<void(Moving)>& inside)> run;
    // Optional: the feature's own Cancel (a wizard's Cancel, Back or Next); default the dialog's reject.
    std::function<void(Moving)> cancel;
};

inline MotionState Motion(Rig& rig) {
    return rig.sim->Motion(rig.slave);
}

inline void Pump() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

inline void SendKey(QDialog* dialog, int key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != dialog)
        target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, static_cast<Qt::Key>(key));
}

// Takes the road. The link road stops at the lost link with the program's view checked (the stop pending)
// and brings the link back; every other road is taken from the GUI thread as the user would.
inline void Take(Road road, const Feature& feature, Moving m, Rig& rig) {
    QPointer<QDialog> dialog(m.dialog);
    switch (road) {
    case Road::Release:
        ASSERT_NE(m.held, nullptr);
        QTest::mouseRelease(m.held, Qt::LeftButton);
        break;
    case Road::ReleaseUnderModal: {
        // A box of the program's (a poll's error box, say) opens over the dialog while the button is held;
        // Qt delivers no release to a blocked window.
        QDialog box(m.dialog);
        MotionRoads::ShowModalBox(box);
        Pump();
        EXPECT_FALSE(Motion(rig).moving) << "the motor runs on under the box";
        box.reject();
        Pump();
        if (dialog && m.held)
            QTest::mouseRelease(m.held, Qt::LeftButton);
        break;
    }
    case Road::FocusLoss: {
        QWidget other;
        MotionRoads::ActivateOtherWindow(other);
        Pump();
        if (dialog && dialog->isActiveWindow()) {
            // The platform kept the activation: deliver what a window manager would.
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(m.dialog, &deactivate);
            if (m.held) {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(m.held, &out);
            }
        }
        Pump();
        break;
    }
    case Road::CloseBox:
        m.dialog->close();
        break;
    case Road::Esc:
        SendKey(m.dialog, Qt::Key_Escape);
        break;
    case Road::Enter:
        SendKey(m.dialog, Qt::Key_Return);
        break;
    case Road::Cancel:
        MotionRoads::TakeCancel(feature, m);
        break;
    case Road::LinkLostThenBack: {
        rig.sim->setFault(rig.slave, SimFault::noReply());
        for (int i = 0; i < 4 && g_bConnected; ++i) {
            rig.poll();
            Pump();
        }
        ASSERT_EQ(g_bConnected, 0) << "the program did not notice the lost link";
        Pump();
        EXPECT_TRUE(PendingStops::Any()) << "the stop the link refused is kept";
        EXPECT_TRUE(Motion(rig).moving) << "nothing reached the drive while the link was down";
        rig.sim->clearFault(rig.slave);
        if (rig.restoreLink)
            rig.restoreLink();
        else
            g_bConnected = 1;
        break;
    }
    case Road::ProgramExit:
        if (m.modal) {
            QApplication::closeAllWindows();
        } else {
            // The main window goes and takes its child dialogs with it, without a close.
            delete m.dialog;
        }
        break;
    }
    Pump();
}

// One cell: the motion runs, the road is taken, and within one poll period the drive reports no motion;
// once the feature has closed it is in no function and no tuning mode.
inline void RunCell(const Feature& feature, Road road, Rig& rig) {
    bool reached = false;
    feature.run([&](Moving m) {
        reached = true;
        ASSERT_TRUE(Motion(rig).moving) << feature.name << ": the motion did not start";
        Take(road, feature, m, rig);
        rig.poll();
        Pump();
        const MotionState after = Motion(rig);
        EXPECT_FALSE(after.moving) << feature.name << " / " << Name(road) << ": still moving";
        EXPECT_FALSE(PendingStops::Any())
            << feature.name << " / " << Name(road) << ": a stop is still pending";
    });
    ASSERT_TRUE(reached) << feature.name << ": never opened";
    const MotionState end = Motion(rig);
    EXPECT_TRUE(end.idle()) << feature.name << " / " << Name(road) << ": moving " << end.moving
                            << ", 0x2000 = 0x" << std::hex << end.function << ", 0x2004 = 0x"
                            << end.tuningMode;
}

} // namespace MotionRoads
