#include "drivesim/RealtimeBehaviours.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace RealtimeRegs;

namespace {

constexpr double kCycleSeconds = 125e-6;

// A small deterministic ripple, so that curves do not look drawn with a ruler.
double Ripple(long long n, int source) {
    const uint32_t h = static_cast<uint32_t>(n * 2654435761u) ^ static_cast<uint32_t>(source * 40503u);
    return static_cast<double>(h % 1000) / 1000.0 - 0.5;
}

int DataValue(int source, double t, long long n) {
    if (source == 0)
        return 0;
    const double amplitude = 400.0 + 350.0 * (source % 8);
    const double period = 1.0 + 0.5 * (source % 5);
    const double phase = 2 * std::numbers::pi * t / period;
    double v = 0;
    switch (source % 3) {
    case 0: // triangle
        v = amplitude * (2 / std::numbers::pi) * std::asin(std::sin(phase));
        break;
    case 1: // sine
        v = amplitude * std::sin(phase);
        break;
    default: // clipped sine: accelerate, run, decelerate
        v = std::clamp(1.6 * amplitude * std::sin(phase), -amplitude, amplitude);
        break;
    }
    v += amplitude * 0.02 * Ripple(n, source);
    return std::clamp(static_cast<int>(std::lround(v)), -16384, 16383);
}

int IOBit(int source, double t) {
    if (source == 0)
        return 0;
    const double period = 0.4 + 0.3 * (source % 7);
    const double offset = 0.1 * (source % 5);
    return std::fmod(t + offset, period) < period / 2 ? 1 : 0;
}

} // namespace

uint16_t RealtimeCapture::Word(int dataSource, int ioSource, long long n, int cycle) {
    const double t = static_cast<double>(n) * std::max(cycle, 1) * kCycleSeconds;
    return static_cast<uint16_t>((DataValue(dataSource, t, n) & 0x7FFF) | (IOBit(ioSource, t) << 15));
}

void RealtimeCapture::start(SimSlave& slave) {
    m_bRunning = true;
    m_nWritten = 0;
    m_start = std::chrono::steady_clock::now();
    m_nCycle = std::max<int>(slave.get(kSamplingCycle), 1);
    for (int k = 0; k < 2; ++k) {
        m_data[k] = slave.get(kDataSource0 + k);
        m_io[k] = slave.get(kIOSource0 + k);
    }
    slave.set(kRing0, std::vector<uint16_t>(2 * kRingLength, 0));
    slave.set(kWriteIndex, 0);
    slave.set(kTraceCommand, 0); // taken
}

void RealtimeCapture::write(SimSlave& slave, long long words) {
    if (words <= 0)
        return;
    // Only the last ring's worth of a long stretch survives in the ring.
    if (words > kRingLength) {
        m_nWritten += words - kRingLength;
        words = kRingLength;
    }
    for (long long i = 0; i < words; ++i, ++m_nWritten) {
        const int pos = static_cast<int>(m_nWritten % kRingLength);
        slave.set(kRing0 + pos, Word(m_data[0], m_io[0], m_nWritten, m_nCycle));
        slave.set(kRing1 + pos, Word(m_data[1], m_io[1], m_nWritten, m_nCycle));
    }
    slave.set(kWriteIndex, static_cast<uint16_t>(m_nWritten % kRingLength));
}

void RealtimeCapture::takeCommands(SimSlave& slave) {
    const int function = slave.get(kTraceFunction);
    if (function == kFunctionRealtime && slave.get(kTraceCommand) == 1 &&
        slave.get(kCaptureMode) == kModeContinuous && slave.get(kSampleFormat) == kFormatPacked)
        start(slave);
    else if (m_bRunning && function != kFunctionRealtime)
        m_bRunning = false;
}

void RealtimeCapture::update(SimSlave& slave) {
    std::lock_guard lk(m_mutex);
    takeCommands(slave);
    if (!m_bRunning || m_bManual)
        return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const auto due = static_cast<long long>(elapsed / (m_nCycle * kCycleSeconds));
    write(slave, due - m_nWritten);
}

void RealtimeCapture::setManualClock(bool manual) {
    std::lock_guard lk(m_mutex);
    m_bManual = manual;
}

void RealtimeCapture::advance(SimSlave& slave, int words) {
    std::lock_guard lk(m_mutex);
    takeCommands(slave);
    if (m_bRunning)
        write(slave, words);
}

bool RealtimeCapture::running() const {
    std::lock_guard lk(m_mutex);
    return m_bRunning;
}

long long RealtimeCapture::wordsWritten() const {
    std::lock_guard lk(m_mutex);
    return m_nWritten;
}

std::shared_ptr<RealtimeCapture> InstallRealtimeBehaviours(SimSlave& slave) {
    auto capture = std::make_shared<RealtimeCapture>();
    // A reader asks for the write index before it reads the rings: the words up to it are then in place.
    slave.onRead(kWriteIndex, [capture](SimSlave& s, int) { capture->update(s); });
    return capture;
}
