// What a function's writes owe and whom they go to, through the whole program, two drives on the bus (1 and
// 3) and the program on the one at 3:
// - writes a function makes before any window of it holds the drive (program JOG's Apply) enter no function:
//   a link lost part-way through them keeps no stop for the drive, and the link brought back writes none;
// - the tuning command's switch of the tuning-less function off is computed from the Pn170 it read: the
//   program connected by itself to a twin while its prompt was open, its OK writes nothing and says so.
// - Tuning chosen while the tuning window is open for the drive at 3 and the program is on the drive at 1:
//   as JOG's command does, the window's drive is named once, before the warning, and nothing reaches the
//   drive at 1;
// - JOG's mode write cut by a lost link owes the drive nothing either;
// - the default set's confirmation writes nothing once a lost link has ended autotuning;
// - the tuning window's ratio edit is refused while the autotuning run it opened owes the engineer's gains;
// - the online editor shows what another window wrote and steps from it, not from what it read before; neither
//   editor writes a register the autotuning run puts back when it ends, nor one whose saved value waits to be
//   put back behind a leave the drive refused;
// - the movement check's Back over the host-reference conditions is those conditions again, not a second
//   conditions window of the same autotuning with a saved set of its own.
#include "app/MainMenu.h"
#include "e2e/TuningOnProgram.h"
#include "params/CEditParaDlg.h"
#include "params/CGeneralBasicGridCtrl.h"
#include "params/COnlineParaEditDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "shell/PendingStops.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningAxisDlg.h"
#include "tuning/CTuningWarningDlg.h"

#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class OneOwnerPerDrive : public TuningOnProgram {
protected:
    bool wroteTo(int slave, int address, size_t from) const {
        const std::vector<SimRequest> writes = writesTo(slave, from);
        return std::any_of(writes.begin(), writes.end(), [&](const SimRequest& w) {
            return w.address <= address && address < w.address + std::max<int>(1, w.count);
        });
    }
    // Next with the default set chosen, its confirmation's OK: whether the run window opened.
    bool NextWithTheDefaultSetConfirmed(CAutoTuningDlg& conditions) {
        const bool confirmed = workDialog<CAutoTuningWarningDlg>(
            [&] {
                conditions.activateWindow();
                clickThroughWindow(conditions.Item(CAutoTuningDlg::IDC_NEXT));
            },
            [&](CAutoTuningWarningDlg& confirm) {
                clickThroughWindow(confirm.Item(CAutoTuningWarningDlg::IDC_CONFIRM));
            });
        return confirmed && waitFor([this] { return m_frame->m_pAutoTuningAutomaticDlg != nullptr; });
    }
    // The autotuning conditions opened, the default set chosen, Next and its confirmation's OK: whether the
    // run window opened (owing the drive's gains from before the default set).
    bool RunWithTheDefaultSet() {
        CAutoTuningDlg* conditions = OpenConditions();
        if (!conditions)
            return false;
        clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_DEFAULT_PARAMS));
        return NextWithTheDefaultSetConfirmed(*conditions);
    }
    // The parameter editor chosen from the menu, once it shows shown for id: the value double-clicked,
    // typed into its pop-up and OK (which ticks the row), Write, and the editor closed. Whether it opened.
    bool WriteWithTheParameterEditor(const std::string& id, const std::string& typed,
                                     const std::string& shown) {
        return workDialog<CEditParaDlg>(
            [this] { EXPECT_TRUE(runMenuCommand(ID_EDIT_PARAMETER)); },
            [&](CEditParaDlg& editor) {
                CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
                const int row = all->FindParaRow(id);
                const auto value = [&] { return all->cellText(row, all->ValueColumn()).toStdString(); };
                EXPECT_TRUE(waitFor([&] { return value() == shown; })) << id << " shows " << value();
                const QModelIndex cell = all->model()->index(row, all->ValueColumn());
                all->scrollTo(cell);
                QCoreApplication::processEvents();
                EXPECT_TRUE(workDialog<CUpdatePara2Dlg>(
                    [&] {
                        QTest::mouseDClick(windowOf(all), Qt::LeftButton, {},
                                           windowPoint(all->viewport(), all->visualRect(cell).center()));
                    },
                    [&](CUpdatePara2Dlg& pop) {
                        TypeThroughWindow(pop.ValueEdit(), typed);
                        clickThroughWindow(pop.item(CUpdatePara2Dlg::IDOK_BUTTON));
                    }))
                    << "the value's pop-up did not open";
                EXPECT_TRUE(all->IsTicked(row));
                clickThroughWindow(editor.m_btnWrite);
                windowOf(&editor)->close();
            });
    }
    // The drive fell silent at a write of a function it was never put in, and the link was lost: nothing is
    // kept for it, and the link brought back through Online Connect writes it no stop, nor anything to the
    // other drive.
    void ExpectOwedNothingOnceBack() {
        EXPECT_FALSE(PendingStops::PendingFor(m_motionSlave, {}))
            << "a stop is kept for a drive in no function";
        m_sim->clearRegisterFaults(m_motionSlave);
        const size_t from = m_sim->log().size();
        reconnectTo(m_motionSlave);
        ASSERT_FALSE(HasFatalFailure());
        idle(1500ms);
        EXPECT_FALSE(wroteTo(m_motionSlave, 0x2000, from)) << "a stop went to a drive in no function";
        EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    }
};

// Program JOG's conditions applied while nothing holds the drive, the drive falling silent at the speed's
// write: the link is lost with the Apply's hold in place. The drive was never put in a function, so nothing
// is kept for it, and Online Connect back to it writes no stop.
TEST_F(OneOwnerPerDrive, ApplyCutByALostLinkOwesTheDriveNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    CJogPragramDlg* dlg = OpenProgramJogTyped();
    ASSERT_NE(dlg, nullptr);
    CJogProgramRunParaDlg* page = dlg->m_condPage;
    EXPECT_FALSE(DriveOwner::Holds(DriveResource::Function, DriveUsers::ProgramJog));
    m_sim->setRegisterFault(m_motionSlave, 6, 0x533, SimFault::noReply());
    clickThroughWindow(page->item(CJogProgramRunParaDlg::IDC_APPLY));
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; })) << "the link was not lost";
    ASSERT_NO_FATAL_FAILURE(ExpectOwedNothingOnceBack());
    if (CJogPragramDlg* left = programJog())
        windowOf(left)->close();
}

// Tuning chosen on the drive at 3, whose tuning-less function is on; while its prompt to switch it off is
// open the adapter is pulled and comes back on a twin at the same address (tuning-less on too, with other
// digits), and the program reconnects by itself. OK writes no Pn170 computed from the drive before to the
// twin, and says why.
TEST_F(OneOwnerPerDrive, TuningLessOffIsNotComputedFromAnotherDrivesPn170) {
    m_sim->slave(3)->set(0x170, 0x0011);
    ASSERT_NO_FATAL_FAILURE(start());
    size_t from = 0;
    EXPECT_TRUE(workDialog<CTuningAxisDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_TUNING)); },
                                           [&](CTuningAxisDlg& prompt) {
                                               m_sim->slave(3)->set(0x170, 0x1401);
                                               AdapterBackOnAnotherDrive(m_sim->slave(3)->text(0xC800, 8),
                                                                         kTwinSerial);
                                               from = m_sim->log().size();
                                               prompt.activateWindow();
                                               clickThroughWindow(prompt.Item(CTuningAxisDlg::IDC_OK));
                                           }))
        << "Tuning did not offer to switch tuning-less off";
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_FALSE(wroteTo(m_motionSlave, 0x170, from)) << "Pn170 of the drive before went to the twin";
    EXPECT_EQ(m_sim->slave(3)->get(0x170), 0x1401);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    const std::vector<std::string> said = m_messages.texts();
    EXPECT_NE(
        std::find(said.begin(), said.end(),
                  "The program connected to the drive again while this prompt was open, after Pn170 was "
                  "read. Nothing was written: choose Tuning again."),
        said.end())
        << ::testing::PrintToString(said);
}

// The tuning window open for the drive at 3; Disconnect and Online Connect to the drive at 1; Tuning chosen
// from the menu. As JOG's and program JOG's commands do, the command names the window's drive once, before
// its warning, and writes nothing to the drive at 1.
TEST_F(OneOwnerPerDrive, TuningChosenAgainOnTheOtherDriveNamesTheWindowsDriveBeforeItsWarning) {
    ASSERT_NO_FATAL_FAILURE(start());
    CTuningAxis2Dlg* window = OpenTuningWindow();
    ASSERT_NE(window, nullptr);
    SimSlave& other = *m_sim->slave(otherSlave());
    other.set(0x170, other.get(0x170) & 0xFFF0);
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(otherSlave());
    ASSERT_FALSE(HasFatalFailure());
    m_messages.clear();
    bool warned = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (dynamic_cast<CTuningWarningDlg*>(&d))
            warned = true;
        return std::nullopt;
    };
    const size_t from = m_sim->log().size();
    ASSERT_TRUE(runMenuCommand(ID_TUNING));
    idle(300ms);
    m_runModal = {};
    EXPECT_FALSE(warned) << "the warning came before the window's drive was named";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{AnotherDriveLineNow()});
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "written to the drive at 1";
    CloseTuningWindows();
}

// The same with the tuning-less function on at the drive at 1: the prompt to switch it off is not what the
// engineer meets while the only tuning window is the drive at 3's; nothing reaches the drive at 1 before the
// window's drive is named.
TEST_F(OneOwnerPerDrive, TuningChosenAgainOnTheOtherDriveWithTuningLessOnWritesNothingThere) {
    ASSERT_NO_FATAL_FAILURE(start());
    CTuningAxis2Dlg* window = OpenTuningWindow();
    ASSERT_NE(window, nullptr);
    SimSlave& other = *m_sim->slave(otherSlave());
    other.set(0x170, static_cast<uint16_t>((other.get(0x170) & 0xFFF0) | 1));
    const uint16_t pn170 = other.get(0x170);
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    reconnectTo(otherSlave());
    ASSERT_FALSE(HasFatalFailure());
    m_messages.clear();
    const size_t from = m_sim->log().size();
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        auto* prompt = dynamic_cast<CTuningAxisDlg*>(&d);
        if (!prompt)
            return std::nullopt;
        return ExecWithScript(*prompt,
                              [prompt] { clickThroughWindow(prompt->Item(CTuningAxisDlg::IDC_OK)); });
    };
    ASSERT_TRUE(runMenuCommand(ID_TUNING));
    idle(300ms);
    m_runModal = {};
    EXPECT_EQ(other.get(0x170), pn170);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "written to the drive at 1";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{AnotherDriveLineNow()});
    CloseTuningWindows();
}

// JOG chosen with no window open, the drive falling silent at the mode write: the link is lost under the
// command's own hold. The drive was never put in a function: nothing is kept, no window opens, the loss is
// said at most once, and Online Connect back to the drive writes no stop.
TEST_F(OneOwnerPerDrive, JogsModeWriteCutByALostLinkOwesTheDriveNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->setRegisterFault(m_motionSlave, 6, 0x2008, SimFault::noReply());
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; })) << "the link was not lost";
    idle(300ms);
    EXPECT_EQ(jog(), nullptr) << "the window opened over a lost link";
    EXPECT_FALSE(DriveOwner::Holds(DriveResource::Function, DriveUsers::Jog));
    EXPECT_LE(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    ExpectOwedNothingOnceBack();
}

// The default set's confirmation is open when the adapter is pulled and comes back on the same drive (the
// program reconnects by itself): the lost link ended the hold autotuning took at Next, and autotuning with
// it. OK writes no default gain, says so once and how to start again; no run window opens, and the drive
// keeps the engineer's gains. Next then starts autotuning anew, under its hold.
TEST_F(OneOwnerPerDrive, TheDefaultSetsConfirmationAfterTheLinkCameBackWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.set(0x100, 777);
    CAutoTuningDlg* conditions = OpenConditions();
    ASSERT_NE(conditions, nullptr);
    clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_DEFAULT_PARAMS));
    size_t from = 0;
    EXPECT_TRUE(workDialog<CAutoTuningWarningDlg>(
        [&] {
            conditions->activateWindow();
            clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
        },
        [&](CAutoTuningWarningDlg& confirm) {
            AdapterBackOnAnotherDrive(drive.text(0xC800, 8));
            from = m_sim->log().size();
            m_messages.clear();
            EXPECT_FALSE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
            confirm.activateWindow();
            clickThroughWindow(confirm.Item(CAutoTuningWarningDlg::IDC_CONFIRM));
            EXPECT_FALSE(confirm.isVisible()) << "the confirmation stays over an ended autotuning";
        }))
        << "no confirmation of the default set";
    ASSERT_FALSE(HasFatalFailure());
    idle(500ms);
    EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "written with autotuning ended";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The link to the drive was lost while this confirmation was open: "
                                       "autotuning was ended and the default tuning parameters were not "
                                       "written. Press Next to start it again."});
    EXPECT_EQ(m_frame->m_pAutoTuningAutomaticDlg, nullptr) << "a run window opened over an ended autotuning";
    EXPECT_EQ(drive.get(0x100), 777);
    EXPECT_FALSE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
    // Next, a new command, starts it again: the confirmation's OK writes the defaults and the run opens.
    m_messages.clear();
    EXPECT_TRUE(NextWithTheDefaultSetConfirmed(*conditions)) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(drive.get(0x100), 400) << "the defaults were not written";
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    CloseTuningWindows();
    EXPECT_TRUE(waitFor([&] { return drive.get(0x100) == 777; })) << drive.get(0x100);
}

// The autotuning run opened from the tuning window (modeless) owes the engineer's gains, the ratio among
// them. The tuning window's Edit is refused before its pop-up, naming autotuning: a ratio written meanwhile
// would be overwritten by the run's put-back without a word. Once the run is closed the ratio edits again.
TEST_F(OneOwnerPerDrive, TheRatioEditWhileTheAutotuningRunOwesItsGainsIsRefusedBeforeItsPopUp) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.set(0x100, 777);
    drive.set(0x103, 250);
    ASSERT_TRUE(RunWithTheDefaultSet()) << ::testing::PrintToString(m_messages.texts());
    CTuningAxis2Dlg* window = m_frame->m_pTuningAxis2Dlg;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(drive.get(0x100), 400);

    const auto editRatio = [&](const std::string& typed) {
        return workDialog<CUpdatePara2Dlg>(
            [&] {
                window->activateWindow();
                clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_EDIT_RATIO));
            },
            [&](CUpdatePara2Dlg& edit) {
                TypeThroughWindow(edit.ValueEdit(), typed);
                clickThroughWindow(edit.item(CUpdatePara2Dlg::IDOK_BUTTON));
            });
    };
    size_t from = m_sim->log().size();
    m_messages.clear();
    EXPECT_FALSE(editRatio("300")) << "the ratio's pop-up opened while autotuning owes its gains";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The drive is in use by autotuning. End it first, then try again."});
    EXPECT_FALSE(wroteTo(m_motionSlave, 0x103, from));

    // The run closed puts back the engineer's gains, the ratio as he had it; then Edit writes his ratio.
    CAutoTuningAutomaticDlg* run = m_frame->m_pAutoTuningAutomaticDlg;
    run->activateWindow();
    clickThroughWindow(run->Item(CAutoTuningAutomaticDlg::IDC_CANCEL));
    ASSERT_TRUE(waitFor([&] { return drive.get(0x100) == 777; })) << drive.get(0x100);
    EXPECT_EQ(drive.get(0x103), 250);
    ASSERT_TRUE(waitFor([] { return !DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning); }));
    from = m_sim->log().size();
    m_messages.clear();
    EXPECT_TRUE(editRatio("300")) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(waitFor([&] { return drive.get(0x103) == 300; })) << drive.get(0x103);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    CloseTuningWindows();
}

// The online editor open on the engineer's Pn100 (777); autotuning's default set writes 400 beneath it and
// the run owes the engineer's gains. The panel shows 400. While the run owes Pn100 neither editor writes it:
// the run's put-back would overwrite the value without a word. A step of its panel and the parameter
// editor's Write are refused before anything is written, once each, naming autotuning; Pn000, which the set
// does not hold, steps as before. The run's Cancel puts back 777, which the panel shows; the parameter editor
// then writes 555, and the panel shows it and steps from it (from the value it read before it wrote 778).
TEST_F(OneOwnerPerDrive, TheEditorsShowWhatAFunctionWroteAndWriteNothingItPutsBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.set(0x100, 777);
    ASSERT_TRUE(runMenuCommand(ID_EDIT_ONLINE_PARAMETER));
    QPointer<COnlineParaEditDlg> online = m_frame->m_pOnlineParaEditDlg;
    ASSERT_TRUE(online);
    constexpr int kPn000 = 0, kPn100 = 1; // the panels: Pn000, Pn100, Pn101, Pn102, Pn103
    ASSERT_TRUE(waitFor([&] { return online->m_strValueText[kPn100] == "777"; }))
        << online->m_strValueText[kPn100];
    ASSERT_TRUE(RunWithTheDefaultSet()) << ::testing::PrintToString(m_messages.texts());
    ASSERT_EQ(drive.get(0x100), 400);
    EXPECT_TRUE(waitFor([&] { return online->m_strValueText[kPn100] == "400"; }))
        << "the panel shows " << online->m_strValueText[kPn100] << " over the 400 written beneath it";

    const std::string refusal =
        "When autotuning ends it puts back Pn100: a value written now would not stay. "
        "Nothing was written. End autotuning first (keep its result or cancel it), "
        "then write again.";
    size_t from = m_sim->log().size();
    m_messages.clear();
    online->activateWindow();
    clickThroughWindow(online->m_upButtons[kPn100][0]);
    idle(200ms);
    EXPECT_FALSE(wroteTo(m_motionSlave, 0x100, from)) << "a step went into the gains autotuning puts back";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{refusal});
    m_messages.clear();
    EXPECT_TRUE(WriteWithTheParameterEditor("Pn100", "555", "400"));
    EXPECT_FALSE(wroteTo(m_motionSlave, 0x100, from)) << "the parameter editor wrote into autotuning's set";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{refusal});
    EXPECT_EQ(drive.get(0x100), 400);
    m_messages.clear();
    const uint16_t pn000 = drive.get(0x000);
    online->activateWindow();
    clickThroughWindow(online->m_upButtons[kPn000][0]);
    EXPECT_TRUE(waitFor([&] { return drive.get(0x000) != pn000; })) << "Pn000, held by no set, did not step";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());

    CAutoTuningAutomaticDlg* run = m_frame->m_pAutoTuningAutomaticDlg;
    run->activateWindow();
    clickThroughWindow(run->Item(CAutoTuningAutomaticDlg::IDC_CANCEL));
    ASSERT_TRUE(waitFor([&] { return drive.get(0x100) == 777; })) << drive.get(0x100);
    EXPECT_TRUE(waitFor([&] { return online->m_strValueText[kPn100] == "777"; }))
        << "the panel shows " << online->m_strValueText[kPn100] << " over the gains put back";
    CloseTuningWindows();
    ASSERT_TRUE(waitFor([] { return DriveOwner::OwingFunction() == nullptr; }));

    m_messages.clear();
    EXPECT_TRUE(WriteWithTheParameterEditor("Pn100", "555", "777"));
    EXPECT_EQ(drive.get(0x100), 555) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(waitFor([&] { return online->m_strValueText[kPn100] == "555"; }))
        << "the panel shows " << online->m_strValueText[kPn100] << " over what the parameter editor wrote";
    online->activateWindow();
    clickThroughWindow(online->m_upButtons[kPn100][0]);
    ASSERT_TRUE(waitFor([&] { return drive.get(0x100) != 555; }))
        << ::testing::PrintToString(m_messages.texts());
    const int stepped = drive.get(0x100) - 555;
    EXPECT_TRUE(stepped == 1 || stepped == 10 || stepped == 100) << "written " << drive.get(0x100);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    if (online)
        online->close();
}

// An autotuning run cancelled while the drive refuses its leave (0x2000 := 0): the engineer's gains wait
// behind the leave, kept for the drive, sent again every second. Until they are back neither editor writes
// them: the parameter editor's Pn100 := 600 is refused, once, before any write, or the kept 777 would have
// gone over it without a word once the drive took the leave. Once they are back the editor writes again.
TEST_F(OneOwnerPerDrive, TheEditorsWriteNothingKeptToBePutBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.set(0x100, 777);
    ASSERT_TRUE(RunWithTheDefaultSet()) << ::testing::PrintToString(m_messages.texts());
    CAutoTuningAutomaticDlg* run = m_frame->m_pAutoTuningAutomaticDlg;
    run->activateWindow();
    clickThroughWindow(run->Item(CAutoTuningAutomaticDlg::IDC_SERVO));
    clickThroughWindow(run->Item(CAutoTuningAutomaticDlg::IDC_START));
    ASSERT_TRUE(waitFor([this] { return motion().moving; }, 3s)) << ::testing::PrintToString(m_messages.texts());
    m_sim->setRegisterFault(m_motionSlave, 6, 0x2000, SimFault::exception(4));
    clickThroughWindow(run->Item(CAutoTuningAutomaticDlg::IDC_CANCEL));
    ASSERT_TRUE(waitFor([&] { return PendingStops::PendingFor(m_motionSlave, {}); }, 3s));
    ASSERT_EQ(DriveOwner::OwingFunction(), nullptr) << "the set is still a window's, not kept for the drive";
    ASSERT_NE(drive.get(0x100), 777);

    m_messages.clear();
    const size_t from = m_sim->log().size();
    EXPECT_TRUE(WriteWithTheParameterEditor("Pn100", "600", std::to_string(drive.get(0x100))));
    EXPECT_FALSE(wroteTo(m_motionSlave, 0x100, from)) << "written over a saved value kept to be put back";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "The saved values of autotuning (Pn100) are still to be put back on this drive, once it takes "
                  "what is kept for it before them: a value written now would not stay. Nothing was written. "
                  "Write again once they are back."});

    m_sim->clearRegisterFaults(m_motionSlave);
    ASSERT_TRUE(waitFor([] { return !PendingStops::Any(); }, 5s));
    EXPECT_EQ(drive.get(0x100), 777);
    m_messages.clear();
    EXPECT_TRUE(WriteWithTheParameterEditor("Pn100", "600", "777"));
    EXPECT_EQ(drive.get(0x100), 600) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    CloseTuningWindows();
}

// Autotuning with the host's reference: the conditions' Next runs the movement check over them. Its Back is
// the conditions window again, which takes Next once more: no second conditions window opens (it would read
// and owe a saved set of its own for the same autotuning), and nothing is written to Pn103.
TEST_F(OneOwnerPerDrive, TheMovementChecksBackIsTheConditionsWindowAgain) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.set(0x103, 100);
    CTuningAxis2Dlg* window = OpenTuningWindow();
    ASSERT_NE(window, nullptr);
    clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_POSITION_REFERENCE));
    clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
    CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg;
    ASSERT_NE(conditions, nullptr) << ::testing::PrintToString(m_messages.texts());
    int secondConditions = 0;
    bool losesLinkInCheck = false;
    const auto nextThenBack = [&] {
        return workDialog<CAutotuningMovementWarningDlg>(
            [&] {
                m_runModal = [&](QDialog& d) -> std::optional<int> {
                    if (dynamic_cast<CAutoTuningDlg*>(&d)) {
                        ++secondConditions;
                        return int(QDialog::Rejected);
                    }
                    return std::nullopt;
                };
                conditions->activateWindow();
                clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
                m_runModal = {};
            },
            [&](CAutotuningMovementWarningDlg& check) {
                TypeThroughWindow(check.Item(CAutotuningMovementWarningDlg::IDC_RATIO), "300");
                if (losesLinkInCheck)
                    loseLink();
                check.activateWindow();
                clickThroughWindow(check.Item(CAutotuningMovementWarningDlg::IDC_BACK));
                EXPECT_FALSE(check.isVisible()) << "Back left the check open";
            });
    };
    const size_t from = m_sim->log().size();
    ASSERT_TRUE(nextThenBack()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(secondConditions, 0) << "Back opened a second conditions window";
    EXPECT_TRUE(conditions->isVisible());
    EXPECT_FALSE(wroteTo(m_motionSlave, 0x103, from)) << "the ratio typed before Back was written";
    EXPECT_EQ(drive.get(0x103), 100);
    // The conditions take Next again: the check opens once more. The link lost while it is open, Back still
    // goes back to them, with no box: it needs nothing of the drive.
    losesLinkInCheck = true;
    m_messages.clear();
    EXPECT_TRUE(nextThenBack());
    EXPECT_EQ(secondConditions, 0);
    EXPECT_TRUE(conditions->isVisible());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(drive.get(0x103), 100);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    reconnectTo(m_motionSlave);
    CloseTuningWindows();
}

} // namespace
