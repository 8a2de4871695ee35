#pragma once
// The simulated drive: a Modbus RTU slave of our own on a pseudo-terminal. It frames and checks requests
// itself (functions 3, 6 and 16), so it can misbehave on purpose: silence, late replies, bad CRCs, exception
// replies with any code, a pulled adapter. Several slave addresses share the bus, each with its own register
// image; absent addresses stay silent. Every request is logged, which is what tests assert on.
//
// Typical use in a test:
//   DriveSim sim;
//   sim.addSlave(1, "kd2-01a", err);
//   sim.start(err);                       // then open sim.portPath() with libmodbus
//   sim.queueFaults(1, {SimFault::noReply()});
//   ... exchange ...
//   auto log = sim.log();

#include "drivesim/MotionState.h"
#include "drivesim/PseudoTerminal.h"
#include "drivesim/SimSlave.h"
#include "drivesim/SimTypes.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

class DriveSim {
public:
    struct Options {
        std::string linkPath; // a stable path (symlink) to offer; empty: offer /dev/pts/N itself
        int paceBaud = 0;     // > 0: bytes take 10 bits / baud on the line, as on a real one
    };

    DriveSim();
    explicit DriveSim(Options options);
    ~DriveSim();
    DriveSim(const DriveSim&) = delete;
    DriveSim& operator=(const DriveSim&) = delete;

    // A drive at the address with an empty image and the basic behaviours; replaces one already there.
    SimSlave& addSlave(int address);
    // The same, seeded from a profile (name or path, see DriveProfile::locate); null with a message if the
    // profile cannot be found or read.
    SimSlave* addSlave(int address, const std::string& profile, std::string& errText);
    // The drive at the address, or null; valid until the simulator ends or the address gets another drive.
    SimSlave* slave(int address);
    // The drive at the address restarts, as after a power cycle while nobody talked to it: a new drive of
    // the profile it was added with keeps the old one's parameter values (0x000..0xFFF) and nothing else of
    // its state (no function, no tuning mode, no capture, the behaviours a test installed gone). The old
    // SimSlave is no longer valid. False with a message when the address has no drive added from a profile.
    bool restartSlave(int address, std::string& errText);
    // The drive at the address loses, in place, what it holds only while powered (no function, no tuning
    // mode, no motion, the servo off, no trace capture) as over a power cycle; its parameters and the
    // behaviours a test installed stay, and so does its SimSlave. It answers nothing for `silentFor` (0:
    // answers at once).
    void resetVolatileState(int address, std::chrono::milliseconds silentFor = std::chrono::milliseconds(0));
    // What the drive at the address is doing with its motor now (drivesim/MotionState.h); an absent address
    // reports an idle drive.
    MotionState Motion(int address);

    // Opens the pseudo-terminal and serves it on a thread of its own until stop() or destruction.
    bool start(std::string& errText);
    void stop();

    // What the program opens: the link path when one was given, otherwise the /dev/pts device.
    std::string portPath() const;
    // The current /dev/pts device; empty while the adapter is pulled.
    std::string ptyPath() const;

    // 0 switches pacing off.
    void setPacing(int baud);
    // A request of known length may arrive in pieces (USB adapters, a loaded machine): the line waits this long
    // for the rest before calling it a torso (masters wait far longer before they repeat a request). A test
    // that sends a request in pieces on purpose widens it, so that its own thread left waiting between the
    // pieces on a busy machine does not tear the request.
    static constexpr std::chrono::milliseconds kPartialFrameGap{20};
    void setPartialFrameGap(std::chrono::milliseconds gap);

    // Faults. A queued fault applies to the next request to that slave, one per request, in order (use
    // SimFault::none() to let requests through); with the queue empty the standing fault applies.
    void setFault(int slave, SimFault fault);
    void clearFault(int slave);
    void queueFaults(int slave, std::vector<SimFault> faults);
    // A fault for every request of one function (3, 6, 16; kAnyFunction: every function) that starts at one
    // register of that slave, whatever else the bus carries meanwhile; it takes the place of the queued or
    // standing fault for those requests. A fault set for the request's own function goes before one set for
    // any function. clearRegisterFaults forgets every register fault of the slave.
    static constexpr int kAnyFunction = 0;
    void setRegisterFault(int slave, int function, int addr, SimFault fault);
    // Faults for the next requests of one function (not kAnyFunction) that start at one register of that
    // slave, one per request, in order; they go before the register's standing fault, and once they are
    // used the register answers as before. A drive that garbles one answer and then answers again.
    void queueRegisterFaults(int slave, int function, int addr, std::vector<SimFault> faults);
    // A fault for every single-register write (function 6) of exactly `value` to addr of that slave: a drive
    // that takes a function's entry and refuses its leave. It goes before every other fault of the request;
    // clearRegisterFaults forgets it too.
    void setWriteFault(int slave, int addr, uint16_t value, SimFault fault);
    void clearRegisterFaults(int slave);

    // The adapter: pulled, the terminal closes and the link disappears; plugged, a new terminal appears
    // under the same link path.
    void pullAdapter();
    bool plugAdapter(std::string& errText);

    // The requests received, oldest first (the latest 100 000).
    std::vector<SimRequest> log() const;
    void clearLog();
    SimCounters counters() const;
    // Waits until the log holds at least n requests; false on timeout.
    bool waitForRequests(size_t n, std::chrono::milliseconds timeout) const;

private:
    using Clock = std::chrono::steady_clock;

    void serve();
    // A drive at the address seeded from the profile, not yet on the bus.
    std::shared_ptr<SimSlave> seededSlave(int address, const std::string& profile, std::string& errText);
    // Runs fn on the serving thread (which owns the terminal), or directly when the thread is not running.
    void runOnServer(const std::function<void()>& fn);
    void wake();
    void drainWake();
    // Reads what the line holds; false when nobody has the other end open.
    bool readInput();
    void clearReceived();
    void extractFrames();
    void onSilence();
    void handleFrame(const std::vector<uint8_t>& frame, Clock::time_point arrival, bool overlapped);
    SimFault nextFault(int slave);
    std::vector<uint8_t> answer(SimSlave& slave, const std::vector<uint8_t>& frame, SimRequest& req);
    // Waits until the deadline, still taking in whatever arrives meanwhile.
    void waitUntil(Clock::time_point deadline);
    void sendReply(const std::vector<uint8_t>& reply, Clock::time_point start);
    Clock::duration byteTime() const;
    Clock::duration silence() const;
    // How long the line must stay quiet before what was received so far is judged as it stands.
    Clock::duration frameGap() const;
    void addLog(SimRequest req);

    Options m_options;
    std::atomic<int> m_paceBaud;
    std::atomic<std::chrono::milliseconds::rep> m_partialFrameGapMs{kPartialFrameGap.count()};
    PseudoTerminal m_pty;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_wake[2] = {-1, -1};

    mutable std::mutex m_mutex; // slaves, faults, log, counters
    mutable std::condition_variable m_logChanged;
    std::map<int, std::shared_ptr<SimSlave>> m_slaves; // shared: the serving thread keeps its own hold
    std::map<int, std::string> m_profiles;             // the profile each drive was added with
    std::string m_ptyPath;
    std::map<int, SimFault> m_standingFaults;
    std::map<int, std::deque<SimFault>> m_queuedFaults;
    std::map<std::tuple<int, int, int>, SimFault> m_registerFaults; // (slave, function, register)
    std::map<std::tuple<int, int, int>, SimFault> m_writeFaults;    // (slave, register, value written)
    // (slave, function, register)
    std::map<std::tuple<int, int, int>, std::deque<SimFault>> m_queuedRegisterFaults;
    std::deque<SimRequest> m_log;
    SimCounters m_counters;

    std::mutex m_cmdMutex;
    std::condition_variable m_cmdDone;
    std::function<void()> m_cmd;

    // Receive state, touched by the serving thread only.
    std::vector<uint8_t> m_rx;
    std::vector<Clock::time_point> m_rxTime;
    std::vector<bool> m_rxOverlap;
    bool m_discarding = false;
    bool m_replyPending = false;
};
