#include "drivesim/DriveSim.h"

#include "drivesim/DriveBehaviours.h"
#include "drivesim/DriveProfile.h"
#include "drivesim/Rtu.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// While nobody has the line open the master reports a hang-up at once; look again this often.
constexpr auto kIdleRecheck = 2ms;
// Longest a reply write waits for room in the terminal's buffer.
constexpr auto kWriteStall = 100ms;
constexpr size_t kMaxFrame = 256;
// The log keeps the latest requests only, so a simulator left running for days does not grow without end.
constexpr size_t kMaxLog = 100000;
// Modbus's "illegal data address": a register the drive does not have, or a read-only one written.
constexpr int kIllegalAddress = 2;
constexpr int kIllegalValue = 3;

int Word(const std::vector<uint8_t>& f, size_t at) {
    return (f[at] << 8) | f[at + 1];
}

timespec ToTimespec(std::chrono::steady_clock::duration d) {
    if (d < 0ns)
        d = 0ns;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

} // namespace

DriveSim::DriveSim() : DriveSim(Options{}) {}

DriveSim::DriveSim(Options options) : m_options(std::move(options)), m_paceBaud(m_options.paceBaud) {}

DriveSim::~DriveSim() {
    stop();
}

SimSlave& DriveSim::addSlave(int address) {
    auto slave = std::make_shared<SimSlave>(address);
    InstallBasicBehaviours(*slave);
    std::lock_guard lk(m_mutex);
    m_slaves[address] = slave;
    m_profiles.erase(address);
    return *slave;
}

std::shared_ptr<SimSlave> DriveSim::seededSlave(int address, const std::string& profile, std::string& errText) {
    const std::string path = DriveProfile::locate(profile);
    if (path.empty()) {
        errText = "drive profile not found: " + profile;
        return nullptr;
    }
    DriveProfile p;
    if (!p.load(path, errText))
        return nullptr;
    auto slave = std::make_shared<SimSlave>(address);
    InstallBasicBehaviours(*slave);
    p.applyTo(*slave);
    slave->keepFactoryParameters();
    return slave;
}

SimSlave* DriveSim::addSlave(int address, const std::string& profile, std::string& errText) {
    std::shared_ptr<SimSlave> slave = seededSlave(address, profile, errText);
    if (!slave)
        return nullptr;
    std::lock_guard lk(m_mutex);
    m_slaves[address] = slave;
    m_profiles[address] = profile;
    return slave.get();
}

bool DriveSim::restartSlave(int address, std::string& errText) {
    std::shared_ptr<SimSlave> old;
    std::string profile;
    {
        std::lock_guard lk(m_mutex);
        auto it = m_slaves.find(address);
        auto p = m_profiles.find(address);
        if (it == m_slaves.end() || p == m_profiles.end()) {
            errText = "no drive added from a profile at address " + std::to_string(address);
            return false;
        }
        old = it->second;
        profile = p->second;
    }
    std::shared_ptr<SimSlave> fresh = seededSlave(address, profile, errText);
    if (!fresh)
        return false;
    // What the drive keeps over a restart: the parameters it holds.
    constexpr int kParameters = 0x1000;
    for (int addr = 0; addr < kParameters; ++addr)
        if (old->canRead(addr, 1) && fresh->canRead(addr, 1))
            fresh->set(addr, old->get(addr));
    // The drive answers again only as the new one.
    std::lock_guard lk(m_mutex);
    m_slaves[address] = fresh;
    return true;
}

SimSlave* DriveSim::slave(int address) {
    std::lock_guard lk(m_mutex);
    auto it = m_slaves.find(address);
    return it == m_slaves.end() ? nullptr : it->second.get();
}

void DriveSim::resetVolatileState(int address, std::chrono::milliseconds silentFor) {
    SimSlave* s = slave(address);
    if (!s)
        return;
    s->cancelLater(MotionRegs::kMotion);
    ClearMotion(*s);
    // The function and tuning mode registers with their commands, and the trace control block (its function
    // and command, its settings and its capture state).
    for (int addr : {0x2000, 0x2001, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008})
        s->set(addr, 0);
    for (int addr = 0x2100; addr <= 0x2152; ++addr)
        s->set(addr, 0);
    for (int addr = 0x2200; addr <= 0x220B; ++addr)
        s->set(addr, 0);
    s->set(0xE111, static_cast<uint16_t>(s->get(0xE111) & ~1u));
    if (silentFor.count() > 0)
        s->goSilent(silentFor);
}

MotionState DriveSim::Motion(int address) {
    SimSlave* s = slave(address);
    return s ? MotionOf(*s) : MotionState{};
}

bool DriveSim::start(std::string& errText) {
    if (m_thread.joinable())
        return true;
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        errText = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (!m_pty.open(m_options.linkPath, errText)) {
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    {
        std::lock_guard lk(m_mutex);
        m_ptyPath = m_pty.slavePath();
    }
    m_stop = false;
    m_thread = std::thread(&DriveSim::serve, this);
    return true;
}

void DriveSim::stop() {
    if (m_thread.joinable()) {
        m_stop = true;
        wake();
        m_thread.join();
    }
    m_pty.close();
    clearReceived();
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

std::string DriveSim::portPath() const {
    return m_options.linkPath.empty() ? ptyPath() : m_options.linkPath;
}

std::string DriveSim::ptyPath() const {
    std::lock_guard lk(m_mutex);
    return m_ptyPath;
}

void DriveSim::setPacing(int baud) {
    m_paceBaud = baud;
}

void DriveSim::setPartialFrameGap(std::chrono::milliseconds gap) {
    m_partialFrameGapMs = gap.count();
}

void DriveSim::setFault(int slave, SimFault fault) {
    std::lock_guard lk(m_mutex);
    m_standingFaults[slave] = fault;
}

void DriveSim::clearFault(int slave) {
    std::lock_guard lk(m_mutex);
    m_standingFaults.erase(slave);
    m_queuedFaults.erase(slave);
}

void DriveSim::queueFaults(int slave, std::vector<SimFault> faults) {
    std::lock_guard lk(m_mutex);
    auto& q = m_queuedFaults[slave];
    q.insert(q.end(), faults.begin(), faults.end());
}

void DriveSim::pullAdapter() {
    runOnServer([this] {
        m_pty.close();
        clearReceived();
        std::lock_guard lk(m_mutex);
        m_ptyPath.clear();
    });
}

bool DriveSim::plugAdapter(std::string& errText) {
    bool ok = true;
    runOnServer([&] {
        if (m_pty.isOpen())
            return;
        ok = m_pty.open(m_options.linkPath, errText);
        std::lock_guard lk(m_mutex);
        m_ptyPath = m_pty.slavePath();
    });
    return ok;
}

std::vector<SimRequest> DriveSim::log() const {
    std::lock_guard lk(m_mutex);
    return {m_log.begin(), m_log.end()};
}

void DriveSim::clearLog() {
    std::lock_guard lk(m_mutex);
    m_log.clear();
}

SimCounters DriveSim::counters() const {
    std::lock_guard lk(m_mutex);
    return m_counters;
}

bool DriveSim::waitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lk(m_mutex);
    return m_logChanged.wait_for(lk, timeout, [&] { return m_log.size() >= n; });
}

void DriveSim::runOnServer(const std::function<void()>& fn) {
    if (!m_thread.joinable() || std::this_thread::get_id() == m_thread.get_id()) {
        fn();
        return;
    }
    std::unique_lock lk(m_cmdMutex);
    m_cmd = fn;
    wake();
    m_cmdDone.wait(lk, [this] { return !m_cmd; });
}

void DriveSim::wake() {
    const char byte = 1;
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], &byte, 1);
}

void DriveSim::drainWake() {
    char buf[64];
    while (::read(m_wake[0], buf, sizeof buf) > 0) {
    }
}

DriveSim::Clock::duration DriveSim::byteTime() const {
    const int baud = m_paceBaud;
    return baud > 0 ? std::chrono::duration_cast<Clock::duration>(
                          std::chrono::nanoseconds(10'000'000'000LL / baud))
                    : Clock::duration::zero();
}

DriveSim::Clock::duration DriveSim::silence() const {
    // 3.5 characters of 11 bits, and never less than the 1.75 ms the protocol fixes for fast lines.
    const int baud = m_paceBaud > 0 ? m_paceBaud.load() : 19200;
    const auto t = std::chrono::nanoseconds(static_cast<long long>(3.5 * 11 * 1e9 / baud));
    return std::max<Clock::duration>(t, 1750us);
}

DriveSim::Clock::duration DriveSim::frameGap() const {
    if (!m_discarding && Rtu::RequestLength(m_rx.data(), m_rx.size()) >= 0)
        return std::max<Clock::duration>(silence(), std::chrono::milliseconds(m_partialFrameGapMs.load()));
    return silence();
}

void DriveSim::serve() {
    // Pacing needs sub-millisecond wake-ups; the default timer slack would blur them.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    while (!m_stop) {
        std::function<void()> cmd;
        {
            std::lock_guard lk(m_cmdMutex);
            cmd = m_cmd;
        }
        if (cmd) {
            cmd();
            std::lock_guard lk(m_cmdMutex);
            m_cmd = nullptr;
            m_cmdDone.notify_all();
        }

        const int fd = m_pty.masterFd();
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
        timespec ts{};
        timespec* timeout = nullptr;
        if (!m_rx.empty()) {
            ts = ToTimespec(m_rxTime.back() + frameGap() - Clock::now());
            timeout = &ts;
        }
        if (::ppoll(fds, fd >= 0 ? 2 : 1, timeout, nullptr) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            drainWake();
            continue;
        }
        if (fd >= 0 && fds[1].revents) {
            if (!readInput()) {
                // Nobody has the line open (the program closed its port): not a failure, keep serving.
                clearReceived();
                pollfd w{m_wake[0], POLLIN, 0};
                const timespec idle = ToTimespec(kIdleRecheck);
                ::ppoll(&w, 1, &idle, nullptr);
                continue;
            }
            extractFrames();
        }
        if (!m_rx.empty() && Clock::now() - m_rxTime.back() >= frameGap())
            onSilence();
    }
}

void DriveSim::clearReceived() {
    m_rx.clear();
    m_rxTime.clear();
    m_rxOverlap.clear();
    m_discarding = false;
}

bool DriveSim::readInput() {
    const int fd = m_pty.masterFd();
    uint8_t buf[512];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            const auto now = Clock::now();
            m_rx.insert(m_rx.end(), buf, buf + n);
            m_rxTime.insert(m_rxTime.end(), static_cast<size_t>(n), now);
            m_rxOverlap.insert(m_rxOverlap.end(), static_cast<size_t>(n), m_replyPending);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
}

void DriveSim::extractFrames() {
    while (!m_rx.empty() && !m_discarding) {
        const int len = Rtu::RequestLength(m_rx.data(), m_rx.size());
        if (len > static_cast<int>(kMaxFrame)) {
            m_discarding = true; // no request is that long: noise; resynchronise at the next silence
            std::lock_guard lk(m_mutex);
            ++m_counters.framingErrors;
            break;
        }
        if (len <= 0 || m_rx.size() < static_cast<size_t>(len))
            break;
        if (!Rtu::CrcOk(m_rx.data(), len)) {
            m_discarding = true;
            std::lock_guard lk(m_mutex);
            ++m_counters.crcErrors;
            break;
        }
        std::vector<uint8_t> frame(m_rx.begin(), m_rx.begin() + len);
        const auto arrival = m_rxTime.front();
        const bool overlapped = m_rxOverlap.front();
        m_rx.erase(m_rx.begin(), m_rx.begin() + len);
        m_rxTime.erase(m_rxTime.begin(), m_rxTime.begin() + len);
        m_rxOverlap.erase(m_rxOverlap.begin(), m_rxOverlap.begin() + len);
        handleFrame(frame, arrival, overlapped);
    }
}

void DriveSim::onSilence() {
    {
        std::lock_guard lk(m_mutex);
        ++m_counters.silences;
    }
    std::vector<uint8_t> frame;
    frame.swap(m_rx);
    const auto arrival = m_rxTime.front();
    const bool overlapped = m_rxOverlap.front();
    m_rxTime.clear();
    m_rxOverlap.clear();
    if (m_discarding) {
        m_discarding = false;
        return;
    }
    // Only a function whose length we cannot know ends at the silence; anything else left here is a torso.
    if (Rtu::RequestLength(frame.data(), frame.size()) < 0 && frame.size() >= 4) {
        if (Rtu::CrcOk(frame.data(), frame.size())) {
            handleFrame(frame, arrival, overlapped);
            return;
        }
        std::lock_guard lk(m_mutex);
        ++m_counters.crcErrors;
        return;
    }
    std::lock_guard lk(m_mutex);
    ++m_counters.framingErrors;
}

void DriveSim::setRegisterFault(int slave, int function, int addr, SimFault fault) {
    std::lock_guard lk(m_mutex);
    m_registerFaults[{slave, function, addr}] = fault;
}

void DriveSim::queueRegisterFaults(int slave, int function, int addr, std::vector<SimFault> faults) {
    std::lock_guard lk(m_mutex);
    auto& queue = m_queuedRegisterFaults[{slave, function, addr}];
    queue.insert(queue.end(), faults.begin(), faults.end());
}

void DriveSim::setWriteFault(int slave, int addr, uint16_t value, SimFault fault) {
    std::lock_guard lk(m_mutex);
    m_writeFaults[{slave, addr, value}] = fault;
}

void DriveSim::clearRegisterFaults(int slave) {
    std::lock_guard lk(m_mutex);
    std::erase_if(m_registerFaults, [slave](const auto& f) { return std::get<0>(f.first) == slave; });
    std::erase_if(m_queuedRegisterFaults, [slave](const auto& f) { return std::get<0>(f.first) == slave; });
    std::erase_if(m_writeFaults, [slave](const auto& f) { return std::get<0>(f.first) == slave; });
}

SimFault DriveSim::nextFault(int slave) {
    auto q = m_queuedFaults.find(slave);
    if (q != m_queuedFaults.end() && !q->second.empty()) {
        SimFault f = q->second.front();
        q->second.pop_front();
        return f;
    }
    auto s = m_standingFaults.find(slave);
    return s == m_standingFaults.end() ? SimFault{} : s->second;
}

void DriveSim::handleFrame(const std::vector<uint8_t>& frame, Clock::time_point arrival, bool overlapped) {
    SimRequest req;
    req.time = arrival;
    req.slave = frame[0];
    req.function = frame[1];
    req.overlapped = overlapped;
    if (frame.size() >= 8) {
        req.address = Word(frame, 2);
        req.count = req.function == 6 ? 1 : Word(frame, 4);
    }

    std::shared_ptr<SimSlave> slave;
    SimFault fault;
    {
        std::lock_guard lk(m_mutex);
        if (overlapped)
            ++m_counters.overlapping;
        auto it = m_slaves.find(req.slave);
        if (it != m_slaves.end()) {
            slave = it->second;
            fault = nextFault(req.slave);
            const int written = req.function == 6 && frame.size() >= 8 ? Word(frame, 4) : -1;
            auto queued = m_queuedRegisterFaults.find({req.slave, req.function, req.address});
            if (auto w = m_writeFaults.find({req.slave, req.address, written}); w != m_writeFaults.end()) {
                fault = w->second;
            } else if (queued != m_queuedRegisterFaults.end() && !queued->second.empty()) {
                fault = queued->second.front();
                queued->second.pop_front();
            } else if (auto f = m_registerFaults.find({req.slave, req.function, req.address});
                       f != m_registerFaults.end()) {
                fault = f->second;
            } else if (auto any = m_registerFaults.find({req.slave, kAnyFunction, req.address});
                       any != m_registerFaults.end()) {
                fault = any->second;
            }
        }
    }
    // A restarting drive hears nothing.
    if (slave && slave->isSilent())
        fault = SimFault::noReply();
    if (!slave) {
        req.outcome = SimRequest::Outcome::Absent;
        addLog(std::move(req));
        return;
    }

    std::vector<uint8_t> reply;
    switch (fault.kind) {
    case SimFault::Kind::NoReply:
        req.outcome = SimRequest::Outcome::NoReply;
        addLog(std::move(req));
        return;
    case SimFault::Kind::Exception:
        reply = Rtu::ExceptionReply(req.slave, req.function, fault.exceptionCode);
        req.outcome = SimRequest::Outcome::Exception;
        req.exceptionCode = fault.exceptionCode;
        break;
    default:
        reply = answer(*slave, frame, req);
        if (req.outcome == SimRequest::Outcome::Answered && fault.kind == SimFault::Kind::Late)
            req.outcome = SimRequest::Outcome::Late;
        if (fault.kind == SimFault::Kind::BadCrc) {
            reply.back() ^= 0xFF;
            req.outcome = SimRequest::Outcome::BadCrc;
        }
        break;
    }
    addLog(std::move(req));

    // On a real line the request is still arriving until its last byte; the reply follows it.
    auto start = std::max(Clock::now(), arrival + static_cast<long>(frame.size()) * byteTime());
    if (fault.kind == SimFault::Kind::Late)
        start += fault.delay;
    m_replyPending = true;
    waitUntil(start);
    sendReply(reply, start);
    m_replyPending = false;
}

std::vector<uint8_t> DriveSim::answer(SimSlave& slave, const std::vector<uint8_t>& frame, SimRequest& req) {
    auto exception = [&](int code) {
        req.outcome = SimRequest::Outcome::Exception;
        req.exceptionCode = code;
        return Rtu::ExceptionReply(req.slave, req.function, code);
    };
    // A register the drive does not have, or one it does not let the bus write: what a drive answers.
    auto refused = [&](const char* what) {
        if (std::getenv("LUMETO_DRIVESIM_REPORT_REFUSED"))
            std::fprintf(stderr, "drivesim: slave %d refused %s of %d at 0x%04X\n", req.slave, what,
                         req.count, req.address);
        return exception(kIllegalAddress);
    };
    // A value outside a parameter's range: the drive keeps what it has.
    auto outOfRange = [&]() {
        if (std::getenv("LUMETO_DRIVESIM_REPORT_REFUSED"))
        {
            std::string values;
            for (uint16_t v : req.values)
                values += " " + std::to_string(v);
            std::fprintf(stderr, "drivesim: slave %d refused values outside their range at 0x%04X:%s\n",
                         req.slave, req.address, values.c_str());
        }
        return exception(kIllegalValue);
    };
    std::vector<uint8_t> reply;
    switch (req.function) {
    case 3: {
        if (req.count < 1 || req.count > Rtu::kMaxReadRegs)
            return exception(3);
        if (!slave.canRead(req.address, req.count))
            return refused("read");
        req.values = slave.readFromBus(req.address, req.count);
        reply = {frame[0], 3, static_cast<uint8_t>(2 * req.count)};
        for (uint16_t v : req.values) {
            reply.push_back(static_cast<uint8_t>(v >> 8));
            reply.push_back(static_cast<uint8_t>(v & 0xFF));
        }
        break;
    }
    case 6:
        if (!slave.canWrite(req.address, 1))
            return refused("write");
        req.values = {static_cast<uint16_t>(Word(frame, 4))};
        if (!slave.acceptsValues(req.address, req.values))
            return outOfRange();
        slave.writeFromBus(req.address, req.values);
        reply.assign(frame.begin(), frame.begin() + 6);
        break;
    case 16: {
        if (req.count < 1 || req.count > Rtu::kMaxWriteRegs || frame[6] != 2 * req.count)
            return exception(3);
        if (!slave.canWrite(req.address, req.count))
            return refused("write");
        for (int i = 0; i < req.count; ++i)
            req.values.push_back(static_cast<uint16_t>(Word(frame, 7 + 2 * i)));
        if (!slave.acceptsValues(req.address, req.values))
            return outOfRange();
        slave.writeFromBus(req.address, req.values);
        reply.assign(frame.begin(), frame.begin() + 6);
        break;
    }
    default:
        return exception(1);
    }
    Rtu::AppendCrc(reply);
    return reply;
}

void DriveSim::waitUntil(Clock::time_point deadline) {
    while (!m_stop) {
        const auto now = Clock::now();
        if (now >= deadline)
            return;
        const int fd = m_pty.masterFd();
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
        const timespec ts = ToTimespec(deadline - now);
        if (::ppoll(fds, fd >= 0 ? 2 : 1, &ts, nullptr) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            drainWake(); // a stop is seen by the loop; a command waits for the main loop
        if (fd >= 0 && fds[1].revents && !readInput()) {
            pollfd w{m_wake[0], POLLIN, 0};
            const timespec rest = ToTimespec(deadline - Clock::now());
            ::ppoll(&w, 1, &rest, nullptr);
        }
    }
}

void DriveSim::sendReply(const std::vector<uint8_t>& reply, Clock::time_point start) {
    const auto bt = byteTime();
    size_t sent = 0;
    auto stallUntil = Clock::now() + kWriteStall;
    while (sent < reply.size() && !m_stop) {
        const int fd = m_pty.masterFd();
        if (fd < 0)
            return;
        // With pacing, a byte may leave only once the line has had the time to carry it.
        size_t due = reply.size();
        if (bt > Clock::duration::zero())
            due = std::min(reply.size(), static_cast<size_t>((Clock::now() - start) / bt));
        if (due > sent) {
            const ssize_t n = ::write(fd, reply.data() + sent, due - sent);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                stallUntil = Clock::now() + kWriteStall;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return; // nobody listening: the reply is lost on the line
            if (Clock::now() > stallUntil)
                return;
            waitUntil(Clock::now() + 1ms);
            continue;
        }
        waitUntil(start + static_cast<long>(sent + 1) * bt);
    }
}

void DriveSim::addLog(SimRequest req) {
    std::lock_guard lk(m_mutex);
    if (m_log.size() == kMaxLog)
        m_log.pop_front();
    m_log.push_back(std::move(req));
    m_logChanged.notify_all();
}
