#include "drivesim/TraceBehaviours.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace {

using namespace TraceSimRegs;

constexpr double kTwoPi = 2 * std::numbers::pi;
// The axis moves back and forth with this period; every signal follows the same motion.
constexpr double kMotionPeriod = 0.4;
// How much signal time the drive searches for a trigger before it gives up waiting (it then stays armed).
constexpr double kTriggerSearchSeconds = 20.0;
constexpr long long kTriggerSearchSamples = 400000;

double Wave(double t, double period, double phase = 0) {
    return std::sin(kTwoPi * (t / period) + phase);
}

// The motion in display units: speed in min-1, torque in percent, position deviation in reference units.
double MotorSpeed(double t) {
    return 1500 * Wave(t, kMotionPeriod) + 8 * Wave(t, 1 / 37.3);
}
double SpeedReference(double t) {
    return 1500 * Wave(t + 0.005, kMotionPeriod);
}
double TorqueReference(double t) {
    return 45 * Wave(t, kMotionPeriod, std::numbers::pi / 2) + 2 * Wave(t, 1 / 91.0);
}
double PositionDeviation(double t) {
    return 120 * Wave(t, kMotionPeriod, std::numbers::pi / 2);
}

double DisplayValue(int source, double t) {
    switch (source & 0x7F) {
    case 0x01:
        return MotorSpeed(t);
    case 0x02:
    case 0x05:
        return SpeedReference(t);
    case 0x03:
        return TorqueReference(t);
    case 0x04:
        return PositionDeviation(t);
    case 0x06: // main circuit voltage in units of 2 V, with the rectifier's ripple
        return 141 + 2 * Wave(t, 0.01);
    case 0x07:
        return 30 + 15 * std::fabs(Wave(t, kMotionPeriod, std::numbers::pi / 2));
    default:
        return 10 * Wave(t, 0.05 * (source & 0x0F), source);
    }
}

// A signal as the ring holds it in the 16-bit format.
uint16_t Word16(int32_t value) {
    return static_cast<uint16_t>(std::clamp(value, -32768, 65535));
}

bool IsKnownSource(int source) {
    return (source >= 0x01 && source <= 0x0F) || (source >= 0x81 && source <= 0x84);
}

// Whether a trigger word fires between two sample times. A data channel compares its samples with the
// level; an IO channel's level is its high state.
bool Fires(const TraceBlockModel& b, int word, int32_t level, double tPrev, double tCur) {
    const int channel = (word >> 8) & 0xFF;
    const int edge = word & 0xFF;
    bool wasAbove = false;
    bool isAbove = false;
    bool isBelow = false;
    if (channel <= 2) {
        const int32_t prev = TraceSignalSample(b.dataSource[channel], tPrev);
        const int32_t cur = TraceSignalSample(b.dataSource[channel], tCur);
        wasAbove = prev > level;
        isAbove = cur > level;
        isBelow = cur < level;
    } else if (channel >= 0x10 && channel <= 0x12) {
        wasAbove = TraceSignalBit(b.ioSource[channel - 0x10], tPrev) != 0;
        isAbove = TraceSignalBit(b.ioSource[channel - 0x10], tCur) != 0;
        isBelow = !isAbove;
    } else {
        return false;
    }
    switch (edge) {
    case 0x1F:
        return !wasAbove && isAbove;
    case 0x2F:
        return wasAbove && !isAbove;
    case 0x3F:
        return wasAbove != isAbove;
    case 0x4F:
        return isAbove;
    case 0x5F:
        return isBelow;
    default:
        return false;
    }
}

// The triggered capture of one drive.
class TriggeredCapture {
public:
    void Start(SimSlave& slave) {
        std::lock_guard lk(m_mutex);
        m_block = TraceBlockModel::Read(slave);
        m_perCapture = m_block.wide() ? 500 : 1000;
        m_pre = std::clamp(m_block.preTrigger, 0, m_perCapture);
        m_t0 = TraceSimClock();
        m_trigger = FindTrigger();
        m_armed = true;
        m_filled = false;
        slave.set(kCaptureStatus, kStatusArmed);
    }

    void Stop(SimSlave& slave) {
        std::lock_guard lk(m_mutex);
        m_armed = false;
        slave.set(kCaptureStatus, 0);
    }

    // The status as of now; the rings are filled when the capture completes.
    void Update(SimSlave& slave) {
        std::lock_guard lk(m_mutex);
        if (!m_armed)
            return;
        const double now = TraceSimClock();
        const double dt = m_block.samplePeriod();
        int status = kStatusArmed;
        if (m_trigger >= 0 && now >= m_t0 + m_trigger * dt)
            status = kStatusTriggered;
        if (m_trigger >= 0 && now >= m_t0 + (m_trigger + m_perCapture - m_pre) * dt) {
            if (!m_filled)
                Fill(slave);
            m_filled = true;
            status = kStatusComplete;
        }
        slave.set(kCaptureStatus, static_cast<uint16_t>(status));
    }

private:
    bool Condition(double tPrev, double tCur) const {
        const bool useA = m_block.triggerA != 0;
        const bool useB = m_block.triggerB != 0 && m_block.condition != 0;
        const bool a = useA && Fires(m_block, m_block.triggerA, m_block.levelA, tPrev, tCur);
        const bool b = useB && Fires(m_block, m_block.triggerB, m_block.levelB, tPrev, tCur);
        if (m_block.condition == 1 && useA && useB)
            return a && b;
        return a || b;
    }

    // Sample index of the trigger, counted from the start; -1 when it does not come.
    long long FindTrigger() const {
        const bool anyTrigger = m_block.triggerA != 0 || (m_block.triggerB != 0 && m_block.condition != 0);
        if (!anyTrigger)
            return m_pre;
        const double dt = m_block.samplePeriod();
        const long long limit =
            std::min(kTriggerSearchSamples, static_cast<long long>(kTriggerSearchSeconds / dt));
        for (long long i = std::max(m_pre, 1); i <= limit; ++i)
            if (Condition(m_t0 + (i - 1) * dt, m_t0 + i * dt))
                return i;
        return -1;
    }

    // The rings as the drive left them: the last ring-full of samples up to the end of the capture.
    void Fill(SimSlave& slave) {
        const int w = m_block.wide() ? 2 : 1;
        const int ringRegs = m_block.ringLength > 0 ? m_block.ringLength : 1024;
        const int perRing = ringRegs / w;
        const double dt = m_block.samplePeriod();
        const long long first = m_trigger - m_pre + m_perCapture - perRing;
        std::array<std::vector<uint16_t>, 4> rings;
        for (auto& r : rings)
            r.assign(ringRegs, 0);
        for (long long idx = first; idx < first + perRing; ++idx) {
            const int pos = static_cast<int>(((idx % perRing) + perRing) % perRing) * w;
            const double t = m_t0 + idx * dt;
            for (int k = 0; k < 3; ++k) {
                const int32_t v = TraceSignalSample(m_block.dataSource[k], t);
                if (w == 2) {
                    rings[k][pos] = static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF);
                    rings[k][pos + 1] = static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16);
                } else {
                    rings[k][pos] = Word16(v);
                }
            }
            uint16_t bits = 0;
            for (int k = 0; k < 3; ++k)
                bits |= static_cast<uint16_t>(TraceSignalBit(m_block.ioSource[k], t) << k);
            rings[3][pos] = bits;
        }
        for (int k = 0; k < 4; ++k)
            slave.set(m_block.ringAddress(k), rings[k]);
        slave.set(kTriggerIndex, static_cast<uint16_t>(m_trigger % perRing));
    }

    std::mutex m_mutex;
    TraceBlockModel m_block;
    bool m_armed = false;
    bool m_filled = false;
    double m_t0 = 0;
    long long m_trigger = -1;
    int m_pre = 0;
    int m_perCapture = 1000;
};

std::mutex g_handlersMutex;
std::map<int, TraceFunctionHandler>& Handlers() {
    static std::map<int, TraceFunctionHandler> handlers;
    return handlers;
}

TraceFunctionHandler HandlerFor(int function) {
    std::lock_guard lk(g_handlersMutex);
    const auto it = Handlers().find(function);
    return it == Handlers().end() ? TraceFunctionHandler{} : it->second;
}

} // namespace

TraceBlockModel TraceBlockModel::Read(const SimSlave& slave) {
    TraceBlockModel b;
    b.function = slave.get(kFunction);
    b.mode = slave.get(kCaptureMode);
    b.format = slave.get(kSampleFormat);
    b.cycle = slave.get(kSamplingCycle);
    b.ringLength = slave.get(kRingLength);
    for (int k = 0; k < 3; ++k) {
        b.dataSource[k] = slave.get(kDataSource + k);
        b.ioSource[k] = slave.get(kIOSource + k);
    }
    b.preTrigger = slave.get(kPreTrigger);
    b.triggerA = slave.get(kTriggerA);
    b.levelA = static_cast<int32_t>(slave.get(kTriggerALevel) |
                                    static_cast<uint32_t>(slave.get(kTriggerALevel + 1)) << 16);
    b.condition = slave.get(kTriggerCondition);
    b.triggerB = slave.get(kTriggerB);
    b.levelB = static_cast<int32_t>(slave.get(kTriggerBLevel) |
                                    static_cast<uint32_t>(slave.get(kTriggerBLevel + 1)) << 16);
    return b;
}

double TraceBlockModel::samplePeriod() const {
    return std::max(cycle, 1) * 125e-6;
}

double TraceSimClock() {
    static const auto epoch = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
}

int32_t TraceSignalSample(int source, double t) {
    if (!IsKnownSource(source))
        return 0;
    // The high-precision signals carry ten more bits below the unit.
    const double scale = source >= 0x81 ? 1024.0 : 1.0;
    return static_cast<int32_t>(std::lround(DisplayValue(source, t) * scale));
}

int TraceSignalBit(int source, double t) {
    switch (source) {
    case 0x00:
        return 0;
    case 0x01: // /S-ON and the servo-on state: on all the time
    case 0x41:
        return 1;
    case 0x22: // /TGON: the motor turns
        return std::fabs(MotorSpeed(t)) > 20 ? 1 : 0;
    case 0x29: // /COIN: positioning completed while the reference rests near zero
        return std::fabs(SpeedReference(t)) < 150 ? 1 : 0;
    case 0x2A: // /V-CMP: speed matches the reference
        return std::fabs(MotorSpeed(t) - SpeedReference(t)) < 60 ? 1 : 0;
    case 0x43: // encoder phase C: a short pulse per turn
        return std::fmod(t, 0.0075) < 0.0004 ? 1 : 0;
    case 0x46: // a position reference is being given
        return std::fabs(SpeedReference(t)) > 50 ? 1 : 0;
    default: { // other inputs: slow square waves of their own period
        const double period = 0.02 + 0.007 * (source % 8);
        return std::fmod(t + 0.003 * source, period) < period / 2 ? 1 : 0;
    }
    }
}

void SetTraceFunctionHandler(int function, TraceFunctionHandler handler) {
    std::lock_guard lk(g_handlersMutex);
    Handlers()[function] = std::move(handler);
}

void InstallTraceBehaviours(SimSlave& slave) {
    auto capture = std::make_shared<TriggeredCapture>();
    // The function that 0x2007 started, so that 0x2006 <- 0 stops that one.
    auto running = std::make_shared<std::atomic<int>>(0);
    slave.onWrite(kCommand, [capture, running](SimSlave& s, int, uint16_t value) {
        if (value != 1)
            return;
        const int function = s.get(kFunction);
        if (function == kFunctionTrace) {
            capture->Start(s);
        } else if (TraceFunctionHandler h = HandlerFor(function); h.start) {
            h.start(s, TraceBlockModel::Read(s));
        } else {
            return;
        }
        *running = function;
    });
    slave.onWrite(kFunction, [capture, running](SimSlave& s, int, uint16_t value) {
        if (value != 0)
            return;
        const int function = running->exchange(0);
        if (function == kFunctionTrace)
            capture->Stop(s);
        else if (TraceFunctionHandler h = HandlerFor(function); h.stop)
            h.stop(s);
    });
    slave.onRead(kCaptureStatus, [capture](SimSlave& s, int) { capture->Update(s); });
}
