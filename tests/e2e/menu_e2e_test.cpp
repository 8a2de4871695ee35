// From the main frame's menu to each motion command and to long exchanges, as the engineer goes: the menu
// item, its warning answered, the dialog worked through its window. The drive shows the motion in its
// monitored speed, and every command ends with the drive out of its function.
#include "ProgramOnSim.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "shell/CMyButton.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/CSearchOriginDLg.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

class MenuOnSim : public ProgramOnSim {
protected:
    void SetUp() override {
        ProgramOnSim::SetUp();
        // The connection dialog as the harness works it; `m_answer` for the command's own dialog; every
        // other dialog (the warnings and confirmations before a motion) is accepted.
        DialogRunner::setHook([this](QDialog& d) {
            if (auto* login = dynamic_cast<CLoginDlg*>(&d))
                return connectThroughWindow(*login);
            if (m_answer) {
                const int result = m_answer(d);
                if (result >= 0)
                    return result;
            }
            return int(QDialog::Accepted);
        });
    }
    // The drive's monitored motor speed, min-1.
    int speed() { return static_cast<int16_t>(m_sim->slave(1)->readFromBus(0xE000, 1)[0]); }
    int jogSpeed() { return m_sim->slave(1)->get(0x304); }
    static bool exposed(QWidget* w) {
        w->show();
        return QTest::qWaitForWindowExposed(w);
    }

    std::function<int(QDialog&)> m_answer; // -1: not this one
};

TEST_F(MenuOnSim, JogFromTheMenuTurnsTheMotorWhileADirectionIsHeld) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* dlg = m_frame->m_pJogOperationDlg;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(exposed(dlg));
    clickThroughWindow(dlg->m_btnServo);
    ASSERT_TRUE(waitFor([this] { return m_sim->Motion(1).servoOn; }));
    pressThroughWindow(dlg->m_btnReverse);
    ASSERT_TRUE(waitFor([this] { return m_sim->Motion(1).moving; }));
    EXPECT_EQ(m_sim->Motion(1).direction, -1);
    EXPECT_EQ(speed(), -jogSpeed());
    releaseThroughWindow(dlg->m_btnReverse);
    ASSERT_TRUE(waitFor([this] { return !m_sim->Motion(1).moving; }));
    EXPECT_LT(std::abs(speed()), 10);
    keyThroughWindow(dlg, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([this] { return m_sim->Motion(1).idle(); }));
    EXPECT_EQ(m_frame->m_pJogOperationDlg, nullptr);
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

TEST_F(MenuOnSim, OriginSearchFromTheMenuRunsUntilTheDriveFindsTheOrigin) {
    ASSERT_NO_FATAL_FAILURE(start());
    bool moved = false;
    bool found = false;
    m_answer = [&](QDialog& d) {
        auto* dlg = dynamic_cast<CSearchOriginDLg*>(&d);
        if (!dlg)
            return -1;
        QPointer<CSearchOriginDLg> alive(dlg);
        EXPECT_TRUE(exposed(dlg));
        clickThroughWindow(dlg->m_btnServo);
        pressThroughWindow(dlg->m_btnForward);
        moved = waitFor([this] { return m_sim->Motion(1).moving; }) && speed() == jogSpeed();
        found = waitFor([&] { return dlg->m_stcSearchState->text() == "Origin search compeleted!"; });
        releaseThroughWindow(dlg->m_btnForward);
        keyThroughWindow(dlg, Qt::Key_Escape);
        EXPECT_TRUE(!alive || !alive->isVisible());
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN));
    EXPECT_TRUE(moved);
    EXPECT_TRUE(found);
    EXPECT_TRUE(m_sim->Motion(1).idle());
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
}

TEST_F(MenuOnSim, ProgramJogFromTheMenuRunsItsProgramAndTheCloseBoxEndsIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    CJogPragramDlg* dlg = m_frame->m_pJogProgramDlg;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(exposed(dlg));
    CJogProgramRunParaDlg* conditions = dlg->m_condPage;
    typeThroughWindow(conditions->m_editTravel, "32768");
    typeThroughWindow(conditions->m_editSpeed, "500");
    typeThroughWindow(conditions->m_editMoveCount, "0");
    clickThroughWindow(FindChildById(conditions, 1512)); // Apply
    clickThroughWindow(dlg->m_btnRun);
    clickThroughWindow(dlg->m_runPage->m_btnServo);
    clickThroughWindow(dlg->m_runPage->m_btnRun);
    ASSERT_TRUE(waitFor([this] { return m_sim->Motion(1).moving; }));
    EXPECT_NE(speed(), 0);
    dlg->close();
    EXPECT_TRUE(waitFor([this] { return m_sim->Motion(1).idle(); }));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Please check the safety near an operation part.\nExecute?"});
}

// The absolute encoder setup from the menu: its wait for the drive runs while the windows keep working.
TEST_F(MenuOnSim, AbsoluteEncoderSetupFromTheMenuRunsToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(start());
    size_t from = 0;
    m_answer = [&](QDialog& d) {
        auto* dlg = dynamic_cast<CAbsEncoderSetupDlg*>(&d);
        if (!dlg)
            return -1;
        EXPECT_TRUE(exposed(dlg));
        from = m_sim->log().size();
        clickThroughWindow(dlg->m_btnExecute);
        keyThroughWindow(dlg, Qt::Key_Escape);
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(runMenuCommand(ID_ABSOLUTE_ENCODER_RESET));
    const std::vector<SimRequest> writes = writesTo(1, from);
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(writes[0].address, 0x2000);
    EXPECT_EQ(writes[0].values, std::vector<uint16_t>{0x1008});
    EXPECT_EQ(m_sim->slave(1)->get(0x2000), 0);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"绝对编码器重置完成!"});
}

// The alarm reset from the menu's alarm display: the drive's alarm goes, and the display says so.
TEST_F(MenuOnSim, AlarmResetFromTheMenuClearsTheDrivesAlarm) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->slave(1)->set(0xE50A, 0x810);
    bool cleared = false;
    m_answer = [&](QDialog& d) {
        auto* dlg = dynamic_cast<CAlarmDisplayDlg*>(&d);
        if (!dlg)
            return -1;
        EXPECT_TRUE(exposed(dlg));
        clickThroughWindow(FindChildById(dlg, CAlarmDisplayDlg::IDC_RESET));
        cleared = waitFor([this] { return m_sim->slave(1)->get(0xE50A) == 0; });
        keyThroughWindow(dlg, Qt::Key_Escape);
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(runMenuCommand(ID_DISPLAY_ALARM));
    EXPECT_TRUE(cleared);
    EXPECT_EQ(m_sim->slave(1)->get(0x2000), 0);
}

} // namespace
