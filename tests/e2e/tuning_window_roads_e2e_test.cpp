// The tuning and vibration windows on the window's road table: each opened for the drive at 3 as the program
// opens it, left open while the program moves to the drive at 1, while the link is lost and comes back, while
// the drive restarts during the outage, and while the adapter is pulled and comes back on another drive at
// the same address (another model, or a twin); then its writing controls clicked through the window, then its
// close. Beside the table's own checks, each row asks the drive at 3 afterwards: its saved values are back
// (the tuning set, custom tuning's gains, the identification's six parameters), no write went out computed
// from a value read before the road, and the window said what happened.
#include "app/MainMenu.h"
#include "e2e/TuningOnProgram.h"
#include "params/CUpdatePara2Dlg.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/CTuningLessDlg.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CEasyFFT2Dlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CTuningCustomDlg.h"
#include "vibration/CVibSuppressionDlg.h"
#include "vibration/CustomTuningGains.h"

#include <QComboBox>

using namespace std::chrono_literals;

namespace {

using A = CAutoTuningAutomaticDlg;
using K = CAutoTuningDlg;
using T = CTuningAxis2Dlg;
using W = CTuningConditionSettingDlg;
using P3 = CTuningConditionSub3Dlg;
using C = CCustomTuningDlg;

class TuningWindowRoads : public TuningOnProgram {
protected:
    SimSlave& drive() { return *m_sim->slave(m_motionSlave); }

    // The line of a window whose hold the owner ended, naming what was ended and what ended it: the program
    // reaches another drive's address by the engineer's Disconnect and Online Connect to it, every other road
    // by a lost link.
    static std::string EndedLine(QWidget& window, const std::string& feature) {
        const DriveWindow* drive = DriveWindow::Of(&window);
        const std::string why =
            drive && drive->Slave() != g_nSlaveAddr
                ? "The program was disconnected from the drive (Disconnect): "
                : "The link to the drive was lost, or the program connected to another drive: ";
        return why + feature + " was ended and does not start again by itself.";
    }
    static int Count(const std::vector<std::string>& messages, const std::string& start) {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [&](const std::string& m) { return m.rfind(start, 0) == 0; }));
    }
    static int ReadAgainCount(const std::vector<std::string>& messages) {
        return Count(messages, "The program connected to the drive again after this window read its values");
    }
    // A put-back kept for the drive at 3 was said, naming its first value.
    static bool SaidKept(const std::vector<std::string>& messages, const std::string& first) {
        return Count(messages, "These saved values were not put back on the drive at address 3: " + first) ==
               1;
    }
    // Writes of a register, with their values, that reached the window's drive between two log indexes.
    std::vector<uint16_t> WritesOf(int addr, size_t from, size_t to) const {
        std::vector<uint16_t> values;
        for (const SimRequest& r : WritesToWindowDrive(from, to))
            if (r.address == addr && !r.values.empty())
                values.push_back(r.values[0]);
        return values;
    }

    // Custom tuning as the program opens it (Tuning, Advanced, Custom, Next), in tuning mode `mode`; `inside`
    // runs in its modal loop, and a countermeasure it opens is run by m_countermeasure.
    void OpenCustomTuning(int mode, const std::function<void(C&)>& inside) {
        drive().set(0x2050, static_cast<uint16_t>(mode));
        m_runModal = [this, &inside](QDialog& d) -> std::optional<int> {
            if (auto* chooser = dynamic_cast<CTuningCustomDlg*>(&d))
                return execWithScript(
                    *chooser, [chooser] { clickThroughWindow(chooser->Item(CTuningCustomDlg::IDC_CUSTOM)); });
            if (auto* selection = dynamic_cast<CCuntomTuningModeDlg*>(&d))
                return execWithScript(*selection, [selection] {
                    clickThroughWindow(selection->Item(CCuntomTuningModeDlg::IDC_NEXT));
                });
            if (auto* custom = dynamic_cast<C*>(&d))
                return execWithScript(*custom, [custom, &inside] { inside(*custom); });
            if (m_countermeasure)
                return m_countermeasure(d);
            return std::nullopt;
        };
        if (T* window = OpenTuningWindow())
            clickThroughWindow(window->Item(T::IDC_ADVANCED));
        m_runModal = {};
        m_countermeasure = {};
        CloseTuningWindows();
    }

    // Runs `script` in the loop of d when it is a Dialog; nullopt (not this one) otherwise.
    template <class Dialog>
    static std::optional<int> ScriptIn(QDialog& d, const std::function<void(Dialog&)>& script) {
        auto* dialog = dynamic_cast<Dialog*>(&d);
        if (!dialog)
            return std::nullopt;
        return execWithScript(*dialog, [dialog, &script] { script(*dialog); });
    }

    // A dialog of the tuning window's advanced chooser (its button `button`), run by `run` (as m_runModal).
    void OpenFromAdvancedChooser(int button, const std::function<std::optional<int>(QDialog&)>& run) {
        m_runModal = [&run, button](QDialog& d) -> std::optional<int> {
            if (auto* chooser = dynamic_cast<CTuningCustomDlg*>(&d))
                return execWithScript(*chooser,
                                      [chooser, button] { clickThroughWindow(chooser->Item(button)); });
            return run(d);
        };
        if (T* window = OpenTuningWindow())
            clickThroughWindow(window->Item(T::IDC_ADVANCED));
        m_runModal = {};
        CloseTuningWindows();
    }
    // Whether the window's drive was asked for a register between two log indexes.
    bool ReadOf(int addr, size_t from, size_t to) const {
        const std::vector<SimRequest> log = m_sim->log();
        for (size_t i = from; i < std::min(to, log.size()); ++i)
            if (log[i].slave == m_motionSlave && log[i].function == 3 && log[i].address <= addr &&
                addr < log[i].address + log[i].count)
                return true;
        return false;
    }

    // A countermeasure's row: opened from started custom tuning (mode 0 for anti-resonance control, 2 for
    // vibration suppression) with its mode entered through `enter`. Once the road has closed it, custom
    // tuning shows its run ended by the owner, and its Cancel puts its saved gains back.
    Row CountermeasureRow(const std::string& name, bool antiRes, int enter, const std::string& ended) {
        Row row;
        row.name = name;
        row.open = [this, antiRes, ended](const std::function<void(QWidget&)>& inside) {
            drive().set(0x100, 777);
            m_saved = DriveValues(CustomTuningGains::CloseWrites(antiRes ? 0 : 2));
            m_countermeasure = [antiRes, &inside](QDialog& d) -> std::optional<int> {
                if (antiRes ? !dynamic_cast<CAntiResonanceDlg*>(&d) : !dynamic_cast<CVibSuppressionDlg*>(&d))
                    return std::nullopt;
                return execWithScript(d, [&d, &inside] { inside(d); });
            };
            OpenCustomTuning(antiRes ? 0 : 2, [&](C& custom) {
                clickThroughWindow(custom.Item(C::IDC_START));
                EXPECT_EQ(motion().tuningMode, 0x1203);
                clickThroughWindow(custom.Item(antiRes ? C::IDC_ANTIRES_ADJUST : C::IDC_VIB_SUPPRESSION));
                // Back from the countermeasure the road closed: custom tuning is not started and says why.
                EXPECT_EQ(custom.ItemText(C::IDC_START), "Start");
                EXPECT_TRUE(waitFor([&] { return LineShown(custom, EndedLine(custom, ended)); }, 1s))
                    << "custom tuning does not say that " << ended << " was ended";
                clickThroughWindow(custom.Item(C::IDC_CANCEL));
            });
        };
        row.prepare = [this, enter](QWidget& w) {
            clickThroughWindow(GetDlgItem(&w, enter));
            ASSERT_TRUE(waitFor(
                [this] { return motion().tuningMode == 0x1204 || motion().tuningMode == 0x1205; }, 2s))
                << "the countermeasure's mode was not entered";
        };
        row.writers = [](QWidget&) { return std::vector<QWidget*>{}; };
        row.check = [this](const Cell& cell) {
            EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
                << "0x2004 = 0x" << std::hex << motion().tuningMode;
            EXPECT_EQ(drive().get(0x100), 777) << "custom tuning's saved gains are not back";
            // Disconnect, which took the program to the other drive, put the set back while the drive
            // answered, once: the close has nothing left to keep for it.
            if (cell.road == WindowRoad::OtherDrive) {
                EXPECT_EQ(PutBacksSince(m_saved, cell.opened), m_saved) << "each saved block back once, whole";
                EXPECT_EQ(Count(cell.messages, "These saved values were not put back"), 0)
                    << ::testing::PrintToString(cell.messages);
            } else if (OnAnotherDriveAfter(cell.road)) {
                EXPECT_TRUE(SaidKept(cell.messages, "Pn100")) << ::testing::PrintToString(cell.messages);
            }
        };
        return row;
    }

    std::function<std::optional<int>(QDialog&)> m_countermeasure;
    // How often the movement check was opened in a cell.
    int m_checkOpened = 0;
    // What a window showed as it closed, for the row's check.
    std::string m_shown;
    // The values a window saved as it started, as the drive held them: what it must put back.
    std::vector<PutBack> m_saved;

    // The drive's values of the blocks a window saves and puts back, each block as one request.
    std::vector<PutBack> DriveValues(const std::vector<RegisterBlock>& blocks) {
        std::vector<PutBack> values;
        for (const RegisterBlock& b : blocks)
            values.push_back({b.addr, drive().get(b.addr, b.count)});
        return values;
    }
};

// The autotuning run window of a drive-moved run, running. Item: the run window left open while the program
// moves to the other drive wrote its Servo ON and Start there. Now it offers neither there and says whose it
// is; back on its drive it reads its conditions and distance again before Servo ON; its saved tuning set goes
// back to the drive at 3 after the leave, whether the close was made there or on the other drive, or before
// the link closed when Disconnect took the program to the other drive.
TEST_F(TuningWindowRoads, AutoTuningRun) {
    Row row;
    row.name = "Autotuning run";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x100, 777);
        m_saved = DriveValues(AutoTuningSets::RestoreWrites(false));
        K* conditions = OpenConditions();
        if (!conditions)
            return;
        m_runModal = [](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CAutoTuningWarningDlg*>(&d))
                return int(QDialog::Rejected); // the drive's own set, not the default one
            return std::nullopt;
        };
        clickThroughWindow(conditions->Item(K::IDC_NEXT));
        m_runModal = {};
        if (A* run = m_frame->m_pAutoTuningAutomaticDlg)
            inside(*run);
        else
            ADD_FAILURE() << "the run window did not open " << ::testing::PrintToString(m_messages.texts());
        CloseTuningWindows();
    };
    row.prepare = [this](QWidget& w) {
        auto& run = static_cast<A&>(w);
        clickThroughWindow(run.Item(A::IDC_SERVO));
        clickThroughWindow(run.Item(A::IDC_START));
        ASSERT_TRUE(waitFor([this] { return motion().moving; }, 3s)) << "the run did not start";
        drive().set(0x100, 555); // as the run tuned it
        // The distance the drive holds changes behind the window: only a window that read it again shows it.
        drive().set(0x2092, static_cast<uint16_t>(drive().get(0x2092) + 7));
    };
    row.writers = [this](QWidget& w) {
        auto& run = static_cast<A&>(w);
        EXPECT_TRUE(waitFor([&] { return LineShown(run, EndedLine(run, "autotuning")); }, 1s))
            << "the run window does not say that autotuning was ended";
        // The run's stop and leave are kept for the drive on the other drive: its servo state is not known.
        // The window follows the kept leave every tenth of a second, so it is given that long to catch up.
        const auto expected = [this] {
            return std::string(PendingStops::PendingFor(m_motionSlave, {}) ? "State unknown" : "Servo OFF");
        };
        EXPECT_TRUE(waitFor([&] { return run.ItemText(A::IDC_SERVO_TEXT) == expected(); }, 1s))
            << run.ItemText(A::IDC_SERVO_TEXT) << " while the leave is " << expected();
        return std::vector<QWidget*>{run.Item(A::IDC_SERVO), run.Item(A::IDC_START), run.Item(A::IDC_FINISH)};
    };
    row.close = [this](QWidget& w) {
        m_shown = static_cast<A&>(w).ItemText(A::IDC_DISTANCE);
        windowOf(&w)->close();
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        EXPECT_EQ(drive().get(0x100), 777) << "the saved tuning set is not back";
        // Disconnect, which took the program to the other drive, put the set back while the drive answered;
        // on every other road the close puts it back.
        const bool disconnected = cell.road == WindowRoad::OtherDrive;
        EXPECT_EQ(PutBacksSince(m_saved, disconnected ? cell.opened : cell.closing), m_saved)
            << "each saved value back once";
        // Nothing entered the function or ran after the road.
        EXPECT_TRUE(WritesOf(0x2001, cell.afterRoad, cell.closed).empty() ||
                    WritesOf(0x2001, cell.afterRoad, cell.closed) == std::vector<uint16_t>{4});
        for (uint16_t v : WritesOf(0x2000, cell.afterRoad, cell.closed))
            EXPECT_EQ(v, 0) << "the function was entered after the road";
        if (disconnected) {
            EXPECT_EQ(Count(cell.messages, "These saved values were not put back"), 0)
                << ::testing::PrintToString(cell.messages);
        } else if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(SaidKept(cell.messages, "Pn100, Pn101")) << ::testing::PrintToString(cell.messages);
        } else {
            // Servo ON read the conditions again instead of switching on.
            EXPECT_EQ(ReadAgainCount(cell.messages), 1) << ::testing::PrintToString(cell.messages);
            EXPECT_EQ(m_shown, std::to_string(drive().get(0x2092) * 1000LL));
        }
    };
    RunWindowRoads(row);
}

// The autotuning conditions over the tuning window. Back on its drive, Next and the tuning window's Pn103
// Edit read again what their windows show (the conditions and the distance's conversion, Pn103) and write
// nothing.
TEST_F(TuningWindowRoads, AutoTuningConditionsAndTuningWindow) {
    Row row;
    row.name = "Autotuning conditions";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        if (K* conditions = OpenConditions())
            inside(*conditions);
        CloseTuningWindows();
    };
    row.prepare = [this](QWidget&) { drive().set(0x2092, static_cast<uint16_t>(drive().get(0x2092) + 3)); };
    row.writers = [this](QWidget& w) {
        return std::vector<QWidget*>{static_cast<K&>(w).Item(K::IDC_NEXT),
                                     m_frame->m_pTuningAxis2Dlg->Item(T::IDC_EDIT_RATIO)};
    };
    row.close = [this](QWidget& w) {
        m_shown = static_cast<K&>(w).ItemText(K::IDC_DISTANCE);
        windowOf(&w)->close();
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
        if (!OnAnotherDriveAfter(cell.road)) {
            EXPECT_EQ(ReadAgainCount(cell.messages), 2) << ::testing::PrintToString(cell.messages);
            EXPECT_EQ(m_shown, std::to_string(drive().get(0x2092)));
        }
    };
    RunWindowRoads(row);
}

// The identification wizard measuring on page 3. Item: its close restored nothing after any link loss, even
// back on the same drive, and its servo, run and Next buttons were refused without a word while they looked
// offered. Now the wizard says the identification was ended and offers only Cancel, and its six parameters go
// back to the drive at 3 after the leave (Pn520 no longer the unlimited 0x05000000, Pn109 no longer 100).
TEST_F(TuningWindowRoads, IdentificationWizard) {
    Row row;
    row.name = "Identification wizard";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x109, 0);
        drive().set(0x520, 0x1234);
        drive().set(0x521, 0x0050);
        m_saved = DriveValues(
            {{0x100, 1, 0}, {0x101, 1, 0}, {0x102, 1, 0}, {0x103, 1, 0}, {0x109, 1, 0}, {0x520, 2, 0}});
        m_runModal = [&inside](QDialog& d) -> std::optional<int> {
            auto* w = dynamic_cast<W*>(&d);
            if (!w)
                return std::nullopt;
            return execWithScript(*w, [w, &inside] { inside(*w); });
        };
        if (T* window = OpenTuningWindow())
            clickThroughWindow(window->Item(T::IDC_IDENTIFY));
        m_runModal = {};
        CloseTuningWindows();
    };
    row.prepare = [this](QWidget& w) {
        auto& wizard = static_cast<W&>(w);
        clickThroughWindow(wizard.Item(W::IDC_NEXT));
        clickThroughWindow(wizard.Page2()->Item(CTuningConditionSub2Dlg::IDC_START));
        clickThroughWindow(wizard.Item(W::IDC_NEXT));
        clickThroughWindow(wizard.Page3()->Item(P3::IDC_SERVO));
        clickThroughWindow(wizard.Page3()->Item(P3::IDC_FORWARD));
        ASSERT_EQ(drive().get(0x2001), 18) << "the run did not start";
        ASSERT_EQ(drive().get(0x521), 0x0500);
        ASSERT_EQ(drive().get(0x109), 100);
    };
    row.writers = [this](QWidget& w) {
        auto& wizard = static_cast<W&>(w);
        EXPECT_TRUE(
            waitFor([&] { return LineShown(wizard, EndedLine(wizard, "inertia identification")); }, 1s))
            << "the wizard does not say that the identification was ended";
        const std::vector<QWidget*> writers{
            wizard.Page3()->Item(P3::IDC_SERVO), wizard.Page3()->Item(P3::IDC_FORWARD),
            wizard.Page3()->Item(P3::IDC_REVERSE), wizard.Item(W::IDC_NEXT), wizard.Item(W::IDC_BACK)};
        for (QWidget* writer : writers)
            EXPECT_FALSE(writer->isEnabled()) << "offered after the identification was ended";
        EXPECT_TRUE(wizard.Item(W::IDC_CANCEL)->isEnabled());
        return writers;
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        EXPECT_EQ(drive().get(0x109), 0) << "Pn109 was not put back";
        EXPECT_EQ(drive().get(0x520), 0x1234) << "Pn520 was not put back";
        EXPECT_EQ(drive().get(0x521), 0x0050) << "Pn520 was not put back";
        // Each once, Pn520's two words in one request.
        EXPECT_EQ(PutBacksSince(m_saved, cell.closing), m_saved);
        // Back on its drive the close put them back at once: nothing to say about them.
        const bool kept = SaidKept(cell.messages, "Pn100");
        EXPECT_EQ(kept, OnAnotherDriveAfter(cell.road)) << ::testing::PrintToString(cell.messages);
        EXPECT_EQ(Count(cell.messages, "The drive at address 3 refused"), 0);
    };
    RunWindowRoads(row);
}

// The tuning-less level window in its level mode. It says the mode was ended and offers no level step nor
// Finish; the mode's leave reaches the drive at 3 only.
TEST_F(TuningWindowRoads, TuningLessLevel) {
    using L = CTuningLessDlg;
    Row row;
    row.name = "Tuning-less level";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x170, drive().get(0x170) | 0x0001);
        m_runModal = [&inside](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<L*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [dlg, &inside] { inside(*dlg); });
        };
        EXPECT_TRUE(runMenuCommand(ID_TUNING_LESS_LEVEL));
        m_runModal = {};
        drive().set(0x170, drive().get(0x170) & 0xFFF0);
    };
    row.prepare = [this](QWidget& w) {
        clickThroughWindow(static_cast<L&>(w).Item(L::IDC_UP));
        ASSERT_EQ(motion().tuningMode, 0x1200) << "the level mode was not entered";
    };
    row.writers = [](QWidget& w) {
        auto& d = static_cast<L&>(w);
        EXPECT_TRUE(waitFor([&] { return LineShown(d, EndedLine(d, "tuning-less level setting")); }, 1s));
        return std::vector<QWidget*>{d.Item(L::IDC_UP), d.Item(L::IDC_DOWN), d.Item(L::IDC_FINISH)};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2004 = 0x" << std::hex << motion().tuningMode;
        for (const SimRequest& r : WritesToWindowDrive(cell.afterRoad, cell.closed))
            EXPECT_FALSE(r.address == 0x20E0 || r.address == 0x2005) << "a level went out after the road";
    };
    RunWindowRoads(row);
}

// Custom tuning started on the drive at 3, whose level (400) is not the other drive's (40). Item: Start after
// the owner ended the hold started the other drive with the first drive's level, and Complete then neither
// stored nor restored, and said nothing. Now Start is not offered on the other drive and, back on its drive,
// reads the level again; Complete says nothing was stored, and the saved gains go back to the drive at 3.
TEST_F(TuningWindowRoads, CustomTuning) {
    Row row;
    row.name = "Custom tuning";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x100, 777);
        m_saved = DriveValues(CustomTuningGains::CloseWrites(0));
        drive().set(0x2051, 400);
        m_sim->slave(otherSlave())->set(0x2051, 40);
        OpenCustomTuning(0, [&](C& custom) { inside(custom); });
    };
    row.prepare = [this](QWidget& w) {
        clickThroughWindow(static_cast<C&>(w).Item(C::IDC_START));
        ASSERT_EQ(motion().tuningMode, 0x1203) << ::testing::PrintToString(m_messages.texts());
        ASSERT_EQ(drive().get(0x100), 400); // retuned from the level
        drive().set(0x2051, 300);           // the level the drive holds changes behind the window
    };
    row.writers = [](QWidget& w) {
        auto& custom = static_cast<C&>(w);
        EXPECT_TRUE(waitFor([&] { return LineShown(custom, EndedLine(custom, "custom tuning")); }, 1s))
            << "custom tuning does not say that it was ended";
        EXPECT_EQ(custom.ItemText(C::IDC_START), "Start");
        return std::vector<QWidget*>{custom.Item(C::IDC_START), custom.Item(C::IDC_UP_1),
                                     custom.Item(C::IDC_VIB_DETECT), custom.Item(C::IDC_COMPLETE)};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2004 = 0x" << std::hex << motion().tuningMode;
        EXPECT_EQ(drive().get(0x100), 777) << "the saved gains are not back";
        // Disconnect, which took the program to the other drive, put the set back while the drive answered;
        // on every other road the close puts it back.
        const bool disconnected = cell.road == WindowRoad::OtherDrive;
        EXPECT_EQ(PutBacksSince(m_saved, disconnected ? cell.opened : cell.closing), m_saved)
            << "each saved block back once, whole";
        EXPECT_EQ(m_sim->slave(otherSlave())->get(0x2051), 40);
        for (uint16_t level : WritesOf(0x2051, cell.afterRoad, cell.closed))
            EXPECT_NE(level, 400) << "a level read before the road was written";
        // The box that says the run was not stored says that the close put the gains from before it back.
        const std::string notStoredPutBack = "Custom tuning was not stored: the link to the drive was lost, or the "
                                             "program connected to another drive, while it ran, and the drive left "
                                             "custom tuning without storing it. The gains saved before it were put "
                                             "back.";
        if (disconnected) {
            EXPECT_EQ(Count(cell.messages, "These saved values were not put back"), 0)
                << ::testing::PrintToString(cell.messages);
        } else if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(SaidKept(cell.messages, "Pn100")) << ::testing::PrintToString(cell.messages);
        } else {
            EXPECT_EQ(ReadAgainCount(cell.messages), 1) << ::testing::PrintToString(cell.messages);
            EXPECT_EQ(Count(cell.messages, notStoredPutBack), 1) << ::testing::PrintToString(cell.messages);
        }
    };
    RunWindowRoads(row);
}

// Anti-resonance control opened from started custom tuning, its manual setting entered. The road closes it
// with its leave kept for the drive at 3; custom tuning says it was ended.
TEST_F(TuningWindowRoads, AntiResonance) {
    RunWindowRoads(CountermeasureRow("Anti-resonance control", true, CAntiResonanceDlg::IDC_MANUAL_SET,
                                     "anti-resonance control"));
}

// Vibration suppression opened from started two-level custom tuning, its frequency set.
TEST_F(TuningWindowRoads, VibrationSuppression) {
    RunWindowRoads(CountermeasureRow("Vibration suppression", false, CVibSuppressionDlg::IDC_SET,
                                     "vibration suppression"));
}

// The Easy FFT notch setting, opened by Measurement Complete with the drive's Pn408 and Pn409, while Pn408
// changes on the drive behind it. Writing sets the stage's digit in Pn408: back on its drive it reads Pn408
// again instead of writing the other digits as they were read before the road.
TEST_F(TuningWindowRoads, EasyFftNotchSetting) {
    using F = CEasyFFTDlg;
    using N = CEasyFFT2Dlg;
    Row row;
    row.name = "Easy FFT notch setting";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x408, 0x0000);
        drive().setFunctionsNeverComplete(false);
        m_runModal = [this, &inside](QDialog& d) -> std::optional<int> {
            if (auto* notch = dynamic_cast<N*>(&d))
                return execWithScript(*notch, [notch, &inside] { inside(*notch); });
            auto* search = dynamic_cast<F*>(&d);
            if (!search)
                return std::nullopt;
            return execWithScript(*search, [this, search] {
                clickThroughWindow(search->Item(F::IDC_SERVO));
                clickThroughWindow(search->Item(F::IDC_RUN));
                ASSERT_TRUE(waitFor([&] { return search->Item(F::IDC_COMPLETE)->isEnabled(); }, 5s))
                    << "the search found nothing";
                clickThroughWindow(search->Item(F::IDC_COMPLETE));
            });
        };
        EXPECT_TRUE(runMenuCommand(ID_EASY_FFT));
        m_runModal = {};
        drive().setFunctionsNeverComplete(true);
    };
    row.prepare = [this](QWidget&) { drive().set(0x408, 0x1000); };
    row.writers = [](QWidget& w) { return std::vector<QWidget*>{static_cast<N&>(w).Item(N::IDC_WRITING)}; };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(WritesOf(0x408, cell.afterRoad, cell.closed).empty())
            << "Pn408 was written from an old read";
        EXPECT_EQ(drive().get(0x408), 0x1000);
        if (!OnAnotherDriveAfter(cell.road)) {
            EXPECT_EQ(ReadAgainCount(cell.messages), 1) << ::testing::PrintToString(cell.messages);
        }
    };
    RunWindowRoads(row);
}

// Gain switching from the tuning window's advanced chooser, opened with the drive's waiting time (Pn135 =
// 120), which changes behind it (77). Item: opened with no parent, it acted for no window, and after the
// adapter came back on another drive its Set wrote the first drive's values there. Now Set is not offered on
// another drive; back on its drive the first Set reads the values again and writes nothing, the second writes
// what was read then.
TEST_F(TuningWindowRoads, GainSwitching) {
    using G = CGainSwitchDlg;
    Row row;
    row.name = "Gain switching";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x135, 120);
        OpenFromAdvancedChooser(CTuningCustomDlg::IDC_GAIN_SWITCH,
                                [&inside](QDialog& d) -> std::optional<int> {
                                    auto* gains = dynamic_cast<G*>(&d);
                                    if (!gains)
                                        return std::nullopt;
                                    return execWithScript(*gains, [gains, &inside] { inside(*gains); });
                                });
    };
    row.prepare = [this](QWidget&) { drive().set(0x135, 77); };
    row.writers = [](QWidget& w) {
        auto& gains = static_cast<G&>(w);
        return std::vector<QWidget*>{gains.Item(G::IDC_SET), gains.Item(G::IDC_SET)};
    };
    row.check = [this](const Cell& cell) {
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
            return;
        }
        EXPECT_EQ(ReadAgainCount(cell.messages), 1) << ::testing::PrintToString(cell.messages);
        EXPECT_EQ(WritesOf(0x135, cell.afterRoad, cell.closed), std::vector<uint16_t>{77})
            << "Set wrote a waiting time read before the road";
    };
    RunWindowRoads(row);
}

// Custom tuning's mode selection from the advanced chooser, friction compensation off in the drive's Pn408,
// switched on behind the window. Next hands what the window read to custom tuning: on another drive it is not
// offered; back on its drive the first Next reads Pn408 and the selections again and opens nothing, the
// second goes on to the movement check (cancelled here).
TEST_F(TuningWindowRoads, CustomTuningModeSelection) {
    using M = CCuntomTuningModeDlg;
    Row row;
    row.name = "Custom tuning mode selection";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x408, 0x0000);
        m_checkOpened = 0;
        OpenFromAdvancedChooser(CTuningCustomDlg::IDC_CUSTOM,
                                [this, &inside](QDialog& d) -> std::optional<int> {
                                    if (dynamic_cast<CAutotuningMovementWarningDlg*>(&d)) {
                                        ++m_checkOpened;
                                        return int(QDialog::Rejected);
                                    }
                                    auto* mode = dynamic_cast<M*>(&d);
                                    if (!mode)
                                        return std::nullopt;
                                    return execWithScript(*mode, [mode, &inside] { inside(*mode); });
                                });
    };
    row.prepare = [this](QWidget&) { drive().set(0x408, 0x1000); };
    row.writers = [](QWidget& w) {
        auto& mode = static_cast<M&>(w);
        return std::vector<QWidget*>{mode.Item(M::IDC_NEXT), mode.Item(M::IDC_NEXT)};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_EQ(m_checkOpened, 0) << "Next went on on another drive";
            return;
        }
        EXPECT_EQ(ReadAgainCount(cell.messages), 1) << ::testing::PrintToString(cell.messages);
        EXPECT_TRUE(ReadOf(0x408, cell.afterRoad, cell.closed)) << "Pn408 was not read again";
        EXPECT_EQ(m_checkOpened, 1);
    };
    RunWindowRoads(row);
}

// The movement check of custom tuning, opened with the drive's inertia ratio (Pn103 = 321), which changes
// behind it (150). Item: after the adapter came back on another drive its Next wrote Pn103 := 321 there. Now
// Next is not offered on another drive; back on its drive the first Next reads Pn103 again and writes
// nothing, the second writes 150 (custom tuning, which it then opens, is cancelled here).
TEST_F(TuningWindowRoads, MovementCheck) {
    using M = CAutotuningMovementWarningDlg;
    Row row;
    row.name = "Movement check";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        drive().set(0x103, 321);
        OpenFromAdvancedChooser(CTuningCustomDlg::IDC_CUSTOM, [&inside](QDialog& d) -> std::optional<int> {
            if (auto* mode = dynamic_cast<CCuntomTuningModeDlg*>(&d))
                return execWithScript(
                    *mode, [mode] { clickThroughWindow(mode->Item(CCuntomTuningModeDlg::IDC_NEXT)); });
            if (dynamic_cast<C*>(&d))
                return int(QDialog::Rejected);
            auto* check = dynamic_cast<M*>(&d);
            if (!check)
                return std::nullopt;
            return execWithScript(*check, [check, &inside] { inside(*check); });
        });
    };
    row.prepare = [this](QWidget&) { drive().set(0x103, 150); };
    row.writers = [](QWidget& w) {
        auto& check = static_cast<M&>(w);
        return std::vector<QWidget*>{check.Item(M::IDC_NEXT), check.Item(M::IDC_NEXT)};
    };
    row.check = [this](const Cell& cell) {
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
            return;
        }
        EXPECT_EQ(ReadAgainCount(cell.messages), 1) << ::testing::PrintToString(cell.messages);
        EXPECT_EQ(WritesOf(0x103, cell.afterRoad, cell.closed), std::vector<uint16_t>{150})
            << "Next wrote an inertia ratio read before the road";
    };
    RunWindowRoads(row);
}

// Custom tuning started and ended with its Back, which puts the saved gains back; a gain then changes on the
// drive (a countermeasure's stored result, say), and the window is closed with Cancel: the close writes none
// of the saved set again, and the drive keeps what it holds.
TEST_F(TuningWindowRoads, CustomTuningEndedWithBackPutsItsSetBackOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    drive().set(0x100, 777);
    size_t ended = 0;
    OpenCustomTuning(0, [&](C& custom) {
        clickThroughWindow(custom.Item(C::IDC_START));
        ASSERT_EQ(motion().tuningMode, 0x1203);
        clickThroughWindow(custom.Item(C::IDC_START)); // captioned Back now
        EXPECT_EQ(custom.ItemText(C::IDC_START), "Start");
        EXPECT_EQ(drive().get(0x100), 777) << "Back did not put the saved gains back";
        drive().set(0x100, 500);
        ended = m_sim->log().size();
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    ASSERT_FALSE(HasFatalFailure());
    for (const RegisterBlock& b : CustomTuningGains::CloseWrites(0))
        EXPECT_TRUE(WritesOf(b.addr, ended, m_sim->log().size()).empty())
            << "the close put back 0x" << std::hex << b.addr << " a second time";
    EXPECT_EQ(drive().get(0x100), 500);
}

// Custom tuning's To Autotuning runs the conditions window modally; its Next opens the run. The run's Back,
// its put-back of Pn100 refused once, goes back to those conditions with what stays owed: no second conditions
// window opens, and their next Next opens the run again without reading a second set over the first. Cancel
// all round: the engineer's Pn100 is back.
TEST_F(TuningWindowRoads, BackFromARunCustomTuningsConditionsOpenedGoesBackToThem) {
    ASSERT_NO_FATAL_FAILURE(start());
    drive().set(0x100, 777);
    bool ran = false;
    OpenCustomTuning(0, [&](C& custom) {
        m_countermeasure = [&](QDialog& d) -> std::optional<int> {
            auto* conditions = dynamic_cast<K*>(&d);
            if (!conditions)
                return std::nullopt;
            return execWithScript(*conditions, [&, conditions] {
                clickThroughWindow(conditions->Item(K::IDC_NEXT));
                A* run = m_frame->m_pAutoTuningAutomaticDlg;
                ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
                m_sim->queueRegisterFaults(m_motionSlave, 6, 0x100, {SimFault::exception(4)});
                clickThroughWindow(run->Item(A::IDC_BACK));
                EXPECT_EQ(m_frame->m_pAutoTuningDlg, nullptr) << "a second conditions window opened";
                EXPECT_TRUE(conditions->isVisible());
                const size_t back = m_sim->log().size();
                conditions->activateWindow();
                clickThroughWindow(conditions->Item(K::IDC_NEXT));
                run = m_frame->m_pAutoTuningAutomaticDlg;
                ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
                EXPECT_FALSE(ReadOf(0x100, back, m_sim->log().size())) << "a second set was read";
                clickThroughWindow(run->Item(A::IDC_CANCEL));
                ran = true;
                clickThroughWindow(conditions->Item(K::IDC_CANCEL));
            });
        };
        clickThroughWindow(custom.Item(C::IDC_TO_AUTOTUNING));
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(waitFor([&] { return drive().get(0x100) == 777 && !PendingStops::Any(); }, 3s))
        << "Pn100 = " << drive().get(0x100);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "something was written to the other drive";
}

// The movement check opened from custom tuning's mode selection, where nothing holds the drive yet: its
// Next's ratio write is cut by a lost link (the drive falls silent at Pn103) with the hold taken for it in
// place. The drive was never put in a function: nothing is kept for it, and Online Connect back to it writes
// no stop.
TEST_F(TuningWindowRoads, TheMovementCheckCutByALostLinkOwesTheDriveNothing) {
    using M = CAutotuningMovementWarningDlg;
    ASSERT_NO_FATAL_FAILURE(start());
    bool lost = false;
    OpenFromAdvancedChooser(CTuningCustomDlg::IDC_CUSTOM, [&](QDialog& d) -> std::optional<int> {
        if (auto* mode = dynamic_cast<CCuntomTuningModeDlg*>(&d))
            return execWithScript(*mode,
                                  [mode] { clickThroughWindow(mode->Item(CCuntomTuningModeDlg::IDC_NEXT)); });
        if (dynamic_cast<C*>(&d))
            return int(QDialog::Rejected);
        return ScriptIn<M>(d, [&](M& check) {
            EXPECT_FALSE(DriveOwner::Holds(DriveResource::Function, DriveUsers::CustomTuning));
            m_sim->setRegisterFault(m_motionSlave, 6, 0x103, SimFault::noReply());
            clickThroughWindow(check.Item(M::IDC_NEXT));
            lost = waitFor([] { return g_bConnected.load() == 0; });
            EXPECT_FALSE(PendingStops::PendingFor(m_motionSlave, {}))
                << "a stop is kept for a drive in no function";
        });
    });
    ASSERT_TRUE(lost) << "the link was not lost";
    m_sim->clearRegisterFaults(m_motionSlave);
    const size_t from = m_sim->log().size();
    reconnectTo(m_motionSlave);
    ASSERT_FALSE(HasFatalFailure());
    idle(1500ms);
    EXPECT_TRUE(WritesOf(0x2000, from, m_sim->log().size()).empty())
        << "a stop went to a drive in no function";
}

// What the engineer typed or chose in a tuning window and has not written yet, when the link is lost and
// comes back through Online Connect: the window's first action reads the drive again but keeps it, its one
// box naming it as kept; the next action writes it. Gain switching's waiting time, the movement check's
// inertia ratio, the custom tuning mode selection's friction compensation, custom tuning's level stepped
// before Start, and the autotuning conditions' mode and moving distance.
TEST_F(TuningWindowRoads, WhatWasTypedOrChosenSurvivesTheReadOfALinkThatCameBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto kept = [](const std::string& what) {
        return "The program connected to the drive again after this window read its values. They have been "
               "read again from the drive at address 3 (all but what was typed or loaded in the window, "
               "which was kept: " +
               what + ") and nothing was written: check them, then try again.";
    };
    // The link lost and back on the window's drive; the action clicked once (the box said, nothing written)
    // and once more (written).
    const auto lostThenActTwice = [&](QWidget* action, const std::string& what) -> size_t {
        EXPECT_NO_FATAL_FAILURE(loseLink());
        EXPECT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        const size_t back = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(action);
        EXPECT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }, 2s));
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kept(what)});
        EXPECT_TRUE(WritesToWindowDrive(back, m_sim->log().size()).empty()) << "written before it read again";
        const size_t again = m_sim->log().size();
        clickThroughWindow(action);
        return again;
    };
    {
        SCOPED_TRACE("gain switching");
        using G = CGainSwitchDlg;
        drive().set(0x135, 120);
        OpenFromAdvancedChooser(CTuningCustomDlg::IDC_GAIN_SWITCH, [&](QDialog& d) {
            return ScriptIn<G>(d, [&](G& gains) {
                typeThroughWindow(gains.Item(G::IDC_WAIT), "150");
                const size_t set = lostThenActTwice(gains.Item(G::IDC_SET), "Pn135 = 150");
                EXPECT_EQ(WritesOf(0x135, set, m_sim->log().size()), std::vector<uint16_t>{150});
            });
        });
    }
    {
        SCOPED_TRACE("movement check");
        using M = CAutotuningMovementWarningDlg;
        drive().set(0x103, 321);
        OpenFromAdvancedChooser(CTuningCustomDlg::IDC_CUSTOM, [&](QDialog& d) -> std::optional<int> {
            if (auto* mode = dynamic_cast<CCuntomTuningModeDlg*>(&d))
                return execWithScript(
                    *mode, [mode] { clickThroughWindow(mode->Item(CCuntomTuningModeDlg::IDC_NEXT)); });
            if (dynamic_cast<C*>(&d))
                return int(QDialog::Rejected);
            return ScriptIn<M>(d, [&](M& check) {
                typeThroughWindow(check.Item(M::IDC_RATIO), "222");
                const size_t next = lostThenActTwice(check.Item(M::IDC_NEXT), "Pn103 = 222");
                EXPECT_EQ(WritesOf(0x103, next, m_sim->log().size()), std::vector<uint16_t>{222});
            });
        });
    }
    {
        SCOPED_TRACE("custom tuning mode selection");
        using M = CCuntomTuningModeDlg;
        drive().set(0x408, 0x0000);
        drive().set(0x2050, 0); // a mode whose friction compensation the engineer may change
        int chosen = 0;
        m_checkOpened = 0;
        OpenFromAdvancedChooser(CTuningCustomDlg::IDC_CUSTOM, [&](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CAutotuningMovementWarningDlg*>(&d)) {
                ++m_checkOpened;
                return int(QDialog::Rejected);
            }
            return ScriptIn<M>(d, [&](M& mode) {
                // On its circle: a radio button takes a click on its circle and its text only.
                QWidget* enable = mode.Item(M::IDC_ENABLE);
                clickThroughWindow(enable, QPoint(6, enable->height() / 2));
                ASSERT_EQ(mode.m_nPn408 & 0xF000, 0x1000) << "friction compensation was not chosen";
                lostThenActTwice(mode.Item(M::IDC_NEXT), "Friction compensation = enabled");
                chosen = mode.m_nPn408;
            });
        });
        EXPECT_EQ(m_checkOpened, 1) << "the second Next did not go on";
        EXPECT_EQ(chosen & 0xF000, 0x1000) << "the friction compensation chosen was not handed on";
    }
    {
        SCOPED_TRACE("custom tuning's level");
        drive().set(0x2051, 400);
        OpenCustomTuning(0, [&](C& custom) {
            clickThroughWindow(custom.Item(C::IDC_UP_1));
            const int level = custom.m_nLevel;
            ASSERT_NE(level, 400);
            const size_t start =
                lostThenActTwice(custom.Item(C::IDC_START), "Tuning level = " + std::to_string(level));
            EXPECT_EQ(motion().tuningMode, 0x1203) << ::testing::PrintToString(m_messages.texts());
            const std::vector<uint16_t> levels = WritesOf(0x2051, start, m_sim->log().size());
            EXPECT_EQ(levels, std::vector<uint16_t>{static_cast<uint16_t>(level)});
            clickThroughWindow(custom.Item(C::IDC_CANCEL));
        });
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s));
    }
    {
        SCOPED_TRACE("autotuning conditions");
        drive().set(0x2091, 1);
        K* conditions = OpenConditions();
        ASSERT_NE(conditions, nullptr);
        auto* mode = conditions->ItemAs<QComboBox>(K::IDC_MODE);
        ASSERT_EQ(mode->currentIndex(), 0);
        mode->setFocus();
        keyThroughWindow(mode, Qt::Key_Down);
        ASSERT_EQ(conditions->m_nTuningMode, 2) << "the mode was not chosen";
        typeThroughWindow(conditions->Item(K::IDC_DISTANCE), "4000");
        const size_t next =
            lostThenActTwice(conditions->Item(K::IDC_NEXT),
                             "Mode = " + mode->itemText(1).toStdString() + ", Moving distance = 4000");
        EXPECT_EQ(WritesOf(0x2091, next, m_sim->log().size()), std::vector<uint16_t>{2})
            << ::testing::PrintToString(m_messages.texts());
        EXPECT_EQ(drive().get(0x2092, 2), (std::vector<uint16_t>{4000, 0}));
        CloseTuningWindows();
        EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s));
    }
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "something was written to the drive at 1";
}

// A leave the drive refuses at the close of a window with saved values to put back: the identification
// wizard's Cancel while it measures, and the autotuning run window's close box while it runs. The leave goes
// first and the saved values after it, however long the drive refuses it: nothing is put back while the
// drive is still in its function. The refusal is said once, the box about the values says where they are
// (the program is connected to that drive), and the link stays.
TEST_F(TuningWindowRoads, SavedValuesWaitForALeaveTheDriveRefuses) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const auto refuseLeaveAndClose = [this](size_t* from, QWidget* close) {
        m_messages.clear();
        *from = m_sim->log().size();
        m_sim->setRegisterFault(m_motionSlave, 6, 0x2000, SimFault::exception(4));
        clickThroughWindow(close);
    };
    for (const bool identification : {true, false}) {
        SCOPED_TRACE(identification ? "identification wizard, Cancel" : "autotuning run, Cancel");
        // A value the window changes and puts back at its close.
        const int saved = identification ? 0x109 : 0x100;
        const uint16_t before = identification ? 0 : 777;
        drive().set(saved, before);
        size_t from = 0;
        if (identification) {
            m_runModal = [&](QDialog& d) -> std::optional<int> {
                auto* w = dynamic_cast<W*>(&d);
                if (!w)
                    return std::nullopt;
                return execWithScript(*w, [&, w] {
                    clickThroughWindow(w->Item(W::IDC_NEXT));
                    clickThroughWindow(w->Page2()->Item(CTuningConditionSub2Dlg::IDC_START));
                    clickThroughWindow(w->Item(W::IDC_NEXT));
                    clickThroughWindow(w->Page3()->Item(P3::IDC_SERVO));
                    const size_t forward = m_sim->log().size();
                    clickThroughWindow(w->Page3()->Item(P3::IDC_FORWARD));
                    // Asked of the log: the drive ends a measuring run on its own after a short while, and
                    // the window's poll may have sent the next by now.
                    const std::vector<uint16_t> runs = WritesOf(0x2001, forward, m_sim->log().size());
                    ASSERT_TRUE(!runs.empty() && runs.front() == 18) << "the run did not start";
                    ASSERT_EQ(drive().get(0x109), 100);
                    refuseLeaveAndClose(&from, w->Item(W::IDC_CANCEL));
                });
            };
            if (T* window = OpenTuningWindow())
                clickThroughWindow(window->Item(T::IDC_IDENTIFY));
            m_runModal = {};
        } else {
            K* conditions = OpenConditions();
            ASSERT_NE(conditions, nullptr);
            m_runModal = [](QDialog& d) -> std::optional<int> {
                if (dynamic_cast<CAutoTuningWarningDlg*>(&d))
                    return int(QDialog::Rejected);
                return std::nullopt;
            };
            clickThroughWindow(conditions->Item(K::IDC_NEXT));
            m_runModal = {};
            A* run = m_frame->m_pAutoTuningAutomaticDlg;
            ASSERT_NE(run, nullptr);
            clickThroughWindow(run->Item(A::IDC_SERVO));
            clickThroughWindow(run->Item(A::IDC_START));
            ASSERT_TRUE(waitFor([this] { return motion().moving; }, 3s)) << "the run did not start";
            drive().set(0x100, 555); // as the run tuned it
            refuseLeaveAndClose(&from, run->Item(A::IDC_CANCEL));
        }
        ASSERT_FALSE(HasFatalFailure());
        // The refused leave is sent again each second; the saved values wait behind it.
        idle(2500ms);
        EXPECT_EQ(g_bConnected.load(), 1) << "a refusal took the program offline";
        EXPECT_NE(motion().function, 0) << "the drive took the leave it refuses";
        for (const SimRequest& w : WritesToWindowDrive(from, m_sim->log().size()))
            EXPECT_GE(w.address, 0x1000)
                << "a saved value went back while the drive was in its function: Pn" << std::hex << w.address;
        const std::vector<std::string> said = m_messages.texts();
        EXPECT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
        EXPECT_EQ(Count(said, "The drive at address 3 refused the stop (0x2000 := 0)"), 1)
            << ::testing::PrintToString(said);
        EXPECT_EQ(Count(said, "These saved values were not put back on the drive at address 3: Pn100"), 1);
        for (const std::string& text : said)
            if (text.rfind("These saved values", 0) == 0) {
                EXPECT_NE(
                    text.find("The program is connected to that drive: they are written once the drive has "
                              "taken what is kept for it before them"),
                    std::string::npos)
                    << text;
            }
        m_sim->clearRegisterFaults(m_motionSlave);
        EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        EXPECT_EQ(drive().get(saved), before) << "the saved values are not back";
        // In the drive's log: the leave answered, and only then the saved values.
        const std::vector<SimRequest> log = requestsFrom(from);
        size_t left = log.size();
        for (size_t i = 0; i < log.size() && left == log.size(); ++i)
            if (log[i].slave == m_motionSlave && log[i].function == 6 && log[i].address == 0x2000 &&
                log[i].outcome == SimRequest::Outcome::Answered)
                left = i;
        ASSERT_LT(left, log.size()) << "the leave never reached the drive";
        bool restored = false;
        bool leaving = false;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].slave != m_motionSlave || (log[i].function != 6 && log[i].function != 16))
                continue;
            leaving = leaving || log[i].address == 0x2000;
            // A poll of the run already under way as Cancel was clicked may still send the run's own
            // command; from the close's first leave on, nothing else goes before the drive takes it.
            const bool runCommand = log[i].address == 0x2001 && log[i].values == std::vector<uint16_t>{2};
            if (!leaving && !identification && runCommand)
                continue;
            // The rest of the leave (0x2008 := 1, say) goes once the drive has left its function, too.
            if (log[i].address != 0x2000) {
                EXPECT_GT(i, left) << "0x" << std::hex << log[i].address << " was written before the leave";
            }
            restored = restored || log[i].address == saved;
        }
        EXPECT_TRUE(restored) << "the saved value never went back";
        CloseTuningWindows();
    }
}

// The drive refuses autotuning's run command, then a read of the run's poll: each refusal is the drive's
// answer, said as such; the link stays, and a run the drive is in is stopped rather than left running with
// the program offline.
TEST_F(TuningWindowRoads, AutoTuningRefusalsAreTheDrivesAnswer) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    K* conditions = OpenConditions();
    ASSERT_NE(conditions, nullptr);
    clickThroughWindow(conditions->Item(K::IDC_NEXT));
    A* run = m_frame->m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr);
    clickThroughWindow(run->Item(A::IDC_SERVO));
    const auto refusalSaid = [this] {
        const std::vector<std::string> said = m_messages.texts();
        return std::any_of(said.begin(), said.end(), [](const std::string& t) {
            return t.rfind("The drive refused the request: ", 0) == 0;
        });
    };

    m_messages.clear();
    m_sim->setRegisterFault(m_motionSlave, 6, 0x2001, SimFault::exception(4));
    clickThroughWindow(run->Item(A::IDC_START));
    EXPECT_TRUE(waitFor(refusalSaid, 2s)) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(g_bConnected.load(), 1) << "a refusal took the program offline";
    m_sim->clearRegisterFaults(m_motionSlave);
    if (run->m_bRunning) // the stop was refused as well: Stop stays offered
        clickThroughWindow(run->Item(A::IDC_START));
    ASSERT_TRUE(waitFor([&] { return !run->m_bRunning; }, 2s));

    clickThroughWindow(run->Item(A::IDC_START));
    ASSERT_TRUE(waitFor([this] { return motion().moving; }, 3s)) << "the run did not start";
    m_messages.clear();
    m_sim->setRegisterFault(m_motionSlave, 3, 0x1140, SimFault::exception(2));
    EXPECT_TRUE(waitFor(refusalSaid, 3s)) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(g_bConnected.load(), 1) << "a refused read took the program offline";
    EXPECT_TRUE(waitFor([this] { return !motion().moving; }, 2s)) << "the run was left running";
    m_sim->clearRegisterFaults(m_motionSlave);
    CloseTuningWindows();
}

// Custom tuning's Start clicked through its window once the drive fell silent and the program took the link
// for lost: the window is modal, so Start opens the link again to its drive and says so, taking nothing and
// writing nothing; nothing is owed, and with no gains saved the close puts nothing back.
TEST_F(TuningWindowRoads, ACustomTuningStartTriedWhileTheLinkIsDownOwesNothing) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    size_t from = 0;
    bool reached = false;
    OpenCustomTuning(0, [&](C& custom) {
        reached = true;
        ASSERT_NO_FATAL_FAILURE(loseLink());
        from = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(custom.Item(C::IDC_START));
        idle(300ms);
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"The link to the drive at address 3 was down. This window opened it "
                                     "again and read again from the drive what it shows; the window wrote "
                                     "nothing. Check the values, then try again."});
        EXPECT_EQ(g_bConnected.load(), 1);
        EXPECT_EQ(custom.m_bStarted, 0);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is still held";
        EXPECT_FALSE(PendingStops::Any()) << "a leave is owed for an entry that never reached the drive";
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    ASSERT_TRUE(reached) << ::testing::PrintToString(m_messages.texts());
    idle(500ms);
    EXPECT_TRUE(WritesToWindowDrive(from, m_sim->log().size()).empty());
    EXPECT_FALSE(PendingStops::Any());
}

// The default-set confirmation is open over the conditions when the adapter is pulled and comes back on
// another drive at the same address (the cable moved): its OK writes nothing there.
TEST_F(TuningWindowRoads, TheDefaultSetConfirmationWritesNothingToAnotherDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string model = drive().text(0xC800, 8);
    K* conditions = OpenConditions();
    ASSERT_NE(conditions, nullptr);
    clickThroughWindow(conditions->Item(K::IDC_DEFAULT_PARAMS));
    size_t afterRoad = 0;
    bool confirmed = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        auto* confirm = dynamic_cast<CAutoTuningWarningDlg*>(&d);
        if (!confirm)
            return std::nullopt;
        return execWithScript(*confirm, [&, confirm] {
            ASSERT_NO_FATAL_FAILURE(AdapterBackOnAnotherDrive("KD2-02A"));
            afterRoad = m_sim->log().size();
            clickThroughWindow(confirm->Item(CAutoTuningWarningDlg::IDC_CONFIRM));
            confirmed = true;
        });
    };
    clickThroughWindow(conditions->Item(K::IDC_NEXT));
    m_runModal = {};
    ASSERT_TRUE(confirmed);
    idle(300ms);
    EXPECT_TRUE(writesTo(m_motionSlave, afterRoad).empty()) << "the confirmation wrote to another drive";
    CloseTuningWindows();
    drive().setText(0xC800, 8, model);
}

// The tuning window and its autotuning conditions (hidden by Cancel) kept open over the engineer's Disconnect
// and Online Connect to the same drive, a plain day; the drive's moving distance and Pn103 changed meanwhile.
// The tuning command chosen again shows the window with Pn103 as it reads it, and Edit opens the ratio's
// pop-up at once; Autotuning shows the conditions window again with the conditions it reads, and Next opens
// the run at once. No box, and no read of the conditions' own again.
TEST_F(TuningWindowRoads, KeptOverAReconnectTheTuningWindowsActOnWhatWasReadForThem) {
    ASSERT_NO_FATAL_FAILURE(start());
    K* conditions = OpenConditions();
    ASSERT_NE(conditions, nullptr);
    clickThroughWindow(conditions->Item(K::IDC_CANCEL));
    ASSERT_FALSE(conditions->isVisible());
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
    const uint16_t distance = static_cast<uint16_t>(drive().get(0x2092) + 3);
    drive().set(0x2092, distance);
    drive().set(0x103, 140);
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    m_messages.clear();
    int popUps = 0;
    m_runModal = [&popUps](QDialog& d) -> std::optional<int> {
        if (!dynamic_cast<CUpdatePara2Dlg*>(&d))
            return std::nullopt;
        ++popUps;
        return int(QDialog::Rejected);
    };
    T* window = OpenTuningWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ItemText(T::IDC_RATIO), "140") << "the window shows a ratio read before the reconnect";
    clickThroughWindow(window->Item(T::IDC_EDIT_RATIO));
    m_runModal = {};
    EXPECT_EQ(popUps, 1) << ::testing::PrintToString(m_messages.texts());
    const size_t before = m_sim->log().size();
    clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
    ASSERT_EQ(m_frame->m_pAutoTuningDlg, conditions) << "the conditions window was not shown again";
    EXPECT_TRUE(conditions->isVisible());
    EXPECT_EQ(conditions->ItemText(K::IDC_DISTANCE), std::to_string(distance));
    const size_t shown = m_sim->log().size();
    clickThroughWindow(conditions->Item(K::IDC_NEXT));
    EXPECT_TRUE(waitFor([this] { return m_frame->m_pAutoTuningAutomaticDlg != nullptr; }, 3s))
        << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_FALSE(ReadOf(0x2092, shown, m_sim->log().size())) << "Next read the conditions again";
    EXPECT_EQ(WritesOf(0x2092, before, m_sim->log().size()), std::vector<uint16_t>{distance})
        << "Next did not write the distance shown";
    CloseTuningWindows();
}

// A value another window of the program writes is shown as written: the movement check writes the inertia
// ratio typed into it (150) while the tuning window shows the drive's 100; the tuning window shows 150 at
// once, and whatever the drive holds once custom tuning is left.
TEST_F(TuningWindowRoads, TheTuningWindowShowsTheInertiaRatioAnotherWindowWrote) {
    using M = CAutotuningMovementWarningDlg;
    ASSERT_NO_FATAL_FAILURE(start());
    drive().set(0x103, 100);
    std::string shown;
    bool checked = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (auto* chooser = dynamic_cast<CTuningCustomDlg*>(&d))
            return execWithScript(
                *chooser, [chooser] { clickThroughWindow(chooser->Item(CTuningCustomDlg::IDC_CUSTOM)); });
        if (auto* mode = dynamic_cast<CCuntomTuningModeDlg*>(&d))
            return execWithScript(*mode,
                                  [mode] { clickThroughWindow(mode->Item(CCuntomTuningModeDlg::IDC_NEXT)); });
        if (dynamic_cast<C*>(&d))
            return int(QDialog::Rejected);
        return ScriptIn<M>(d, [&](M& check) {
            checked = true;
            T* window = m_frame->m_pTuningAxis2Dlg;
            ASSERT_EQ(window->ItemText(T::IDC_RATIO), "100");
            typeThroughWindow(check.Item(M::IDC_RATIO), "150");
            clickThroughWindow(check.Item(M::IDC_NEXT));
            EXPECT_TRUE(waitFor([&] { return window->ItemText(T::IDC_RATIO) == "150"; }, 2s))
                << "the tuning window shows " << window->ItemText(T::IDC_RATIO);
        });
    };
    T* window = OpenTuningWindow();
    ASSERT_NE(window, nullptr);
    clickThroughWindow(window->Item(T::IDC_ADVANCED));
    m_runModal = {};
    ASSERT_TRUE(checked);
    EXPECT_TRUE(
        waitFor([&] { return window->ItemText(T::IDC_RATIO) == std::to_string(drive().get(0x103)); }, 2s))
        << "the tuning window shows " << window->ItemText(T::IDC_RATIO);
    CloseTuningWindows();
}

// Each function that saves the drive's set before it writes, its sequence stopped part-way by the drive at 3,
// then tried again and abandoned: the drive holds the engineer's values from before the first write. The
// autotuning default set refused at the confirmation, its repeat refused, and the run's Back over a put-back
// the drive refused in part (the conditions go on with the set from before, reading none again); custom
// tuning's Start answered garbled at its last write (the drive took it and retuned), and its run cut by a
// lost link before it switches to autotuning; the identification's set-up refused at the trace block.
TEST_F(TuningWindowRoads, ASavedSetStoppedPartWayTriedAgainAndAbandonedIsTheEngineers) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    // The engineer's values: none of them a default, the drive's custom level or what the set-up writes.
    std::vector<std::pair<int, uint16_t>> engineers;
    for (const AutoTuningSets::DefaultRow& row : AutoTuningSets::DefaultSet())
        engineers.push_back({row.addr, static_cast<uint16_t>(row.value == 5000 ? 4999 : row.value + 1)});
    engineers.front().second = 777; // Pn100
    for (const auto& [addr, value] : std::vector<std::pair<int, uint16_t>>{
             {0x103, 150}, {0x109, 55}, {0x324, 200}, {0x520, 0x1234}, {0x521, 0}})
        engineers.push_back({addr, value});
    const auto held = [this, &engineers] {
        std::vector<std::pair<int, uint16_t>> now;
        for (const auto& [addr, value] : engineers)
            now.push_back({addr, drive().get(addr)});
        return now;
    };
    // The reads of the autotuning saved set between two log indexes.
    const auto setRead = [this](size_t from) {
        for (const RegisterBlock& b : AutoTuningSets::SavedSetReads(false))
            if (ReadOf(b.addr, from, m_sim->log().size()))
                return true;
        return false;
    };
    T* window = nullptr;
    // The confirmation of the default set, confirmed; the drive refuses the confirmation's write at `refused`
    // (0: none).
    const auto confirmDefaults = [this](int refused) {
        m_runModal = [this, refused](QDialog& d) -> std::optional<int> {
            auto* confirm = dynamic_cast<CAutoTuningWarningDlg*>(&d);
            if (!confirm)
                return std::nullopt;
            return execWithScript(*confirm, [this, confirm, refused] {
                if (refused)
                    m_sim->setRegisterFault(m_motionSlave, 6, refused, SimFault::exception(3));
                clickThroughWindow(confirm->Item(CAutoTuningWarningDlg::IDC_CONFIRM));
                if (refused)
                    m_sim->clearRegisterFaults(m_motionSlave);
            }); // left open by a failure: the engineer's Cancel
        };
    };
    // Next of the conditions the tuning window shows (again); the run window it opened, if any.
    const auto next = [this, &window]() -> A* {
        clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
        K* conditions = m_frame->m_pAutoTuningDlg;
        if (!conditions) {
            ADD_FAILURE() << "the conditions did not show";
            return nullptr;
        }
        clickThroughWindow(conditions->Item(K::IDC_NEXT));
        m_runModal = {};
        return m_frame->m_pAutoTuningAutomaticDlg;
    };
    const auto openConditionsWithDefaults = [this, &window] {
        K* conditions = OpenConditions();
        window = m_frame->m_pTuningAxis2Dlg;
        ASSERT_NE(conditions, nullptr);
        clickThroughWindow(conditions->Item(K::IDC_DEFAULT_PARAMS));
    };
    const auto said = [this](const std::string& part) {
        return m_messages.texts().size() == 1 && m_messages.texts().front().find(part) != std::string::npos;
    };

    const struct {
        const char* name;
        std::function<void()> road;
    } cases[] = {
        {"autotuning, the default set refused at the confirmation",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openConditionsWithDefaults());
             confirmDefaults(0x401);
             m_messages.clear();
             EXPECT_EQ(next(), nullptr) << "a run opened on a default set written in part";
             EXPECT_TRUE(said("Cancel puts back the tuning parameters the drive held before."))
                 << ::testing::PrintToString(m_messages.texts());
             EXPECT_EQ(held(), engineers) << "Cancel did not put the set back";
             confirmDefaults(0);
             A* run = next();
             ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
             EXPECT_EQ(drive().get(0x100), 400) << "the default set is not on the drive for the run";
             clickThroughWindow(run->Item(A::IDC_CANCEL));
         }},
        {"autotuning, the default set's repeat refused",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openConditionsWithDefaults());
             // The confirmation writes Pn409 in a block; the repeat writes it alone.
             confirmDefaults(0);
             m_sim->queueRegisterFaults(m_motionSlave, 6, 0x409, {SimFault::exception(3)});
             m_messages.clear();
             EXPECT_EQ(next(), nullptr) << "a run opened after the repeat failed";
             EXPECT_TRUE(
                 said("Tuning was not started. The tuning parameters the drive held before were put back."))
                 << ::testing::PrintToString(m_messages.texts());
             EXPECT_EQ(held(), engineers) << "the set was not put back";
             confirmDefaults(0);
             A* run = next();
             ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
             clickThroughWindow(run->Item(A::IDC_CANCEL));
         }},
        {"autotuning, the run's Back over a put-back refused in part",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openConditionsWithDefaults());
             confirmDefaults(0);
             A* run = next();
             ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
             EXPECT_EQ(drive().get(0x101), 2000);
             m_sim->setRegisterFault(m_motionSlave, 6, 0x101, SimFault::exception(3));
             m_messages.clear();
             clickThroughWindow(run->Item(A::IDC_BACK));
             m_sim->clearRegisterFaults(m_motionSlave);
             EXPECT_TRUE(said("refused these saved values, which were not put back: Pn101."))
                 << ::testing::PrintToString(m_messages.texts());
             EXPECT_EQ(drive().get(0x101), 2000);
             K* conditions = m_frame->m_pAutoTuningDlg;
             ASSERT_NE(conditions, nullptr);
             clickThroughWindow(conditions->Item(K::IDC_DEFAULT_PARAMS)); // the drive's own set this time
             const size_t again = m_sim->log().size();
             run = next();
             ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
             EXPECT_FALSE(setRead(again)) << "the set was read again over the drive's default Pn101";
             clickThroughWindow(run->Item(A::IDC_CANCEL));
         }},
        {"custom tuning, Start answered garbled at its last write",
         [&] {
             OpenCustomTuning(0, [&](C& custom) {
                 m_sim->queueRegisterFaults(m_motionSlave, 6, 0x2005, {SimFault::badCrc()});
                 clickThroughWindow(custom.Item(C::IDC_START));
                 EXPECT_EQ(custom.m_bStarted, 0);
                 EXPECT_EQ(drive().get(0x100), 400) << "the drive did not retune from the level";
                 const size_t again = m_sim->log().size();
                 clickThroughWindow(custom.Item(C::IDC_START));
                 EXPECT_EQ(custom.m_bStarted, 1);
                 EXPECT_FALSE(ReadOf(0x100, again, m_sim->log().size())) << "Pn100 was read again";
                 clickThroughWindow(custom.Item(C::IDC_CANCEL));
             });
         }},
        {"custom tuning cut by a lost link, then autotuning from it",
         [&] {
             OpenCustomTuning(0, [&](C& custom) {
                 clickThroughWindow(custom.Item(C::IDC_START));
                 ASSERT_EQ(custom.m_bStarted, 1);
                 EXPECT_EQ(drive().get(0x100), 400) << "the drive did not retune from the level";
                 ASSERT_NO_FATAL_FAILURE(loseLink());
                 ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
                 ASSERT_TRUE(waitFor([&] { return custom.m_bStarted == 0; }, 2s)) << "the run goes on";
                 // Pn100 as the autotuning conditions find the drive: what their Next saves.
                 std::optional<uint16_t> found;
                 m_countermeasure = [this, &found](QDialog& d) -> std::optional<int> {
                     if (!dynamic_cast<K*>(&d))
                         return std::nullopt;
                     found = drive().get(0x100);
                     return int(QDialog::Rejected);
                 };
                 clickThroughWindow(custom.Item(C::IDC_TO_AUTOTUNING));
                 EXPECT_EQ(found, std::optional<uint16_t>(777))
                     << "autotuning finds the gains the cut run left";
                 clickThroughWindow(custom.Item(C::IDC_CANCEL));
             });
         }},
        {"identification, the set-up refused at the trace block",
         [&] {
             m_runModal = [this](QDialog& d) -> std::optional<int> {
                 auto* w = dynamic_cast<W*>(&d);
                 if (!w)
                     return std::nullopt;
                 return execWithScript(*w, [this, w] {
                     m_sim->queueRegisterFaults(m_motionSlave, 6, 0x2100, {SimFault::exception(4)});
                     clickThroughWindow(w->Item(W::IDC_NEXT));
                     EXPECT_EQ(w->m_nStep, 0) << "the set-up went on past the refused write";
                     EXPECT_EQ(drive().get(0x109), 100) << "the set-up stopped before it wrote Pn109";
                     clickThroughWindow(w->Item(W::IDC_NEXT));
                     EXPECT_EQ(w->m_nStep, 1) << "the set-up tried again did not go through";
                     clickThroughWindow(w->Item(W::IDC_CANCEL));
                 });
             };
             if (T* tuning = OpenTuningWindow())
                 clickThroughWindow(tuning->Item(T::IDC_IDENTIFY));
             m_runModal = {};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [addr, value] : engineers)
            drive().set(addr, value);
        c.road();
        CloseTuningWindows();
        EXPECT_TRUE(waitFor([&] { return held() == engineers; }, 3s)) << "the engineer's values are not back";
        EXPECT_TRUE(waitFor([this] { return motion().idle() && !PendingStops::Any(); }, 3s));
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        m_messages.clear();
    }
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "something was written to the other drive";
}

} // namespace

// Custom tuning runs at the drive's level 42 (420); a step up clicked as the cable comes out, its write never
// answered: the readout stays at the level the drive holds, also once the program took the link for lost and
// the run ended.
TEST_F(TuningWindowRoads, CustomTuningShowsOnlyTheLevelTheDriveTook) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().set(0x2051, 420);
    bool reached = false;
    OpenCustomTuning(0, [&](C& custom) {
        clickThroughWindow(custom.Item(C::IDC_START));
        ASSERT_EQ(custom.m_bStarted, 1);
        ASSERT_EQ(custom.m_nLevel, 420);
        m_sim->setRegisterFault(m_motionSlave, 6, 0x2051, SimFault::noReply());
        clickThroughWindow(custom.Item(C::IDC_UP_1));
        m_sim->clearRegisterFaults(m_motionSlave);
        EXPECT_EQ(drive().get(0x2051), 420);
        EXPECT_TRUE(waitFor([&] { return custom.m_bStarted == 0; }, 3s)) << "the run goes on";
        EXPECT_EQ(custom.m_nLevel, 420) << "the readout shows a level the drive never took";
        reached = true;
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    ASSERT_TRUE(reached) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// Custom tuning started; Disconnect, sent as the road tables send it (the window is modal: no menu reaches a
// person past it), puts its saved gains back while the drive answers; Online Connect to the same drive, whose
// Pn100 then changes on the drive itself (555). Start, a new command, saves the drive's gains afresh and puts
// back none of the set Disconnect put back already (it wrote 777 over the 555); the close puts back the 555.
TEST_F(TuningWindowRoads, CustomTuningsStartPutsBackNothingDisconnectPutBack) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().set(0x100, 777);
    bool reached = false;
    OpenCustomTuning(0, [&](C& custom) {
        clickThroughWindow(custom.Item(C::IDC_START));
        ASSERT_EQ(custom.m_bStarted, 1);
        ASSERT_EQ(drive().get(0x100), 400); // retuned from the level
        EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
        EXPECT_EQ(drive().get(0x100), 777) << "Disconnect did not put the set back";
        reconnectTo(m_motionSlave);
        ASSERT_FALSE(HasFatalFailure());
        drive().set(0x100, 555);
        const size_t back = m_sim->log().size();
        // The first Start after the new link reads the window's values again; the next one starts.
        custom.activateWindow();
        clickThroughWindow(custom.Item(C::IDC_START));
        if (custom.m_bStarted == 0)
            clickThroughWindow(custom.Item(C::IDC_START));
        EXPECT_EQ(custom.m_bStarted, 1) << ::testing::PrintToString(m_messages.texts());
        for (uint16_t v : WritesOf(0x100, back, m_sim->log().size()))
            EXPECT_NE(v, 777) << "Start put back the set Disconnect had put back";
        reached = true;
        clickThroughWindow(custom.Item(C::IDC_CANCEL));
    });
    ASSERT_TRUE(reached) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(drive().get(0x100), 555) << "the drive's own Pn100 was not given back";
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}
