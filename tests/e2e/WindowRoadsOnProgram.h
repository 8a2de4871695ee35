#pragma once
// The window's roads on the whole program: a feature window opened for the drive at 3 (drives 1 and 3 on the
// bus), left open while the link takes a road, then each of its controls that would write clicked through the
// window, then its close. One table for every feature window: a row says how to open the window and which
// controls write; RunWindowRoads takes five roads on one program start, each on a window opened afresh:
// (a) the program moves to the drive at 1, (b) the link is lost and comes back, (c) the drive restarts during
// the outage, (d) the adapter is pulled and comes back on another drive at the same address (the cable moved
// to a drive of another model text), (e) the same with a twin (same model code and text, another serial
// number). RunWindowRoadsWithoutAChoice brings the link back with Online Connect's dialog closed without a
// choice, also after the cable moved to another drive at the window's address (another model, or a twin).
//
// Every cell checks what holds for every window:
// - nothing reaches the other drive, whatever is clicked; after the cable moved nothing reaches the drive at
//   the window's address until the cable is back, neither from the window nor kept for the window's drive;
// - on the other drive the window says so (its foot line) and offers none of its writing controls;
// - no leave or restore is owed without the window's pending line showing it while it is open;
// - once the program is back on the window's drive, whatever was kept for it has gone there.
// A row's own check says what its drive must hold afterwards (restores made, nothing computed from a value of
// an ended session written).

#include "e2e/MotionRoadsOnProgram.h"
#include "shell/DriveWindow.h"
#include "shell/FootLine.h"
#include "shell/HoldToRun.h"

#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class WindowRoad {
    OtherDrive,            // Online Connect to the drive at the other address
    LostAndBack,           // the link lost and back on the window's drive
    RestartedDuringOutage, // the same, the drive restarted meanwhile
    // The link lost and the cable moved meanwhile to another drive at the window's address: of another model
    // text, or a twin (the same model, another serial number); the link comes back to that drive.
    CableToAnotherModel,
    CableToATwin,
    // The adapter pulled and back on another drive at the window's address, of another model text or a twin;
    // the program reconnects by itself.
    AdapterOnAnotherModel,
    AdapterOnATwin,
};

inline const char* WindowRoadName(WindowRoad road) {
    switch (road) {
    case WindowRoad::OtherDrive:
        return "OtherDrive";
    case WindowRoad::LostAndBack:
        return "LostAndBack";
    case WindowRoad::RestartedDuringOutage:
        return "RestartedDuringOutage";
    case WindowRoad::CableToAnotherModel:
        return "CableToAnotherModel";
    case WindowRoad::CableToATwin:
        return "CableToATwin";
    case WindowRoad::AdapterOnAnotherModel:
        return "AdapterOnAnotherModel";
    case WindowRoad::AdapterOnATwin:
        return "AdapterOnATwin";
    }
    return "?";
}

inline bool CableMoved(WindowRoad road) {
    return road == WindowRoad::CableToAnotherModel || road == WindowRoad::CableToATwin ||
           road == WindowRoad::AdapterOnAnotherModel || road == WindowRoad::AdapterOnATwin;
}
// Whether the road leaves the program on a drive other than the window's.
inline bool OnAnotherDriveAfter(WindowRoad road) {
    return road == WindowRoad::OtherDrive || CableMoved(road);
}

class WindowRoadsOnProgram : public MotionRoadsOnProgram {
public:
    // What one cell saw, for the row's own check.
    struct Cell {
        WindowRoad road;
        size_t opened = 0;    // log index as the window was open and prepared
        size_t afterRoad = 0; // log index once the road was taken (the clicks come after it)
        size_t closing = 0;   // log index as the window's close began (the road's end, if the road closed it)
        size_t closed = 0;    // log index once the window was closed
        std::vector<std::string> messages{}; // the boxes shown from the road on
    };

    struct Row {
        std::string name;
        // Opens the window for the drive the program is on and runs `inside` with it while it is open (a
        // modal window inside its loop); closes whatever is left afterwards (the window may be gone).
        std::function<void(const std::function<void(QWidget&)>& inside)> open;
        // Brings the open window to the state the road finds it in (a motion running, values read); optional.
        std::function<void(QWidget&)> prepare;
        // Takes the road the way the window lets it be taken; optional, default TakeWindowRoad. A modal
        // window blocks the menu, so its link comes back through the adapter's return. Afterwards the program
        // is connected to another drive (OtherDrive) or back to the window's.
        std::function<void(WindowRoad)> road;
        // The controls that would write, clicked in this order after the road, each through the window.
        std::function<std::vector<QWidget*>(QWidget&)> writers;
        // The menu command that opened a modeless window, run again on the other drive after the writers
        // (0: none): with the window still open it sends nothing there either.
        int again = 0;
        // The window's close; default its close box, through the window.
        std::function<void(QWidget&)> close;
        // Optional: after the cell, with the program back on the window's drive and whatever was kept for it
        // gone there.
        std::function<void(const Cell&)> check;
    };

protected:
    // Runs `inside` in the loop of the modal window of type Window that `run` opens (a menu command, an opener
    // of the test's); the window is closed afterwards if `inside` left it open.
    template <class Window>
    void RunInModal(const std::function<void()>& run, const std::function<void(QWidget&)>& inside) {
        m_runModal = [&inside](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<Window*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [dlg, &inside] {
                dlg->activateWindow();
                inside(*dlg);
            });
        };
        run();
        m_runModal = {};
    }
    // A row's opener for a window the menu command runs modally.
    template <class Window>
    std::function<void(const std::function<void(QWidget&)>&)> OpenedFromMenu(int command) {
        return [this, command](const std::function<void(QWidget&)>& inside) {
            RunInModal<Window>([&] { EXPECT_TRUE(runMenuCommand(command)); }, inside);
        };
    }

    // The text a window bound to the drive at `slave` shows while the program is connected to another drive:
    // at another address, or at the window's own (the cable moved, or the adapter came back on another
    // drive).
    static std::string AnotherDriveLine(int slave, bool atItsAddress) {
        const std::string opened = "This window was opened for the drive at address " + std::to_string(slave);
        if (atItsAddress)
            return opened + "; the drive the program is now connected to at that address is another one "
                            "(another model or serial number), and this window writes nothing to it. Connect "
                            "that drive again to go on with this window.";
        return opened + "; the program is now connected to another drive, and this window writes nothing to "
                        "it. Connect to that drive again to go on with this window.";
    }
    // The text the window shows while the program is on the drive it is now connected to.
    std::string AnotherDriveLineNow() const {
        return AnotherDriveLine(m_motionSlave, g_nSlaveAddr == m_motionSlave);
    }
    // Whether a box said that the window read its values again after the link came back.
    static bool SaidReadAgain(const std::vector<std::string>& messages) {
        return std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
            return m.rfind("The program connected to the drive again after this window read its values", 0) ==
                   0;
        });
    }

    // A foot line of the window (or of a window opened over it) is shown with this text, inside its window.
    static bool LineShown(QWidget& window, const std::string& text) {
        for (FootLine* line : window.findChildren<FootLine*>()) {
            const QLabel* label = line->Label();
            if (label->isVisible() && label->parentWidget()->rect().contains(label->geometry()) &&
                (text.empty() || label->text().toStdString() == text))
                return true;
        }
        return false;
    }
    static bool PendingLineShown(QWidget& window) {
        for (PendingStopLine* line : window.findChildren<PendingStopLine*>())
            if (line->Label()->isVisible())
                return true;
        return false;
    }

    // The adapter is pulled (the program's own exchanges meet the I/O error) and comes back on another drive
    // at the same address (the cable moved to a drive of the given model text, or, with a serial number, to a
    // drive of that serial number: a twin when the model text is the one it had); the program reconnects by
    // itself. m_cableMoved is the log index from which the drive now there can hear.
    void AdapterBackOnAnotherDrive(const std::string& model, const std::string& serial = {}) {
        m_sim->pullAdapter();
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s)) << "the I/O error was not a lost link";
        FrameServices::WaitForTickEnd();
        DeviceWatcher::fakeRemoval(kAdapterName);
        m_sim->slave(m_motionSlave)->setText(0xC800, 8, model);
        if (!serial.empty())
            m_sim->slave(m_motionSlave)->setText(0xC808, 8, serial);
        m_cableMoved = m_sim->log().size();
        std::string err;
        ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
        DeviceWatcher::fakeArrival(kAdapterName);
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }, 10s)) << "no automatic reconnection";
    }

    // Takes the road with the window left open; the program is connected afterwards, to the other drive
    // (OtherDrive), to the drive the cable moved to, or back to the window's.
    void TakeWindowRoad(WindowRoad road) {
        switch (road) {
        case WindowRoad::OtherDrive:
            EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
            reconnectTo(otherSlave());
            break;
        case WindowRoad::LostAndBack:
            loseLink();
            BackToTheWindowsAddress();
            break;
        case WindowRoad::RestartedDuringOutage:
            loseLink();
            m_sim->resetVolatileState(m_motionSlave);
            BackToTheWindowsAddress();
            break;
        case WindowRoad::CableToAnotherModel:
        case WindowRoad::CableToATwin: {
            loseLink();
            SimSlave& drive = *m_sim->slave(m_motionSlave);
            m_cableFrom = {drive.text(0xC800, 8), drive.text(0xC808, 8)};
            if (road == WindowRoad::CableToAnotherModel)
                drive.setText(0xC800, 8, kAnotherModel);
            else
                drive.setText(0xC808, 8, kTwinSerial);
            m_cableMoved = m_sim->log().size();
            BackToTheWindowsAddress();
            break;
        }
        case WindowRoad::AdapterOnAnotherModel:
        case WindowRoad::AdapterOnATwin: {
            SimSlave& drive = *m_sim->slave(m_motionSlave);
            m_cableFrom = {drive.text(0xC800, 8), drive.text(0xC808, 8)};
            if (road == WindowRoad::AdapterOnAnotherModel)
                AdapterBackOnAnotherDrive(kAnotherModel);
            else
                AdapterBackOnAnotherDrive(m_cableFrom.first, kTwinSerial);
            break;
        }
        }
    }
    // The link back at the window's address: through Online Connect's scan and Connect on that drive, or with
    // its dialog closed without a choice (m_backWithoutAChoice).
    void BackToTheWindowsAddress() {
        if (!m_backWithoutAChoice)
            return reconnectTo(m_motionSlave);
        ASSERT_NO_FATAL_FAILURE(reconnectWithoutAChoice());
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; })) << "the link did not open again";
        ASSERT_EQ(g_nSlaveAddr, m_motionSlave);
    }

    // One cell: the window opened and prepared, the road, every writer clicked, the close; then the program
    // back on the window's drive.
    void RunWindowCell(const Row& row, WindowRoad road) {
        SCOPED_TRACE(row.name + " / " + WindowRoadName(road));
        Cell cell{road};
        const size_t from = m_sim->log().size();
        bool reached = false;
        row.open([&](QWidget& window) {
            reached = true;
            QPointer<QWidget> alive(&window);
            // A window the road closed is gone, though a modal one's object lives on until its loop returns.
            const auto open = [&] { return alive && alive->isVisible(); };
            if (row.prepare)
                row.prepare(window);
            if (HasFatalFailure() || !alive)
                return;
            cell.opened = m_sim->log().size();
            m_messages.clear();
            row.road ? row.road(road) : TakeWindowRoad(road);
            cell.afterRoad = cell.closing = m_sim->log().size();
            if (HasFatalFailure() || !open())
                return;
            if (OnAnotherDriveAfter(road)) {
                EXPECT_TRUE(waitFor([&] { return !open() || LineShown(*alive, AnotherDriveLineNow()); }, 1s))
                    << "the window does not say that it is another drive's";
            }
            // A leave the owner keeps for the window's drive shows in the window while it is open (and while it
            // is owed: back on its drive it may go before the line's next look).
            if (open() && waitAtMost([this] { return PendingStops::PendingFor(m_motionSlave, {}); }, 300ms)) {
                EXPECT_TRUE(waitFor(
                    [&] {
                        return !open() || PendingLineShown(*alive) ||
                               !PendingStops::PendingFor(m_motionSlave, {});
                    },
                    1s))
                    << "a leave is owed with no pending line";
            }
            for (QWidget* control : row.writers(window)) {
                if (!open())
                    break;
                if (OnAnotherDriveAfter(road)) {
                    EXPECT_FALSE(control->isEnabled())
                        << control->objectName().toStdString() << " is offered on the other drive";
                }
                clickThroughWindow(control);
                idle(200ms);
            }
            if (row.again && OnAnotherDriveAfter(road) && open()) {
                m_messages.clear();
                EXPECT_TRUE(runMenuCommand(row.again));
                EXPECT_EQ(m_messages.texts(), std::vector<std::string>{AnotherDriveLineNow()});
            }
            cell.closing = m_sim->log().size();
            if (open()) {
                if (row.close)
                    row.close(*alive);
                else
                    windowOf(alive)->close();
            }
        });
        ASSERT_TRUE(reached) << "never opened";
        idle(300ms);
        cell.closed = m_sim->log().size();
        cell.messages = m_messages.texts();
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "the window wrote to the other drive";
        if (road == WindowRoad::OtherDrive) {
            EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
            reconnectTo(m_motionSlave);
        }
        if (CableMoved(road)) {
            // Nothing reached the drive the cable moved to: neither the window's clicks nor what was kept for
            // the window's drive. The cable goes back.
            EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
            EXPECT_TRUE(WritesToWindowDrive(m_cableMoved, m_sim->log().size()).empty())
                << "written to the drive the cable moved to";
            m_sim->slave(m_motionSlave)->setText(0xC800, 8, m_cableFrom.first);
            m_sim->slave(m_motionSlave)->setText(0xC808, 8, m_cableFrom.second);
            reconnectTo(m_motionSlave);
        }
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "what was kept did not go";
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something kept went to the other drive";
        if (row.check)
            row.check(cell);
    }

    // Roads (a) to (e), each on a window opened afresh, on one program start.
    void RunWindowRoads(const Row& row) {
        start();
        ASSERT_FALSE(HasFatalFailure());
        for (WindowRoad road :
             {WindowRoad::OtherDrive, WindowRoad::LostAndBack, WindowRoad::RestartedDuringOutage,
              WindowRoad::AdapterOnAnotherModel, WindowRoad::AdapterOnATwin}) {
            RunWindowCell(row, road);
            if (HasFatalFailure())
                return;
        }
    }

    // The roads on which Online Connect's dialog is closed without a choice, each on a window opened afresh,
    // on one program start: the program opens the link again on the address it had, to whatever drive is
    // there.
    void RunWindowRoadsWithoutAChoice(const Row& row) {
        start();
        ASSERT_FALSE(HasFatalFailure());
        m_backWithoutAChoice = true;
        for (WindowRoad road : {WindowRoad::LostAndBack, WindowRoad::RestartedDuringOutage,
                                WindowRoad::CableToAnotherModel, WindowRoad::CableToATwin}) {
            RunWindowCell(row, road);
            if (HasFatalFailure())
                return;
        }
    }

    // A saved value as a window puts it back: one request at addr with all its words.
    struct PutBack {
        int addr;
        std::vector<uint16_t> words;
        bool operator==(const PutBack&) const = default;
        friend void PrintTo(const PutBack& p, std::ostream* os) {
            *os << "0x" << std::hex << p.addr << std::dec << " := " << ::testing::PrintToString(p.words);
        }
    };
    // Every write that reached the window's drive since the log index at a register of one of the saved
    // values, as it went: a row expects each saved value back exactly once, in one request of all its words.
    std::vector<PutBack> PutBacksSince(const std::vector<PutBack>& saved, size_t from) const {
        std::vector<PutBack> seen;
        for (const SimRequest& r : WritesToWindowDrive(from, m_sim->log().size())) {
            const int end = r.address + static_cast<int>(r.values.size());
            if (std::any_of(saved.begin(), saved.end(), [&](const PutBack& s) {
                    return r.address < s.addr + static_cast<int>(s.words.size()) && s.addr < end;
                }))
                seen.push_back({r.address, r.values});
        }
        return seen;
    }

    // Writes that reached the window's drive between two log indexes.
    std::vector<SimRequest> WritesToWindowDrive(size_t from, size_t to) const {
        std::vector<SimRequest> writes;
        const std::vector<SimRequest> log = m_sim->log();
        for (size_t i = from; i < std::min(to, log.size()); ++i)
            if (log[i].slave == m_motionSlave && (log[i].function == 6 || log[i].function == 16))
                writes.push_back(log[i]);
        return writes;
    }

    // The drive a cable road moves to: one of the type with another model text, or a twin of the window's
    // drive with another serial number.
    static constexpr const char* kAnotherModel = "KD2-02A";
    static constexpr const char* kTwinSerial = "KD2A99999999";

    bool m_backWithoutAChoice = false;
    // A cable road: the log index once the cable had moved, and the model text and serial number of the drive
    // it moved from.
    size_t m_cableMoved = 0;
    std::pair<std::string, std::string> m_cableFrom;
};
