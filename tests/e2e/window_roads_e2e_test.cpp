// The window's roads, one table for every feature window: the window opened for the drive at 3 (drives 1
// and 3 on the bus), left open while the program moves to the other drive, while the link is lost and comes
// back, while the drive restarts during the outage, and while the adapter is pulled and comes back on another
// drive at the same address (another model, or a twin); then each of its controls that would write, then its
// close. Each row is one program start; its five cells are tests/e2e/WindowRoadsOnProgram.h's.
#include "app/CAdvancedUserDlg.h"
#include "app/MainMenu.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "params/CEditParaDlg.h"
#include "params/COnlineParaEditDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/CUpdateParaDlg.h"
#include "params/ParaFile.h"
#include "platform/DeviceWatcher.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CResetDlg.h"
#include "setup/CWireCheckDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "setup/SetupCommands.h"
#include "vibration/CEasyFFTDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

class WindowRoads : public WindowRoadsOnProgram {
protected:
    // The drive at the window's address on a road that leaves the program on another drive: the drive at 1,
    // or the one the cable was moved to.
    int DriveNowThere(WindowRoad road) const {
        return road == WindowRoad::OtherDrive ? otherSlave() : m_motionSlave;
    }
    // Where the drive now there can first hear.
    size_t ReadsFrom(const Cell& cell) const { return CableMoved(cell.road) ? m_cableMoved : cell.afterRoad; }
    bool ReadOn(int slave, int address, size_t from, size_t to) const {
        const std::vector<SimRequest> log = m_sim->log();
        for (size_t i = from; i < std::min(to, log.size()); ++i)
            if (log[i].slave == slave && log[i].function == 3 && log[i].address == address)
                return true;
        return false;
    }
    // A window that writes a fixed command or what the engineer set: nothing on another drive; back on its
    // own drive its writer wrote (the register given).
    void ExpectWritesOnlyOnItsDrive(const Cell& cell, int address) const {
        const std::vector<SimRequest> writes = WritesToWindowDrive(cell.afterRoad, cell.closed);
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(writes.empty()) << "the window wrote to the drive now there";
            return;
        }
        EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [&](const SimRequest& r) {
            return r.address == address;
        })) << "its writer wrote nothing on its own drive";
    }
};

// Easy FFT measuring on its drive. Its result is meant for that drive's notch filter and it shows nothing it
// read, so back on its drive Servo ON, a new command of the engineer's, enters the function again.
TEST_F(WindowRoads, EasyFft) {
    using F = CEasyFFTDlg;
    Row row;
    row.name = "Easy FFT";
    row.open = OpenedFromMenu<F>(ID_EASY_FFT);
    row.prepare = [this](QWidget& w) {
        auto& d = static_cast<F&>(w);
        clickThroughWindow(d.Item(F::IDC_SERVO));
        clickThroughWindow(d.Item(F::IDC_RUN));
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "the search did not start";
    };
    row.writers = [](QWidget& w) {
        auto& d = static_cast<F&>(w);
        return std::vector<QWidget*>{d.Item(F::IDC_SERVO), d.Item(F::IDC_RUN), d.Item(F::IDC_COMPLETE)};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
        }
    };
    RunWindowRoads(row);
}

// Modal windows of the setup, alarm and login menus. On another drive they offer none of what writes and
// write nothing. Write protection writes digits that start from the drive's setting: back on its drive after
// the link came back, its first Apply reads the setting again and says so, and the second writes.
TEST_F(WindowRoads, WriteProtection) {
    Row row;
    row.name = "write protection";
    row.open = OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION);
    row.writers = [](QWidget& w) {
        QWidget* apply = static_cast<CWriteProtectDlg&>(w).item(1227);
        return std::vector<QWidget*>{apply, apply};
    };
    row.check = [this](const Cell& cell) {
        ExpectWritesOnlyOnItsDrive(cell, 0x2003);
        if (!OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
            EXPECT_TRUE(ReadOn(m_motionSlave, 0x2020, cell.afterRoad, cell.closed))
                << "the setting was not read again before Apply wrote";
        }
    };
    RunWindowRoads(row);
}

// The axis name, a new name chosen and ticked. Back on its drive after the link came back, the first Write
// reads the drive's identity and name again and says so; the second writes.
TEST_F(WindowRoads, AxisName) {
    Row row;
    row.name = "axis name";
    row.open = OpenedFromMenu<CAxisNameSetUp>(ID_AXIS_NAME);
    row.prepare = [this](QWidget& w) {
        auto& d = static_cast<CAxisNameSetUp&>(w);
        // A cell before may have written the name: the window takes only a name other than the one shown.
        const std::string name = d.m_list->topLevelItem(0)->text(2) == "CONVEYOR" ? "CONVEYOR-B" : "CONVEYOR";
        ASSERT_TRUE(typeAxisName(d, name));
        ASSERT_TRUE(d.m_btnWrite->isEnabled());
        ASSERT_TRUE(tickAxisNameRow(d));
    };
    row.writers = [](QWidget& w) {
        QWidget* write = static_cast<CAxisNameSetUp&>(w).m_btnWrite;
        return std::vector<QWidget*>{write, write};
    };
    row.check = [this](const Cell& cell) {
        ExpectWritesOnlyOnItsDrive(cell, 0x3000);
        if (!OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        }
    };
    RunWindowRoads(row);
}

// The alarm display: its poll reads the alarms of its own drive only, and Reset and the history's Clear run
// their fixed commands there only. The status panel is closed, so that only the display reads 0xE50A.
TEST_F(WindowRoads, AlarmDisplay) {
    m_sim->slave(m_motionSlave)->setFunctionsNeverComplete(false);
    Row row;
    row.name = "alarm display";
    row.open = OpenedFromMenu<CAlarmDisplayDlg>(ID_DISPLAY_ALARM);
    row.prepare = [this](QWidget&) {
        if (m_frame->m_pMonitorDlg->isVisible())
            windowOf(m_frame->m_pMonitorDlg)->close();
        idle(1200ms); // one poll of the display's, at least
    };
    row.writers = [](QWidget& w) {
        return std::vector<QWidget*>{static_cast<CAlarmDisplayDlg&>(w).item(CAlarmDisplayDlg::IDC_RESET),
                                     FindChildById(&w, CAlarmHistoryDlg::IDC_CLEAR)};
    };
    row.check = [this](const Cell& cell) {
        ExpectWritesOnlyOnItsDrive(cell, 0x2000);
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_FALSE(ReadOn(DriveNowThere(cell.road), 0xE50A, ReadsFrom(cell), cell.closed))
                << "the display polled the drive now there";
        }
    };
    RunWindowRoads(row);
}

// The software reset dialog, from the menu. Its Reset is clicked only where it must write nothing: on its
// own drive it would restart the drive and close the link.
TEST_F(WindowRoads, SoftwareReset) {
    Row row;
    row.name = "software reset";
    row.open = OpenedFromMenu<CResetDlg>(ID_SOFTWARE_RESET);
    row.writers = [](QWidget& w) {
        const DriveWindow* drive = DriveWindow::Of(&w);
        if (!drive) {
            ADD_FAILURE() << "the dialog belongs to no drive";
            return std::vector<QWidget*>{};
        }
        if (!drive->OnAnotherDrive())
            return std::vector<QWidget*>{};
        return std::vector<QWidget*>{static_cast<CResetDlg&>(w).m_btnReset};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
    };
    RunWindowRoads(row);
}

// The wiring check writes nothing; its poll reads the signals of its own drive only.
TEST_F(WindowRoads, WiringCheck) {
    Row row;
    row.name = "wiring check";
    row.open = OpenedFromMenu<CWireCheckDlg>(ID_WIRE_CHECK);
    row.writers = [](QWidget&) { return std::vector<QWidget*>{}; };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_FALSE(ReadOn(DriveNowThere(cell.road), 0xE006, ReadsFrom(cell), cell.closed))
                << "the wiring check polled the drive now there";
        }
    };
    RunWindowRoads(row);
}

// The advanced user login, a password typed: OK writes its fixed command.
TEST_F(WindowRoads, AdvancedUserLogin) {
    Row row;
    row.name = "advanced user login";
    row.open = OpenedFromMenu<CAdvancedUserDlg>(ID_ADVANCED_USER);
    row.prepare = [](QWidget& w) {
        typeThroughWindow(static_cast<CAdvancedUserDlg&>(w).item(CAdvancedUserDlg::IDC_PASSWORD), "ZOLAN");
    };
    row.writers = [](QWidget& w) {
        return std::vector<QWidget*>{static_cast<CAdvancedUserDlg&>(w).item(CAdvancedUserDlg::IDC_OK)};
    };
    row.check = [this](const Cell& cell) { ExpectWritesOnlyOnItsDrive(cell, 0x2003); };
    RunWindowRoads(row);
}

// The parameter windows' rows: drive 3 holds Pn000 = 0011H (control method 1, direction 1), drive 1 0000H. A
// value written from Pn000's panel or row is composed from the digits its window read, so each road is taken
// with the drive's direction digit set back at its own panel while the link is down (0010H), or with the
// window's Pn000 being another drive's.
class ParamWindowRoads : public WindowRoads {
protected:
    static constexpr uint16_t kOpened = 0x0011;
    static constexpr uint16_t kSetAtThePanel = 0x0010;

    // The road, through Online Connect, or through the adapter's return for a window that blocks the menu.
    // That return comes to the address the link left, so there the other drive is one the cable was moved
    // to: another drive of the type at the same address (another model text). The drive the cable is moved to
    // holds 0000H.
    void TakeParamRoad(WindowRoad road, bool throughAdapter) {
        SimSlave& drive = *m_sim->slave(m_motionSlave);
        if (CableMoved(road)) {
            drive.set(0x000, 0x0000);
            return TakeWindowRoad(road);
        }
        if (!throughAdapter) {
            if (road == WindowRoad::OtherDrive)
                return TakeWindowRoad(road);
            loseLink();
        } else {
            m_sim->pullAdapter();
            DeviceWatcher::fakeRemoval(kAdapterName);
            ASSERT_EQ(g_bConnected.load(), 0);
        }
        if (road == WindowRoad::OtherDrive) {
            drive.setText(0xC800, 8, kAnotherModel);
            drive.set(0x000, 0x0000);
        } else {
            if (road == WindowRoad::RestartedDuringOutage)
                m_sim->resetVolatileState(m_motionSlave);
            drive.set(0x000, kSetAtThePanel);
        }
        if (!throughAdapter)
            return reconnectTo(m_motionSlave);
        std::string err;
        ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
        DeviceWatcher::fakeArrival(kAdapterName);
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    }
    // The cable goes back to the window's drive.
    void CableBack() { m_sim->slave(m_motionSlave)->setText(0xC800, 8, kModel); }

    // Whether the first write to the register since `from` came after a read of it since then (none: true).
    bool ReadBeforeWritten(size_t from, int address) const {
        const std::vector<SimRequest> log = m_sim->log();
        for (size_t i = from; i < log.size(); ++i) {
            if (log[i].slave != m_motionSlave || address < log[i].address ||
                address >= log[i].address + log[i].count)
                continue;
            if (log[i].function == 3)
                return true;
            if (log[i].function == 6 || log[i].function == 16)
                return false;
        }
        return true;
    }

    static constexpr const char* kModel = "KD2-01A";
};

// The online parameter editor, opened on drive 3. An up step on Pn000's digit 1 is computed from the value
// its panel shows: on drive 1 no digit button is offered and drive 1 keeps 0000H, its direction digit never
// copied from drive 3. After the link came back the first step reads the panels again and writes nothing;
// the second steps from what that read gave (0010H to 0020H).
TEST_F(ParamWindowRoads, OnlineParameterEditor) {
    Row row;
    row.name = "Online parameter editor";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        m_sim->slave(m_motionSlave)->set(0x000, kOpened);
        m_sim->slave(otherSlave())->set(0x000, 0x0000);
        EXPECT_TRUE(runMenuCommand(ID_EDIT_ONLINE_PARAMETER));
        QPointer<COnlineParaEditDlg> dlg = m_frame->m_pOnlineParaEditDlg;
        ASSERT_FALSE(dlg.isNull());
        EXPECT_EQ(dlg->m_strValueText[0], "0011H");
        inside(*dlg);
        if (dlg)
            windowOf(dlg)->close();
    };
    row.road = [this](WindowRoad road) { TakeParamRoad(road, false); };
    row.writers = [](QWidget& w) {
        auto& d = static_cast<COnlineParaEditDlg&>(w);
        return std::vector<QWidget*>{d.m_upButtons[0][1], d.m_upButtons[0][1]};
    };
    row.check = [this](const Cell& cell) {
        const std::vector<SimRequest> writes = WritesToWindowDrive(cell.afterRoad, cell.closed);
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(writes.empty());
            if (cell.road == WindowRoad::OtherDrive) {
                EXPECT_EQ(m_sim->slave(otherSlave())->get(0x000), 0x0000);
            }
            return;
        }
        EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        EXPECT_TRUE(ReadBeforeWritten(cell.afterRoad, 0x000))
            << "a step was computed from the value read before the link came back";
        EXPECT_EQ(writes.size(), 1u);
        EXPECT_EQ(m_sim->slave(m_motionSlave)->get(0x000), 0x0020);
    };
    RunWindowRoads(row);
}

// The software reset from the menu with the online parameter editor open for the drive at 3. While the drive
// restarts the cable is moved to its twin (the same model, another serial number); Online Connect's dialog is
// closed without a choice and the link opens to the twin, which the editor does not take for its drive: it
// says so, offers no step, and a step clicked writes nothing there.
TEST_F(ParamWindowRoads, AfterASoftwareResetTheOnlineEditorDoesNotTakeATwinForItsDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_sim->slave(m_motionSlave)->set(0x000, kOpened);
    EXPECT_TRUE(runMenuCommand(ID_EDIT_ONLINE_PARAMETER));
    QPointer<COnlineParaEditDlg> dlg = m_frame->m_pOnlineParaEditDlg;
    ASSERT_FALSE(dlg.isNull());
    bool reset = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        auto* resetDlg = dynamic_cast<CResetDlg*>(&d);
        if (!resetDlg)
            return std::nullopt;
        return execWithScript(*resetDlg, [&, resetDlg] {
            clickThroughWindow(resetDlg->m_btnReset);
            m_sim->slave(m_motionSlave)->setText(0xC808, 8, "KD2A99999999");
            reset = true;
            // The count closes it with OK, as the engineer waits for it.
            EXPECT_TRUE(waitFor([resetDlg] { return !resetDlg->isVisible(); }, 10s))
                << "the count did not end";
        });
    };
    EXPECT_TRUE(runMenuCommand(SetupCommand::kSoftwareReset));
    m_runModal = {};
    ASSERT_TRUE(reset) << ::testing::PrintToString(m_messages.texts());
    ASSERT_EQ(g_bConnected.load(), 0) << "the reset left the link open";
    const size_t back = m_sim->log().size();
    ASSERT_NO_FATAL_FAILURE(reconnectWithoutAChoice());
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; })) << "the link did not open again";
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(waitFor([&] { return LineShown(*dlg, AnotherDriveLine(m_motionSlave, true)); }, 1s))
        << "the editor does not say that it is another drive's";
    QWidget* step = dlg->m_upButtons[0][1];
    EXPECT_FALSE(step->isEnabled()) << "a step is offered on the twin";
    clickThroughWindow(step);
    idle(300ms);
    EXPECT_TRUE(writesTo(m_motionSlave, back).empty()) << "the editor wrote to the twin";
    EXPECT_EQ(m_sim->slave(m_motionSlave)->get(0x000), kOpened);
}

// The online parameter editor with a panel whose parameter the drive refuses to read (Pn101): that panel says
// it is not read and offers no step, the others are read on. After the link came back the first step reads
// the panels again, the refused one still not read, and writes nothing; the second steps Pn000 from what that
// read gave: a refusal does not keep the window from working.
TEST_F(ParamWindowRoads, OnlineEditorWithAPanelTheDriveRefusesWorksOnAfterTheLinkCameBack) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_sim->slave(m_motionSlave)->set(0x000, kOpened);
    m_sim->setRegisterFault(m_motionSlave, 3, 0x101, SimFault::exception(2));
    ASSERT_TRUE(runMenuCommand(ID_EDIT_ONLINE_PARAMETER));
    QPointer<COnlineParaEditDlg> dlg = m_frame->m_pOnlineParaEditDlg;
    ASSERT_FALSE(dlg.isNull());
    const auto shownNotRead = [&] {
        EXPECT_EQ(dlg->m_strValueText[0], "0011H");
        EXPECT_TRUE(dlg->m_strValueText[2].empty());
        EXPECT_TRUE(dlg->m_nameLabels[2]->text().endsWith(" (not read)"))
            << dlg->m_nameLabels[2]->text().toStdString();
        EXPECT_FALSE(dlg->m_upButtons[2][0]->isVisible());
        for (int p : {1, 3, 4})
            EXPECT_FALSE(dlg->m_strValueText[p].empty()) << "panel " << p << " was not read";
    };
    shownNotRead();
    loseLink();
    reconnectTo(m_motionSlave);
    ASSERT_FALSE(HasFatalFailure());
    m_messages.clear();
    const size_t from = m_sim->log().size();
    dlg->activateWindow();
    clickThroughWindow(dlg->m_upButtons[0][1]);
    idle(200ms);
    EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "a step before the panels were read again";
    EXPECT_TRUE(SaidReadAgain(m_messages.texts())) << ::testing::PrintToString(m_messages.texts());
    shownNotRead();
    clickThroughWindow(dlg->m_upButtons[0][1]);
    idle(200ms);
    const std::vector<SimRequest> writes = writesTo(m_motionSlave, from);
    ASSERT_EQ(writes.size(), 1u) << "the window does not work after the refused read";
    EXPECT_EQ(writes[0].address, 0x000);
    EXPECT_EQ(m_sim->slave(m_motionSlave)->get(0x000), 0x0021);
    EXPECT_EQ(g_bConnected.load(), 1);
    m_sim->clearRegisterFaults(m_motionSlave);
    windowOf(dlg)->close();
}

// The parameter editor's Write. The editor is modal, so Online Connect cannot be chosen while it is open: its
// link comes back only through the adapter's return. Opened on drive 3 (Pn100 = 400, Pn101 = 2000): digit 1
// of Pn000 chosen in the digit pop-up (0021H, over the value read), Pn100 typed as 555 and Pn101 loaded from
// a file as 3000. On another drive Write is not offered and nothing is written. Back on its drive the first
// Write reads everything again and writes nothing; the second writes the digit chosen over the value read
// now (0020H, said), and the typed and the file's values as they were.
TEST_F(ParamWindowRoads, ParameterEditorWrite) {
    using E = CEditParaDlg;
    const std::string file = path("values.vozi");
    {
        ParaFileContent content;
        content.dataTime = "202601010000.vozi";
        content.servoType = kModel;
        content.motorType = "KM-01A30B-A24";
        // Pn102 as the drive holds it: the box of a read names only what differs from the drive.
        content.entries = {{"Pn101", 3000}, {"Pn102", 600}};
        write("values.vozi", ParaFile::Format(content));
    }
    Row row;
    row.name = "Parameter editor Write";
    row.open = [this, file](const std::function<void(QWidget&)>& inside) {
        SimSlave& drive = *m_sim->slave(m_motionSlave);
        drive.set(0x000, kOpened);
        drive.set(0x100, 400);
        drive.set(0x101, 2000);
        drive.set(0x102, 600);
        m_runModal = [&inside, file](QDialog& d) -> std::optional<int> {
            if (auto* editor = dynamic_cast<E*>(&d))
                return execWithScript(*editor, [editor, &inside] { inside(*editor); });
            // Control method (digit 1): torque control.
            if (auto* digits = dynamic_cast<CUpdateParaDlg*>(&d))
                return execWithScript(*digits, [digits] {
                    ChooseThroughWindow(digits->SubList(1), 2);
                    clickThroughWindow(digits->item(CUpdateParaDlg::IDOK_BUTTON));
                });
            if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d)) {
                return execWithScript(*number, [number] {
                    typeKeysThroughWindow(number->ValueEdit(), "555");
                    keyThroughWindow(number->ValueEdit(), Qt::Key_Return);
                });
            }
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                // The platform's file dialog, answered as a modal script: the file is chosen in it.
                files->selectFile(QString::fromStdString(file));
                return int(QDialog::Accepted);
            }
            return std::nullopt;
        };
        EXPECT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
        m_runModal = {};
    };
    row.prepare = [this](QWidget& w) {
        auto& editor = static_cast<E&>(w);
        CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
        const size_t said = m_messages.texts().size();
        for (const char* id : {"Pn000", "Pn100"}) {
            const QModelIndex cell = all->model()->index(all->FindParaRow(id), all->ValueColumn());
            all->scrollTo(cell);
            QCoreApplication::processEvents();
            QTest::mouseDClick(windowOf(all), Qt::LeftButton, {},
                               windowPoint(all->viewport(), all->visualRect(cell).center()));
        }
        clickThroughWindow(editor.item(E::IDC_OPEN));
        const struct {
            const char* id;
            const char* shown;
        } edited[] = {{"Pn000", "0021H"}, {"Pn100", "555"}, {"Pn101", "3000"}};
        for (const auto& e : edited) {
            const int r = all->FindParaRow(e.id);
            EXPECT_EQ(all->cellText(r, all->ValueColumn()).toStdString(), e.shown) << e.id;
            EXPECT_TRUE(all->IsTicked(r)) << e.id;
        }
        ASSERT_EQ(m_messages.texts().size(), said) << ::testing::PrintToString(m_messages.texts());
    };
    row.road = [this](WindowRoad road) { TakeParamRoad(road, true); };
    row.writers = [](QWidget& w) {
        auto& editor = static_cast<E&>(w);
        return std::vector<QWidget*>{editor.m_btnWrite, editor.m_btnWrite};
    };
    row.close = [this](QWidget& w) {
        windowOf(&w)->close();
        CableBack();
    };
    row.check = [this](const Cell& cell) {
        const std::vector<SimRequest> writes = WritesToWindowDrive(cell.afterRoad, cell.closed);
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(writes.empty()) << "the editor wrote to the drive the cable was moved to";
            return;
        }
        EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        // The box of the read names the edits it kept, the digits chosen over the value read now.
        EXPECT_TRUE(std::any_of(cell.messages.begin(), cell.messages.end(), [](const std::string& m) {
            return m.find("which was kept: Pn000 = 0020H (its digits chosen over the value read again), "
                          "Pn100 = 555, Pn101 = 3000)") != std::string::npos;
        })) << ::testing::PrintToString(cell.messages);
        EXPECT_TRUE(ReadBeforeWritten(cell.afterRoad, 0x000))
            << "Pn000 was written from the value read before the link came back";
        SimSlave& drive = *m_sim->slave(m_motionSlave);
        EXPECT_EQ(drive.get(0x000), 0x0020);
        EXPECT_EQ(drive.get(0x100), 555);
        EXPECT_EQ(drive.get(0x101), 3000);
        EXPECT_EQ(drive.get(0x102), 600);
    };
    RunWindowRoads(row);
}


// The parameter editor opened on its drive; the adapter pulled and back on a drive of another model at the
// same address (the program reconnects by itself, the editor modal): Save offers a file named for the
// editor's own drive, whose values it holds, not for the drive connected now. The file dialog is the
// platform's: the test reads what it offers and cancels it, and nothing is written.
TEST_F(ParamWindowRoads, TheEditorsSaveOffersAFileNamedForItsOwnDrive) {
    using E = CEditParaDlg;
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string own = g_strDriveLabel;
    std::string now, offered;
    bool saved = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (auto* editor = dynamic_cast<E*>(&d))
            return execWithScript(*editor, [&, editor] {
                ASSERT_NO_FATAL_FAILURE(TakeParamRoad(WindowRoad::AdapterOnAnotherModel, true));
                now = g_strDriveLabel;
                m_messages.clear();
                editor->activateWindow();
                clickThroughWindow(editor->item(E::IDC_SAVE));
                saved = true;
                windowOf(editor)->close();
            });
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            if (files->acceptMode() == QFileDialog::AcceptSave)
                offered = QFileInfo(files->selectedFiles().value(0)).fileName().toStdString();
            return int(QDialog::Rejected);
        }
        return std::nullopt;
    };
    EXPECT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    m_runModal = {};
    CableBack();
    ASSERT_TRUE(saved) << "Save was not reached";
    ASSERT_NE(now, own) << "the program did not move to the drive of another model";
    EXPECT_EQ(offered.rfind(own + " Para", 0), 0u) << offered;
    EXPECT_EQ(offered.find(kAnotherModel), std::string::npos) << offered;
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{});
}

} // namespace
