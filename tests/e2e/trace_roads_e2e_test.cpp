// The two trace windows on the whole program, two drives on the bus (1 and 3) and the program on the one at
// 3. Their window roads (tests/e2e/WindowRoadsOnProgram.h): a triggered trace armed, or a realtime trace
// sampling, left open while the program moves to the other drive, while the link is lost and comes back,
// while the drive restarts during the outage, and while the adapter comes back on another drive at the same
// address (another model, or a twin), and the link brought back with Online Connect's dialog closed without a
// choice; then Start/Stop clicked through the window, then the close. And the realtime trace's close: the
// trace block's stop is its hold's leave, so a window that holds nothing owes nothing when it closes, and
// nothing it closes with holds the block or ends a trace armed meanwhile. And an armed trace through a slow
// link opening after Online Connect.
#include "app/MainMenu.h"
#include "e2e/TraceSettings.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "trace/CTraceDlg.h"
#include "trace/CTraceSettingDlg.h"

#include <QAbstractButton>
#include <QComboBox>

using namespace std::chrono_literals;

namespace {

using R = CRealtimeTraceDlg;
using T = CTraceDlg;

constexpr uint16_t kTraceArmed = 0x2000;
constexpr uint16_t kRealtimeCapturing = 0x200A;

class TraceWindows : public WindowRoadsOnProgram {
protected:
    void SetUp() override {
        WindowRoadsOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The settings dialogs are filled as the engineer fills them: the trace waits for a rising edge of the
        // servo-on input, which stays off, so it stays armed; the realtime trace samples speed and torque and
        // records nothing.
        m_runModal = [](QDialog& d) { return FilledTraceSettings(d); };
    }

    uint16_t traceFunction(int slave) { return m_sim->slave(slave)->get(0x2006); }

    // The window from the menu, as the program opens it (modeless).
    T* openTrace() {
        EXPECT_TRUE(runMenuCommand(ID_TRACE));
        EXPECT_TRUE(waitFor([this] { return m_frame->m_pTraceDlg != nullptr; }));
        return m_frame->m_pTraceDlg;
    }
    R* openRealtime() {
        EXPECT_TRUE(runMenuCommand(ID_REALTIME_TRACE));
        EXPECT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg != nullptr; }));
        return m_frame->m_pRealtimeTraceDlg;
    }
    // A window row's open: the window, `inside` with it, then its close box unless it went meanwhile.
    template <class Open, class Slot>
    void openModeless(Open open, Slot slot, const std::function<void(QWidget&)>& inside) {
        QWidget* window = open();
        ASSERT_NE(window, nullptr);
        inside(*window);
        if (QWidget* left = slot())
            windowOf(left)->close();
        EXPECT_TRUE(waitFor([&] { return slot() == nullptr; }, 1s));
    }

    void closeRealtime() {
        if (R* r = m_frame->m_pRealtimeTraceDlg)
            windowOf(r)->close();
        ASSERT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg == nullptr; }, 1s));
    }
    static std::string refusedByRealtime() {
        return DriveOwner::RefusalText(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
    }

    // Settings confirmed, then Start, each clicked through the window: the trace waits for its trigger.
    void armTrace(T& t) {
        clickThroughWindow(t.item(T::IDC_SETTINGS));
        ASSERT_TRUE(waitFor([&] { return t.item(T::IDC_START)->isEnabled(); }));
        clickThroughWindow(t.item(T::IDC_START));
        ASSERT_TRUE(waitFor([] { return g_bPollTrace.load() == 1; }, 3s)) << "the trace was not armed";
        EXPECT_EQ(traceFunction(g_nSlaveAddr), kTraceArmed);
    }
    // Settings confirmed, then Start: the realtime trace samples.
    void startSampling(R& r) {
        clickThroughWindow(r.item(R::IDC_SETTINGS));
        ASSERT_TRUE(waitFor([&] { return r.item(R::IDC_START_STOP)->isEnabled(); }));
        clickThroughWindow(r.item(R::IDC_START_STOP));
        ASSERT_TRUE(waitFor([&] { return r.Picture()->Model().SampleTimes().size() >= 20; }, 3s))
            << "the realtime trace does not sample";
    }
    void stopSampling(R& r) {
        clickThroughWindow(r.item(R::IDC_START_STOP));
        ASSERT_TRUE(waitFor([&] { return !r.Sampler().Running(); }, 1s));
    }

    static bool StopAmong(const std::vector<SimRequest>& writes) {
        return std::any_of(writes.begin(), writes.end(), [](const SimRequest& w) {
            return w.address == 0x2006 && !w.values.empty() && w.values[0] == 0;
        });
    }
    static bool OnlyStops(const std::vector<SimRequest>& writes) {
        return std::all_of(writes.begin(), writes.end(), [](const SimRequest& w) {
            return w.address == 0x2006 && !w.values.empty() && w.values[0] == 0;
        });
    }
    static bool Said(const std::vector<std::string>& messages, const std::string& text) {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
    Row TriggeredRow();
    Row RealtimeRow();

    bool ReadAfter(int address, size_t from) const {
        const std::vector<SimRequest> log = requestsFrom(from);
        return std::any_of(log.begin(), log.end(), [&](const SimRequest& r) {
            return r.slave == m_motionSlave && r.function == 3 && r.address == address;
        });
    }
};

// The triggered trace armed on its drive. The road ends the trace: the window says why, and the trace's stop,
// the trace block hold's leave, is kept for the drive at 3 and reaches it once the program is there again.
// On the other drive Start is not offered; after the link came back Start reads the scale words it encodes
// the trigger levels with again without a word (the window shows none of them) and arms the trace, which the
// close leaves armed.
TEST_F(TraceWindows, TriggeredTraceRoads) {
    RunWindowRoads(TriggeredRow());
}

// The same roads with Online Connect's dialog closed without a choice: the program opens the link again on
// the address it had, to whatever drive is there now.
TEST_F(TraceWindows, TriggeredTraceRoadsWithoutAChoice) {
    RunWindowRoadsWithoutAChoice(TriggeredRow());
}

// The triggered trace's row of the window roads.
TraceWindows::Row TraceWindows::TriggeredRow() {
    Row row;
    row.name = "Trace";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        openModeless([this] { return openTrace(); }, [this] { return m_frame->m_pTraceDlg; }, inside);
    };
    row.prepare = [this](QWidget& w) { armTrace(static_cast<T&>(w)); };
    row.writers = [](QWidget& w) { return std::vector<QWidget*>{static_cast<T&>(w).item(T::IDC_START)}; };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(StopAmong(WritesToWindowDrive(cell.opened, m_sim->log().size())));
        if (OnAnotherDriveAfter(cell.road)) {
            if (cell.road == WindowRoad::OtherDrive)
                EXPECT_EQ(traceFunction(m_motionSlave), 0) << "the trace is still armed on its drive";
            // A cable moved took the link first: the trace stopped as the link went.
            EXPECT_TRUE(Said(cell.messages, CableMoved(cell.road)
                                                ? "The link to the drive was lost: the trace stopped."
                                                : "The program is now connected to another drive: the trace "
                                                  "stopped. Its stop is sent to the drive at address 3 once the "
                                                  "program is connected to that drive again."))
                << ::testing::PrintToString(cell.messages);
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
            return;
        }
        EXPECT_TRUE(Said(cell.messages, "The link to the drive was lost: the trace stopped."))
            << ::testing::PrintToString(cell.messages);
        // Start read the scale words again, said nothing of them and armed the trace.
        EXPECT_FALSE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        EXPECT_EQ(cell.messages.size(), 1u) << ::testing::PrintToString(cell.messages);
        EXPECT_TRUE(ReadAfter(0xE701, cell.afterRoad));
        EXPECT_FALSE(OnlyStops(WritesToWindowDrive(cell.afterRoad, cell.closed))) << "Start armed nothing";
        EXPECT_EQ(traceFunction(m_motionSlave), kTraceArmed) << "Start did not arm the trace";
        // The next cell starts from a drive that captures nothing.
        m_sim->slave(m_motionSlave)->set(0x2006, 0);
    };
    return row;
}

// The realtime trace sampling on its drive. On the other drive sampling ends with its message, STOP is not
// offered and the capture's stop is kept for the drive at 3; after the link came back to the same drive it
// samples on, and STOP stops it there; a drive restarted during the outage no longer captures: sampling ends
// with its message, and Start, a new command, samples anew until the close stops it.
TEST_F(TraceWindows, RealtimeTraceRoads) {
    RunWindowRoads(RealtimeRow());
}

// The same roads with Online Connect's dialog closed without a choice.
TEST_F(TraceWindows, RealtimeTraceRoadsWithoutAChoice) {
    RunWindowRoadsWithoutAChoice(RealtimeRow());
}

// The realtime trace's row of the window roads.
TraceWindows::Row TraceWindows::RealtimeRow() {
    Row row;
    row.name = "Realtime trace";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        openModeless([this] { return openRealtime(); }, [this] { return m_frame->m_pRealtimeTraceDlg; }, inside);
    };
    row.prepare = [this](QWidget& w) { startSampling(static_cast<R&>(w)); };
    row.writers = [this](QWidget& w) {
        auto& r = static_cast<R&>(w);
        // The window has met the road's end: sampling has ended, or samples arrive again.
        const size_t before = r.Picture()->Model().SampleTimes().size();
        EXPECT_TRUE(waitFor(
            [&] { return !r.Sampler().Running() || r.Picture()->Model().SampleTimes().size() > before; }, 2s));
        return std::vector<QWidget*>{r.item(R::IDC_START_STOP)};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_EQ(traceFunction(m_motionSlave), 0) << "the drive still captures";
        const std::vector<SimRequest> afterRoad = WritesToWindowDrive(cell.afterRoad, cell.closed);
        switch (cell.road) {
        case WindowRoad::OtherDrive:
            EXPECT_TRUE(Said(cell.messages,
                             "The realtime trace has stopped: the program is now connected to the drive at address "
                             "1, not to the drive at address 3 that was capturing. The capture's stop is sent to "
                             "that drive once the program is connected to it again."))
                << ::testing::PrintToString(cell.messages);
            EXPECT_TRUE(afterRoad.empty());
            EXPECT_TRUE(StopAmong(WritesToWindowDrive(cell.closed, m_sim->log().size())));
            break;
        case WindowRoad::LostAndBack:
            EXPECT_TRUE(cell.messages.empty()) << ::testing::PrintToString(cell.messages);
            EXPECT_TRUE(StopAmong(afterRoad));
            EXPECT_TRUE(OnlyStops(afterRoad)) << "the STOP click wrote more than the stop";
            break;
        case WindowRoad::CableToAnotherModel:
        case WindowRoad::CableToATwin:
        case WindowRoad::AdapterOnAnotherModel:
        case WindowRoad::AdapterOnATwin:
            // The capture went with the link; its stop is kept for the drive at 3 and reaches it once the cable
            // is back.
            EXPECT_TRUE(afterRoad.empty());
            EXPECT_TRUE(StopAmong(WritesToWindowDrive(cell.closed, m_sim->log().size())));
            break;
        case WindowRoad::RestartedDuringOutage:
            EXPECT_TRUE(Said(cell.messages,
                             "The realtime trace has stopped: when the link came back, the drive at address 3 was "
                             "no longer capturing (it may have been restarted). Start sampling again."))
                << ::testing::PrintToString(cell.messages);
            EXPECT_TRUE(std::any_of(afterRoad.begin(), afterRoad.end(), [](const SimRequest& w) {
                return w.address == 0x2006 && w.values.at(0) == kRealtimeCapturing;
            })) << "Start did not sample anew";
            EXPECT_TRUE(StopAmong(afterRoad)) << "the close did not stop the new capture";
            break;
        }
    };
    return row;
}

// The realtime trace's close cells. A window that holds nothing owes nothing when it closes: closed without
// sampling it keeps no stop, and a realtime run and its STOP then leave nothing owed or shown as owed and the
// block free, so Trace arms.
TEST_F(TraceWindows, ARealtimeWindowClosedWithoutSamplingOwesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    R* r = openRealtime();
    ASSERT_NE(r, nullptr);
    const size_t at = m_sim->log().size();
    closeRealtime();
    idle(200ms);
    EXPECT_FALSE(PendingStops::Any()) << "a window that never sampled keeps a stop";
    EXPECT_TRUE(writesTo(m_motionSlave, at).empty());

    // A realtime run and its STOP: nothing owed, nothing shown as owed, the block free.
    r = openRealtime();
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startSampling(*r));
    ASSERT_NO_FATAL_FAILURE(stopSampling(*r));
    EXPECT_EQ(traceFunction(m_motionSlave), 0);
    idle(300ms);
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_FALSE(PendingLineShown(*r)) << "the window shows a stop owed";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);

    // Trace, with the realtime window still open: allowed, armed, nothing shown as owed.
    m_messages.clear();
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    armTrace(*t);
    EXPECT_FALSE(Said(m_messages.texts(), refusedByRealtime())) << "Trace was refused";
    idle(300ms);
    EXPECT_FALSE(PendingLineShown(*t));
    EXPECT_FALSE(PendingLineShown(*r));
}

// A realtime window closed while a triggered trace is armed, one that sampled and stopped before and one
// that never sampled: the trace stays armed, and nothing is written or kept for them.
TEST_F(TraceWindows, ARealtimeWindowClosedWhileATraceIsArmedLeavesItArmed) {
    ASSERT_NO_FATAL_FAILURE(start());
    R* r = openRealtime();
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startSampling(*r));
    ASSERT_NO_FATAL_FAILURE(stopSampling(*r));
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    ASSERT_NO_FATAL_FAILURE(armTrace(*t));

    const size_t at = m_sim->log().size();
    closeRealtime();
    ASSERT_NE(openRealtime(), nullptr);
    closeRealtime();
    idle(300ms);
    EXPECT_EQ(traceFunction(m_motionSlave), kTraceArmed) << "closing the realtime window ended the trace";
    EXPECT_TRUE(writesTo(m_motionSlave, at).empty());
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_EQ(g_bPollTrace.load(), 1);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), &DriveUsers::Trace);
    // The trace's own Stop ends it.
    clickThroughWindow(t->item(T::IDC_START));
    EXPECT_TRUE(waitFor([this] { return traceFunction(m_motionSlave) == 0; }, 1s));
}

// A stop owed to one drive is that drive's alone: kept for the drive at 3 (the link went while it sampled),
// it holds nothing on the drive at 1, where a realtime run and its STOP leave the block free and Trace arms;
// back on the drive at 3 it goes there, and nothing more.
TEST_F(TraceWindows, AStopOwedToOneDriveHoldsNothingOnTheOther) {
    ASSERT_NO_FATAL_FAILURE(start());
    R* r = openRealtime();
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startSampling(*r));
    ASSERT_NO_FATAL_FAILURE(loseLink());
    ASSERT_NO_FATAL_FAILURE(stopSampling(*r));
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::RealtimeTrace, m_motionSlave));
    closeRealtime();

    ASSERT_NO_FATAL_FAILURE(reconnectTo(otherSlave()));
    size_t at = m_sim->log().size();
    m_messages.clear();
    r = openRealtime();
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startSampling(*r));
    ASSERT_NO_FATAL_FAILURE(stopSampling(*r));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    armTrace(*t);
    EXPECT_FALSE(Said(m_messages.texts(), refusedByRealtime())) << "Trace was refused on the drive at 1";
    EXPECT_EQ(traceFunction(otherSlave()), kTraceArmed);
    clickThroughWindow(t->item(T::IDC_START));
    EXPECT_TRUE(waitFor([this] { return traceFunction(otherSlave()) == 0; }, 1s));
    EXPECT_TRUE(writesTo(m_motionSlave, at).empty()) << "the stop owed to the drive at 3 went elsewhere";

    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::RealtimeTrace, m_motionSlave));
    at = m_sim->log().size();
    EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
    EXPECT_TRUE(OnlyStops(writesTo(m_motionSlave, at)));
    EXPECT_EQ(traceFunction(m_motionSlave), 0);
    EXPECT_TRUE(writesTo(otherSlave(), at).empty());
}

// The realtime trace sampling on the drive at 3 when the cable is moved to another drive at that address: the
// sampling ends with a message that tells the two drives apart by what they are, not by their one address;
// nothing is read from or written to the drive now there, and the capture's stop reaches the drive that was
// capturing once the cable is back.
TEST_F(TraceWindows, ARealtimeTraceOnADriveTheCableMovedToSaysWhichDriveItIs) {
    ASSERT_NO_FATAL_FAILURE(start());
    R* r = openRealtime();
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startSampling(*r));
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(AdapterBackOnAnotherDrive("KD2-02A"));
    const size_t there = m_sim->log().size();
    EXPECT_TRUE(waitFor([&] { return !r->Sampler().Running(); }, 3s));
    EXPECT_TRUE(waitFor([&] { return !m_messages.texts().empty(); }, 2s));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "The realtime trace has stopped: the drive the program is now connected to at address 3 is "
                  "not the drive that was capturing (another model or serial number). The capture's stop is "
                  "sent to the drive that was capturing once the program is connected to it again."});
    EXPECT_TRUE(writesTo(m_motionSlave, there).empty()) << "the capture's stop went to the drive now there";
    EXPECT_FALSE(ReadAfter(0x2206, there)) << "the rings of the drive now there were read";
    closeRealtime();
    ASSERT_NO_FATAL_FAILURE(AdapterBackOnAnotherDrive("KD2-01A"));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s));
    EXPECT_EQ(traceFunction(m_motionSlave), 0);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// The triggered trace armed on the drive at 3; Disconnect, then Online Connect to the drive at 1. Between
// Connect and the link the program takes a while: the link is then Online Connect's, not lost, so the
// window's lamp goes on blinking and the trace waits for the link. The link to the drive at 1 ends the trace
// with the other drive's text, once; its stop reaches the drive at 3 once the program is there again, and the
// drive at 1 hears nothing of it.
TEST_F(TraceWindows, AnArmedTraceWaitsForTheLinkOnlineConnectOpens) {
    ASSERT_NO_FATAL_FAILURE(start());
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    ASSERT_NO_FATAL_FAILURE(armTrace(*t));
    const size_t armed = m_sim->log().size();
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    bool waited = false;
    m_afterConnectClick = [&] {
        // Two of the lamp's periods before the link opens; a trace ended meanwhile ends the wait.
        const int lamp = t->m_nLampCount;
        waitAtMost([&] { return t->m_nLampCount >= lamp + 2 || !t->m_bRunning; }, 5s);
        waited = t->m_bRunning != 0;
    };
    reconnectTo(otherSlave());
    m_afterConnectClick = {};
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waited) << "the trace ended before the link opened: "
                        << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(waitFor([&] { return !t->m_bRunning; }, 3s)) << "the trace goes on on the other drive";
    idle(300ms);
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"The program is now connected to another drive: the trace stopped. Its stop "
                                 "is sent to the drive at address 3 once the program is connected to that "
                                 "drive again."});
    EXPECT_TRUE(writesTo(otherSlave(), armed).empty()) << "the trace's stop went to the drive at 1";

    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([this] { return traceFunction(m_motionSlave) == 0; }, 3s)) << "the stop did not go";
    EXPECT_TRUE(writesTo(otherSlave(), armed).empty());
}

// The triggered trace armed on the drive at 3, then Disconnect: the engineer's, not a lost link, and the
// window hears of it only once a link is open again. Back on the same drive the trace ends saying the program
// disconnected, and its stop goes there; back at 3 on a twin it ends saying the program is on another drive,
// and its stop waits for its own drive, which gets it once the program is there again; after an Online
// Connect whose link failed it still says the program disconnected. One box each, and the twin hears nothing.
TEST_F(TraceWindows, ATraceEndedByDisconnectSaysTheProgramDisconnected) {
    ASSERT_NO_FATAL_FAILURE(start());
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    ASSERT_NO_FATAL_FAILURE(armTrace(*t));
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([&] { return !t->m_bRunning; }, 3s)) << "the trace goes on";
    EXPECT_TRUE(waitFor([this] { return traceFunction(m_motionSlave) == 0; }, 3s)) << "the stop did not go";
    idle(300ms);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The program disconnected from the drive: the trace stopped."});

    ASSERT_NO_FATAL_FAILURE(armTrace(*t));
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    const std::string serial = drive.text(0xC808, 8);
    drive.setText(0xC808, 8, kTwinSerial);
    const size_t onTwin = m_sim->log().size();
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([&] { return !t->m_bRunning; }, 3s)) << "the trace goes on on the twin";
    idle(300ms);
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"The program is now connected to another drive: the trace stopped. Its stop "
                                 "is sent to the drive at address 3 once the program is connected to that "
                                 "drive again."});
    EXPECT_TRUE(writesTo(m_motionSlave, onTwin).empty()) << "the trace's stop went to the twin";
    EXPECT_EQ(traceFunction(m_motionSlave), kTraceArmed);

    drive.setText(0xC808, 8, serial);
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([this] { return traceFunction(m_motionSlave) == 0; }, 3s)) << "the stop did not go";

    // Disconnect, then an Online Connect whose link fails (the drives fall silent as Connect is clicked): no
    // link came between, so the window, hearing of the end from its lamp timer, still says the program
    // disconnected.
    ASSERT_NO_FATAL_FAILURE(armTrace(*t));
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    m_messages.clear();
    m_connectTo = m_motionSlave;
    m_afterConnectClick = [this] {
        for (int address : m_drives)
            m_sim->setFault(address, SimFault::noReply());
    };
    ASSERT_TRUE(runMenuCommand(ID_ONLINE_CONNECT));
    m_afterConnectClick = {};
    EXPECT_TRUE(waitFor([&] { return !t->m_bRunning; }, 5s)) << "the trace goes on with no link";
    idle(300ms);
    for (int address : m_drives)
        m_sim->clearFault(address);
    EXPECT_TRUE(Said(m_messages.texts(), "The program disconnected from the drive: the trace stopped."))
        << ::testing::PrintToString(m_messages.texts());
    EXPECT_FALSE(Said(m_messages.texts(), "The link to the drive was lost: the trace stopped."));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([this] { return traceFunction(m_motionSlave) == 0; }, 3s)) << "the stop did not go";
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

} // namespace
