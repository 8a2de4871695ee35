// Controls a person uses, through the whole program on a plain connected day, drives 1 and 3 on the bus, the
// program on the drive at 3: the axis name's row ticked by a click on its box, the name typed and written;
// JOG and origin search whose opening read the drive refused either work or do not open; the status panel's
// lamps take neither focus nor Enter.
#include "app/MainMenu.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorPanelModel.h"
#include "monitor/PanelLamp.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DropList.h"
#include "platform/ui/Lamp.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CAxisNameUpdDlg.h"
#include "shell/CMyButton.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/CSearchOriginDLg.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace std::chrono_literals;

namespace {

class Controls : public WindowRoadsOnProgram {};

// Axis Name from the menu: the row draws its check box, a click on it ticks it, a double-click opens the
// editor where the name is typed, and Write writes it to the drive the program is on, the other drive hears
// nothing.
TEST_F(Controls, TheAxisNameIsTickedTypedAndWritten) {
    ASSERT_NO_FATAL_FAILURE(start());
    const size_t from = m_sim->log().size();
    bool reached = false;
    std::vector<std::string> said;
    RunInModal<CAxisNameSetUp>(
        [this] { EXPECT_TRUE(runMenuCommand(ID_AXIS_NAME)); },
        [&](QWidget& window) {
            auto& d = static_cast<CAxisNameSetUp&>(window);
            reached = true;
            QTreeWidgetItem* row = d.m_list->topLevelItem(0);
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(row->data(0, Qt::CheckStateRole).isValid()) << "the row draws no check box";
            clickRowCheckThroughWindow(d.m_list, row);
            EXPECT_EQ(row->checkState(0), Qt::Checked) << "the click did not tick it";
            const auto inner = m_runModal;
            m_runModal = [](QDialog& dialog) -> std::optional<int> {
                auto* edit = dynamic_cast<CAxisNameUpdDlg*>(&dialog);
                if (!edit)
                    return std::nullopt;
                return execWithScript(*edit, [edit] {
                    typeThroughWindow(edit->m_edit, "CONVEYOR");
                    clickThroughWindow(edit->item(1203));
                });
            };
            doubleClickThroughWindow(d.m_list->viewport(), d.m_list->visualItemRect(row).center());
            m_runModal = inner;
            EXPECT_EQ(row->text(2).toStdString(), "CONVEYOR");
            m_messages.clear();
            clickThroughWindow(d.m_btnWrite);
            said = m_messages.texts();
        });
    ASSERT_TRUE(reached);
    EXPECT_EQ(said, std::vector<std::string>{"Axis name is written to Zodavivov!"});
    EXPECT_EQ(m_sim->slave(3)->text(0x3000, 16), "CONVEYOR");
    EXPECT_TRUE(writesTo(1, from).empty());
}

// JOG whose speed the drive refuses to read as the window opens: the box says so once, the speed shows not
// read, and Forward held through the window runs the motor at the drive's own speed; released, it stops.
TEST_F(Controls, JogWhoseSpeedReadWasRefusedRunsOnItsForward) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->setRegisterFault(3, 3, 0x304, SimFault::exception(2));
    m_messages.clear();
    CJogOperationDlg* dlg = OpenJogServoOn();
    ASSERT_NE(dlg, nullptr) << "JOG did not open";
    EXPECT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(dlg->m_stcJogSpeed->text().toStdString(), "not read");
    m_messages.clear();
    pressThroughWindow(dlg->m_btnForward);
    EXPECT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "Forward did nothing";
    releaseThroughWindow(dlg->m_btnForward);
    EXPECT_TRUE(waitFor([&] { return !motion().moving; }, 3s));
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    m_sim->clearRegisterFaults(3);
    windowOf(dlg)->close();
    ASSERT_TRUE(waitFor([this] { return jog() == nullptr; }));
    EXPECT_EQ(m_sim->slave(3)->get(0x2000), 0) << "JOG was not left";
}

// Origin search whose entry the drive refuses to confirm: the box says so once and no window opens whose
// Forward and Reverse could do nothing; the drive is in no function afterwards.
TEST_F(Controls, AnOriginSearchWhoseOpeningFailedOpensNoWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->setRegisterFault(3, 3, 0x2000, SimFault::exception(4));
    bool opened = false;
    m_runModal = [&opened](QDialog& d) -> std::optional<int> {
        if (dynamic_cast<CSearchOriginDLg*>(&d))
            opened = true;
        return std::nullopt;
    };
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN));
    m_runModal = {};
    EXPECT_FALSE(opened) << "the window opened";
    EXPECT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(m_frame->m_pSearchOriginDlg, nullptr);
    m_sim->clearRegisterFaults(3);
    EXPECT_EQ(m_sim->slave(3)->get(0x2000), 0);
}

// The status panel's lamps only show: Tab never lands on one, and Enter in the panel presses none of them.
TEST_F(Controls, ThePanelsLampsTakeNeitherFocusNorEnter) {
    ASSERT_NO_FATAL_FAILURE(start());
    CMonitorDlg* panel = m_frame->m_pMonitorDlg;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor([panel] { return panel->isVisible(); }));
    std::vector<std::unique_ptr<QSignalSpy>> presses;
    for (PanelLamp* lamp : panel->findChildren<PanelLamp*>()) {
        EXPECT_FALSE(lamp->isDefault()) << lamp->text().toStdString();
        presses.push_back(std::make_unique<QSignalSpy>(lamp, &QAbstractButton::clicked));
    }
    ASSERT_EQ(presses.size(), 6u);
    panel->activateWindow();
    for (int i = 0; i < 8; ++i) {
        keyThroughWindow(panel, Qt::Key_Tab);
        EXPECT_FALSE(IsLamp(panel->focusWidget())) << "Tab reached a lamp";
    }
    keyThroughWindow(panel, Qt::Key_Return);
    keyThroughWindow(panel, Qt::Key_Enter);
    for (const auto& spy : presses)
        EXPECT_EQ(spy->count(), 0) << "Enter pressed a lamp";
}

// Program JOG's patterns are sentences longer than the list's box: each one chosen with the keyboard shows
// whole, over more than one line, never cut with "…".
TEST_F(Controls, ProgramJogShowsEachPatternWhole) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    CJogPragramDlg* dlg = programJog();
    ASSERT_NE(dlg, nullptr);
    dlg->activateWindow();
    auto* list = qobject_cast<DropList*>(dlg->m_condPage->m_cboPattern);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 6);
    list->setFocus();
    keyThroughWindow(list, Qt::Key_Home);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->currentIndex(), i);
        EXPECT_EQ(list->ShownText().toStdString(), list->currentText().toStdString());
        keyThroughWindow(list, Qt::Key_Down);
    }
    windowOf(dlg)->close();
    EXPECT_TRUE(waitFor([this] { return programJog() == nullptr; }));
}

} // namespace
