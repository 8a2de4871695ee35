// Every control of every window that can be clicked while the link is down, through the whole program with
// drives 1 and 3 on the bus, the program on the drive at 3: each window opened as the program opens it, the
// link lost by the drives falling silent (they stay silent while the controls are clicked), then each control
// clicked through the window. Each one either works (it needs no drive: no box) or says why not (one box, or
// the window's line at its foot), and nothing is written to either drive. A control the window offers that
// its row does not name fails the row, so a control added later is enumerated too. The controls that close
// the window, and its close box, are clicked each on a window opened afresh.
//
// Beside the table, the dead ends found silent before: the online editor's panels a lost read emptied, JOG's
// speed typed as the link goes, the trace's Save and Open met by the link going, and the autotuning run
// window closed while JOG keeps the drive.
#include "app/MainMenu.h"
#include "e2e/TraceSettings.h"
#include "e2e/TuningOnProgram.h"
#include "monitor/CAlarmDiagonosisDlg.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "monitor/CProductInfoDlg.h"
#include "motor/WizardSteps.h"
#include "params/CEditParaDlg.h"
#include "params/COnlineParaEditDlg.h"
#include "params/ParaFile.h"
#include "platform/ui/DialogTemplate.h"
#include "rttrace/CRealTimeCursorDlg.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/RealtimePictureModel.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/CResetDlg.h"
#include "setup/CWireCheckDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "shell/PendingStops.h"
#include "testrun/CEditAxisDlg.h"
#include "testrun/CSearchOriginDLg.h"
#include "trace/CTraceDlg.h"
#include "trace/CTraceHistoryDlg.h"
#include "trace/CTraceMeasureDlg.h"
#include "trace/CTracePicture.h"
#include "trace/TraceFile.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningAxisDlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/CTuningLessDlg.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CEasyFFTWarningDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CTuningCustomDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <fstream>
#include <iterator>

using namespace std::chrono_literals;

namespace {

// What a control does when it is clicked with the link down.
enum class Does {
    Says,       // one box says why not and the way to the drive; nothing written
    Works,      // it needs no drive: done, and no box
    Inert,      // a lamp, or a button bound to no action with a link or without: nothing happens
    Closes,     // the window goes, with one box at most (what it keeps for the drive); nothing written
    NotOffered, // disabled or hidden while the link is down
};

struct Control {
    std::string name;
    std::function<QWidget*(QWidget&)> widget;
    Does does;
    // Says: the start of the box's text where it is not one of a link that is down; Closes: of its one box.
    std::string said = {};
    // A button held to run: what its press says is counted; its release follows after (in the program the
    // press's box ends the hold).
    bool held = false;
    // Brings the control into view first (a tab chosen).
    std::function<void(QWidget&)> before = {};
    // Works: what the click did, asked of the window after it; a control that works is seen working, not
    // only silent.
    std::function<bool(QWidget&)> did = {};
};

// The control of that name in the list is seen working by `did`.
void Did(std::vector<Control>& controls, const std::string& name, std::function<bool(QWidget&)> did) {
    for (Control& c : controls)
        if (c.name == name)
            c.did = did;
}

// The control of that name in the list is seen working when what `state` reads of the window has changed
// with its click (read as the control comes into view, after its own `before`).
template <class State>
void Changes(std::vector<Control>& controls, const std::string& name, State state) {
    using Value = decltype(state(std::declval<QWidget&>()));
    for (Control& c : controls)
        if (c.name == name) {
            auto seen = std::make_shared<Value>();
            c.before = [state, seen, earlier = c.before](QWidget& w) {
                if (earlier)
                    earlier(w);
                *seen = state(w);
            };
            c.did = [state, seen](QWidget& w) { return state(w) != *seen; };
        }
}

// Before the control of that name is clicked, the control `other` is clicked through the window (a choice
// the window makes as it opens is then seen made by the click).
void ChosenFirst(std::vector<Control>& controls, const std::string& name, int other) {
    for (Control& c : controls)
        if (c.name == name)
            c.before = [other, earlier = c.before](QWidget& w) {
                if (earlier)
                    earlier(w);
                QWidget* choice = FindChildById(&w, other);
                ASSERT_TRUE(choice && choice->isEnabled()) << "the other choice is not offered";
                ClickThroughWindow(choice);
            };
}

// A control by its id in the window (or in a page of it).
std::function<QWidget*(QWidget&)> Id(int id) {
    return [id](QWidget& window) { return FindChildById(&window, id); };
}

struct ControlRow {
    // Opens the window for the drive the program is on and runs `inside` with it while it is open (a modal
    // window inside its loop); closes whatever is left afterwards.
    std::function<void(const std::function<void(QWidget&)>&)> open;
    // Brings the open window to the state the lost link finds it in; optional.
    std::function<void(QWidget&)> prepare = {};
    // The controls, clicked in this order once the link is down; each that closes the window on a window of
    // its own.
    std::function<std::vector<Control>(QWidget&)> controls;
    // The window's close box, clicked on a window of its own.
    bool closeBox = true;
    // The window is opened with the link lost already.
    bool lostBeforeOpening = false;
    // Optional: once the controls were clicked, the drives answer again and Online Connect brings the link
    // back to the drive at 3, whatever was kept for it goes there; then what it holds is asked of it, with
    // the log index from which the clicks were made. The link is lost again afterwards.
    std::function<void(QWidget&, size_t clicked)> linkBack = {};
};

std::string Describe(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return std::string(w->metaObject()->className()) + " " + std::to_string(ControlId(w)) + " \"" +
           (b ? b->text().toStdString() : std::string()) + "\"";
}

// Whether a box says that the link is down, and the way to the drive: Online Connect for a window the main
// frame is reachable from, the window's own way back for a modal one.
bool SaysTheLinkIsDown(const std::string& text) {
    for (const char* start :
         {"The program is not connected to ", "The link to the drive at address 3 is down"})
        if (text.rfind(start, 0) == 0)
            return true;
    return false;
}

class LinkDownControls : public TuningOnProgram {
protected:
    void SetUp() override {
        TuningOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        m_file = path("kept");
        m_runModal = [this](QDialog& d) { return Answer(d); };
    }

    // A file dialog chooses m_file (an Open with none there is cancelled); any other dialog is the row's.
    std::optional<int> Answer(QDialog& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        if (!files)
            return m_modals ? m_modals(d) : std::nullopt;
        if (files->acceptMode() == QFileDialog::AcceptOpen && !std::filesystem::exists(m_file))
            return int(QDialog::Rejected);
        files->selectFile(QString::fromStdString(m_file));
        return int(QDialog::Accepted);
    }

    // Every drive falls silent until the program has noticed, and stays silent.
    void GoSilent() {
        for (int address : m_drives)
            m_sim->setFault(address, SimFault::noReply());
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s));
        FrameServices::WaitForTickEnd();
        // What the owner ended is heard by its window.
        idle(300ms);
    }
    void WakeDrives() {
        for (int address : m_drives)
            m_sim->clearFault(address);
    }

    // The template controls of the window (and its pages) that can be clicked now.
    static std::vector<QWidget*> Offered(QWidget& window) {
        std::vector<QWidget*> offered;
        for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
            if (b->window() == &window && IsTemplateControl(b) && b->isVisible() && b->isEnabled())
                offered.push_back(b);
        return offered;
    }

    // A button whose click pops a menu up (a colour choice) waits in the menu's loop: the menu is closed
    // with Esc once it is up, as the engineer who chose nothing closes it. The closer lives only as long as
    // the click, so it never closes a menu a later step opens (the menu bar's, for Online Connect).
    class PopUpCloser {
    public:
        PopUpCloser() : m_timer(new QTimer(qApp)) {
            // Only a menu: a list a modal script opens to choose its entry (the trace settings' drop lists)
            // is the script's to close.
            QObject::connect(m_timer, &QTimer::timeout, m_timer, [] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    keyThroughWindow(menu, Qt::Key_Escape);
            });
            m_timer->start(50);
        }
        ~PopUpCloser() { delete m_timer; }
        PopUpCloser(const PopUpCloser&) = delete;
        PopUpCloser& operator=(const PopUpCloser&) = delete;

    private:
        QTimer* m_timer;
    };

    // What a click said, as its row expects.
    static void ExpectSaid(const Control& c, const std::vector<std::string>& said) {
        switch (c.does) {
        case Does::Says:
            ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
            if (c.said.empty())
                EXPECT_TRUE(SaysTheLinkIsDown(said[0])) << said[0];
            else
                EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
            break;
        case Does::Works:
        case Does::Inert:
            EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
            break;
        case Does::Closes:
            EXPECT_LE(said.size(), 1u) << ::testing::PrintToString(said);
            if (!c.said.empty()) {
                ASSERT_EQ(said.size(), 1u);
                EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
            }
            break;
        case Does::NotOffered:
            break;
        }
    }

    // One control clicked through the window; a control that closes it is checked once its loop is over.
    void Click(QWidget& window, const Control& c) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before(window);
        QWidget* w = c.widget(window);
        ASSERT_NE(w, nullptr) << "no such control";
        const bool offered = w->isVisible() && w->isEnabled();
        if (c.does == Does::NotOffered) {
            EXPECT_FALSE(offered) << "offered with the link down";
            return;
        }
        ASSERT_TRUE(offered) << "not offered with the link down";
        QPointer<QWidget> alive(&window);
        m_messages.clear();
        const size_t from = m_sim->log().size();
        {
            const PopUpCloser closer;
            if (c.held)
                pressThroughWindow(w);
            else
                clickThroughWindow(w);
        }
        if (c.does == Does::Closes) {
            EXPECT_TRUE(waitFor([&] { return !alive || !alive->isVisible(); }, 2s)) << "the window stayed";
            return;
        }
        idle(200ms);
        ExpectSaid(c, m_messages.texts());
        if (c.did && alive)
            EXPECT_TRUE(c.did(window)) << "the click did nothing";
        if (c.held && alive)
            releaseThroughWindow(w);
        EXPECT_TRUE(alive && alive->isVisible()) << "the window went";
        EXPECT_TRUE(writesTo(1, from).empty()) << "written to the drive at 1";
        EXPECT_TRUE(writesTo(3, from).empty()) << "written to the drive at 3";
    }

    // The row: on a program started on the drive at 3, the window opened and the link lost, every control
    // that leaves the window open clicked; then each control that closes it, and the close box, on a window
    // opened afresh on a program started afresh.
    void RunRow(const ControlRow& row) {
        size_t endings = 1;
        for (size_t pass = 0; pass < endings; ++pass) {
            // A program left by an earlier row or pass ends before the next starts.
            if (m_app) {
                m_app->ExitInstance();
                m_app.reset();
                m_frame = nullptr;
                WakeDrives();
            }
            ASSERT_NO_FATAL_FAILURE(start());
            if (row.lostBeforeOpening)
                ASSERT_NO_FATAL_FAILURE(GoSilent());
            bool reached = false;
            std::optional<Control> ending;
            size_t closing = 0;
            row.open([&](QWidget& window) {
                reached = true;
                QPointer<QWidget> alive(&window);
                if (row.prepare)
                    row.prepare(window);
                if (HasFatalFailure() || !alive)
                    return;
                if (!row.lostBeforeOpening)
                    ASSERT_NO_FATAL_FAILURE(GoSilent());
                m_messages.clear();
                const std::vector<Control> controls = row.controls(window);
                std::vector<Control> closers;
                for (const Control& c : controls)
                    if (c.does == Does::Closes)
                        closers.push_back(c);
                if (row.closeBox)
                    closers.push_back({"close box",
                                       [](QWidget& w) -> QWidget* { return windowOf(&w) ? &w : nullptr; },
                                       Does::Closes});
                endings = std::max<size_t>(closers.size(), 1);
                // Whatever the window offers as the link went is named in its row.
                for (QWidget* w : Offered(window)) {
                    const bool named = std::any_of(controls.begin(), controls.end(),
                                                   [&](const Control& n) { return n.widget(window) == w; });
                    EXPECT_TRUE(named) << "offered with the link down and not in the row: " << Describe(w);
                }
                const size_t clicked = m_sim->log().size();
                for (const Control& c : controls)
                    if (pass == 0 && c.does != Does::Closes)
                        ASSERT_NO_FATAL_FAILURE(Click(window, c));
                if (pass == 0 && row.linkBack && alive) {
                    WakeDrives();
                    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
                    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s))
                        << "what was kept did not go";
                    row.linkBack(window, clicked);
                    ASSERT_NO_FATAL_FAILURE(GoSilent());
                }
                if (closers.empty() || !alive || !alive->isVisible())
                    return;
                ending = closers[pass];
                closing = m_sim->log().size();
                if (ending->name == "close box") {
                    m_messages.clear();
                    windowOf(alive)->close();
                    EXPECT_TRUE(waitFor([&] { return !alive || !alive->isVisible(); }, 2s))
                        << "the window stayed";
                } else {
                    ASSERT_NO_FATAL_FAILURE(Click(window, *ending));
                }
            });
            ASSERT_TRUE(reached) << "never opened";
            if (ending) {
                // What the close said, once its window's loop and whatever opened it are over.
                SCOPED_TRACE(ending->name);
                idle(300ms);
                ExpectSaid(*ending, m_messages.texts());
                EXPECT_TRUE(writesTo(1, closing).empty()) << "written to the drive at 1";
                EXPECT_TRUE(writesTo(3, closing).empty()) << "written to the drive at 3";
            }
            WakeDrives();
            if (HasFatalFailure())
                return;
        }
    }

    // Runs `inside` in the loop of the modal window of type W that `run` opens; every other dialog is
    // answered by `others` (nullopt: confirmed).
    template <class W>
    void InModal(const std::function<void()>& run, const std::function<void(QWidget&)>& inside,
                 const std::function<std::optional<int>(QDialog&)>& others = {}) {
        m_modals = [&](QDialog& d) -> std::optional<int> {
            if (auto* w = dynamic_cast<W*>(&d))
                return execWithScript(*w, [w, &inside] {
                    w->activateWindow();
                    inside(*w);
                });
            return others ? others(d) : std::nullopt;
        };
        run();
        m_modals = {};
    }
    // The modal window of type W the menu command opens.
    template <class W> std::function<void(const std::function<void(QWidget&)>&)> ModalFromMenu(int command) {
        return [this, command](const std::function<void(QWidget&)>& inside) {
            InModal<W>([&] { EXPECT_TRUE(runMenuCommand(command)); }, inside);
        };
    }
    // The modeless window the menu command opens, in the frame's slot; closed afterwards.
    template <class W>
    std::function<void(const std::function<void(QWidget&)>&)> ModelessFromMenu(int command,
                                                                               W* FrameServices::*slot) {
        return [this, command, slot](const std::function<void(QWidget&)>& inside) {
            EXPECT_TRUE(runMenuCommand(command));
            W* w = m_frame->*slot;
            ASSERT_NE(w, nullptr) << ::testing::PrintToString(m_messages.texts());
            inside(*w);
            if (W* left = m_frame->*slot)
                windowOf(left)->close();
        };
    }

    std::string m_file;
    // The row's own modal answers, beside the file dialogs.
    std::function<std::optional<int>(QDialog&)> m_modals;
};

class TuningControls : public LinkDownControls {
protected:
    // A modal window W the tuning window's Advanced Adjustment leads to, `through` answering the dialogs on
    // the way.
    template <class W>
    void FromAdvanced(const std::function<void(QWidget&)>& inside,
                      const std::function<std::optional<int>(QDialog&)>& through) {
        InModal<W>(
            [this] {
                if (CTuningAxis2Dlg* window = OpenTuningWindow())
                    clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_ADVANCED));
            },
            inside, through);
        CloseTuningWindows();
    }
    // The chooser's button clicked through its window; custom tuning's mode selection gone on with Next.
    static std::function<std::optional<int>(QDialog&)> Choose(int button) {
        return [button](QDialog& d) -> std::optional<int> {
            if (auto* chooser = dynamic_cast<CTuningCustomDlg*>(&d))
                return execWithScript(*chooser,
                                      [chooser, button] { clickThroughWindow(chooser->Item(button)); });
            if (auto* mode = dynamic_cast<CCuntomTuningModeDlg*>(&d))
                return execWithScript(
                    *mode, [mode] { clickThroughWindow(mode->Item(CCuntomTuningModeDlg::IDC_NEXT)); });
            return std::nullopt;
        };
    }
};

} // namespace

namespace {

// What the triggered trace's view controls do, seen in the window.
void TraceViewsWork(std::vector<Control>& c) {
    using T = CTraceDlg;
    const auto picture = [](QWidget& w) -> TracePictureModel& { return *static_cast<T&>(w).m_pPicture; };
    Did(c, "Zoom", [picture](QWidget& w) {
        return picture(w).m_bZoom == 1 && picture(w).m_nMode == TracePictureModel::kModeZoom;
    });
    Did(c, "Zoom reset", [picture](QWidget& w) {
        return picture(w).m_bZoom == 0 && picture(w).m_nMode == TracePictureModel::kModeNone;
    });
    Did(c, "History", [](QWidget& w) { return static_cast<T&>(w).m_pHistoryDlg->isVisible(); });
    Did(c, "Measure", [picture](QWidget& w) {
        return static_cast<T&>(w).m_pMeasureDlg->isVisible() &&
               picture(w).m_nMode == TracePictureModel::kModeMeasure;
    });
    // AUTO ends a zoom the engineer made (Zoom clicked first) and shows the scale it chose.
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "AUTO " + std::to_string(T::IDC_AUTO1 + k - 1);
        for (Control& control : c)
            if (control.name == name)
                control.before = [](QWidget& w) {
                    ClickThroughWindow(static_cast<T&>(w).item(T::IDC_ZOOM));
                    EXPECT_EQ(static_cast<T&>(w).m_pPicture->m_bZoom, 1);
                };
        Did(c, name, [picture, k](QWidget& w) {
            auto& t = static_cast<T&>(w);
            const int chosen = T::ScaleToComboIndex(static_cast<int>(picture(w).m_dStep[k - 1]));
            return picture(w).m_bZoom == 0 && picture(w).m_nMode == TracePictureModel::kModeNone &&
                   t.itemAs<QComboBox>(T::IDC_SCALE1 + k - 1)->currentIndex() == chosen;
        });
    }
    // An IO choice is the trace the up and down buttons move; they move it. IO 1, chosen as the window
    // opens, is clicked with IO 2 chosen.
    for (int k = 1; k <= 3; ++k)
        Did(c, "IO " + std::to_string(T::IDC_IO1 + k - 1),
            [k](QWidget& w) { return static_cast<T&>(w).m_nIOSelect == k; });
    ChosenFirst(c, "IO " + std::to_string(T::IDC_IO1), T::IDC_IO2);
    for (int id : {T::IDC_IO_UP, T::IDC_IO_DOWN})
        Changes(c, "IO up/down " + std::to_string(id), [picture](QWidget& w) { return picture(w).m_nIOBase; });
}

// What the realtime trace's view controls do, seen in the window.
void RealtimeViewsWork(std::vector<Control>& c) {
    using R = CRealtimeTraceDlg;
    const auto model = [](QWidget& w) -> RealtimePictureModel& {
        return static_cast<R&>(w).Picture()->Model();
    };
    Did(c, "view " + std::to_string(R::IDC_CURSOR), [model](QWidget& w) {
        return static_cast<R&>(w).CursorWindow()->isVisible() && model(w).CursorsShown();
    });
    Did(c, "view " + std::to_string(R::IDC_ZOOM), [model](QWidget& w) { return model(w).ZoomMode(); });
    // An IO choice is the trace the offset buttons move; they move it. IO 1, chosen as the window opens, is
    // clicked with IO 2 chosen.
    Did(c, "IO " + std::to_string(R::IDC_IO1), [](QWidget& w) { return static_cast<R&>(w).m_nOffsetIO == 1; });
    ChosenFirst(c, "IO " + std::to_string(R::IDC_IO1), R::IDC_IO2);
    Did(c, "IO " + std::to_string(R::IDC_IO2), [](QWidget& w) { return static_cast<R&>(w).m_nOffsetIO == 2; });
    for (int id : {R::IDC_OFFSET_UP, R::IDC_OFFSET_DOWN})
        Changes(c, "offset " + std::to_string(id), [model](QWidget& w) {
            const RealtimePictureModel::State state = model(w).Snapshot();
            return std::make_pair(state.io1Offset, state.io2Offset);
        });
    Did(c, "Stop", [](QWidget& w) { return !static_cast<R&>(w).Sampler().Running(); });
}

// A control by its id among the window's visible ones (pages of a wizard reuse ids, and the wizard's step
// panel shares one with them): an enabled one first.
std::function<QWidget*(QWidget&)> Shown(int id) {
    return [id](QWidget& window) -> QWidget* {
        for (bool enabled : {true, false})
            for (QWidget* w : window.findChildren<QWidget*>())
                if (ControlId(w) == id && w->isVisible() && (w->isEnabled() || !enabled))
                    return w;
        return FindChildById(&window, id);
    };
}

// Controls of one kind, by id.
void Add(std::vector<Control>& controls, std::initializer_list<int> ids, Does does, const std::string& name) {
    for (int id : ids)
        controls.push_back({name + " " + std::to_string(id), Id(id), does});
}

const std::string kNotStored = "Custom tuning was not stored";
const std::string kNotPutBack = "These saved values were not put back on the drive at address 3: ";
const std::string kCommandNotStarted =
    "The program is not connected to a drive: the command was not started.";
const std::string kStartServo = "Please start servo!";

} // namespace

// JOG with its servo on as the link goes: the owner ended the hold and the window shows the servo off. Servo
// and the speed's Edit say the program is not connected, before any pop-up; a direction says the servo is
// off.
TEST_F(LinkDownControls, Jog) {
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        if (CJogOperationDlg* dlg = OpenJogServoOn())
            inside(*dlg);
        if (jog())
            windowOf(jog())->close();
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{
            {"Servo", Id(1283), Does::Says},
            {"FORWARD", Id(1284), Does::Says, kStartServo, true},
            {"REVERSE", Id(1285), Does::Says, kStartServo, true},
            {"JOG speed Edit", Id(1281), Does::Says},
            {"servo lamp", Id(1262), Does::Inert},
        };
    };
    // The presses wrote nothing the drive takes later either: with the link back, it is idle with its servo
    // off, and what reached it is only the leave kept for it.
    row.linkBack = [this](QWidget&, size_t clicked) {
        const MotionState motion = m_sim->Motion(3);
        EXPECT_TRUE(motion.idle()) << "the drive at 3 is in a function or moving";
        EXPECT_FALSE(motion.servoOn) << "the drive at 3 has its servo on";
        for (const SimRequest& w : writesTo(3, clicked))
            EXPECT_EQ(w.values, std::vector<uint16_t>(w.values.size(), 0))
                << "0x" << std::hex << w.address << " written after the link went";
        EXPECT_TRUE(writesTo(1, clicked).empty());
    };
    RunRow(row);
}

// Program JOG on its conditions page: Apply says so and keeps the entries; Run is offered after an Apply.
TEST_F(LinkDownControls, ProgramJogConditions) {
    ControlRow row;
    row.open = ModelessFromMenu<CJogPragramDlg>(ID_JOG_PROGRAM, &FrameServices::m_pJogProgramDlg);
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Apply", Id(CJogProgramRunParaDlg::IDC_APPLY), Does::Says},
                                    {"Run", Id(1505), Does::NotOffered}};
    };
    RunRow(row);
}

// Program JOG with its conditions applied as the link goes: Run says so before it enters the function.
TEST_F(LinkDownControls, ProgramJogConditionsApplied) {
    ControlRow row;
    row.open = ModelessFromMenu<CJogPragramDlg>(ID_JOG_PROGRAM, &FrameServices::m_pJogProgramDlg);
    row.prepare = [](QWidget& w) {
        auto& dlg = static_cast<CJogPragramDlg&>(w);
        typeThroughWindow(dlg.m_condPage->m_editTravel, "32768");
        clickThroughWindow(dlg.m_condPage->item(CJogProgramRunParaDlg::IDC_APPLY));
        ASSERT_TRUE(dlg.m_btnRun->isEnabled());
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Run", Id(1505), Does::Says},
                                    {"Apply", Id(CJogProgramRunParaDlg::IDC_APPLY), Does::Says}};
    };
    RunRow(row);
}

// Program JOG on its run page with the servo on as the link goes: the owner ended the hold and the page
// shows the run stopped. Servo On says so; the way back to the conditions needs no drive.
TEST_F(LinkDownControls, ProgramJogRunPage) {
    ControlRow row;
    row.open = ModelessFromMenu<CJogPragramDlg>(ID_JOG_PROGRAM, &FrameServices::m_pJogProgramDlg);
    row.prepare = [](QWidget& w) {
        auto& dlg = static_cast<CJogPragramDlg&>(w);
        CJogProgramRunParaDlg* page = dlg.m_condPage;
        typeThroughWindow(page->m_editTravel, "32768");
        typeThroughWindow(page->m_editSpeed, "500");
        typeThroughWindow(page->m_editMoveCount, "0");
        clickThroughWindow(page->item(CJogProgramRunParaDlg::IDC_APPLY));
        clickThroughWindow(dlg.m_btnRun);
        clickThroughWindow(dlg.m_runPage->m_btnServo);
        ASSERT_EQ(dlg.m_runPage->m_bServoOn.load(), 1);
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{
            {"Servo On", Id(1516), Does::Says},
            {"Execute", Id(1520), Does::NotOffered},
            {"servo lamp", Id(1514), Does::Inert},
            {"run lamp", Id(1518), Does::Inert},
            {"Run Conditions re-setting", Id(1505), Does::Works},
            {"Apply", Id(CJogProgramRunParaDlg::IDC_APPLY), Does::Says},
        };
    };
    RunRow(row);
}

// The origin search (modal) with its servo on as the link goes: Servo opens the link again to its drive,
// which does not answer, and says so; a direction says the servo is off.
TEST_F(LinkDownControls, OriginSearch) {
    ControlRow row;
    row.open = ModalFromMenu<CSearchOriginDLg>(ID_SEARCH_ORIGIN);
    row.prepare = [this](QWidget& w) {
        auto& dlg = static_cast<CSearchOriginDLg&>(w);
        clickThroughWindow(dlg.m_btnServo);
        ASSERT_TRUE(waitFor([&] { return dlg.m_bServoOn.load() == 1; }, 3s));
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{
            {"Servo", Id(1252), Does::Says},
            {"FORWARD", Id(1254), Does::Says, kStartServo, true},
            {"REVERSE", Id(1255), Does::Says, kStartServo, true},
            {"servo lamp", Id(1253), Does::Inert},
        };
    };
    RunRow(row);
}

// The trace with a capture as the link goes: only Start needs the drive; Save writes the capture, Open
// shows the file, and the views, scales and windows of the capture work.
TEST_F(LinkDownControls, Trace) {
    using T = CTraceDlg;
    m_file = path("capture.std");
    // The settings dialogs the window ran, answered as the engineer fills them in.
    auto settingsRun = std::make_shared<int>(0);
    m_modals = [settingsRun](QDialog& d) {
        ++*settingsRun;
        return FilledTraceSettings(d, true);
    };
    ControlRow row;
    row.open = ModelessFromMenu<T>(ID_TRACE, &FrameServices::m_pTraceDlg);
    row.prepare = [this](QWidget& w) {
        auto& t = static_cast<T&>(w);
        clickThroughWindow(t.item(T::IDC_SETTINGS));
        ASSERT_TRUE(waitFor([&] { return t.item(T::IDC_START)->isEnabled(); }, 1s));
        clickThroughWindow(t.item(T::IDC_START));
        ASSERT_TRUE(waitFor([&] { return t.m_bRunning.load() == 0 && !t.m_vecData1.empty(); }, 10s));
    };
    row.controls = [this, settingsRun](QWidget&) {
        std::vector<Control> c{
            {"Settings", Id(T::IDC_SETTINGS), Does::Works},
            {"Start", Id(T::IDC_START), Does::Says},
            {"Zoom", Id(T::IDC_ZOOM), Does::Works},
            {"Zoom reset", Id(T::IDC_ZOOM_RESET), Does::Works},
            {"Save", Id(T::IDC_SAVE), Does::Works},
            {"Open", Id(T::IDC_OPEN), Does::Works},
            {"History", Id(T::IDC_HISTORY), Does::Works},
        };
        Add(c, {T::IDC_AUTO1, T::IDC_AUTO2, T::IDC_AUTO3}, Does::Works, "AUTO");
        Add(c, {T::IDC_IO1, T::IDC_IO2, T::IDC_IO3}, Does::Works, "IO");
        Add(c, {T::IDC_IO_UP, T::IDC_IO_DOWN}, Does::Works, "IO up/down");
        c.push_back({"Measure", Id(T::IDC_MEASURE), Does::Works});
        c[4].before = [this](QWidget&) { std::filesystem::remove(m_file); };
        TraceViewsWork(c);
        Changes(c, "Settings", [settingsRun](QWidget&) { return *settingsRun; });
        // Open shows the file Save wrote: the samples read from the drive give way to the file's values.
        Changes(c, "Open", [](QWidget& w) { return static_cast<T&>(w).m_pPicture->m_vecRaw[0].empty(); });
        return c;
    };
    RunRow(row);
    TraceFileContent saved;
    std::string err;
    EXPECT_EQ(ReadTraceFile(m_file, 0x101, saved, err), TraceFileResult::Ok) << "Save wrote no file: " << err;
}

// The realtime trace sampling as the link goes: Stop works, the views and the cursors work; Start again
// says so.
TEST_F(LinkDownControls, RealtimeTrace) {
    using R = CRealtimeTraceDlg;
    auto settingsRun = std::make_shared<int>(0);
    m_modals = [settingsRun](QDialog& d) {
        ++*settingsRun;
        return FilledTraceSettings(d);
    };
    ControlRow row;
    row.open = ModelessFromMenu<R>(ID_REALTIME_TRACE, &FrameServices::m_pRealtimeTraceDlg);
    row.prepare = [this](QWidget& w) {
        auto& r = static_cast<R&>(w);
        clickThroughWindow(r.item(R::IDC_SETTINGS));
        ASSERT_TRUE(waitFor([&] { return r.item(R::IDC_START_STOP)->isEnabled(); }, 1s));
        clickThroughWindow(r.item(R::IDC_START_STOP));
        ASSERT_TRUE(waitFor([&] { return r.Picture()->Model().SampleTimes().size() >= 20; }, 3s));
    };
    row.controls = [settingsRun](QWidget&) {
        std::vector<Control> c;
        Add(c, {R::IDC_OFFSET_UP, R::IDC_OFFSET_DOWN}, Does::Works, "offset");
        Add(c, {R::IDC_IO1, R::IDC_IO2}, Does::Works, "IO");
        Add(c, {R::IDC_CURSOR_A_COLOR, R::IDC_CURSOR_B_COLOR}, Does::Works, "cursor colour");
        c.push_back({"recording lamp", Id(R::IDC_RECORDING), Does::Inert});
        c.push_back({"Stop", Id(R::IDC_START_STOP), Does::Works});
        c.push_back({"Settings", Id(R::IDC_SETTINGS), Does::Works});
        Add(c, {R::IDC_CURSOR, R::IDC_ZOOM, R::IDC_ZOOM_RESET}, Does::Works, "view");
        RealtimeViewsWork(c);
        Changes(c, "Settings", [settingsRun](QWidget&) { return *settingsRun; });
        c.push_back({"Start", Id(R::IDC_START_STOP), Does::Says});
        return c;
    };
    RunRow(row);
}

// The online editor: Set and every digit's step say so.
TEST_F(LinkDownControls, OnlineEditor) {
    ControlRow row;
    row.open =
        ModelessFromMenu<COnlineParaEditDlg>(ID_EDIT_ONLINE_PARAMETER, &FrameServices::m_pOnlineParaEditDlg);
    row.controls = [](QWidget& w) {
        auto& online = static_cast<COnlineParaEditDlg&>(w);
        std::vector<Control> c{{"Set", Id(COnlineParaEditDlg::IDC_SET), Does::Says}};
        for (const auto* buttons : {&online.m_upButtons, &online.m_downButtons})
            for (const auto& panel : *buttons)
                for (QToolButton* b : panel)
                    if (b->isVisible())
                        c.push_back({Describe(b), [b](QWidget&) -> QWidget* { return b; }, Does::Says});
        return c;
    };
    RunRow(row);
}

// The tuning window: what starts from the drive says so; the reference choice works; Finish closes it.
TEST_F(TuningControls, TuningWindow) {
    using T = CTuningAxis2Dlg;
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        if (T* w = OpenTuningWindow())
            inside(*w);
        CloseTuningWindows();
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{
            {"Precaution", Id(T::IDC_PRECAUTION), Does::NotOffered},
            {"identification Execute", Id(T::IDC_IDENTIFY), Does::Says},
            {"Pn103 Edit", Id(T::IDC_EDIT_RATIO), Does::Says},
            {"Position Reference input", Id(T::IDC_POSITION_REFERENCE), Does::Works},
            {"No Reference input", Id(T::IDC_NO_REFERENCE), Does::Works},
            {"Autotuning", Id(T::IDC_AUTOTUNING), Does::Says},
            {"Advanced Adjustment", Id(T::IDC_ADVANCED), Does::Says},
            {"Finish", Id(T::IDC_FINISH), Does::Closes},
        };
    };
    RunRow(row);
}

// The autotuning conditions (modeless over the tuning window): Next says so before the window changes.
TEST_F(TuningControls, AutotuningConditions) {
    using K = CAutoTuningDlg;
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        if (K* conditions = OpenConditions())
            inside(*conditions);
        CloseTuningWindows();
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"default settings", Id(1671), Does::Works},
                                    {"Next", Id(K::IDC_NEXT), Does::Says},
                                    {"Cancel", Id(K::IDC_CANCEL), Does::Closes}};
    };
    RunRow(row);
}

// The autotuning run window with its servo on as the link goes: Servo ON says so; its close names the saved
// values kept for the drive.
TEST_F(TuningControls, AutotuningRun) {
    using A = CAutoTuningAutomaticDlg;
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        CAutoTuningDlg* conditions = OpenConditions();
        ASSERT_NE(conditions, nullptr);
        m_modals = [](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CAutoTuningWarningDlg*>(&d))
                return int(QDialog::Rejected);
            return std::nullopt;
        };
        clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
        m_modals = {};
        if (A* run = m_frame->m_pAutoTuningAutomaticDlg)
            inside(*run);
        else
            ADD_FAILURE() << "no run window " << ::testing::PrintToString(m_messages.texts());
        CloseTuningWindows();
    };
    row.prepare = [this](QWidget& w) {
        clickThroughWindow(static_cast<A&>(w).Item(A::IDC_SERVO));
        ASSERT_EQ(motion().function, 0x1201);
    };
    row.controls = [](QWidget&) {
        std::vector<Control> c{{"Servo ON", Id(A::IDC_SERVO), Does::Says},
                               {"Precaution", Id(A::IDC_PRECAUTION), Does::NotOffered},
                               {"Start", Id(A::IDC_START), Does::NotOffered},
                               {"Finish", Id(A::IDC_FINISH), Does::NotOffered},
                               {"Back", Id(A::IDC_BACK), Does::Closes, kNotPutBack},
                               {"Cancel", Id(A::IDC_CANCEL), Does::Closes, kNotPutBack}};
        Add(c,
            {A::IDC_LAMP_WAITING, A::IDC_ARROW_WAITING, A::IDC_LAMP_INERTIA, A::IDC_ARROW_INERTIA,
             A::IDC_LAMP_OSCILLATION, A::IDC_ARROW_OSCILLATION, A::IDC_LAMP_GAIN_SEARCH,
             A::IDC_ARROW_GAIN_SEARCH, A::IDC_LAMP_COMPLETE, A::IDC_NOTCH_LAMP, A::IDC_ANTIRES_LAMP,
             A::IDC_VIB_LAMP, A::IDC_SERVO_LAMP},
            Does::Inert, "lamp");
        return c;
    };
    RunRow(row);
}

class IdentificationControls : public TuningControls, public testing::WithParamInterface<int> {};

// The identification wizard (modal) on each page as the link goes: its line says the identification was
// ended, and it offers nothing but Cancel (and page 1's reference confirmation, which needs no drive).
TEST_P(IdentificationControls, OnItsPage) {
    using W = CTuningConditionSettingDlg;
    const int page = GetParam();
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        InModal<W>(
            [this] {
                if (CTuningAxis2Dlg* window = OpenTuningWindow())
                    clickThroughWindow(window->Item(CTuningAxis2Dlg::IDC_IDENTIFY));
            },
            inside);
        CloseTuningWindows();
    };
    row.prepare = [this, page](QWidget& w) {
        auto& wizard = static_cast<W&>(w);
        if (page >= 1)
            clickThroughWindow(wizard.Item(W::IDC_NEXT));
        if (page >= 2) {
            clickThroughWindow(wizard.Page2()->Item(CTuningConditionSub2Dlg::IDC_START));
            ASSERT_TRUE(waitFor([&] { return wizard.Item(W::IDC_NEXT)->isEnabled(); }, 5s));
            clickThroughWindow(wizard.Item(W::IDC_NEXT));
        }
        if (page == 2)
            clickThroughWindow(wizard.Page3()->Item(CTuningConditionSub3Dlg::IDC_SERVO));
    };
    row.controls = [this, page](QWidget& w) {
        EXPECT_TRUE(waitFor([&] { return LineShown(w, EndedLine("inertia identification")); }, 1s));
        std::vector<Control> c{{"Next", Id(W::IDC_NEXT), Does::NotOffered},
                               {"Back", Id(W::IDC_BACK), Does::NotOffered},
                               {"Cancel", Id(W::IDC_CANCEL), Does::Closes}};
        if (page == 0)
            c.push_back({"reference Confirm", Id(1753), Does::Works});
        if (page == 1)
            c.push_back({"download Start", Id(CTuningConditionSub2Dlg::IDC_START), Does::NotOffered});
        if (page == 2)
            Add(c,
                {CTuningConditionSub3Dlg::IDC_SERVO, CTuningConditionSub3Dlg::IDC_FORWARD,
                 CTuningConditionSub3Dlg::IDC_REVERSE},
                Does::NotOffered, "measurement");
        return c;
    };
    RunRow(row);
}

INSTANTIATE_TEST_SUITE_P(Pages, IdentificationControls, testing::Values(0, 1, 2));

// The advanced adjustment's chooser (modal): each choice opens the link again to its drive, which does not
// answer, and says so, before it closes.
TEST_F(TuningControls, AdvancedChooser) {
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        FromAdvanced<CTuningCustomDlg>(inside, {});
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Custom", Id(CTuningCustomDlg::IDC_CUSTOM), Does::Says},
                                    {"Gain Switch", Id(CTuningCustomDlg::IDC_GAIN_SWITCH), Does::Says}};
    };
    RunRow(row);
}

// Custom tuning's mode selection (modal): Next says so before it closes; the friction choice works.
TEST_F(TuningControls, CustomTuningModeSelection) {
    using M = CCuntomTuningModeDlg;
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        const auto choose = Choose(CTuningCustomDlg::IDC_CUSTOM);
        FromAdvanced<M>(inside, [&](QDialog& d) -> std::optional<int> {
            return dynamic_cast<M*>(&d) ? std::nullopt : choose(d);
        });
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Enable", Id(M::IDC_ENABLE), Does::Works},
                                    {"Disable", Id(M::IDC_DISABLE), Does::Works},
                                    {"Next", Id(M::IDC_NEXT), Does::Says},
                                    {"Cancel", Id(M::IDC_CANCEL), Does::Closes}};
    };
    RunRow(row);
}

class CustomTuningControls : public TuningControls, public testing::WithParamInterface<bool> {};

// Custom tuning (modal), not started or started as the link goes: Start and every button that reads or
// writes the drive say so; the levels step in the window; Complete of a run the lost link cut says it was
// not stored.
TEST_P(CustomTuningControls, StartedOrNot) {
    using C = CCustomTuningDlg;
    const bool started = GetParam();
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        FromAdvanced<C>(inside, Choose(CTuningCustomDlg::IDC_CUSTOM));
    };
    if (started)
        row.prepare = [this](QWidget& w) {
            clickThroughWindow(static_cast<C&>(w).Item(C::IDC_START));
            ASSERT_EQ(motion().tuningMode, 0x1203);
        };
    row.controls = [started](QWidget&) {
        // Back is not offered once a start was asked for.
        std::vector<Control> c{{"Start", Id(C::IDC_START), Does::Says},
                               {"Anti-res Ctrl Adj", Id(C::IDC_ANTIRES_ADJUST), Does::Says},
                               {"To Autotuning", Id(C::IDC_TO_AUTOTUNING), Does::Says},
                               {"Vib detect", Id(C::IDC_VIB_DETECT), Does::NotOffered},
                               {"Back", Id(C::IDC_BACK), started ? Does::NotOffered : Does::Closes},
                               {"Complete", Id(C::IDC_COMPLETE), Does::Closes, started ? kNotStored : ""},
                               {"Cancel", Id(C::IDC_CANCEL), Does::Closes}};
        Add(c, {C::IDC_UP_100, C::IDC_DOWN_100, C::IDC_UP_10, C::IDC_DOWN_10, C::IDC_UP_1, C::IDC_DOWN_1},
            Does::Works, "level step");
        return c;
    };
    RunRow(row);
}

INSTANTIATE_TEST_SUITE_P(Runs, CustomTuningControls, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Started" : "NotStarted";
                         });

// Gain switching (modal): Set says so; "Set in %" is bound to no action.
TEST_F(TuningControls, GainSwitching) {
    using G = CGainSwitchDlg;
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        FromAdvanced<G>(inside, Choose(CTuningCustomDlg::IDC_GAIN_SWITCH));
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Set in %", Id(G::IDC_PERCENT), Does::Inert},
                                    {"Set", Id(G::IDC_SET), Does::Says}};
    };
    RunRow(row);
}

// The movement check before custom tuning (modal): Next (it writes Pn103) and Back (the mode selection it
// opens again reads the drive) say so.
TEST_F(TuningControls, MovementCheck) {
    using M = CAutotuningMovementWarningDlg;
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        FromAdvanced<M>(inside, Choose(CTuningCustomDlg::IDC_CUSTOM));
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Next", Id(M::IDC_NEXT), Does::Says},
                                    {"Back", Id(M::IDC_BACK), Does::Says},
                                    {"Cancel", Id(M::IDC_CANCEL), Does::Closes}};
    };
    RunRow(row);
}

// Autotuning's confirmation of the default set (modal): OK says so before it writes.
TEST_F(TuningControls, DefaultSetConfirmation) {
    using W = CAutoTuningWarningDlg;
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        CAutoTuningDlg* conditions = OpenConditions();
        ASSERT_NE(conditions, nullptr);
        clickThroughWindow(conditions->Item(1671));
        InModal<W>([&] { clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT)); }, inside);
        CloseTuningWindows();
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"OK", Id(W::IDC_CONFIRM), Does::Says},
                                    {"Cancel", Id(W::IDC_CANCEL), Does::Closes}};
    };
    RunRow(row);
}

// Easy FFT's warning confirmed as the link goes: the command says it was not started.
TEST_F(TuningControls, EasyFftWarning) {
    ControlRow row;
    row.open = ModalFromMenu<CEasyFFTWarningDlg>(ID_EASY_FFT);
    row.controls = [](QWidget&) {
        return std::vector<Control>{
            {"OK", Id(CEasyFFTWarningDlg::IDC_OK), Does::Closes, kCommandNotStarted},
            {"Cancel", Id(CEasyFFTWarningDlg::IDC_CANCEL), Does::Closes},
        };
    };
    RunRow(row);
}

// Easy FFT's question when both notch stages are in use, answered as the link goes: the command says it was
// not started.
TEST_F(TuningControls, EasyFftBothStagesQuestion) {
    using P = CEasyFFTPreviewDlg;
    m_sim->slave(3)->set(0x408, 0x0101);
    ControlRow row;
    row.open = ModalFromMenu<P>(ID_EASY_FFT);
    row.controls = [](QWidget&) {
        std::vector<Control> c{{"Continue", Id(P::IDC_CONTINUE), Does::Works},
                               {"Not Continue", Id(P::IDC_NOT_CONTINUE), Does::Works},
                               {"OK", Id(P::IDC_OK), Does::Closes, kCommandNotStarted},
                               {"Cancel", Id(P::IDC_CANCEL), Does::Closes}};
        c[2].before = [](QWidget& w) { clickThroughWindow(FindChildById(&w, P::IDC_CONTINUE)); };
        return c;
    };
    RunRow(row);
}

// The tuning command's question whether to switch the tuning-less function off, answered as the link goes:
// OK says the command was not started, and nothing is written.
TEST_F(TuningControls, TuningLessQuestion) {
    using Q = CTuningAxisDlg;
    m_sim->slave(3)->set(0x170, m_sim->slave(3)->get(0x170) | 0x0001);
    ControlRow row;
    row.open = ModalFromMenu<Q>(ID_TUNING);
    row.controls = [](QWidget&) {
        std::vector<Control> c{{"Keep", Id(Q::IDC_KEEP), Does::Works},
                               {"Change", Id(Q::IDC_CHANGE), Does::Works},
                               {"OK", Id(Q::IDC_OK), Does::Closes, kCommandNotStarted},
                               {"Cancel", Id(Q::IDC_CANCEL), Does::Closes}};
        // OK with the change chosen: the one that would write.
        c[2].before = [](QWidget& w) { clickThroughWindow(FindChildById(&w, Q::IDC_CHANGE)); };
        return c;
    };
    RunRow(row);
}

// The Easy FFT search (modal): Servo ON says so.
TEST_F(TuningControls, EasyFft) {
    using F = CEasyFFTDlg;
    ControlRow row;
    row.open = ModalFromMenu<F>(ID_EASY_FFT);
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Servo ON", Id(F::IDC_SERVO), Does::Says},
                                    {"lamp", Id(F::IDC_LAMP), Does::Inert},
                                    {"Run", Id(F::IDC_RUN), Does::NotOffered},
                                    {"Measurement Complete", Id(F::IDC_COMPLETE), Does::NotOffered}};
    };
    RunRow(row);
}

// The tuning-less level (modal) in its level mode as the link goes: its line says the mode was ended; it
// offers Cancel only.
TEST_F(TuningControls, TuningLessLevel) {
    using L = CTuningLessDlg;
    m_sim->slave(3)->set(0x170, m_sim->slave(3)->get(0x170) | 0x0001);
    ControlRow row;
    row.open = ModalFromMenu<L>(ID_TUNING_LESS_LEVEL);
    row.prepare = [this](QWidget& w) {
        clickThroughWindow(static_cast<L&>(w).Item(L::IDC_UP));
        ASSERT_EQ(motion().tuningMode, 0x1200);
    };
    row.controls = [](QWidget& w) {
        EXPECT_TRUE(waitFor([&] { return LineShown(w, EndedLine("tuning-less level setting")); }, 1s));
        return std::vector<Control>{{"Up", Id(L::IDC_UP), Does::NotOffered},
                                    {"Down", Id(L::IDC_DOWN), Does::NotOffered},
                                    {"Finish", Id(L::IDC_FINISH), Does::NotOffered},
                                    {"Cancel", Id(L::IDC_CANCEL), Does::Closes}};
    };
    RunRow(row);
}

// The parameter editor (modal): Write and Initialise open the link again to its drive, which does not
// answer, and say so with the edits kept; Save and Open of a parameter file need no drive.
TEST_F(LinkDownControls, ParameterEditor) {
    using E = CEditParaDlg;
    m_file = path("edits.vozi");
    ControlRow row;
    row.open = ModalFromMenu<E>(ID_EDIT_PARAMETER);
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Save", Id(E::IDC_SAVE), Does::Works},
                                    {"Open", Id(E::IDC_OPEN), Does::Works},
                                    {"Write", Id(E::IDC_WRITE), Does::Says},
                                    {"Initialise", Id(E::IDC_INIT), Does::Says},
                                    {"column choice", Id(E::IDC_VISIBILITY), Does::Works},
                                    {"Select all", Id(E::IDC_SELECT_ALL), Does::Works}};
    };
    RunRow(row);
    std::string bytes, err;
    EXPECT_TRUE(ParaFile::ReadWholeFile(m_file, bytes, err)) << "Save wrote no file: " << err;
}

// The alarm display (modal): Reset and the history's Clear open the link again and say so; the causes page
// through without a drive.
TEST_F(LinkDownControls, AlarmDisplay) {
    ControlRow row;
    row.open = ModalFromMenu<CAlarmDisplayDlg>(ID_DISPLAY_ALARM);
    row.controls = [](QWidget&) {
        std::vector<Control> c{{"Reset", Id(CAlarmDisplayDlg::IDC_RESET), Does::Says},
                               {"previous cause", Id(CAlarmDiagonosisDlg::IDC_PREV_CAUSE), Does::Works},
                               {"next cause", Id(CAlarmDiagonosisDlg::IDC_NEXT_CAUSE), Does::Works},
                               {"history Clear", Id(CAlarmHistoryDlg::IDC_CLEAR), Does::Says}};
        c.back().before = [](QWidget& w) {
            auto& d = static_cast<CAlarmDisplayDlg&>(w);
            d.findChild<QTabWidget*>()->setCurrentWidget(d.HistoryPage());
        };
        return c;
    };
    RunRow(row);
}

// The setup menu's modal windows: each writing button opens the link again to its drive and says so; the
// write protection's digits (of a setting read) and the wiring check's lamps need no drive.
TEST_F(LinkDownControls, AxisName) {
    ControlRow row;
    row.open = ModalFromMenu<CAxisNameSetUp>(ID_AXIS_NAME);
    row.prepare = [this](QWidget& w) {
        auto& d = static_cast<CAxisNameSetUp&>(w);
        ASSERT_TRUE(typeAxisName(d, "CONVEYOR"));
        ASSERT_TRUE(tickAxisNameRow(d));
    };
    row.controls = [](QWidget&) { return std::vector<Control>{{"Write", Id(1200), Does::Says}}; };
    RunRow(row);
}

TEST_F(LinkDownControls, WriteProtection) {
    ControlRow row;
    row.open = ModalFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION);
    row.controls = [](QWidget&) {
        std::vector<Control> c;
        Add(c, {1236, 1237, 1238, 1239, 1240, 1241, 1242, 1243}, Does::Works, "digit step");
        c.push_back({"Apply", Id(1227), Does::Says});
        return c;
    };
    RunRow(row);
}

TEST_F(LinkDownControls, WireCheck) {
    ControlRow row;
    row.open = ModalFromMenu<CWireCheckDlg>(ID_WIRE_CHECK);
    row.controls = [](QWidget&) {
        std::vector<Control> c;
        Add(c, {1176, 1188, 1189, 1190, 1191, 1192, 1193, 2246, 1184, 1194, 1195, 1196, 2244, 2245},
            Does::Inert, "signal lamp");
        return c;
    };
    RunRow(row);
}

TEST_F(LinkDownControls, ProductInformation) {
    ControlRow row;
    row.open = ModalFromMenu<CProductInfoDlg>(ID_PRODUCT_INFO);
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"OK", Id(CProductInfoDlg::IDC_OK), Does::Closes}};
    };
    RunRow(row);
}

TEST_F(LinkDownControls, SoftwareReset) {
    ControlRow row;
    row.open = ModalFromMenu<CResetDlg>(ID_SOFTWARE_RESET);
    row.controls = [](QWidget&) { return std::vector<Control>{{"Reset", Id(1209), Does::Says}}; };
    RunRow(row);
}

TEST_F(LinkDownControls, AbsoluteEncoderSetup) {
    ControlRow row;
    row.open = ModalFromMenu<CAbsEncoderSetupDlg>(ID_ABSOLUTE_ENCODER_RESET);
    row.controls = [](QWidget&) { return std::vector<Control>{{"Execute", Id(1219), Does::Says}}; };
    RunRow(row);
}

// The status panel, the program's own: its quick buttons run the menu's commands as the menu does (a
// command that reads the drive first says so; the parameter editor opens and says what it could not read);
// its lamps are lamps.
TEST_F(LinkDownControls, StatusPanel) {
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) { inside(*m_frame->m_pMonitorDlg); };
    row.closeBox = false;
    row.controls = [](QWidget&) {
        std::vector<Control> c{
            {"Edit Parameter", Id(1121), Does::Says, "读取参数Pn000Modbus通讯中断!"},
            {"Tuning", Id(1122), Does::Says, kCommandNotStarted},
            {"Trace", Id(1123), Does::Works},
            {"Display Alarm", Id(1124), Does::Works},
            {"Monitor", Id(1114), Does::Works},
        };
        Add(c, {1113, 1116, 1117, 1118, 1119, 1120}, Does::Inert, "lamp");
        return c;
    };
    RunRow(row);
}

class WizardControls : public LinkDownControls, public testing::WithParamInterface<int> {};

// The motor installation wizard (modal) on each step as the link goes: every step that needs the drive
// opens the link again to it, which does not answer, and says so with the pages kept; the pages' files and
// the steps between pages need no drive; Cancel after a download names what was kept for the drive.
TEST_P(WizardControls, OnItsStep) {
    const int step = GetParam();
    m_file = path("motor.csv");
    ControlRow row;
    row.open = [this, step](const std::function<void(QWidget&)>& inside) {
        RunWizard(
            [&](CMotorInstallGuideDlg& w) {
                ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
                ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, step));
                inside(w);
            },
            [this](QDialog& d) { return Answer(d); });
    };
    // Step 2 offers its Refresh Curve once it has drawn the curves, on a timer of its own.
    row.prepare = [this, step](QWidget& w) {
        if (step == 1)
            ASSERT_TRUE(waitFor(
                [&] {
                    QWidget* refresh = Shown(2343)(w);
                    return refresh && refresh->isVisible() && refresh->isEnabled();
                },
                kChartBuilt))
                << "the overload curves were not drawn";
    };
    row.controls = [step](QWidget&) {
        const bool downloaded = step >= 4;
        std::vector<Control> c;
        if (step == 1)
            c.push_back({"Refresh Curve", Shown(2343), Does::Works});
        if (step == 3 || step == 6) {
            c.push_back({"Save", Shown(2351), Does::Works});
            c.push_back({"Open", Shown(2350), Does::Works});
        }
        if (step == 3)
            c.push_back({"Upload", Shown(2353), Does::Says});
        if (step == 4)
            c.push_back({"phase detection Start", Shown(2359), Does::Says});
        if (step == 5)
            c.push_back({"pole detection Start", Shown(2386), Does::Says});
        if (step == 6)
            c.push_back({"Encoder ROM", Shown(2397), Does::Says});
        // Next before Back, so that each is clicked on this step (on the first, Back is not offered).
        // The steps that write the motor (4, 5 and OK) need the drive; the others change the page.
        const Control next{step == 6 ? "OK" : "Next", Id(CMotorInstallGuideDlg::IDC_NEXT),
                           step == 3 || step == 4 || step == 6 ? Does::Says : Does::Works};
        if (step > 0)
            c.push_back(next);
        c.push_back(
            {"Back", Id(CMotorInstallGuideDlg::IDC_BACK), step == 0 ? Does::NotOffered : Does::Works});
        if (step == 0)
            c.push_back(next);
        c.push_back(
            {"Cancel", Id(CMotorInstallGuideDlg::IDC_CANCEL), Does::Closes, downloaded ? kNotPutBack : ""});
        return c;
    };
    RunRow(row);
}

INSTANTIATE_TEST_SUITE_P(Steps, WizardControls, testing::Values(0, 1, 2, 3, 4, 5, 6));

// The encoder EEPROM dialog the wizard's last page opens (modal): Upload and Download open the link again
// and say so.
TEST_F(LinkDownControls, EncoderEeprom) {
    ControlRow row;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        m_sim->slave(3)->setFunctionsNeverComplete(false);
        RunWizard(
            [&](CMotorInstallGuideDlg& w) {
                ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
                ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));
                m_modals = [&](QDialog& d) -> std::optional<int> {
                    if (auto* e = dynamic_cast<CMotorEeromAccessDlg*>(&d))
                        return execWithScript(*e, [e, &inside] { inside(*e); });
                    return std::nullopt;
                };
                clickThroughWindow(Shown(2397)(w));
                m_modals = {};
            },
            [this](QDialog& d) { return Answer(d); });
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Upload", Id(2416), Does::Says}, {"Download", Id(2354), Does::Says}};
    };
    RunRow(row);
}

// Windows opened while the link was lost: what they offer says so or works, as above; what they could not
// read as they opened is shown as not read.
TEST_F(LinkDownControls, ParameterEditorOpenedWhileTheLinkWasLost) {
    using E = CEditParaDlg;
    ControlRow row;
    row.lostBeforeOpening = true;
    row.open = ModalFromMenu<E>(ID_EDIT_PARAMETER);
    row.controls = [](QWidget&) {
        return std::vector<Control>{
            {"Save", Id(E::IDC_SAVE), Does::Says, "The parameter file was not saved: no parameter was read"},
            {"Open", Id(E::IDC_OPEN), Does::Works},
            {"Write", Id(E::IDC_WRITE), Does::Says},
            {"Initialise", Id(E::IDC_INIT), Does::Says},
            {"column choice", Id(E::IDC_VISIBILITY), Does::Works},
            {"Select all", Id(E::IDC_SELECT_ALL), Does::Works}};
    };
    RunRow(row);
}

TEST_F(LinkDownControls, AlarmDisplayOpenedWhileTheLinkWasLost) {
    ControlRow row;
    row.lostBeforeOpening = true;
    row.open = ModalFromMenu<CAlarmDisplayDlg>(ID_DISPLAY_ALARM);
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Reset", Id(CAlarmDisplayDlg::IDC_RESET), Does::Says},
                                    {"previous cause", Id(CAlarmDiagonosisDlg::IDC_PREV_CAUSE), Does::Works},
                                    {"next cause", Id(CAlarmDiagonosisDlg::IDC_NEXT_CAUSE), Does::Works}};
    };
    RunRow(row);
}

TEST_F(LinkDownControls, SetupWindowsOpenedWhileTheLinkWasLost) {
    ControlRow row;
    row.lostBeforeOpening = true;
    row.open = ModalFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION);
    // The setting was never read: no digit is stepped from a value the drive did not give.
    row.controls = [](QWidget&) {
        std::vector<Control> c;
        Add(c, {1236, 1237, 1238, 1239, 1240, 1241, 1242, 1243}, Does::NotOffered, "digit step");
        c.push_back({"Apply", Id(1227), Does::Says});
        return c;
    };
    RunRow(row);
    row.open = ModalFromMenu<CAxisNameSetUp>(ID_AXIS_NAME);
    row.prepare = [](QWidget& w) { ASSERT_TRUE(tickAxisNameRow(static_cast<CAxisNameSetUp&>(w))); };
    // Write opens the link again to the window's drive and reads the name there first.
    row.controls = [](QWidget&) { return std::vector<Control>{{"Write", Id(1200), Does::Says}}; };
    RunRow(row);
}

TEST_F(LinkDownControls, TracesOpenedWhileTheLinkWasLost) {
    using T = CTraceDlg;
    using R = CRealtimeTraceDlg;
    m_modals = [](QDialog& d) { return FilledTraceSettings(d); };
    ControlRow row;
    row.lostBeforeOpening = true;
    row.open = ModelessFromMenu<T>(ID_TRACE, &FrameServices::m_pTraceDlg);
    row.controls = [](QWidget&) {
        std::vector<Control> c{
            {"Settings", Id(T::IDC_SETTINGS), Does::Works},
            {"Start", Id(T::IDC_START), Does::Says},
            {"Zoom", Id(T::IDC_ZOOM), Does::Works},
            {"Zoom reset", Id(T::IDC_ZOOM_RESET), Does::Works},
            {"Open", Id(T::IDC_OPEN), Does::Works},
            {"History", Id(T::IDC_HISTORY), Does::Works},
            {"Save", Id(T::IDC_SAVE), Does::Works},
        };
        Add(c, {T::IDC_AUTO1, T::IDC_AUTO2, T::IDC_AUTO3}, Does::Works, "AUTO");
        Add(c, {T::IDC_IO1, T::IDC_IO2, T::IDC_IO3}, Does::Works, "IO");
        Add(c, {T::IDC_IO_UP, T::IDC_IO_DOWN}, Does::Works, "IO up/down");
        c.push_back({"Measure", Id(T::IDC_MEASURE), Does::Works});
        TraceViewsWork(c);
        return c;
    };
    RunRow(row);
    row.open = ModelessFromMenu<R>(ID_REALTIME_TRACE, &FrameServices::m_pRealtimeTraceDlg);
    row.controls = [](QWidget&) {
        std::vector<Control> c;
        Add(c, {R::IDC_OFFSET_UP, R::IDC_OFFSET_DOWN}, Does::Works, "offset");
        Add(c, {R::IDC_CURSOR_A_COLOR, R::IDC_CURSOR_B_COLOR}, Does::Works, "cursor colour");
        c.push_back({"recording lamp", Id(R::IDC_RECORDING), Does::Inert});
        Add(c, {R::IDC_CURSOR, R::IDC_ZOOM, R::IDC_ZOOM_RESET}, Does::Works, "view");
        RealtimeViewsWork(c);
        c.push_back({"Start", Id(R::IDC_START_STOP), Does::NotOffered});
        c.push_back({"Settings", Id(R::IDC_SETTINGS), Does::Works});
        Add(c, {R::IDC_IO1, R::IDC_IO2}, Does::Works, "IO");
        c.push_back({"Start", Id(R::IDC_START_STOP), Does::Says});
        return c;
    };
    RunRow(row);
}

TEST_F(LinkDownControls, WizardOpenedWhileTheLinkWasLost) {
    ControlRow row;
    row.lostBeforeOpening = true;
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        RunWizard([&](CMotorInstallGuideDlg& w) { inside(w); }, [this](QDialog& d) { return Answer(d); });
    };
    row.controls = [](QWidget&) {
        return std::vector<Control>{{"Rotary Motor", Id(2309), Does::Works},
                                    {"Linear Motor", Id(2310), Does::Works},
                                    {"Next", Id(CMotorInstallGuideDlg::IDC_NEXT), Does::NotOffered},
                                    {"Cancel", Id(CMotorInstallGuideDlg::IDC_CANCEL), Does::Closes}};
    };
    RunRow(row);
}

TEST_F(LinkDownControls, OnlineEditorPanelsEmptiedByALostReadAreReadAgainOnceTheLinkIsBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_EDIT_ONLINE_PARAMETER));
    QPointer<COnlineParaEditDlg> online = m_frame->m_pOnlineParaEditDlg;
    ASSERT_TRUE(online);
    ASSERT_NO_FATAL_FAILURE(loseLink());
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    // The first step reads the panels again; the link goes as Pn101's is read.
    m_sim->setRegisterFault(3, 3, 0x101, SimFault::noReply());
    m_messages.clear();
    online->activateWindow();
    clickThroughWindow(online->m_upButtons[0][0]);
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{
                                      "The program connected to the drive again after this window read its "
                                      "values, and they could not be read again from the drive at address 3. "
                                      "Nothing was written; try again when the link is back."});
    ASSERT_TRUE(online->m_strValueText[3].empty()) << "Pn102's panel was not emptied";
    FrameServices::WaitForTickEnd();
    m_sim->clearRegisterFaults(3);
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    const size_t back = m_sim->log().size();
    const uint16_t pn102 = m_sim->slave(3)->get(0x102);
    m_messages.clear();
    online->activateWindow();
    clickThroughWindow(online->m_upButtons[3][0]);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The program connected to the drive again after this window read its "
                                       "values. They have been read again from the drive at address 3 and "
                                       "nothing was written: check them, then try again."});
    EXPECT_FALSE(online->m_strValueText[3].empty()) << "Pn102's panel is still empty";
    EXPECT_TRUE(writesTo(3, back).empty());
    m_messages.clear();
    clickThroughWindow(online->m_upButtons[3][0]);
    EXPECT_TRUE(waitFor([&] { return m_sim->slave(3)->get(0x102) == pn102 + 1; }, 2s))
        << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(writesTo(1, 0).empty());
    windowOf(online)->close();
}

// JOG's speed: Edit with the link down says so before the pop-up opens; a speed typed while the link goes
// is not dropped without a word: one box says it was not set. Nothing is written.
TEST_F(LinkDownControls, JogSpeedTypedWhileTheLinkGoesIsRefusedWithAMessage) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* dlg = jog();
    ASSERT_NE(dlg, nullptr);
    const uint16_t speed = m_sim->slave(3)->get(0x304);
    int popUps = 0;
    m_modals = [&](QDialog& d) -> std::optional<int> {
        auto* edit = dynamic_cast<CEditAxisDlg*>(&d);
        if (!edit)
            return std::nullopt;
        ++popUps;
        return execWithScript(*edit, [&, edit] {
            typeThroughWindow(edit->m_edit, std::to_string(speed + 5));
            loseLink();
            clickThroughWindow(edit->item(1297)); // OK
        });
    };
    const std::string notSet =
        "The program is not connected to the drive at address 3: the JOG speed was not "
        "set. Connect to it with Online Connect, then press Edit.";
    const size_t from = m_sim->log().size();
    m_messages.clear();
    dlg->activateWindow();
    clickThroughWindow(dlg->item(1281));
    EXPECT_EQ(popUps, 1);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{notSet});
    m_messages.clear();
    clickThroughWindow(dlg->item(1281));
    EXPECT_EQ(popUps, 1) << "the pop-up opened with the link down";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{notSet});
    EXPECT_EQ(m_sim->slave(3)->get(0x304), speed);
    EXPECT_TRUE(writesTo(3, from).empty());
    EXPECT_TRUE(writesTo(1, 0).empty());
    m_modals = {};
    windowOf(dlg)->close();
}

// The trace's Save and Open met by a link lost at that moment (the drives fall silent as the file is
// chosen): Save writes the capture, stamped as the window's drive; Open shows the file. No box, nothing
// written to a drive.
TEST_F(LinkDownControls, TraceSaveAndOpenWorkWhenTheLinkGoesAsTheFileIsChosen) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_modals = [](QDialog& d) { return FilledTraceSettings(d, true); };
    ASSERT_TRUE(runMenuCommand(ID_TRACE));
    CTraceDlg* t = m_frame->m_pTraceDlg;
    ASSERT_NE(t, nullptr);
    clickThroughWindow(t->item(CTraceDlg::IDC_SETTINGS));
    ASSERT_TRUE(waitFor([&] { return t->item(CTraceDlg::IDC_START)->isEnabled(); }, 1s));
    clickThroughWindow(t->item(CTraceDlg::IDC_START));
    ASSERT_TRUE(waitFor([&] { return t->m_bRunning.load() == 0 && !t->m_vecData1.empty(); }, 10s))
        << "no capture: " << ::testing::PrintToString(m_messages.texts());
    const std::vector<double> captured = t->m_pPicture->m_vecValues[0];
    const std::string model = m_sim->slave(3)->text(0xC800, 8);
    for (bool noticed : {false, true}) {
        SCOPED_TRACE(noticed ? "the program noticed the loss first" : "the window's read meets the silence");
        WakeDrives();
        if (!g_bConnected)
            ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
        const std::string file = path(noticed ? "noticed.std" : "silent.std");
        const auto chosen = [&] {
            for (int address : m_drives)
                m_sim->setFault(address, SimFault::noReply());
            if (noticed)
                EXPECT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s));
        };
        const size_t from = m_sim->log().size();
        m_messages.clear();
        m_file = file;
        // The file dialogs are answered by SetUp's m_runModal; the silence comes as the file is chosen.
        const auto files = m_runModal;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            if (qobject_cast<QFileDialog*>(&d))
                chosen();
            return files(d);
        };
        clickThroughWindow(t->item(CTraceDlg::IDC_SAVE));
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        TraceFileContent content;
        std::string err;
        ASSERT_EQ(ReadTraceFile(file, 0x101, content, err), TraceFileResult::Ok) << err;
        EXPECT_EQ(content.servoType, model);
        ASSERT_EQ(content.data[0].size(), captured.size());
        // Opened again, with its first sample changed, as the link goes again.
        WakeDrives();
        if (!g_bConnected)
            ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const size_t sizeLine = bytes.find("DataTrace1-TraceSize");
        ASSERT_NE(sizeLine, std::string::npos);
        const size_t sample = bytes.find('\n', sizeLine) + 1;
        bytes.replace(sample, bytes.find('\r', sample) - sample, "1234.000000");
        std::ofstream(file, std::ios::binary) << bytes;
        m_messages.clear();
        clickThroughWindow(t->item(CTraceDlg::IDC_OPEN));
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        ASSERT_EQ(t->m_pPicture->m_vecValues[0].size(), captured.size());
        EXPECT_EQ(t->m_pPicture->m_vecValues[0][0], 1234.0) << "the file is not shown";
        m_runModal = files;
        EXPECT_TRUE(writesTo(1, from).empty());
        EXPECT_TRUE(writesTo(3, from).empty());
    }
    WakeDrives();
    windowOf(t)->close();
}

// The autotuning run window opened over conditions that wrote no default set: autotuning holds the drive from
// the conditions' Next, so JOG's command is refused with its name, once, and writes nothing; the run window's
// close writes nothing of a function it never entered, says nothing, and gives the drive back.
TEST_F(LinkDownControls, AnAutotuningRunThatNeverEnteredItsFunctionClosesWithoutAWordOrAWrite) {
    using K = CAutoTuningDlg;
    using A = CAutoTuningAutomaticDlg;
    using T = CTuningAxis2Dlg;
    m_sim->slave(3)->set(0x170, m_sim->slave(3)->get(0x170) & 0xFFF0);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(ID_TUNING));
    T* window = m_frame->m_pTuningAxis2Dlg;
    ASSERT_NE(window, nullptr) << ::testing::PrintToString(m_messages.texts());
    clickThroughWindow(window->Item(T::IDC_NO_REFERENCE));
    clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
    K* conditions = m_frame->m_pAutoTuningDlg;
    ASSERT_NE(conditions, nullptr) << ::testing::PrintToString(m_messages.texts());
    m_modals = [](QDialog& d) -> std::optional<int> {
        if (dynamic_cast<CAutoTuningWarningDlg*>(&d))
            return int(QDialog::Rejected);
        return std::nullopt;
    };
    clickThroughWindow(conditions->Item(K::IDC_NEXT));
    m_modals = {};
    A* run = m_frame->m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::AutoTuning);
    const size_t refused = m_sim->log().size();
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{DriveOwner::RefusalText(DriveResource::Function,
                                                                                   DriveUsers::AutoTuning)});
    EXPECT_EQ(jog(), nullptr) << "JOG's window opened";
    EXPECT_TRUE(writesTo(3, refused).empty()) << "JOG's command wrote";
    m_messages.clear();
    QPointer<A> alive(run);
    windowOf(run)->close();
    EXPECT_TRUE(waitFor([&] { return !alive || !alive->isVisible(); }, 2s));
    idle(300ms);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    for (const SimRequest& r : writesTo(3, refused))
        EXPECT_FALSE(r.address == 0x2000 || r.address == 0x2008)
            << "the close wrote the function's leave at 0x" << std::hex << r.address;
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the close kept the drive";
    EXPECT_TRUE(writesTo(1, 0).empty());
    // Teardown, not a road under test: the windows go so that the next cell opens them afresh.
    if (K* left = m_frame->m_pAutoTuningDlg)
        left->DestroyWindow();
    window->DestroyWindow();
}
