// A window belongs to the drive it was opened for, against the simulated drives at 1 and 3 over their
// pseudo-terminal, with clicks sent to the window as the window system sends them: on the other drive its
// handlers, the windows opened over it, its poll rows and its sequences reach no drive, its takes are refused
// and it says why; after the link came back its writes and takes wait until it has read again; a stop is
// never held back; its saved values go back to its own drive, or are kept for that drive and said.
#include "common/PumpEvents.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeSequence.h"
#include "shell/CMyButton.h"
#include "shell/FootLine.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/PendingStops.h"
#include "shell/PollScheduler.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kParam = 0x100; // Pn100, 10..20000

const std::string kAnotherDrive =
    "This window was opened for the drive at address 1; the program is now connected to another drive, and "
    "this window writes nothing to it. Connect to that drive again to go on with this window.";
const std::string kReadAgain =
    "The program connected to the drive again after this window read its values. They have been read again "
    "from the drive at address 1 and nothing was written: check them, then try again.";

// A window of the kind a feature opens: a button whose handler runs `action`, bound to the drive the program
// is on, with a reload that reads what it shows (kParam).
class FeatureWindow : public QDialog {
public:
    explicit FeatureWindow(QWidget* parent = nullptr, bool bind = true) : QDialog(parent) {
        resize(300, 120);
        button = new QPushButton("Write", this);
        button->setGeometry(10, 10, 100, 30);
        connect(button, &QPushButton::clicked, this, [this] {
            if (action)
                action();
        });
        if (bind)
            drive = new DriveWindow(this, [this] {
                ++reloads;
                CommLock::Guard hold(*g_hCommMutex);
                return ReadRegisters(kParam, 1, &shown) == 0;
            });
    }
    void Click() {
        if (!isVisible()) {
            show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
        }
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    }

    QPushButton* button;
    DriveWindow* drive = nullptr;
    std::function<void()> action;
    int reloads = 0;
    uint16_t shown = 0;
};

// A dialog whose opening reads what it shows (kParam), as a feature's OnInitDialog does, with a button that
// writes. How it is bound is the case's: not at all, Reads::Nothing, or a reload its opening reads through.
class OpeningDialog : public TemplateDialog {
public:
    enum class Binding { None, SaysItReadsNothing, Reload };
    explicit OpeningDialog(Binding binding)
        : TemplateDialog(DlgTemplate{9001, 120, 40, "", {{1, CtlKind::Button, 10, 10, 50, 14, "Write"}}}),
          m_binding(binding) {
        if (binding == Binding::SaysItReadsNothing)
            new DriveWindow(this, DriveWindow::Reads::Nothing);
        if (binding == Binding::Reload)
            new DriveWindow(this, [this] { return Read(); });
        connect(itemAs<QPushButton>(1), &QPushButton::clicked, this, [] { WriteParamFor(); });
    }
    bool OnInitDialog() override {
        actingAsItOpened = DriveWindow::Current();
        return m_binding == Binding::Reload ? DriveWindow::Of(this)->ReadOnOpening() : Read();
    }
    bool Read() {
        ++reads;
        CommLock::Guard hold(*g_hCommMutex);
        return ReadRegisters(kParam, 1, &shown) == 0;
    }
    void Click() { QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, item(1)->geometry().center()); }
    static void WriteParamFor() {
        CommLock::Guard hold(*g_hCommMutex);
        WriteRegister(kParam, 71);
    }

    const DriveWindow* actingAsItOpened = nullptr;
    int reads = 0;
    uint16_t shown = 0;

private:
    Binding m_binding;
};

class DriveWindowSim : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &m_lock;
        PendingStops::Reset();
        DriveOwner::Reset();
        std::string err;
        for (int slave : {1, 3})
            ASSERT_NE(m_sim.addSlave(slave, "kd2-01a", err), nullptr) << err;
        ASSERT_TRUE(m_sim.start(err)) << err;
        g_strComPort = m_sim.portPath();
        g_nSlaveAddr = 1;
        g_bOnlineMode = 1;
        g_strLanguage = "English";
        ASSERT_EQ(OpenModbusLink(err), 1) << err;
        PendingStops::SetConnectedIdentity("257|KD2-01A");
        DriveOwner::LinkOpened();
        m_sim.clearLog();
    }
    void TearDown() override {
        PendingStops::Reset();
        DriveOwner::Reset();
        g_nSlaveAddr = 1;
        g_bOnlineMode = 0;
        CloseModbusContext();
        g_bConnected = 0;
    }
    // Online Connect to the drive at slave (with its identity).
    void ConnectTo(int slave, const std::string& identity = "257|KD2-01A") {
        DriveOwner::EndAllHolds();
        g_nSlaveAddr = slave;
        modbus_set_slave(GetModbusContext(), slave);
        PendingStops::SetConnectedIdentity(identity);
        CommLock::Guard hold(m_lock);
        DriveOwner::LinkOpened();
        DriveWindow::LinkOpened();
    }
    std::vector<SimRequest> Writes(int slave) const {
        std::vector<SimRequest> writes;
        for (const SimRequest& r : m_sim.log())
            if (r.slave == slave && (r.function == 6 || r.function == 16))
                writes.push_back(r);
        return writes;
    }
    static void WriteParam(uint16_t value) {
        CommLock::Guard hold(*g_hCommMutex);
        WriteRegister(kParam, value);
    }
    bool Said(const std::string& text) {
        PumpUntil([&] {
            const auto t = m_messages.texts();
            return std::find(t.begin(), t.end(), text) != t.end();
        }, 1s);
        const auto t = m_messages.texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }

    CommLock m_lock;
    DriveSim m_sim;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
};

// The window's handlers, and those of a window opened over it, write to its drive; on the other drive nothing
// reaches either drive and the window says why, once for a handler that tried twice. A window that belongs to
// no drive (opened offline, the main frame) writes wherever the program is.
TEST_F(DriveWindowSim, OnAnotherDriveNothingAWindowDoesReachesADrive) {
    FeatureWindow window;
    window.action = [] { WriteParam(11); };
    window.Click();
    ASSERT_EQ(Writes(1).size(), 1u);

    ConnectTo(3);
    window.action = [] {
        WriteParam(12);
        WriteParam(13);
    };
    window.Click();
    FeatureWindow over(&window, /*bind=*/false);
    over.action = [] { WriteParam(14); };
    over.Click();
    EXPECT_TRUE(Said(kAnotherDrive));
    PumpFor(200ms);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{kAnotherDrive, kAnotherDrive}));
    EXPECT_TRUE(Writes(3).empty());
    EXPECT_EQ(Writes(1).size(), 1u);
    EXPECT_TRUE(window.drive->OnAnotherDrive());

    g_bOnlineMode = 0;
    FeatureWindow offline(nullptr, /*bind=*/true);
    g_bOnlineMode = 1;
    offline.action = [] { WriteParam(15); };
    offline.Click();
    EXPECT_EQ(Writes(3).size(), 1u);

    // The same address with another drive behind it is another drive too.
    FeatureWindow onThree;
    onThree.action = [] { WriteParam(16); };
    ConnectTo(3, "516|W2-04A");
    onThree.Click();
    EXPECT_EQ(Writes(3).size(), 1u);
    EXPECT_TRUE(onThree.drive->OnAnotherDrive());
}

// A write the gate refused is said even when, by the time the window speaks, nothing is in the way any more:
// the link went after the refusal, or the window read its values again meanwhile. The box says the write was
// not sent, once, and nothing reaches a drive.
TEST_F(DriveWindowSim, ARefusalWhoseCauseWentBeforeTheWindowSpeaksIsStillSaid) {
    const struct {
        const char* name;
        std::function<void(FeatureWindow&)> refused; // the program moved so that the window's write is refused
        std::function<void(FeatureWindow&)> gone;    // what takes the cause away before the window speaks
        std::string said;
    } cases[] = {
        {"another drive, then the link lost", [this](FeatureWindow&) { ConnectTo(3); },
         [](FeatureWindow&) { g_bConnected = 0; },
         "When this window acted, the program was connected to another drive than this window's, the drive at "
         "address 1. Nothing was written; try again once the program is connected to it."},
        {"values of an ended session, then read again",
         [this](FeatureWindow&) {
             DriveOwner::EndAllHolds();
             CommLock::Guard hold(m_lock);
             DriveOwner::LinkOpened();
         },
         [](FeatureWindow& w) { w.drive->ReadAgain(); },
         "When this window acted, its values had been read before the program connected to the drive at "
         "address 1 again. Nothing was written: check the values, then try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureWindow window;
        window.Click();
        c.refused(window);
        m_sim.clearLog();
        m_messages.clear();
        window.action = [&] {
            WriteParam(21);
            c.gone(window);
        };
        window.Click();
        EXPECT_TRUE(Said(c.said));
        PumpFor(200ms);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.said});
        EXPECT_TRUE(Writes(1).empty());
        EXPECT_TRUE(Writes(3).empty());
        g_bConnected = 1;
        ConnectTo(1);
    }
}

// A window no feature bound is bound as it is first shown: a dialog shown by no window's handler to the drive
// the program is on, one shown by a handler of a bound window (whatever its parent) to that window. On
// another drive neither writes, and each says why; back on its drive after the link came back, a window of
// its own with no reload writes nothing and says to open it again.
TEST_F(DriveWindowSim, AWindowNoFeatureBoundIsBoundAsItIsShown) {
    FeatureWindow own(nullptr, /*bind=*/false);
    own.action = [] { WriteParam(41); };
    own.Click();
    ASSERT_NE(DriveWindow::Of(&own), nullptr) << "not bound as it was shown";
    FeatureWindow window;
    FeatureWindow over(nullptr, /*bind=*/false);
    over.action = [] { WriteParam(42); };
    window.action = [&] { over.show(); };
    window.Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over));
    EXPECT_EQ(DriveWindow::Of(&over), window.drive)
        << "the dialog does not act for the window that opened it";
    over.Click();
    ASSERT_EQ(Writes(1).size(), 2u);

    ConnectTo(3);
    own.Click();
    over.Click();
    PumpFor(200ms);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{kAnotherDrive, kAnotherDrive}));
    EXPECT_TRUE(Writes(3).empty());

    ConnectTo(1); // the link was lost and is back: a new session on the same drive
    m_messages.clear();
    own.Click();
    EXPECT_TRUE(
        Said("The program connected to the drive at address 1 again after this window opened, and this "
             "window cannot read again what it shows. Nothing was written: close this window and open "
             "it again."));
    EXPECT_EQ(Writes(1).size(), 2u);
}

// A window that declared what it reads and writes gets a binding of its own as it is shown, on the drive of
// the window it was opened over: on another drive its writers are not offered; after the link came back its
// first write reads again what it shows, and the next one writes.
TEST_F(DriveWindowSim, ADeclaredWindowGuardsItsWritersAndReadsAgain) {
    FeatureWindow window;
    FeatureWindow dialog(&window, /*bind=*/false);
    int reloads = 0;
    DriveWindow::Declare(&dialog, [&] { return ++reloads != 0; }, {dialog.button});
    dialog.action = [] { WriteParam(61); };
    dialog.Click();
    ASSERT_NE(DriveWindow::Of(&dialog), nullptr);
    EXPECT_NE(DriveWindow::Of(&dialog), window.drive) << "no binding of its own";
    ASSERT_EQ(Writes(1).size(), 1u);

    ConnectTo(3);
    EXPECT_TRUE(PumpUntil([&] { return !dialog.button->isEnabled(); }, 1s)) << "Write is offered on drive 3";
    ConnectTo(1); // a new session on the same drive
    EXPECT_TRUE(PumpUntil([&] { return dialog.button->isEnabled(); }, 1s));
    dialog.Click();
    EXPECT_TRUE(Said(kReadAgain));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(window.reloads, 0) << "the window it was opened over read again for it";
    EXPECT_EQ(Writes(1).size(), 1u);
    dialog.Click();
    EXPECT_EQ(Writes(1).size(), 2u);
    EXPECT_TRUE(Writes(3).empty());
}

// A handler acting for no window (one of a window of the program's own, which belongs to no drive) reaches no
// drive unless its exchange is one of the program's own by name; neither does a poll row whose window is
// gone or that names none, while the rows registered as the program's own poll, wherever they stand.
TEST_F(DriveWindowSim, AnExchangeActingForNoWindowIsTheProgramsOwnOrRefused) {
    FeatureWindow frame(nullptr, /*bind=*/false);
    DriveWindow::ProgramWindow(&frame);
    frame.action = [] { WriteParam(51); };
    frame.Click();
    EXPECT_EQ(DriveWindow::Of(&frame), nullptr);
    EXPECT_TRUE(Writes(1).empty()) << "a handler acting for no window wrote";
    frame.action = [] {
        const DriveWindow::ForProgram command(ProgramExchange::MenuCommand);
        WriteParam(52);
    };
    frame.Click();
    ASSERT_EQ(Writes(1).size(), 1u);
    EXPECT_EQ(Writes(1)[0].values, std::vector<uint16_t>{52});

    PollScheduler scheduler{{[] { return true; }, [] { return g_bConnected.load() != 0; }}};
    scheduler.setRow(kRowWireCheck, {{}, [] { WriteRegister(kParam, 53); }, [] { return nullptr; }});
    scheduler.setRow(kRowKeepAlive, PollRow::OfProgram({}, [] { WriteRegister(kParam, 54); }));
    // A feature's row that was registered with no window at all, also where the program's own rows stand.
    scheduler.setRow(kRowTrace, {{}, [] { WriteRegister(kParam, 55); }});
    scheduler.setRow(kRowStatusView, {{}, [] { WriteRegister(kParam, 56); }});
    scheduler.setRow(kRowJogOperation, PollRow::OfProgram({}, [] { WriteRegister(kParam, 57); }));
    g_nPollTick = 0;
    scheduler.TickUnderLock(m_lock);
    g_nPollTick = 0;
    ASSERT_EQ(Writes(1).size(), 3u)
        << "a row acting for a window that is gone or for none wrote, or the program's did not";
    EXPECT_EQ(Writes(1)[1].values, std::vector<uint16_t>{57});
    EXPECT_EQ(Writes(1)[2].values, std::vector<uint16_t>{54});
    EXPECT_TRUE(m_messages.texts().empty());
}

// On the other drive a guarded control is not offered and a line at the window's foot says why; back on its
// drive the control is offered as the window last set it, and the line goes.
TEST_F(DriveWindowSim, OnAnotherDriveTheWindowOffersNoWriteAndSaysWhose) {
    FeatureWindow window;
    auto* other = new QPushButton("Other", &window);
    other->setEnabled(false);
    window.drive->Guard({window.button, other});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int height = window.height();
    auto line = [&] {
        for (FootLine* l : window.findChildren<FootLine*>())
            if (l->Label()->isVisible() && l->Label()->text().toStdString() == kAnotherDrive)
                return true;
        return false;
    };
    // Whenever the line asks by itself (its Update, as its own timer makes it, before or after the guard's
    // watch), it says "another drive" exactly while the write is not offered.
    int disagreements = 0;
    auto until = [&](bool shown) {
        return [&, shown] {
            for (FootLine* l : window.findChildren<FootLine*>())
                l->Update();
            disagreements += line() == window.button->isEnabled();
            return line() == shown;
        };
    };
    ConnectTo(3);
    ASSERT_TRUE(PumpUntil(until(true), 5s));
    EXPECT_EQ(disagreements, 0) << "the line said another drive while the write was offered";
    EXPECT_GT(window.height(), height) << "no room made for the line";
    EXPECT_FALSE(window.button->isEnabled());
    window.button->setEnabled(true); // the window's own state changes meanwhile
    EXPECT_FALSE(window.button->isEnabled());
    ConnectTo(1);
    EXPECT_TRUE(PumpUntil(until(false), 5s));
    EXPECT_EQ(disagreements, 0) << "the line was gone while the write was still not offered";
    EXPECT_EQ(window.height(), height);
    EXPECT_TRUE(window.button->isEnabled());
    EXPECT_FALSE(other->isEnabled());
}

// After the link came back on the window's drive, its first write (and take) is refused: the window reads
// again what it shows and says so; the next one works from what it now shows. A stop is never held back.
TEST_F(DriveWindowSim, AfterTheLinkCameBackTheWindowReadsAgainBeforeItWrites) {
    FeatureWindow window;
    window.action = [] { WriteParam(21); };
    m_sim.slave(1)->set(kParam, 5);
    ConnectTo(1); // the link was lost and is back on the same drive: a new session
    window.Click();
    EXPECT_TRUE(Said(kReadAgain));
    EXPECT_TRUE(Writes(1).empty());
    EXPECT_EQ(window.reloads, 1);
    EXPECT_EQ(window.shown, 5);
    window.Click();
    ASSERT_EQ(Writes(1).size(), 1u);
    EXPECT_EQ(Writes(1)[0].values, std::vector<uint16_t>{21});

    ConnectTo(1);
    m_messages.clear();
    window.action = [] {
        {
            CommLock::Guard hold(*g_hCommMutex);
            PendingStops::WriteOrKeep(&DriveUsers::Jog, 0x2001, 0);
        }
        EXPECT_FALSE(DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::Jog));
    };
    window.Click();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kReadAgain});
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    ASSERT_EQ(Writes(1).size(), 2u);
    EXPECT_EQ(Writes(1)[1].address, 0x2001) << "the stop was held back";
    window.action = [] { EXPECT_TRUE(DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::Jog)); };
    window.Click();
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::Jog);
    EXPECT_EQ(DriveOwner::HoldSlave(DriveResource::Function), 1);
}

// A window opened with no link up, offline or while the link was down (bound then to the drive the link was
// last to), and a window opened over it, have read nothing from any drive: once a link opens to the drive at
// 3 they are its windows. The first write reads there what the window shows and says so, writing nothing;
// the next one writes there, and the drive at 1 hears nothing. A window opened while the link was up stays
// its drive's, and so do these once bound: on the drive at 1 they are on another drive.
TEST_F(DriveWindowSim, AWindowOpenedWithNoLinkBelongsToTheDriveTheNextLinkOpensTo) {
    FeatureWindow opened;
    const struct {
        const char* how;
        int onlineMode;
    } ways[] = {{"offline", 0}, {"while the link was down", 1}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        m_sim.slave(3)->set(kParam, 7);
        g_bConnected = 0;
        g_bOnlineMode = way.onlineMode;
        FeatureWindow window;
        FeatureWindow over(&window, /*bind=*/false);
        window.action = [] { WriteParam(31); };
        over.action = [] { WriteParam(32); };
        int bound = 0;
        QObject::connect(window.drive, &DriveWindow::bound, [&] { ++bound; });
        EXPECT_EQ(window.drive->Slave(), way.onlineMode ? 1 : 0);
        g_bOnlineMode = 1;
        g_bConnected = 1;
        m_messages.clear();
        m_sim.clearLog();
        ConnectTo(3);
        EXPECT_TRUE(PumpUntil([&] { return bound == 1; }, 1s)) << "the window did not hear it";
        EXPECT_EQ(window.drive->Slave(), 3);
        EXPECT_FALSE(window.drive->OnAnotherDrive());
        EXPECT_TRUE(opened.drive->OnAnotherDrive()) << "a window opened with the link up changed its drive";
        window.Click();
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"This window was opened while no drive was connected. Its values have "
                                     "now been read from the drive at address 3 and nothing was written: "
                                     "check them, then try again."});
        EXPECT_EQ(window.reloads, 1);
        EXPECT_EQ(window.shown, 7);
        EXPECT_TRUE(Writes(3).empty());
        window.Click();
        over.Click();
        ASSERT_EQ(Writes(3).size(), 2u);
        EXPECT_EQ(Writes(3)[0].values, std::vector<uint16_t>{31});
        EXPECT_EQ(Writes(3)[1].values, std::vector<uint16_t>{32});
        const std::vector<SimRequest> log = m_sim.log();
        EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const SimRequest& r) { return r.slave == 1; }));

        // Bound for good: on the drive at 1 it is on another drive, and another link opening does not move
        // it.
        ConnectTo(1);
        m_messages.clear();
        window.Click();
        EXPECT_TRUE(Writes(1).empty());
        EXPECT_TRUE(PumpUntil(
            [&] {
                return Said(
                    "This window was opened for the drive at address 3; the program is now connected to "
                    "another drive, and this window writes nothing to it. Connect to that drive again to "
                    "go on with this window.");
            },
            1s));
        EXPECT_EQ(window.drive->Slave(), 3);
        EXPECT_EQ(bound, 1);
    }
}

// What a dialog reads as it opens acts for its window, whoever opened it (here a command acting for no
// window), and the binding learns whether it was read. Opened while the link was down, its values are not
// read: once the link opens to the drive at 3, a window that reads through its reload reads them there by
// itself, without a word, and its first write goes; one that read as it opened but declared no way to read
// again (declared nothing, or said it reads nothing) writes nothing there and says to open it again. The
// drive at 1 hears nothing.
TEST_F(DriveWindowSim, AWindowWhoseOpeningMissedItsReadsReadsThemBeforeItWrites) {
    using B = OpeningDialog::Binding;
    const struct {
        const char* name;
        B binding;
        bool readsOnceBound;
    } cases[] = {{"declares nothing", B::None, false},
                 {"says it reads nothing", B::SaysItReadsNothing, false},
                 {"reads through its reload", B::Reload, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectTo(1);
        g_bConnected = 0;
        m_sim.slave(3)->set(kParam, 9);
        OpeningDialog dialog(c.binding);
        {
            const DriveWindow::ForProgram command(ProgramExchange::MenuCommand);
            EXPECT_FALSE(dialog.EnsureInit());
        }
        ASSERT_NE(DriveWindow::Of(&dialog), nullptr);
        EXPECT_EQ(dialog.actingAsItOpened, DriveWindow::Of(&dialog)) << "the opening acted for no window";
        EXPECT_TRUE(DriveWindow::Of(&dialog)->ValuesNotRead());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        g_bConnected = 1;
        m_sim.clearLog();
        m_messages.clear();
        ConnectTo(3);
        if (c.readsOnceBound) {
            EXPECT_TRUE(PumpUntil([&] { return dialog.shown == 9; }, 2s)) << "not read once bound";
            EXPECT_FALSE(DriveWindow::Of(&dialog)->ValuesNotRead());
        } else {
            PumpFor(200ms);
            EXPECT_EQ(dialog.reads, 1);
        }
        dialog.Click();
        if (c.readsOnceBound) {
            ASSERT_EQ(Writes(3).size(), 1u);
            EXPECT_EQ(Writes(3)[0].values, std::vector<uint16_t>{71});
            EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
        } else {
            EXPECT_TRUE(
                Said("This window could not read what it shows from the drive at address 3, and it "
                     "cannot read it again. Nothing was written: close this window and open it again."));
            EXPECT_TRUE(Writes(3).empty());
        }
        const std::vector<SimRequest> log = m_sim.log();
        EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const SimRequest& r) { return r.slave == 1; }));
        dialog.hide();
    }
}

// A take made for a window on the other drive is refused with the window's reason, and the owner takes
// nothing; a take from elsewhere is the owner's rule alone.
TEST_F(DriveWindowSim, ATakeForAWindowOnAnotherDriveIsRefused) {
    FeatureWindow window;
    ConnectTo(3);
    window.action = [] { EXPECT_FALSE(DriveOwner::TakeOrRefuse(DriveResource::TraceBlock, DriveUsers::Trace)); };
    window.Click();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kAnotherDrive});
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    EXPECT_TRUE(DriveOwner::TryTake(DriveResource::TraceBlock, DriveUsers::Trace));
    EXPECT_EQ(DriveOwner::HoldSlave(DriveResource::TraceBlock), 3);
}

// A held run's stop is its dialog's, whichever window's event ends the hold: an event of a window of another
// drive ends the JOG held on drive 1, and the stop goes to drive 1 all the same.
TEST_F(DriveWindowSim, AStopEndedFromAnotherWindowGoesToItsDialogsDrive) {
    ConnectTo(3);
    FeatureWindow other; // drive 3's
    ConnectTo(1);
    FeatureWindow jog;
    auto* forward = new CMyButton(&jog);
    HoldToRun::Actions actions;
    actions.stopOwed = [] { return true; };
    actions.stopTag = "0x10F0";
    HoldToRun hold(&jog, {forward}, actions);
    hold.Press(1);
    // An event of the other window's (its own timer, a notice posted to it) ends the hold.
    QMetaObject::invokeMethod(&other, [&] { hold.End(); }, Qt::QueuedConnection);
    PumpFor(100ms);
    const std::vector<SimRequest> writes = Writes(1);
    ASSERT_EQ(writes.size(), 1u) << "the stop did not reach the drive that runs";
    EXPECT_EQ(writes[0].address, 0x2001);
    EXPECT_TRUE(Writes(3).empty());
    EXPECT_FALSE(PendingStops::Any());
}

// While the drive has refused a stop that is sent again, nothing new is taken on it: the late stop would end
// it. Once the drive took the stop, the take goes. A bound window's pending line tells of what is owed to its
// own drive only. A stop whose answer comes back garbled is owed the same way, though no refusal was shown.
class StopNotTaken : public DriveWindowSim, public testing::WithParamInterface<bool> {};

TEST_P(StopNotTaken, NothingNewIsTakenUntilTheDriveTakesIt) {
    const bool garbled = GetParam();
    FeatureWindow window;
    PendingStopLine line(&window, &DriveUsers::Jog);
    PendingStops::Add(&DriveUsers::Jog, 0x2001, 0, 3, {}, "257|KD2-01A");
    line.Update();
    EXPECT_FALSE(line.Shown()) << "drive 3's stop shown in drive 1's window";

    m_sim.setRegisterFault(1, 6, 0x2001, garbled ? SimFault::badCrc() : SimFault::exception(4));
    PendingStops::Add(&DriveUsers::Jog, 0x2001, 0);
    line.Update();
    EXPECT_TRUE(line.Shown());
    {
        CommLock::Guard hold(m_lock);
        EXPECT_FALSE(PendingStops::Flush());
    }
    m_messages.clear();
    EXPECT_FALSE(DriveOwner::TakeOrRefuse(DriveResource::TraceBlock, DriveUsers::Trace));
    // A garbled answer may have been a stop the drive took: the box does not say it refused.
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{
            garbled
                ? "The drive at address 1 has not yet answered an earlier stop properly; it is sent again "
                  "until the drive does. Nothing new is started on it until then."
                : "The drive at address 1 has not yet taken an earlier stop, which is sent again until it "
                  "does. Nothing new is started on it until then."});
    line.Update();
    EXPECT_EQ(
        line.Label()->text().toStdString(),
        garbled ? "The drive has not answered the stop properly: it is sent again every second until it does."
                : "The drive has not taken the stop: it is sent again every second until it does.");
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    m_sim.clearRegisterFaults(1);
    ASSERT_TRUE(PumpUntil(
        [] {
            DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Trace);
            return DriveOwner::TakeOrRefuse(DriveResource::TraceBlock, DriveUsers::Trace);
        },
        3s));
    EXPECT_FALSE(PendingStops::Pending(&DriveUsers::Jog, 1));
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Jog, 3));
}

INSTANTIATE_TEST_SUITE_P(DriveWindowSim, StopNotTaken, testing::Bool(),
                         [](const auto& info) { return info.param ? "Garbled" : "Refused"; });

// A window's pending line tells of its own stop and of the drive's latest answer to it: on one drive JOG's
// stop comes back garbled while origin search's is refused; then origin search's comes back garbled too, and
// the drive may have taken it.
TEST_F(DriveWindowSim, APendingLineTellsOfItsOwnStopsLatestAnswer) {
    FeatureWindow window;
    PendingStopLine jog(&window, &DriveUsers::Jog);
    PendingStopLine origin(&window, &DriveUsers::OriginSearch);
    const auto flush = [&] {
        CommLock::Guard hold(m_lock);
        PendingStops::DueNow();
        PendingStops::Flush();
        jog.Update();
        origin.Update();
    };
    const std::string garbled =
        "The drive has not answered the stop properly: it is sent again every second until it does.";
    const std::string refused =
        "The drive has not taken the stop: it is sent again every second until it does.";
    m_sim.setRegisterFault(1, 6, 0x2001, SimFault::badCrc());
    m_sim.setRegisterFault(1, 6, 0x2000, SimFault::exception(4));
    PendingStops::Add(&DriveUsers::Jog, 0x2001, 0);
    PendingStops::Add(&DriveUsers::OriginSearch, 0x2000, 0);
    flush();
    EXPECT_EQ(jog.Label()->text().toStdString(), garbled);
    EXPECT_EQ(origin.Label()->text().toStdString(), refused);

    m_sim.setRegisterFault(1, 6, 0x2000, SimFault::badCrc());
    flush();
    EXPECT_EQ(origin.Label()->text().toStdString(), garbled);

    m_sim.clearRegisterFaults(1);
    flush();
    EXPECT_FALSE(PendingStops::Pending(&DriveUsers::Jog, 1));
    EXPECT_FALSE(PendingStops::Pending(&DriveUsers::OriginSearch, 1));
    EXPECT_EQ(origin.Label()->text().toStdString(), "");
    // Only the refusal was said, once; the garbled answers were not called refusals.
    ASSERT_TRUE(PumpUntil([&] { return !m_messages.texts().empty(); }, 1s));
    PumpFor(100ms);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The drive at address 1 refused the stop (0x2000 := 0): the "
                                       "motor may still be moving or the drive may still be in "
                                       "its function. The stop is sent again until the drive "
                                       "takes it."});
}

// A poll row of the window and a sequence its handler starts act for it: on the other drive they reach no
// drive, and a poll says nothing (its window's line does).
TEST_F(DriveWindowSim, PollRowsAndSequencesActForTheirWindow) {
    FeatureWindow window;
    PollScheduler scheduler{{[] { return true; }, [] { return g_bConnected.load() != 0; }}};
    int polled = 0;
    scheduler.setRow(kRowCustomTuning, {{}, [&] {
                                            ++polled;
                                            WriteRegister(kParam, 31);
                                        },
                                        [&] { return window.drive; }});
    ConnectTo(3);
    g_nPollTick = 0;
    scheduler.TickUnderLock(m_lock);
    EXPECT_EQ(polled, 1);
    window.action = [] { RunExchangeSequence([] { WriteParam(32); }); };
    window.Click();
    EXPECT_TRUE(Said(kAnotherDrive));
    EXPECT_TRUE(Writes(3).empty());
    EXPECT_TRUE(Writes(1).empty());
    EXPECT_EQ(m_messages.texts().size(), 1u) << "the poll spoke";
    g_nPollTick = 0;
}

// A write the gate refuses inside an exchange sequence (the handler holding the lock, as handlers do) is said
// once the sequence has ended and the lock is back with the handler's thread: not from the sequence's wait,
// with a box open while the sequence hands the lock back.
TEST_F(DriveWindowSim, ARefusalMetInsideASequenceIsSaidAfterTheSequence) {
    class WhereSaid : public RecordingMessageSink {
    public:
        int show(const Message& message) override {
            insideSequence = insideSequence || GuiThread::postsHeld();
            return RecordingMessageSink::show(message);
        }
        bool insideSequence = false;
    } sink;
    ScopedMessageSink scoped{sink};
    FeatureWindow window;
    ConnectTo(3);
    window.action = [] {
        CommLock::Guard hold(*g_hCommMutex);
        // The sequence goes on after the refused write, as a sequence does with its next steps.
        RunExchangeSequence([] {
            WriteParam(33);
            std::this_thread::sleep_for(200ms);
        });
    };
    window.Click();
    PumpUntil([&] { return !sink.texts().empty(); }, 1s);
    PumpFor(100ms);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kAnotherDrive});
    EXPECT_FALSE(sink.insideSequence) << "said inside the sequence";
    EXPECT_TRUE(Writes(3).empty());
    EXPECT_TRUE(Writes(1).empty());
}

// Saved values go back to the window's drive: in a later session on that drive they are written; while the
// program is on another drive, or the link is down, they are kept for it and go there first once the program
// is back, never to the other drive; a value the drive refuses is named, not kept.
TEST_F(DriveWindowSim, SavedValuesGoBackToTheirOwnDriveOrAreKeptForIt) {
    FeatureWindow window;
    const std::vector<DriveWindow::SavedValue> saved = {{0x100, 777, "Pn100"}, {0x109, 0, "Pn109"}};
    ConnectTo(1); // a new session on the same drive
    DriveWindow::PutBackResult r = window.drive->PutBack(saved, &DriveUsers::Identification);
    EXPECT_TRUE(r.allWritten());
    EXPECT_EQ(m_sim.slave(1)->get(0x100), 777);
    EXPECT_EQ(window.drive->NotPutBackText(r), "");

    ConnectTo(3);
    r = window.drive->PutBack({{0x100, 888, "Pn100"}}, &DriveUsers::Identification);
    EXPECT_EQ(r.kept, std::vector<std::string>{"Pn100"});
    EXPECT_EQ(window.drive->NotPutBackText(r),
              "These saved values were not put back on the drive at address 1: Pn100. They are written first "
              "once the program is connected to that drive again.");
    g_strLanguage = "Chinese";
    EXPECT_EQ(window.drive->NotPutBackText(r),
              "以下保存的数值未能写回地址为1的驱动器：Pn100。程序再次连接到该驱动器时将首先写入。");
    g_strLanguage = "English";
    {
        CommLock::Guard hold(m_lock);
        PendingStops::Flush();
    }
    EXPECT_TRUE(Writes(3).empty());
    ConnectTo(1, "516|W2-04A"); // another drive at the window's address gets none of it
    {
        CommLock::Guard hold(m_lock);
        PendingStops::Flush();
    }
    EXPECT_EQ(m_sim.slave(1)->get(0x100), 777);
    ConnectTo(1);
    {
        CommLock::Guard hold(m_lock);
        PendingStops::Flush();
    }
    EXPECT_EQ(m_sim.slave(1)->get(0x100), 888);
    EXPECT_FALSE(PendingStops::Any());

    m_sim.setRegisterFault(1, 6, 0x100, SimFault::exception(3));
    r = window.drive->PutBack(saved, &DriveUsers::Identification);
    EXPECT_EQ(r.refused, std::vector<std::string>{"Pn100"});
    EXPECT_EQ(r.written, std::vector<std::string>{"Pn109"});
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_EQ(window.drive->NotPutBackText(r),
              "The drive at address 1 refused these saved values, which were not put back: Pn100.");

    // A value whose answer came back garbled may be on the drive already: it is kept and written again, and
    // the text does not say it was not put back without saying that.
    m_sim.clearRegisterFaults(1);
    m_sim.queueRegisterFaults(1, 6, 0x100, {SimFault::badCrc()});
    r = window.drive->PutBack({{0x100, 555, "Pn100"}, {0x109, 1, "Pn109"}}, &DriveUsers::Identification);
    EXPECT_EQ(r.kept, (std::vector<std::string>{"Pn100", "Pn109"}));
    EXPECT_EQ(r.mayBeTaken, "Pn100");
    const std::string kept = window.drive->NotPutBackText(r);
    EXPECT_NE(kept.find(" The drive may hold Pn100 already (its answer never came or came garbled); it is "
                        "written again all the same."),
              std::string::npos)
        << kept;
    {
        CommLock::Guard hold(m_lock);
        PendingStops::Flush();
    }
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_EQ(m_sim.slave(1)->get(0x100), 555);
    EXPECT_EQ(m_sim.slave(1)->get(0x109), 1);
    m_sim.setRegisterFault(1, 6, 0x100, SimFault::exception(3));

    // A kept value the drive refuses once the program is back is dropped and said, not sent for ever.
    ConnectTo(3);
    r = window.drive->PutBack({{0x100, 999, "Pn100"}}, &DriveUsers::Identification);
    ASSERT_EQ(r.kept, std::vector<std::string>{"Pn100"});
    ConnectTo(1);
    m_messages.clear();
    {
        CommLock::Guard hold(m_lock);
        EXPECT_TRUE(PendingStops::Flush());
    }
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_TRUE(Said("The drive at address 1 refused the saved value Pn100 := 999, which was not put back."));
    EXPECT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog)) << "the refusal holds the drive";
}

} // namespace
