// One function at a time on a drive, through the whole program (two drives on the bus, the program on the one
// at 3). While a feature holds the drive's function, every writer that changes the function, the motor data
// or resets the drive is refused with the holder's name before it writes anything, and before the engineer
// works in its window: the writer x holder table works each writer through its windows, as the engineer opens
// them, while JOG holds the servo on and while program JOG runs. Its columns: where the refusal came (the
// writer's window does not open, or the modal window that offers it opens with it not offered and a line at
// its foot naming the holder), and what the engineer meets: the refusal's box is shown as the program shows
// it (a real message box, application-modal, dismissed with its button through its window); while it is up
// the holder's window takes no input and the holder's work goes on, and once it is dismissed the holder's
// window takes input at once (no window of the writer stands over it), so the engineer can end the holder as
// the box says. The menu's JOG also takes the function while a writer's
// window is open (the wizard after its download, motor parameter settings, the encoder EEPROM dialog after
// its read): the writer's later writes are refused the same way, and the windows it would open do not open.
// drivesim's log is the evidence: no write reaches either drive but the holder's own.
#include "app/MainMenu.h"
#include "drivesim/SetupBehaviours.h"
#include "e2e/WizardOnProgram.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "params/CEditParaDlg.h"
#include "params/CParaInitCautionDlg.h"
#include "platform/ui/QtMessageSink.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/CResetDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "setup/EepromImage.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningAxisDlg.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CTuningCustomDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>
#include <typeinfo>

using namespace std::chrono_literals;

namespace {

using G = CMotorInstallGuideDlg;
using S = CMotorParaSettingDlg;
using T = CTuningAxis2Dlg;
constexpr int kEepromUpload = 2416;
constexpr int kEepromDownload = 2354;
constexpr int kJogSpeedEdit = 1281;
// The write protection window's rightmost digit's up button, and its Apply.
constexpr int kWriteProtectUp = 1236;
constexpr int kWriteProtectApply = 1227;

// Where a writer's refusal comes, before the engineer has worked in any window of it.
enum class Refused {
    // The writer's window does not open, nor any window of its command (a warning): one box naming the
    // holder.
    BeforeItOpens,
    // The modal window that offers the writer opens with it not offered, a line at its foot naming the
    // holder;
    // no box, and no window of the writer opens.
    NotOffered,
};

// Every box goes to the test's recording sink and is shown as the program shows it: the program's own sink's
// message box, run modally.
class ShownBoxSink : public MessageSink {
public:
    explicit ShownBoxSink(MessageSink& record) : m_record(record) {}
    int show(const Message& message) override {
        m_record.show(message);
        return m_shown.show(message);
    }

private:
    MessageSink& m_record;
    QtMessageSink m_shown{"Lumeto+"};
};

// Sees whether a key reaches any widget of one window.
class KeySeen : public QObject {
public:
    explicit KeySeen(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~KeySeen() override { qApp->removeEventFilter(this); }
    bool seen = false;

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window)
            seen = true;
        return false;
    }
    QWidget* m_window;
};

class OneFunction : public WizardOnProgram {
protected:
    void SetUp() override {
        WizardOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The drive's motor data are the user's: the motor parameter settings dialog offers its Write.
        SimSlave& drive = *m_sim->slave(m_motionSlave);
        drive.set(0x0E01, static_cast<uint16_t>((drive.get(0x0E01) & 0x0FFF) | 0x2000));
        // The tuning-less function off: the tuning command opens the tuning window.
        drive.set(0x170, static_cast<uint16_t>(drive.get(0x170) & 0xFFF0));
    }
    void TearDown() override {
        g_bMotorParaEditable = g_bNewMotorMode = 0;
        WizardOnProgram::TearDown();
    }

    // Whether input reaches the window now, as the window system delivers a key to it (Shift, which no
    // control acts on): a window blocked by a modal one gets none.
    static bool TakesInput(QWidget* window) {
        if (!window || !window->isVisible())
            return false;
        KeySeen key(window);
        QTest::keyClick(windowOf(window), Qt::Key_Shift);
        return key.seen;
    }

    // The line a window that offers a writer shows while `holder` keeps the drive in its function. The
    // parameter editor, which may hold edits not yet saved, says how they are kept before it is closed.
    static std::string NotOfferedLine(const std::string& what, const DriveUser& holder) {
        const std::string keeps =
            what == "Parameter initialisation"
                ? "; Save parameter file keeps the edits of this one before it is closed"
                : "";
        return what + " is not offered while the drive is in use by " + holder.english +
               ": end that first (its window takes input again once this one is closed" + keeps + ").";
    }

    // The tuning window from the menu (its warning confirmed), for the drive the program is on.
    T* OpenTuningWindow() {
        EXPECT_TRUE(runMenuCommand(ID_TUNING));
        T* window = m_frame->m_pTuningAxis2Dlg;
        EXPECT_NE(window, nullptr) << ::testing::PrintToString(m_messages.texts());
        if (window)
            window->activateWindow();
        return window;
    }
    void CloseTuningWindow() {
        // Teardown, not a road under test: the windows go so that the next cell opens them afresh.
        if (T* window = m_frame->m_pTuningAxis2Dlg)
            window->DestroyWindow();
    }

    struct Writer {
        std::string name;
        Refused where;
        // Optional: opens the modeless window the writer is started from (it is no writer's window).
        std::function<void()> prepare;
        // BeforeItOpens: works the writer through its windows as the engineer does, from where it starts;
        // should a window of it open, the script goes on to its writes.
        std::function<void()> attempt;
        // NotOffered: the work the offering window names, and how it is opened: `inside` runs in its loop
        // with the control that would start the writer.
        std::string what;
        std::function<void(const std::function<void(QWidget&, QWidget*)>& inside)> offer;
        // Optional: closes what `prepare` opened.
        std::function<void()> cleanup;
        // The feature the writer is, when it may hold the drive itself: not a writer while it is the holder.
        const DriveUser* own = nullptr;
        // Optional: opens, while the drive is still free, the modeless window the writer writes from (its
        // command is refused once the holder has the drive).
        std::function<void()> openedWhileFree;
    };

    // Each writer of the rule, opened as the program opens it.
    std::vector<Writer> Writers() {
        // A writer the tuning chooser offers (the tuning window's Advanced), by its control.
        const auto fromChooser = [this](const char* name, int control) {
            return Writer{name,
                          Refused::NotOffered,
                          [this] { OpenTuningWindow(); },
                          {},
                          "Custom tuning or gain switching",
                          [this, control](const std::function<void(QWidget&, QWidget*)>& inside) {
                              RunInModal<CTuningCustomDlg>(
                                  [this] {
                                      if (T* window = m_frame->m_pTuningAxis2Dlg)
                                          clickThroughWindow(window->Item(T::IDC_ADVANCED));
                                  },
                                  [&inside, control](QWidget& window) {
                                      inside(window, static_cast<CTuningCustomDlg&>(window).Item(control));
                                  });
                          },
                          [this] { CloseTuningWindow(); }};
        };
        return {
            {"the motor wizard, from the menu",
             Refused::BeforeItOpens,
             {},
             [this] {
                 RunWizard(
                     [this](G& w) {
                         ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
                         clickNext(w);
                         clickThroughWindow(w.item(G::IDC_CANCEL));
                     },
                     [](QDialog&) -> std::optional<int> { return int(QDialog::Rejected); });
             }},
            {"motor parameter settings",
             Refused::BeforeItOpens,
             {},
             [this] {
                 RunInModal<S>(
                     [] {
                         S settings;
                         settings.RunModal();
                     },
                     [](QWidget& window) {
                         auto& s = static_cast<S&>(window);
                         for (int id : {S::IDC_WRITE, S::IDC_UPDATE_ENCODER, S::IDC_NEW_MOTOR, S::IDC_RESET})
                             clickThroughWindow(s.item(id));
                     });
             }},
            {"pole detection, as motor parameter settings opens it",
             Refused::BeforeItOpens,
             {},
             [this] {
                 RunInModal<CPolarityDetctDlg>(
                     [] {
                         CPolarityDetctDlg dlg;
                         dlg.RunModal();
                     },
                     [](QWidget& window) {
                         clickThroughWindow(
                             static_cast<CPolarityDetctDlg&>(window).item(CPolarityDetctDlg::IDC_START));
                     });
             }},
            {"the software reset dialog, as the wizard and motor parameter settings open it",
             Refused::BeforeItOpens,
             {},
             [this] {
                 RunInModal<CResetDlg>(
                     [] {
                         CResetDlg dlg;
                         TemplateDialog::RunModal(dlg);
                     },
                     [](QWidget& window) { clickThroughWindow(static_cast<CResetDlg&>(window).m_btnReset); });
             }},
            {"the encoder EEPROM dialog, as the wizard's last page opens it",
             Refused::BeforeItOpens,
             {},
             [this] {
                 RunInModal<CMotorEeromAccessDlg>(
                     [] {
                         CMotorEeromAccessDlg dlg;
                         TemplateDialog::RunModal(dlg);
                     },
                     [](QWidget& window) {
                         auto& d = static_cast<CMotorEeromAccessDlg&>(window);
                         clickThroughWindow(d.item(kEepromUpload));
                         clickThroughWindow(d.item(kEepromDownload));
                     });
             }},
            {"the menu's Software Reset",
             Refused::BeforeItOpens,
             {},
             [this] { EXPECT_TRUE(runMenuCommand(ID_SOFTWARE_RESET)); }},
            {"the menu's absolute encoder setup",
             Refused::BeforeItOpens,
             {},
             [this] { EXPECT_TRUE(runMenuCommand(ID_ABSOLUTE_ENCODER_RESET)); }},
            {"the menu's Easy FFT",
             Refused::BeforeItOpens,
             {},
             [this] { EXPECT_TRUE(runMenuCommand(ID_EASY_FFT)); }},
            {"the menu's tuning-less level",
             Refused::BeforeItOpens,
             {},
             [this] { EXPECT_TRUE(runMenuCommand(ID_TUNING_LESS_LEVEL)); }},
            {"the tuning window's inertia identification",
             Refused::BeforeItOpens,
             [this] { OpenTuningWindow(); },
             [this] {
                 if (T* window = m_frame->m_pTuningAxis2Dlg)
                     clickThroughWindow(window->Item(T::IDC_IDENTIFY));
             },
             {},
             {},
             [this] { CloseTuningWindow(); }},
            {"the tuning window's autotuning, Next with the default set",
             Refused::BeforeItOpens,
             [this] { OpenTuningWindow(); },
             [this] {
                 T* window = m_frame->m_pTuningAxis2Dlg;
                 if (!window)
                     return;
                 clickThroughWindow(window->Item(T::IDC_NO_REFERENCE));
                 clickThroughWindow(window->Item(T::IDC_AUTOTUNING));
                 EXPECT_EQ(m_frame->m_pAutoTuningDlg, nullptr)
                     << "the conditions opened for the engineer to choose what cannot be written";
                 // Should the conditions open, their Next with the default set goes on to its writes.
                 if (CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg) {
                     clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_DEFAULT_PARAMS));
                     clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
                 }
             },
             {},
             {},
             [this] {
                 // Teardown, not a road under test: the windows go so that the next cell opens them afresh.
                 if (CAutoTuningAutomaticDlg* run = m_frame->m_pAutoTuningAutomaticDlg)
                     run->DestroyWindow();
                 if (CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg)
                     conditions->DestroyWindow();
                 CloseTuningWindow();
             }},
            {"the menu's origin search",
             Refused::BeforeItOpens,
             {},
             [this] { EXPECT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN)); }},
            // Closed again before the menu's JOG is tried.
            {"JOG's speed Edit, its window left open with the servo off",
             Refused::BeforeItOpens,
             {},
             [this] {
                 CJogOperationDlg* dlg = jog();
                 ASSERT_NE(dlg, nullptr);
                 dlg->activateWindow();
                 clickThroughWindow(dlg->item(kJogSpeedEdit));
             },
             {},
             {},
             [this] {
                 if (CJogOperationDlg* dlg = jog())
                     windowOf(dlg)->close();
             },
             &DriveUsers::Jog,
             // JOG's window keeps the drive in JOG as it opens, until its servo is switched off.
             [this] {
                 CJogOperationDlg* dlg = OpenJogServoOn();
                 ASSERT_NE(dlg, nullptr) << ::testing::PrintToString(m_messages.texts());
                 clickThroughWindow(dlg->m_btnServo);
                 EXPECT_TRUE(waitFor([] { return DriveOwner::Holder(DriveResource::Function) == nullptr; }, 3s))
                     << "JOG kept the drive with its servo off";
             }},
            {"the menu's JOG",
             Refused::BeforeItOpens,
             {},
             [this] { EXPECT_TRUE(runMenuCommand(ID_JOG_OPERATION)); },
             {},
             {},
             {},
             &DriveUsers::Jog},
            {"the menu's program JOG",
             Refused::BeforeItOpens,
             {},
             [this] { EXPECT_TRUE(runMenuCommand(ID_JOG_PROGRAM)); },
             {},
             {},
             {},
             &DriveUsers::ProgramJog},
            {"program JOG's Apply, its window opened while the drive was free",
             Refused::BeforeItOpens,
             {},
             [this] {
                 CJogPragramDlg* dlg = programJog();
                 ASSERT_NE(dlg, nullptr);
                 dlg->activateWindow();
                 CJogProgramRunParaDlg* page = dlg->m_condPage;
                 typeThroughWindow(page->m_editTravel, "32768");
                 typeThroughWindow(page->m_editSpeed, "500");
                 clickThroughWindow(page->item(CJogProgramRunParaDlg::IDC_APPLY));
                 EXPECT_FALSE(dlg->m_btnRun->isEnabled()) << "Run offered over conditions not written";
             },
             {},
             {},
             [this] {
                 if (CJogPragramDlg* dlg = programJog())
                     windowOf(dlg)->close();
             },
             &DriveUsers::ProgramJog,
             [this] {
                 EXPECT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
                 EXPECT_NE(programJog(), nullptr) << ::testing::PrintToString(m_messages.texts());
             }},
            {"the parameter editor's initialisation",
             Refused::NotOffered,
             {},
             {},
             "Parameter initialisation",
             [this](const std::function<void(QWidget&, QWidget*)>& inside) {
                 RunInModal<CEditParaDlg>(
                     [this] { EXPECT_TRUE(runMenuCommand(ID_EDIT_PARAMETER)); },
                     [&inside](QWidget& window) {
                         inside(window, static_cast<CEditParaDlg&>(window).item(CEditParaDlg::IDC_INIT));
                     });
             }},
            {"the alarm display's reset",
             Refused::NotOffered,
             {},
             {},
             "Alarm reset and history clear",
             [this](const std::function<void(QWidget&, QWidget*)>& inside) {
                 RunInModal<CAlarmDisplayDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_DISPLAY_ALARM)); },
                                              [&inside](QWidget& window) {
                                                  inside(window, static_cast<CAlarmDisplayDlg&>(window).item(
                                                                     CAlarmDisplayDlg::IDC_RESET));
                                              });
             }},
            {"the alarm display's history clear",
             Refused::NotOffered,
             {},
             {},
             "Alarm reset and history clear",
             [this](const std::function<void(QWidget&, QWidget*)>& inside) {
                 RunInModal<CAlarmDisplayDlg>(
                     [this] { EXPECT_TRUE(runMenuCommand(ID_DISPLAY_ALARM)); },
                     [&inside](QWidget& window) {
                         auto& display = static_cast<CAlarmDisplayDlg&>(window);
                         // The history page, its tab clicked through the window.
                         QTabBar* tabs = display.itemAs<QTabWidget>(CAlarmDisplayDlg::IDC_TAB)->tabBar();
                         clickThroughWindow(tabs, tabs->tabRect(1).center());
                         inside(window, display.HistoryPage()->item(CAlarmHistoryDlg::IDC_CLEAR));
                     });
             }},
            fromChooser("custom tuning, from the tuning window's Advanced", CTuningCustomDlg::IDC_CUSTOM),
            // Gain switching changes how the running motor is controlled, among the gains a running function
            // keeps to put back.
            fromChooser("gain switching, from the tuning window's Advanced", CTuningCustomDlg::IDC_GAIN_SWITCH),
            // The setting decides whether the drive takes a function's put-back.
            {"the menu's write protection",
             Refused::NotOffered,
             {},
             {},
             "Write protection setting",
             [this](const std::function<void(QWidget&, QWidget*)>& inside) {
                 RunInModal<CWriteProtectDlg>(
                     [this] { EXPECT_TRUE(runMenuCommand(ID_WRITE_PROTECTION)); },
                     [&inside](QWidget& window) {
                         auto& protect = static_cast<CWriteProtectDlg&>(window);
                         // A digit stepped first, as the engineer would before Apply.
                         clickThroughWindow(protect.item(kWriteProtectUp));
                         inside(window, protect.item(kWriteProtectApply));
                     });
             }},
        };
    }

    // The writes that reached the drive between `from` and `to`, but for the holder's own repeats: a write is
    // the holder's when the holder made the same write, followed by the same request, while it ran alone
    // between `held` and `alone` (program JOG sends its run command again, then reads its status, while it
    // runs). A writer whose write looks like one of them is still caught by the request that follows it.
    std::vector<SimRequest> WritesNotTheHolders(size_t held, size_t alone, size_t from, size_t to) const {
        using Key = std::tuple<int, std::vector<uint16_t>, int, int>;
        const auto next = [](const std::vector<SimRequest>& log, size_t i) {
            return i + 1 < log.size() ? std::pair{log[i + 1].function, log[i + 1].address}
                                      : std::pair{-1, -1};
        };
        const auto isWrite = [this](const SimRequest& r) {
            return r.slave == m_motionSlave && (r.function == 6 || r.function == 16);
        };
        // The request after the last one may still be on its way.
        waitAtMost(
            [this] {
                const std::vector<SimRequest> log = m_sim->log();
                return log.empty() || !(log.back().function == 6 || log.back().function == 16);
            },
            1s);
        const std::vector<SimRequest> log = m_sim->log();
        std::set<Key> holders;
        for (size_t i = held; i < std::min(alone, log.size()); ++i)
            if (isWrite(log[i]))
                holders.insert({log[i].address, log[i].values, next(log, i).first, next(log, i).second});
        std::vector<SimRequest> writes;
        for (size_t i = from; i < std::min(to, log.size()); ++i)
            if (isWrite(log[i]) &&
                holders.count({log[i].address, log[i].values, next(log, i).first, next(log, i).second}) == 0)
                writes.push_back(log[i]);
        return writes;
    }
    static std::string Printed(const std::vector<SimRequest>& writes) {
        std::string text;
        for (const SimRequest& r : writes) {
            char one[48];
            std::snprintf(one, sizeof one, " 0x%04X := 0x%04X", r.address,
                          r.values.empty() ? 0 : r.values[0]);
            text += one;
        }
        return text;
    }

    // Every writer while `holder` keeps the drive in its function (`take` made it hold, `holds` says its work
    // goes on, `holderWindow` is its window): each is refused with the holder's name where the table says,
    // and nothing it would write reaches a drive.
    void RunTable(const DriveUser& holder, const std::function<bool()>& take,
                  const std::function<bool()>& holds, const std::function<QWidget*()>& holderWindow) {
        start();
        ASSERT_FALSE(HasFatalFailure());
        for (const Writer& w : Writers())
            if (w.openedWhileFree && w.own != &holder)
                w.openedWhileFree();
        const size_t held = m_sim->log().size();
        ASSERT_TRUE(take()) << holder.english << " did not take the drive";
        idle(1500ms); // its polls' own writes, once each
        const size_t alone = m_sim->log().size();
        const std::string refusal = DriveOwner::RefusalText(DriveResource::Function, holder);
        // Each box the program shows is looked at while it is up (does the holder's window take input, does
        // the holder's work go on), then dismissed with its button through its window.
        struct WhileShown {
            bool tookInput;
            bool held;
        };
        std::vector<WhileShown> boxes;
        ShownBoxSink sink(m_messages);
        QTimer lookAtBoxes;
        QObject::connect(&lookAtBoxes, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed() ||
                box->property("looked").toBool())
                return;
            box->setProperty("looked", true);
            boxes.push_back({TakesInput(holderWindow()), holds()});
            clickThroughWindow(box->buttons().front());
        });
        lookAtBoxes.start(10);
        // The dialogs the program ran modally.
        std::vector<std::string> ran;
        const auto answer = m_answerDialog;
        struct Restore {
            OneFunction& test;
            std::function<int(QDialog&)> answer;
            ~Restore() {
                test.m_answerDialog = answer;
                MessageSink::install(&test.m_messages);
            }
        } restore{*this, answer};
        MessageSink::install(&sink);
        m_answerDialog = [&ran, answer](QDialog& d) {
            ran.push_back(typeid(d).name());
            return answer(d);
        };
        for (const Writer& w : Writers()) {
            if (w.own == &holder)
                continue;
            SCOPED_TRACE(w.name);
            if (w.prepare)
                w.prepare();
            const size_t from = m_sim->log().size();
            m_messages.clear();
            ran.clear();
            boxes.clear();
            if (w.where == Refused::BeforeItOpens) {
                w.attempt();
                EXPECT_EQ(ran, std::vector<std::string>{}) << "a window of the writer opened first";
                EXPECT_EQ(m_messages.texts(), std::vector<std::string>{refusal});
                ASSERT_EQ(boxes.size(), 1u) << "the refusal was not shown in one box";
                // A box the engineer has not read yet keeps every other window of the program from him, as a
                // modal box does on every road (a held motion ends on it).
                EXPECT_FALSE(boxes[0].tookInput) << "the holder's window took input behind the box";
                EXPECT_TRUE(boxes[0].held) << "the holder's work did not go on while the box was up";
                EXPECT_TRUE(TakesInput(holderWindow()))
                    << "the holder's window takes no input once the box is dismissed";
            } else {
                bool reached = false;
                w.offer([&](QWidget& window, QWidget* control) {
                    reached = true;
                    const size_t opened = ran.size();
                    EXPECT_TRUE(LineShown(window, NotOfferedLine(w.what, holder)))
                        << "the window does not say, as it opens, that the work is not offered";
                    EXPECT_FALSE(control->isEnabled()) << "offered";
                    control->window()->activateWindow();
                    clickThroughWindow(control);
                    idle(200ms);
                    EXPECT_EQ(ran.size(), opened) << "a window of the writer opened";
                });
                EXPECT_TRUE(reached) << "the window that offers it did not open";
                EXPECT_EQ(m_messages.texts(), std::vector<std::string>{}) << "a box was said";
            }
            const size_t to = m_sim->log().size();
            EXPECT_EQ(Printed(WritesNotTheHolders(held, alone, from, to)), "") << "written by the writer";
            if (w.cleanup)
                w.cleanup();
            EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
            EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &holder) << "the holder lost the drive";
            EXPECT_TRUE(holds()) << "the holder's work did not go on";
        }
    }
};

TEST_F(OneFunction, EveryWriterIsRefusedWhileJogHoldsTheServoOn) {
    RunTable(
        DriveUsers::Jog, [this] { return OpenJogServoOn() != nullptr && motion().servoOn; },
        [this] { return jog() != nullptr && jog()->m_bServoOn != 0 && motion().servoOn; },
        [this]() -> QWidget* { return jog(); });
}

TEST_F(OneFunction, EveryWriterIsRefusedWhileProgramJogRuns) {
    RunTable(
        DriveUsers::ProgramJog,
        [this] {
            return OpenProgramJogRunning() != nullptr && waitFor([this] { return motion().moving; }, 3s);
        },
        [this] { return motion().moving && motion().function == 0x1004; },
        [this]() -> QWidget* { return programJog(); });
}

// The tuning command on a drive whose tuning-less function is on: its prompt's OK switches the function off
// (Pn170), the tuning's first write, which changes how a running motor is controlled. While JOG holds the
// servo on, the command is refused after its safety warning and before the prompt, in one box naming JOG:
// Pn170 stays, nothing is written, and JOG's window takes input once the box is dismissed.
TEST_F(OneFunction, TheTuningCommandDoesNotSwitchTuningLessOffWhileJogHoldsTheServoOn) {
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.set(0x170, static_cast<uint16_t>((drive.get(0x170) & 0xFFF0) | 1));
    const uint16_t pn170 = drive.get(0x170);
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(OpenJogServoOn(), nullptr);
    ASSERT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::Jog);
    bool prompted = false;
    m_runModal = [&prompted](QDialog& d) -> std::optional<int> {
        auto* prompt = dynamic_cast<CTuningAxisDlg*>(&d);
        if (!prompt)
            return std::nullopt;
        prompted = true;
        return execWithScript(*prompt,
                              [prompt] { clickThroughWindow(prompt->Item(CTuningAxisDlg::IDC_OK)); });
    };
    const size_t from = m_sim->log().size();
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_TUNING));
    m_runModal = {};
    EXPECT_FALSE(prompted) << "the prompt to switch tuning-less off opened";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{DriveOwner::RefusalText(DriveResource::Function, DriveUsers::Jog)});
    EXPECT_EQ(drive.get(0x170), pn170) << "tuning-less was switched off under JOG";
    EXPECT_EQ(Printed(writesTo(m_motionSlave, from)), "") << "written";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    EXPECT_EQ(m_frame->m_pTuningAxis2Dlg, nullptr);
    EXPECT_TRUE(jog() != nullptr && jog()->m_bServoOn != 0 && motion().servoOn) << "JOG's work did not go on";
    EXPECT_TRUE(TakesInput(jog())) << "JOG's window takes no input";
    windowOf(jog())->close();
}

// JOG's window closed with the servo on while the drive refuses its leave: the drive stays in JOG, nobody
// holds the function, and the stop is sent again until the drive takes it. The windows that offer a writer
// asking for the drive's function (write protection's Apply, the tuning chooser's gain switching) open with
// it not offered, a line at their foot saying why, and no box; a writer refused as its window would open
// (motor parameter settings) says so in one box. Nothing reaches the drive but that stop. Once the drive
// takes it, write protection's Apply is offered and writes.
TEST_F(OneFunction, WritersThatAskWaitUntilTheDriveTakesARefusedLeave) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    T* tuning = OpenTuningWindow();
    ASSERT_NE(tuning, nullptr);
    CJogOperationDlg* dlg = OpenJogServoOn();
    ASSERT_NE(dlg, nullptr);
    m_sim->setWriteFault(m_motionSlave, 0x2000, 0, SimFault::exception(4));
    windowOf(dlg)->close();
    ASSERT_TRUE(waitFor([this] { return jog() == nullptr; }, 3s)) << "JOG's window stayed";
    ASSERT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    ASSERT_TRUE(motion().servoOn) << "the drive took the leave";
    // The refusal of the stop is said as it came.
    ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }, 3s)) << "the refused stop was not said";
    const std::string address = std::to_string(m_motionSlave);
    const std::string owed = "The drive at address " + address +
                             " has not yet taken an earlier stop, which is sent again until it does. Nothing "
                             "new is started on it until then.";
    const auto line = [&address](const std::string& what) {
        return what + " is not offered while the drive at address " + address +
               " has not yet taken an earlier stop, which is sent again until it does; it is offered again once "
               "the drive has taken it.";
    };
    // What reached the drive since `from` but the stop sent again, taken or refused (a write the drive
    // refuses is logged without its values; only the stop, 0x2000 := 0, is refused here).
    const auto written = [this](size_t from) {
        std::vector<SimRequest> writes;
        for (const SimRequest& r : writesTo(m_motionSlave, from))
            if (!(r.address == 0x2000 && (r.values == std::vector<uint16_t>{0} ||
                                          r.outcome == SimRequest::Outcome::Exception)))
                writes.push_back(r);
        return Printed(writes);
    };
    // The window that offers the writer, opened through the program; `inside` runs in its loop with the
    // control that would start it.
    const struct {
        const char* name;
        std::string what;
        std::function<void(const std::function<void(QWidget&, QWidget*)>& inside)> offer;
    } offering[] = {
        {"write protection's Apply", "Write protection setting",
         [this](const std::function<void(QWidget&, QWidget*)>& inside) {
             RunInModal<CWriteProtectDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_WRITE_PROTECTION)); },
                                          [&inside](QWidget& window) {
                                              auto& protect = static_cast<CWriteProtectDlg&>(window);
                                              clickThroughWindow(protect.item(kWriteProtectUp));
                                              inside(window, protect.item(kWriteProtectApply));
                                          });
         }},
        {"gain switching, from the tuning window's Advanced", "Custom tuning or gain switching",
         [this, tuning](const std::function<void(QWidget&, QWidget*)>& inside) {
             RunInModal<CTuningCustomDlg>(
                 [tuning] {
                     tuning->activateWindow();
                     clickThroughWindow(tuning->Item(T::IDC_ADVANCED));
                 },
                 [&inside](QWidget& window) {
                     inside(window,
                            static_cast<CTuningCustomDlg&>(window).Item(CTuningCustomDlg::IDC_GAIN_SWITCH));
                 });
         }},
    };
    for (const auto& o : offering) {
        SCOPED_TRACE(o.name);
        const size_t from = m_sim->log().size();
        m_messages.clear();
        bool reached = false;
        o.offer([&](QWidget& window, QWidget* control) {
            reached = true;
            EXPECT_TRUE(waitFor([&] { return LineShown(window, line(o.what)); }, 1s))
                << "the window does not say why the writer is not offered";
            EXPECT_FALSE(control->isEnabled()) << "offered";
            control->window()->activateWindow();
            clickThroughWindow(control);
            idle(200ms);
        });
        EXPECT_TRUE(reached) << "the window that offers it did not open";
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{}) << "a box was said";
        EXPECT_EQ(written(from), "") << "written";
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
        EXPECT_TRUE(motion().servoOn);
    }
    {
        SCOPED_TRACE("motor parameter settings");
        const size_t from = m_sim->log().size();
        m_messages.clear();
        RunInModal<S>(
            [] {
                S settings;
                settings.RunModal();
            },
            [](QWidget& window) { clickThroughWindow(static_cast<S&>(window).item(S::IDC_WRITE)); });
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{owed});
        EXPECT_EQ(written(from), "") << "written";
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    }
    // The drive takes the stop; write protection's Apply is offered again and writes.
    m_sim->clearRegisterFaults(m_motionSlave);
    ASSERT_TRUE(waitFor([this] { return !motion().servoOn; }, 5s)) << "the stop was not sent again";
    const size_t from = m_sim->log().size();
    m_messages.clear();
    bool applied = false;
    m_runModal = [&applied](QDialog& d) -> std::optional<int> {
        if (auto* protect = dynamic_cast<CWriteProtectDlg*>(&d))
            return execWithScript(*protect, [protect, &applied] {
                clickThroughWindow(protect->item(kWriteProtectUp));
                applied = protect->item(kWriteProtectApply)->isEnabled();
                clickThroughWindow(protect->item(kWriteProtectApply));
            });
        return std::nullopt;
    };
    EXPECT_TRUE(runMenuCommand(ID_WRITE_PROTECTION));
    m_runModal = {};
    EXPECT_TRUE(applied) << "Apply was not offered once the drive took the stop";
    EXPECT_NE(written(from).find("0x2003"), std::string::npos)
        << written(from) << ::testing::PrintToString(m_messages.texts());
    CloseTuningWindow();
}

// A window that offers a writer follows the drive's function while it is open: the parameter editor opened
// while the drive is free offers its initialisation, which runs, its own hold saying nothing at the editor's
// foot; JOG from the menu takes the function and the editor no longer offers it, its foot line naming JOG;
// the link lost and back ends JOG's hold, and the editor offers it again without a line.
TEST_F(OneFunction, AnOpenWindowOffersTheWriterWhileNoOtherFeatureHoldsTheDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string line = NotOfferedLine("Parameter initialisation", DriveUsers::Jog);
    RunInModal<CEditParaDlg>(
        [this] { EXPECT_TRUE(runMenuCommand(ID_EDIT_PARAMETER)); },
        [&](QWidget& window) {
            QWidget* init = static_cast<CEditParaDlg&>(window).item(CEditParaDlg::IDC_INIT);
            EXPECT_TRUE(init->isEnabled());
            EXPECT_FALSE(LineShown(window, line)) << "a line while the drive is free";
            // The initialisation's own hold, while its closing caution stands over the
            // editor, is not another feature's.
            bool caution = false;
            const auto previous = m_runModal;
            m_runModal = [&](QDialog& d) -> std::optional<int> {
                if (!dynamic_cast<CParaInitCautionDlg*>(&d))
                    return std::nullopt;
                return execWithScript(d, [&] {
                    caution = true;
                    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::ParaInit);
                    idle(300ms);
                    EXPECT_FALSE(LineShown(window, {})) << "a line over its own work";
                    clickThroughWindow(
                        static_cast<CParaInitCautionDlg&>(d).item(CParaInitCautionDlg::IDOK_BUTTON));
                });
            };
            clickThroughWindow(init);
            m_runModal = previous;
            EXPECT_TRUE(caution) << "the initialisation did not run";
            // Offered again once the window's offer follows the end of the initialisation's hold.
            EXPECT_TRUE(waitFor([&] { return init->isEnabled(); }, 1s)) << "not offered once the initialisation ended";
            ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
            ASSERT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::Jog);
            EXPECT_TRUE(waitFor([&] { return LineShown(window, line); }, 1s));
            EXPECT_FALSE(init->isEnabled()) << "offered while JOG holds the drive";
            ASSERT_NO_FATAL_FAILURE(loseLink());
            ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
            ASSERT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
            EXPECT_TRUE(waitFor([&] { return init->isEnabled(); }, 1s))
                << "not offered once JOG's hold had ended";
            EXPECT_FALSE(LineShown(window, line)) << "the line stays";
        });
    if (jog())
        windowOf(jog())->close();
}

// JOG from the menu while the wizard is open, after its download: the Next to the pole detection page (Pn080,
// PnF1C) and the OK (the whole motor again, then the software reset) are refused, and go once JOG has closed.
// The same for motor parameter settings (its Write, and the software reset dialog and the wizard it would
// open, which do not open) and for the encoder EEPROM dialog's Download after its read.
TEST_F(OneFunction, AHoldTakenWhileAWritersWindowIsOpenStopsItsNextWrite) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string refusal = DriveOwner::RefusalText(DriveResource::Function, DriveUsers::Jog);
    // JOG opened from the menu (its window is the main frame's, not the wizard's); closed by its close box.
    const auto jogTakes = [this] {
        ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
        ASSERT_NE(jog(), nullptr);
        ASSERT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::Jog);
    };
    const auto jogCloses = [this] {
        windowOf(jog())->close();
        ASSERT_TRUE(waitFor([this] { return jog() == nullptr && motion().idle(); }));
    };
    // A refused click through the window: the holder named, nothing written.
    const auto refused = [&](QWidget* button) {
        const size_t from = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(button);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{refusal});
        EXPECT_EQ(Printed(writesTo(m_motionSlave, from)), "") << "written";
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    };
    bool reset = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
            ASSERT_NO_FATAL_FAILURE(jogTakes());
            refused(w.item(G::IDC_NEXT));
            EXPECT_EQ(w.m_nStep, 4) << "Next went on to the pole detection page";
            ASSERT_NO_FATAL_FAILURE(jogCloses());
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));
            ASSERT_NO_FATAL_FAILURE(jogTakes());
            refused(w.item(G::IDC_NEXT));
            EXPECT_TRUE(w.isVisible()) << "OK ended the wizard";
            EXPECT_FALSE(reset) << "the software reset was offered";
            ASSERT_NO_FATAL_FAILURE(jogCloses());
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        [&reset](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CResetDlg*>(&d))
                reset = true;
            return std::nullopt;
        });

    // Motor parameter settings, opened while the drive was free.
    bool opened = false;
    RunInModal<S>(
        [] {
            S settings;
            settings.RunModal();
        },
        [&](QWidget& window) {
            auto& s = static_cast<S&>(window);
            ASSERT_NO_FATAL_FAILURE(jogTakes());
            s.activateWindow();
            const auto previous = m_runModal;
            m_runModal = [&opened](QDialog& d) -> std::optional<int> {
                if (dynamic_cast<CResetDlg*>(&d) || dynamic_cast<G*>(&d))
                    opened = true;
                return int(QDialog::Rejected);
            };
            for (int id : {S::IDC_RESET, S::IDC_WIZARD, S::IDC_WRITE}) {
                SCOPED_TRACE(id);
                ASSERT_TRUE(s.item(id)->isVisible() && s.item(id)->isEnabled()) << "not offered";
                refused(s.item(id));
            }
            m_runModal = previous;
            EXPECT_FALSE(opened) << "the software reset dialog or the wizard opened";
            ASSERT_NO_FATAL_FAILURE(jogCloses());
        });

    // The encoder EEPROM dialog, having read the encoder.
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    drive.setFunctionsNeverComplete(false);
    std::vector<uint16_t> words(SetupRegs::kEepromWords, 0);
    words[0] = EepromImage::kMarker;
    drive.set(SetupRegs::kEepromStore, words);
    RunInModal<CMotorEeromAccessDlg>(
        [] {
            CMotorEeromAccessDlg dlg;
            TemplateDialog::RunModal(dlg);
        },
        [&](QWidget& window) {
            auto& d = static_cast<CMotorEeromAccessDlg&>(window);
            ASSERT_TRUE(d.item(kEepromDownload)->isEnabled()) << "the encoder was not read";
            ASSERT_NO_FATAL_FAILURE(jogTakes());
            refused(d.item(kEepromDownload));
            ASSERT_NO_FATAL_FAILURE(jogCloses());
        });
    EXPECT_EQ(drive.get(SetupRegs::kEepromStore, SetupRegs::kEepromWords), words)
        << "the encoder was written";

    // Custom tuning, from the tuning window's Advanced and the chooser's Custom. JOG takes while the mode
    // selection is open: its Next is refused and the movement check behind it (which writes Pn103) does not
    // open. JOG takes again while the movement check is open: its Next is refused with Pn103 unwritten, and
    // custom tuning's window does not open.
    const uint16_t pn103 = drive.get(0x103);
    bool checkOpened = false, customOpened = false, modeRefused = false, checkRefused = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (auto* chooser = dynamic_cast<CTuningCustomDlg*>(&d))
            return execWithScript(
                *chooser, [chooser] { clickThroughWindow(chooser->Item(CTuningCustomDlg::IDC_CUSTOM)); });
        if (auto* mode = dynamic_cast<CCuntomTuningModeDlg*>(&d))
            return execWithScript(*mode, [&, mode] {
                ASSERT_NO_FATAL_FAILURE(jogTakes());
                mode->activateWindow();
                refused(mode->Item(CCuntomTuningModeDlg::IDC_NEXT));
                modeRefused = true;
                EXPECT_FALSE(checkOpened) << "the movement check opened while JOG held the drive";
                ASSERT_NO_FATAL_FAILURE(jogCloses());
                mode->activateWindow();
                clickThroughWindow(mode->Item(CCuntomTuningModeDlg::IDC_NEXT));
            });
        if (auto* check = dynamic_cast<CAutotuningMovementWarningDlg*>(&d))
            return execWithScript(*check, [&, check] {
                checkOpened = true;
                if (!modeRefused)
                    return;
                ASSERT_NO_FATAL_FAILURE(jogTakes());
                check->activateWindow();
                typeThroughWindow(check->Item(CAutotuningMovementWarningDlg::IDC_RATIO), "150");
                refused(check->Item(CAutotuningMovementWarningDlg::IDC_NEXT));
                checkRefused = true;
                ASSERT_NO_FATAL_FAILURE(jogCloses());
                clickThroughWindow(check->Item(CAutotuningMovementWarningDlg::IDC_CANCEL));
            });
        if (dynamic_cast<CCustomTuningDlg*>(&d)) {
            customOpened = true;
            return int(QDialog::Rejected);
        }
        return std::nullopt;
    };
    ASSERT_TRUE(runMenuCommand(ID_TUNING));
    T* tuning = m_frame->m_pTuningAxis2Dlg;
    ASSERT_NE(tuning, nullptr) << ::testing::PrintToString(m_messages.texts());
    tuning->activateWindow();
    clickThroughWindow(tuning->Item(T::IDC_ADVANCED));
    m_runModal = {};
    EXPECT_TRUE(modeRefused) << "the mode selection did not open";
    EXPECT_TRUE(checkRefused) << "the movement check did not open once JOG had closed";
    EXPECT_FALSE(customOpened) << "custom tuning opened after a refused Next";
    EXPECT_EQ(drive.get(0x103), pn103) << "Pn103 was written";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "a hold was kept";
    // Teardown, not a road under test: the windows go so that the next cell opens them afresh.
    tuning->DestroyWindow();
}

} // namespace
