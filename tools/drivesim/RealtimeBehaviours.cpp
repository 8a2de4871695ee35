#include "drivesim/RealtimeBehaviours.h"

#include <algorithm>
#include <map>

using namespace RealtimeRegs;

namespace {

// The block model's function handlers are process-wide; each drive has its own capture.
std::mutex g_capturesMutex;
std::map<const SimSlave*, std::weak_ptr<RealtimeCapture>>& Captures() {
    static std::map<const SimSlave*, std::weak_ptr<RealtimeCapture>> captures;
    return captures;
}

std::shared_ptr<RealtimeCapture> CaptureOf(const SimSlave& slave) {
    std::lock_guard lk(g_capturesMutex);
    const auto it = Captures().find(&slave);
    return it == Captures().end() ? nullptr : it->second.lock();
}

void PlugIntoTheBlockModel() {
    static std::once_flag once;
    std::call_once(once, [] {
        SetTraceFunctionHandler(TraceSimRegs::kFunctionRealtime,
                                {[](SimSlave& s, const TraceBlockModel& block) {
                                     if (auto capture = CaptureOf(s))
                                         capture->start(s, block);
                                 },
                                 [](SimSlave& s) {
                                     if (auto capture = CaptureOf(s))
                                         capture->stop();
                                 }});
    });
}

} // namespace

uint16_t RealtimeCapture::word(int ring, long long n) const {
    const double t = m_t0 + static_cast<double>(n) * m_block.samplePeriod();
    const int32_t value = std::clamp(TraceSignalSample(m_block.dataSource[ring], t), -16384, 16383);
    return static_cast<uint16_t>((value & 0x7FFF) | (TraceSignalBit(m_block.ioSource[ring], t) << 15));
}

uint16_t RealtimeCapture::Word(int ring, long long n) const {
    std::lock_guard lk(m_mutex);
    return word(ring, n);
}

void RealtimeCapture::start(SimSlave& slave, const TraceBlockModel& block) {
    std::lock_guard lk(m_mutex);
    // Only the continuous ring of packed words is this capture; other settings leave the drive idle.
    m_bRunning = block.mode == kModeContinuous && block.format == kFormatPacked;
    m_block = block;
    m_t0 = TraceSimClock();
    m_nWritten = 0;
    slave.set(kRing0, std::vector<uint16_t>(2 * kRingLength, 0));
    slave.set(TraceSimRegs::kWriteIndex, 0);
}

void RealtimeCapture::stop() {
    std::lock_guard lk(m_mutex);
    m_bRunning = false;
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
        slave.set(kRing0 + pos, word(0, m_nWritten));
        slave.set(kRing1 + pos, word(1, m_nWritten));
    }
    slave.set(TraceSimRegs::kWriteIndex, static_cast<uint16_t>(m_nWritten % kRingLength));
}

void RealtimeCapture::update(SimSlave& slave) {
    std::lock_guard lk(m_mutex);
    if (!m_bRunning || m_bManual)
        return;
    const auto due = static_cast<long long>((TraceSimClock() - m_t0) / m_block.samplePeriod());
    write(slave, due - m_nWritten);
}

void RealtimeCapture::setManualClock(bool manual) {
    std::lock_guard lk(m_mutex);
    m_bManual = manual;
}

void RealtimeCapture::advance(SimSlave& slave, int words) {
    std::lock_guard lk(m_mutex);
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
    PlugIntoTheBlockModel();
    auto capture = std::make_shared<RealtimeCapture>();
    {
        std::lock_guard lk(g_capturesMutex);
        Captures()[&slave] = capture;
    }
    // A reader asks for the write index before it reads the rings: the words up to it are then in place.
    slave.onRead(TraceSimRegs::kWriteIndex, [capture](SimSlave& s, int) { capture->update(s); });
    return capture;
}
