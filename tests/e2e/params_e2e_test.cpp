// The parameter editor opened from the main frame's menu while the poll runs on its thread: its read-all
// over a line paced at 19200 bit/s, and the link lost in the middle of it.
#include "ProgramOnSim.h"
#include "app/MainMenu.h"
#include "model/CKorvexParaManger.h"
#include "params/CDemoTab.h"
#include "params/CEditParaDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/CUpdateParaDlg.h"
#include "platform/ui/QtMessageSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>

namespace {

class ParamsProgram : public ProgramOnSim {
protected:
    // The editor's run: what it showed when it had opened, then closed as its close box would.
    void editorOpens(const std::function<void(CEditParaDlg&)>& look) {
        DialogRunner::setHook([this, look](QDialog& d) {
            if (auto* login = dynamic_cast<CLoginDlg*>(&d))
                return connectThroughWindow(*login);
            if (auto* editor = dynamic_cast<CEditParaDlg*>(&d)) {
                ++m_editorRuns;
                execWithScript(*editor, [&look, editor] { look(*editor); });
            }
            return int(QDialog::Rejected);
        });
    }
    // A double-click through the window on a grid's value cell, its tab made current first.
    static void doubleClickThroughWindow(CEditParaDlg& editor, CGeneralBasicGridCtrl* grid, int row) {
        ChooseTabThroughWindow(editor.m_wndTab, editor.m_wndTab->indexOf(grid));
        QCoreApplication::processEvents();
        const QModelIndex cell = grid->model()->index(row, grid->ValueColumn());
        grid->scrollTo(cell);
        QCoreApplication::processEvents();
        QTest::mouseDClick(windowOf(grid), Qt::LeftButton, {},
                           windowPoint(grid->viewport(), grid->visualRect(cell).center()));
        QCoreApplication::processEvents();
    }
    // A modal pop-up answered as the engineer answers it: the keys typed through its window, then Enter. One
    // still open after them (a refused value) fails the test and is cancelled.
    int typeThenEnter(QDialog& d, const std::string& keys) {
        QTimer::singleShot(0, &d, [this, &d, keys] {
            for (char c : keys)
                QTest::keyClick(windowOf(&d), c);
            keyThroughWindow(&d, Qt::Key_Return);
            if (d.isVisible()) {
                ADD_FAILURE() << "the pop-up stayed open after \"" << keys
                              << "\" and Enter: " << ::testing::PrintToString(m_messages.texts());
                d.reject(); // the failure is recorded: the test's own way out, no input
            }
        });
        return d.exec();
    }
    int m_editorRuns = 0;
};

} // namespace

// The read-all does not hold the GUI thread: on a slow line, with the poll running, what is posted to the
// GUI thread (paints, the poll's window updates) is handled while the editor's requests are under way.
TEST_F(ParamsProgram, ReadAllLetsTheWindowsRun) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    m_sim->setPacing(2400);
    // From the read of the first parameter to that of the last (PnE01 at user level 0).
    std::atomic<bool> reading{false};
    m_sim->slave(1)->onRead(0x000, [&reading](SimSlave&, int) { reading = true; });
    m_sim->slave(1)->onRead(0xE01, [&reading](SimSlave&, int) { reading = false; });
    std::atomic<bool> done{false};
    std::atomic<int> handledWhileReading{0};
    std::thread poster([&] {
        while (!done) {
            QMetaObject::invokeMethod(qApp, [&] { handledWhileReading += reading ? 1 : 0; });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    editorOpens([&](CEditParaDlg& editor) {
        const auto* all = editor.m_vecGrids[0];
        EXPECT_EQ(all->cellText(all->FindParaRow("Pn100"), 5), "400");
        EXPECT_NE(all->StateOf(all->FindParaRow("Pn585")), ValueState::NotRead);
    });
    const bool ran = runMenuCommand(ID_EDIT_PARAMETER);
    done = true;
    poster.join();
    QCoreApplication::processEvents();
    // The hooks write to this body's locals: they go before the body does, whatever happened.
    m_sim->slave(1)->onRead(0x000, {});
    m_sim->slave(1)->onRead(0xE01, {});
    ASSERT_TRUE(ran);
    ASSERT_EQ(m_editorRuns, 1);
    EXPECT_GE(handledWhileReading.load(), 5);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

// The drive falls silent once the read-all has reached the Pn4 group: the editor opens with the parameters it
// could not read marked and says so; Write then sends nothing on the lost link, though the drive answers
// again.
TEST_F(ParamsProgram, LinkLostAtPn400DuringTheReadAllMarksWhatWasNotRead) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    m_sim->setPacing(19200);
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    const auto pn4 = std::find_if(paras.begin(), paras.end(), [](const CKorvexPara& p) {
        return p.RegisterAddress() >= 0x400 && p.Role <= g_nUserLevel;
    });
    ASSERT_NE(pn4, paras.end());
    std::atomic<bool> reached{false};
    m_sim->slave(1)->onRead(pn4->RegisterAddress(), [&reached](SimSlave&, int) { reached = true; });
    std::atomic<bool> done{false};
    std::thread silencer([&] {
        while (!reached && !done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (reached)
            m_sim->setFault(1, SimFault::noReply());
    });
    std::vector<std::string> unread;
    std::string lastShown;
    editorOpens([&](CEditParaDlg& editor) {
        const auto* all = editor.m_vecGrids[0];
        for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas) {
            const int row = all->FindParaRow(p.id);
            if (row >= 0)
                lastShown = p.id;
            if (row >= 0 && all->StateOf(row) == ValueState::NotRead)
                unread.push_back(p.id);
        }
        // The drive answers again. The menu is out of reach behind the editor, so Select all + Write opens
        // the link again to the editor's drive and reads again, and writes nothing at all, not even the
        // parameters that were read. That a Write on a working link leaves the marked ones out is the
        // editor's own test against the simulated drive.
        m_sim->clearFault(1);
        EXPECT_EQ(g_bConnected.load(), 0);
        const size_t before = m_sim->log().size();
        clickThroughWindow(editor.m_btnSelectAll);
        clickThroughWindow(editor.m_btnWrite);
        EXPECT_TRUE(writesTo(1, before).empty());
        EXPECT_EQ(g_bConnected.load(), 1);
    });
    const bool ran = runMenuCommand(ID_EDIT_PARAMETER);
    done = true;
    silencer.join();
    m_sim->slave(1)->onRead(pn4->RegisterAddress(), {});
    ASSERT_TRUE(ran);
    ASSERT_EQ(m_editorRuns, 1);
    ASSERT_TRUE(reached.load());
    // Everything from some request at or after the Pn4 group on is marked, nothing before it.
    ASSERT_FALSE(unread.empty());
    EXPECT_GE(CKorvexParaManger::GetInstance()->FindPara(unread.front()).RegisterAddress(), 0x400);
    EXPECT_EQ(unread.back(), lastShown);
    ASSERT_FALSE(m_messages.texts().empty());
    const std::string said = m_messages.texts()[0];
    EXPECT_EQ(said.rfind("读取参数Pn", 0), 0u) << said;
    EXPECT_NE(said.find("The parameters not read are marked; they are neither written nor saved: " +
                        std::string(unread.size() > 1 ? "\n" : "") + unread.front()),
              std::string::npos)
        << said;
    // The box as the program shows it: every line that lists parameters is shown whole, so the box breaks
    // none of them.
    const std::unique_ptr<QMessageBox> box = QtMessageSink::MakeBox({.text = said}, "Lumeto+");
    box->show();
    QCoreApplication::processEvents();
    const QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    const QFontMetrics fm(label->font());
    for (const QString& line : QString::fromStdString(said).split('\n'))
        if (std::any_of(unread.begin(), unread.end(),
                        [&](const std::string& id) { return line.contains(QString::fromStdString(id)); }))
            EXPECT_LE(fm.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    m_sim->clearFault(1);
}

// The drive refuses the read-all's first request: it answered, so the program stays online and its rows keep
// polling; only that request's parameters are marked not read, the refusal is said, and the rest is read.
TEST_F(ParamsProgram, ARequestTheDriveRefusesDuringTheReadAllLeavesTheProgramOnline) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    m_sim->setRegisterFault(1, 3, 0x000, SimFault::exception(2));
    editorOpens([&](CEditParaDlg& editor) {
        const auto* all = editor.m_vecGrids[0];
        EXPECT_EQ(all->StateOf(all->FindParaRow("Pn000")), ValueState::NotRead);
        EXPECT_EQ(all->cellText(all->FindParaRow("Pn100"), 5), "400");
        EXPECT_NE(all->StateOf(all->FindParaRow("Pn100")), ValueState::NotRead);
        EXPECT_EQ(g_bConnected.load(), 1);
    });
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    m_sim->clearRegisterFaults(1);
    ASSERT_EQ(m_editorRuns, 1);
    ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(m_messages.texts()[0].rfind("The drive refused the request: read ", 0), 0u)
        << m_messages.texts()[0];
    EXPECT_NE(
        m_messages.texts()[0].find("Exception code 2: illegal data address.\nThe parameters not read are "
                                   "marked; they are neither written nor saved: \nPn000"),
        std::string::npos)
        << m_messages.texts()[0];
    EXPECT_EQ(g_bConnected.load(), 1) << "a refusal took the program offline";
    const size_t after = m_sim->log().size();
    EXPECT_TRUE(waitForRequestAt(kPanelAddresses, after)) << "the status panel's rows stopped";
    EXPECT_FALSE(statusTextShown("Disconnected"));
}

// The drive falls silent once the read-all has reached the Pn4 group. Double-clicks through the window on
// rows that were not read (Pn50A's sub-setting, the drive holding 8881; Pn401, the drive holding 900) open no
// pop-up and say why. The adapter, pulled and plugged back, brings the link back by itself while the editor
// is open: the editor reads by itself what its opening missed, with no box, and what the editor knows of each
// value survives every repaint on the way. Select all and Write, clicked through the window, then write at
// once what the drive holds, with no box.
TEST_F(ParamsProgram, HalfReadEditorReadsWhatItMissedOnceTheLinkIsBackAndWritesOnlyWhatWasRead) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Pn50A is shown to the advanced user.
    g_nUserLevel = 1;
    struct LevelBack {
        ~LevelBack() { g_nUserLevel = 0; }
    } levelBack;
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    SimSlave& drive = *m_sim->slave(1);
    drive.set(0x50A, 0x8881);
    drive.set(0x401, 900);
    m_sim->setPacing(19200);
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    // The last parameter read before the Pn4 group: the drive is silent from the request after it on.
    const auto before4 = std::find_if(paras.rbegin(), paras.rend(), [](const CKorvexPara& p) {
        return p.RegisterAddress() < 0x400 && p.Role <= g_nUserLevel;
    });
    ASSERT_NE(before4, paras.rend());
    std::atomic<bool> reached{false};
    drive.onRead(before4->RegisterAddress(), [&reached](SimSlave&, int) { reached = true; });
    std::atomic<bool> done{false};
    std::thread silencer([&] {
        while (!reached && !done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (reached)
            m_sim->setFault(1, SimFault::noReply());
    });
    int popUps = 0;
    size_t writesFrom = 0;
    std::vector<std::string> saidByEditor, saidByReadAgain, saidByWrite;
    DialogRunner::setHook([&](QDialog& d) {
        if (auto* login = dynamic_cast<CLoginDlg*>(&d))
            return connectThroughWindow(*login);
        // A pop-up that opened would be answered as the engineer did: one digit or one arrow, then OK.
        if (auto* digits = dynamic_cast<CUpdateParaDlg*>(&d)) {
            ++popUps;
            return execWithScript(*digits, [digits] {
                ChooseThroughWindow(digits->SubList(0), 1);
                clickThroughWindow(digits->item(CUpdateParaDlg::IDOK_BUTTON));
            });
        }
        if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d)) {
            ++popUps;
            return execWithScript(*number, [number] {
                ClickArrowThroughWindow(number->item(CUpdatePara2Dlg::IDC_SPIN), Qt::UpArrow);
                clickThroughWindow(number->item(CUpdatePara2Dlg::IDOK_BUTTON));
            });
        }
        auto* editor = dynamic_cast<CEditParaDlg*>(&d);
        if (!editor)
            return int(QDialog::Rejected);
        ++m_editorRuns;
        editor->show();
        EXPECT_EQ(g_bConnected.load(), 0);
        m_messages.clear();

        CGeneralBasicGridCtrl* all = editor->m_vecGrids[0];
        CGeneralBasicGridCtrl* pn4 = CGeneralBasicGridCtrl::GroupGrid(editor->m_vecGrids, "Pn401");
        CGeneralBasicGridCtrl* pn5 = CGeneralBasicGridCtrl::GroupGrid(editor->m_vecGrids, "Pn50A");
        EXPECT_EQ(all->StateOf(all->FindParaRow("Pn50A")), ValueState::NotRead);
        EXPECT_EQ(all->StateOf(all->FindParaRow("Pn401")), ValueState::NotRead);
        doubleClickThroughWindow(*editor, pn5, pn5->FindParaRow("Pn50A") + 1);
        doubleClickThroughWindow(*editor, pn4, pn4->FindParaRow("Pn401"));
        doubleClickThroughWindow(*editor, all, all->FindParaRow("Pn50A"));
        saidByEditor = m_messages.texts();

        // The states stay as they were through tab changes and paints, in every grid.
        for (int tab = 0; tab < editor->m_wndTab->count(); ++tab) {
            ChooseTabThroughWindow(editor->m_wndTab, tab);
            (void)editor->grab();
        }
        for (CGeneralBasicGridCtrl* grid : {all, pn4, pn5})
            for (const char* id : {"Pn50A", "Pn401"}) {
                const int row = grid->FindParaRow(id);
                if (row < 0)
                    continue;
                EXPECT_EQ(grid->StateOf(row), ValueState::NotRead) << id;
                EXPECT_EQ(grid->cellBackground(row, grid->ValueColumn()),
                          CGeneralBasicGridCtrl::kNotReadColor);
                EXPECT_FALSE(grid->IsTicked(row)) << id;
            }

        // The adapter goes and comes back: the frame reconnects by itself, the editor still open, and the
        // editor reads what it missed by itself, saying nothing.
        m_messages.clear();
        m_sim->clearFault(1);
        m_sim->pullAdapter();
        DeviceWatcher::fakeRemoval(kAdapterName);
        std::string err;
        EXPECT_TRUE(m_sim->plugAdapter(err)) << err;
        DeviceWatcher::fakeArrival(kAdapterName);
        EXPECT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
        EXPECT_TRUE(waitFor(
            [all] {
                return all->StateOf(all->FindParaRow("Pn50A")) == ValueState::Held &&
                       all->StateOf(all->FindParaRow("Pn401")) == ValueState::Held;
            },
            std::chrono::seconds(30)))
            << "the editor did not read what it missed once the link was back";
        EXPECT_EQ(all->cellText(all->FindParaRow("Pn401"), all->ValueColumn()), "900");
        saidByReadAgain = m_messages.texts();

        // Select all on the all-parameters tab and Write, through the window: written at once.
        ChooseTabThroughWindow(editor->m_wndTab, 0);
        writesFrom = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(editor->m_btnSelectAll);
        clickThroughWindow(editor->m_btnWrite);
        saidByWrite = m_messages.texts();
        return int(QDialog::Rejected);
    });
    const bool ran = runMenuCommand(ID_EDIT_PARAMETER);
    done = true;
    silencer.join();
    drive.onRead(before4->RegisterAddress(), {});
    ASSERT_TRUE(ran);
    ASSERT_EQ(m_editorRuns, 1);
    ASSERT_TRUE(reached.load());
    EXPECT_EQ(popUps, 0);
    const std::string said =
        " was not read from the drive; its value is unknown and cannot be changed. Load a "
        "parameter file that holds it; or, where the link was lost as the editor read, its "
        "next Write reads the drive's values again first once the program is connected to "
        "the editor's drive (writing nothing then).";
    EXPECT_EQ(saidByEditor, (std::vector<std::string>{"Parameter Pn50A" + said, "Parameter Pn401" + said,
                                                      "Parameter Pn50A" + said}));
    EXPECT_EQ(saidByReadAgain, std::vector<std::string>{}) << "the read by itself said something";
    EXPECT_EQ(saidByWrite, std::vector<std::string>{}) << "Write was refused";
    // Write reached the drive with what it holds, the parameters read only once the link was back included.
    const std::vector<SimRequest> writes = writesTo(1, writesFrom);
    EXPECT_FALSE(writes.empty());
    for (const SimRequest& w : writes) {
        if (w.address == 0x50A || w.address == 0x401) {
            EXPECT_EQ(w.values,
                      (std::vector<uint16_t>{w.address == 0x50A ? uint16_t(0x8881) : uint16_t(900)}));
        }
    }
    EXPECT_EQ(drive.get(0x50A), 0x8881);
    EXPECT_EQ(drive.get(0x401), 900);
}

// The engineer double-clicks a value and types the new one: the keys reach the numeric pop-up's entry, whose
// text they replace, or the digit pop-up's first list, where the key "1" chooses Pn000's first digit; Enter
// takes what was typed, the row shows it, and Write, clicked through the window, sends it to the drive.
TEST_F(ParamsProgram, ValuesTypedIntoThePopUpsAreTheValuesWritten) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    SimSlave& drive = *m_sim->slave(1);
    ASSERT_EQ(drive.get(0x100), 400);
    ASSERT_EQ(drive.get(0x000), 0);
    const struct {
        const char* id;
        const char* keys;
        const char* shown;
        int address;
        int written;
    } typed[] = {{"Pn100", "250", "250", 0x100, 250}, {"Pn000", "1", "0001H", 0x000, 0x0001}};
    size_t writesFrom = 0;
    DialogRunner::setHook([&](QDialog& d) {
        if (auto* login = dynamic_cast<CLoginDlg*>(&d))
            return connectThroughWindow(*login);
        if (dynamic_cast<CUpdatePara2Dlg*>(&d))
            return typeThenEnter(d, typed[0].keys);
        if (dynamic_cast<CUpdateParaDlg*>(&d))
            return typeThenEnter(d, typed[1].keys);
        auto* editor = dynamic_cast<CEditParaDlg*>(&d);
        if (!editor)
            return int(QDialog::Rejected);
        ++m_editorRuns;
        editor->show();
        CGeneralBasicGridCtrl* all = editor->m_vecGrids[0];
        for (const auto& t : typed) {
            SCOPED_TRACE(t.id);
            doubleClickThroughWindow(*editor, all, all->FindParaRow(t.id));
            const int row = all->FindParaRow(t.id);
            EXPECT_EQ(all->cellText(row, all->ValueColumn()).toStdString(), t.shown);
            EXPECT_EQ(all->StateOf(row), ValueState::Edited);
            EXPECT_TRUE(all->IsTicked(row));
        }
        EXPECT_EQ(all->cellText(all->FindParaRow("Pn000") + 1, all->ValueColumn()).toStdString(),
                  "1:CW rotation for a forward reference (reverse mode)");
        writesFrom = m_sim->log().size();
        clickThroughWindow(editor->m_btnWrite);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    ASSERT_EQ(m_editorRuns, 1);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    std::set<int> written;
    for (const SimRequest& w : writesTo(1, writesFrom))
        written.insert(w.address);
    EXPECT_EQ(written, (std::set<int>{0x000, 0x100}));
    for (const auto& t : typed)
        EXPECT_EQ(drive.get(t.address), t.written) << t.id;
}

// The editor's Write against a drive that refuses one ticked value (Pn101, exception 3): the values before it
// are written, nothing after it, and one box names the refused value, the ticked ones written and those not.
TEST_F(ParamsProgram, AWriteTheDriveRefusesStopsThereAndNamesTheTickedValuesNotWritten) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    SimSlave& drive = *m_sim->slave(1);
    const uint16_t pn102 = drive.get(0x102);
    const struct {
        const char* id;
        const char* keys;
    } typed[] = {{"Pn100", "250"}, {"Pn101", "3000"}, {"Pn102", "555"}};
    size_t writesFrom = 0;
    const char* keys = nullptr;
    DialogRunner::setHook([&](QDialog& d) {
        if (auto* login = dynamic_cast<CLoginDlg*>(&d))
            return connectThroughWindow(*login);
        if (dynamic_cast<CUpdatePara2Dlg*>(&d))
            return typeThenEnter(d, keys);
        auto* editor = dynamic_cast<CEditParaDlg*>(&d);
        if (!editor)
            return int(QDialog::Rejected);
        ++m_editorRuns;
        editor->show();
        CGeneralBasicGridCtrl* all = editor->m_vecGrids[0];
        for (const auto& t : typed) {
            keys = t.keys;
            doubleClickThroughWindow(*editor, all, all->FindParaRow(t.id));
        }
        m_sim->setRegisterFault(1, 16, 0x101, SimFault::exception(3));
        writesFrom = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(editor->m_btnWrite);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    ASSERT_EQ(m_editorRuns, 1);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The drive refused the request(0x0012): write 3000 to "
                                       "Pn101.\nException code 3: illegal data value.\nWritten: Pn100.\n"
                                       "Not written: Pn101, Pn102."});
    EXPECT_EQ(drive.get(0x100), 250) << "the value before the refused one";
    EXPECT_EQ(drive.get(0x102), pn102) << "written after the refused value";
    for (const SimRequest& w : writesTo(1, writesFrom))
        EXPECT_NE(w.address, 0x102) << "written after the refused value";
    m_sim->clearRegisterFaults(1);
}

// The editor's Write stopped part-way at Pn101 by the drive (its refusal, a garbled answer, no answer at
// all), the three values typed into the pop-ups or loaded from a parameter file through Open, then the editor
// closed by its close box or by Esc, through the window. The drive holds Pn100's new value, Pn102's old one
// and Pn101 as the drive left it; one box named exactly that (Pn101 as not known when the drive may have
// taken it), also when the link was lost on the way, and no way out writes or says anything more.
TEST_F(ParamsProgram, AWriteStoppedPartWayIsNamedOnceAndEveryWayOutLeavesItSo) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    SimSlave& drive = *m_sim->slave(1);
    write("chosen.vozi", "DataTime,202401311459.vozi\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,KD2-01A\r\n"
                         "SERVO-ID, 0x0\r\nSERVO-SOFT,213\r\nMOTOR-TYPE,M\r\nPnCnt,3\r\n"
                         "Pn102,555\r\nPn100,250\r\nPn101,3000\r\n");
    enum class Source { Typed, File };
    enum class Way { CloseBox, Esc };
    const std::string refused =
        "The drive refused the request(0x0012): write 3000 to Pn101.\nException code 3: "
        "illegal data value.\nWritten: Pn100.\nNot written: Pn101, Pn102.";
    const std::string unknown =
        "\nWritten: Pn100.\nWhether the drive took Pn101 is not known.\nNot written: Pn102.";
    const std::string garbled =
        "The drive's answer to the write of Pn101 came back garbled(0x0012)." + unknown;
    const std::string silent = "Communication timeout(0x0012)!" + unknown;
    const struct {
        const char* name;
        SimFault fault;
        Source source;
        Way way;
        std::string said;
        bool pn101Taken; // what the drive did with the write of Pn101
        bool linkLost;
    } cases[] = {
        {"refused, typed, close box", SimFault::exception(3), Source::Typed, Way::CloseBox, refused, false,
         false},
        {"refused, file, Esc", SimFault::exception(3), Source::File, Way::Esc, refused, false, false},
        {"garbled, typed, Esc", SimFault::badCrc(), Source::Typed, Way::Esc, garbled, true, false},
        {"garbled, file, close box", SimFault::badCrc(), Source::File, Way::CloseBox, garbled, true, false},
        {"silent, typed, close box", SimFault::noReply(), Source::Typed, Way::CloseBox, silent, false, true},
        {"silent, file, Esc", SimFault::noReply(), Source::File, Way::Esc, silent, false, true},
    };
    const struct {
        const char* id;
        const char* keys;
    } typed[] = {{"Pn100", "250"}, {"Pn101", "3000"}, {"Pn102", "555"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive.set(0x100, 400);
        drive.set(0x101, 2000);
        drive.set(0x102, 400);
        const char* keys = nullptr;
        size_t afterWrite = 0;
        std::vector<std::string> saidByWrite;
        bool closed = false;
        DialogRunner::setHook([&](QDialog& d) {
            if (auto* login = dynamic_cast<CLoginDlg*>(&d))
                return connectThroughWindow(*login);
            if (auto* files = dynamic_cast<QFileDialog*>(&d)) {
                // The platform's file dialog, answered as a modal script: the file is chosen in it.
                files->selectFile(QString::fromStdString(path("chosen.vozi")));
                return int(QDialog::Accepted);
            }
            if (dynamic_cast<CUpdatePara2Dlg*>(&d))
                return typeThenEnter(d, keys);
            auto* editor = dynamic_cast<CEditParaDlg*>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            ++m_editorRuns;
            QTimer::singleShot(0, editor, [&, editor] {
                CGeneralBasicGridCtrl* all = editor->m_vecGrids[0];
                if (c.source == Source::Typed) {
                    for (const auto& t : typed) {
                        keys = t.keys;
                        doubleClickThroughWindow(*editor, all, all->FindParaRow(t.id));
                    }
                } else {
                    clickThroughWindow(editor->item(CEditParaDlg::IDC_OPEN));
                }
                for (const auto& t : typed) {
                    EXPECT_TRUE(all->IsTicked(all->FindParaRow(t.id))) << t.id;
                    EXPECT_EQ(all->StateOf(all->FindParaRow(t.id)), ValueState::Edited) << t.id;
                }
                m_sim->setRegisterFault(1, 16, 0x101, c.fault);
                m_messages.clear();
                ChooseTabThroughWindow(editor->m_wndTab, 0);
                clickThroughWindow(editor->m_btnWrite);
                m_sim->clearRegisterFaults(1);
                saidByWrite = m_messages.texts();
                afterWrite = m_sim->log().size();
                EXPECT_EQ(all->StateOf(all->FindParaRow("Pn100")), ValueState::Held) << "written, not grey";
                if (c.way == Way::CloseBox)
                    windowOf(editor)->close();
                else
                    keyThroughWindow(editor, Qt::Key_Escape);
                closed = !editor->isVisible();
                if (!closed)
                    editor->reject(); // the failure is recorded: the test's own way out, no input
            });
            return editor->exec();
        });
        ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
        EXPECT_TRUE(closed) << "the way out left the editor open";
        EXPECT_EQ(saidByWrite, std::vector<std::string>{c.said});
        EXPECT_EQ(m_messages.texts(), saidByWrite) << "a way out said more";
        idle(std::chrono::milliseconds(300));
        EXPECT_TRUE(writesTo(1, afterWrite).empty()) << "a way out wrote to the drive";
        EXPECT_EQ(drive.get(0x100), 250);
        EXPECT_EQ(drive.get(0x101), c.pn101Taken ? 3000 : 2000);
        EXPECT_EQ(drive.get(0x102), 400);
        EXPECT_EQ(g_bConnected.load(), c.linkLost ? 0 : 1);
        if (c.linkLost)
            ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
    }
    EXPECT_EQ(m_editorRuns, 6);
}
