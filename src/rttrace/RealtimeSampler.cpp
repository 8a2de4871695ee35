#include "rttrace/RealtimeSampler.h"

#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "model/FeedbackScaling.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "rttrace/RealtimeGlobals.h"
#include "rttrace/RealtimePictureModel.h"
#include "rttrace/RtRing.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// One write of the start sequence with the tag its messages carry.
struct BlockWrite {
    int address;
    int value;
    const char* tag;
};

// A hold of the exchange lock for a scope (nothing before start-up made the lock).
class ExchangeHold {
public:
    ExchangeHold() {
        if (g_hCommMutex)
            m_hold.emplace(*g_hCommMutex);
    }

private:
    std::optional<CommLock::Guard> m_hold;
};

// A message from code that may hold the exchange lock. On the GUI thread the box opens at once with every
// hold released; on the poll thread it is posted, so sampling goes on while the box is open.
void ShowProblem(const std::string& text) {
    if (GuiThread::isGuiThread()) {
        std::optional<CommLock::UnlockAll> released;
        if (g_hCommMutex)
            released.emplace(*g_hCommMutex);
        ShowMessage(text, MsgIcon::Warning);
    } else {
        GuiThread::post([text] { ShowMessage(text, MsgIcon::Warning); });
    }
}

} // namespace

RealtimeSampler::RealtimeSampler(RealtimePictureModel& model) : m_model(model), m_clock(SteadyMs) {
    for (auto* ring : {&m_ring0, &m_ring1})
        ring->reserve(RtRing::kMaxTake);
    m_lines.reserve(64 * RtRing::kMaxTake);
}

int RealtimeSampler::ReadScaleWords() {
    ExchangeHold hold;
    CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    const struct {
        int address;
        const char* tag;
        std::atomic<int>* word;
    } reads[] = {{0xE701, "0x20B3", manager ? &manager->m_nScaleA : nullptr},
                 {0xE702, "0x20B4", manager ? &manager->m_nScaleB : nullptr}};
    for (const auto& r : reads) {
        uint16_t value = 0;
        const int rc = ReadRegisters(r.address, 1, &value);
        if (rc != 0) {
            ReportLinkError(rc, r.tag, {.icon = MsgIcon::Error});
            return 0;
        }
        if (r.word)
            *r.word = value;
    }
    return 1;
}

int RealtimeSampler::Start() {
    ResetRealtimeCounters();
    m_nReadIndex = m_nWriteIndex = 0;
    m_nBacklog = 0;
    m_nLostSamples = 0;
    const BlockWrite writes[] = {
        {0x2006, 0, "0x1108"},
        {0x2100, 2, "0x1109"},
        {0x2101, 1, "0x110A"},
        {0x2103, m_nSamplePeriod * 1000 / 125, "0x110B"},
        {0x210A, RtRing::kLength, "0x110C"},
        {0x2120, 0, "0x110D"},
        {0x2130, m_nData1Addr, "0x110E"},
        {0x2140, 0, "0x110F"},
        {0x2150, m_nIO1Addr, "0x1110"},
        {0x2121, 0, "0x1111"},
        {0x2131, m_nData2Addr, "0x1112"},
        {0x2141, 0, "0x1113"},
        {0x2151, m_nIO2Addr, "0x1114"},
        {0x2006, kFunctionRealtime, "0x1115"},
        {0x2007, 1, "0x1116"},
    };
    ExchangeHold hold;
    for (const BlockWrite& w : writes) {
        const int rc = WriteRegister(w.address, static_cast<uint16_t>(w.value));
        if (rc != 0) {
            ReportLinkError(rc, w.tag);
            return rc;
        }
    }
    m_bRunning = true;
    g_bPollRealtimeTrace = 1;
    m_tLastPoll = m_clock();
    if (m_bSaveToFile) {
        WriteRecordHeader();
        OpenRecordSegment();
    }
    return 0;
}

int RealtimeSampler::Stop() {
    ExchangeHold hold;
    // Sampling ends even when the drive does not take the stop; pressing the button again repeats it.
    g_bPollRealtimeTrace = 0;
    const int rc = WriteRegister(0x2006, 0);
    if (rc != 0) {
        ReportLinkError(rc, "0x1117");
        return rc;
    }
    m_bRunning = false;
    closeSegment();
    return 0;
}

void RealtimeSampler::StopOnDestroy() {
    ExchangeHold hold;
    g_bPollRealtimeTrace = 0;
    const int rc = WriteRegister(0x2006, 0);
    // The recording is complete either way: close its segment now rather than at the program's exit.
    closeSegment();
    m_bRunning = false;
    ReportLinkError(rc, "0x1118");
}

void RealtimeSampler::closeSegment() {
    if (m_record.SegmentOpen() && !m_record.CloseSegment())
        reportRecordProblem(m_record.SegmentPath());
}

void RealtimeSampler::reportRecordProblem(const std::string& path) {
    ShowProblem(
        std::string(Tr("无法写入实时跟踪记录文件:\n", "Cannot write the realtime trace record file:\n")) +
        path);
}

void RealtimeSampler::WriteRecordHeader() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_strFileStamp = RealtimeRecord::FileStamp(local);
    m_strStartDateTime = RealtimeRecord::StartDateTime(local);
    const std::string path =
        RealtimeRecord::JoinPath(m_strSaveDir, RealtimeRecord::HeaderName(m_strFileStamp));

    ExchangeHold hold;
    uint16_t type[8] = {}, id = 0, motor[11] = {};
    const struct {
        int address, count;
        uint16_t* dest;
        const char* tag;
    } reads[] = {{0xC800, 8, type, "0x20CB"}, {0xC000, 1, &id, "0x20CC"}, {0xC811, 11, motor, "0x20CD"}};
    for (const auto& r : reads) {
        const int rc = ReadRegisters(r.address, r.count, r.dest);
        if (rc != 0) {
            // Without the identity there is no header; the recording goes on with its segments.
            ReportLinkError(rc, r.tag);
            return;
        }
    }
    char typeText[2 * 8 + 1], motorText[2 * 11 + 1];
    RegistersToText(type, 8, typeText);
    RegistersToText(motor, 11, motorText);
    if (!RealtimeRecord::WriteFileSafely(
            path, RealtimeRecord::HeaderText(m_strStartDateTime, typeText, id, motorText)))
        reportRecordProblem(path);
}

void RealtimeSampler::OpenRecordSegment() {
    closeSegment();
    const int number = ++g_nRtSegmentNo;
    const std::string path =
        RealtimeRecord::JoinPath(m_strSaveDir, RealtimeRecord::SegmentName(m_strFileStamp, number));
    if (!m_record.OpenSegment(path,
                              RealtimeRecord::SegmentHeaderText(m_strStartDateTime, m_nData1Addr,
                                                                m_nData2Addr, m_nIO1Addr, m_nIO2Addr))) {
        m_bSegmentProblemShown = true;
        reportRecordProblem(path);
        return;
    }
    m_bSegmentProblemShown = false;
}

bool RealtimeSampler::readRing(int first, int registers, const char* tag, const char* text,
                               std::vector<uint16_t>& words) {
    words.resize(registers);
    const int rc = ReadRegisters(first, registers, words.data());
    if (rc == 0)
        return true;
    char timeout[160];
    std::snprintf(timeout, sizeof timeout, text, first);
    ReportLinkError(rc, tag, {.timeoutText = timeout});
    return false;
}

void RealtimeSampler::PollRealtimeSamples() {
    uint16_t writeIndex = 0;
    const int rc = ReadRegisters(RtRing::kWriteIndex, 1, &writeIndex);
    if (rc == EMBBADEXC) {
        ReportLinkError(rc, "0x20B5");
        return;
    }
    if (rc != 0) {
        NotifyLinkLost();
        return;
    }
    // A position outside the ring is no position: nothing is read until the drive reports a real one.
    if (writeIndex >= RtRing::kLength)
        return;
    m_nWriteIndex = writeIndex;
    if (writeIndex == 0 && g_nRtPollCount == 0)
        return; // the drive has not written its first sample yet

    const int period = m_nSamplePeriod;
    const double now = m_clock();
    const double elapsed = now - m_tLastPoll;
    if (RtRing::LostWords(m_nBacklog, elapsed, period) > 0) {
        // The drive has lapped the reader: what the ring holds behind the write index is no longer the run
        // of samples that follows the last one taken. Skip to the write index and let time run on over the
        // gap, so that later samples keep their true times.
        const auto skipped = std::llround(m_nBacklog + elapsed / period);
        m_nLostSamples += skipped;
        g_nRtSampleCount += skipped;
        m_nReadIndex = writeIndex;
        m_model.BreakBlocks();
    }

    const int readIndex = m_nReadIndex;
    const RtRing::Take take = RtRing::PlanTake(readIndex, writeIndex);
    m_nWriteIndex = take.nextRead;
    if (!readRing(RtRing::kRing0 + readIndex, take.registers, "0x20B6",
                  "RealTime采集数据时读Data1/IO1缓冲区%04X采样数据时Modbus通讯中断(0x20B6)!", m_ring0) ||
        !readRing(RtRing::kRing1 + readIndex, take.registers, "0x20B7",
                  "RealTime采集数据时读Data2/IO2缓冲区%04X采样数据时Modbus通讯中断(0x20B7)!", m_ring1))
        return; // both rings or nothing, so that the two channels stay aligned

    const int n = take.count;
    const float factor1 = static_cast<float>(GetComputeFactor(m_fbData1.Compute));
    const float factor2 = static_cast<float>(GetComputeFactor(m_fbData2.Compute));
    m_data1.resize(n);
    m_data2.resize(n);
    m_io1.resize(n);
    m_io2.resize(n);
    for (int i = 0; i < n; ++i) {
        const RtRing::PackedSample s1 = RtRing::Decode(m_ring0[i]);
        const RtRing::PackedSample s2 = RtRing::Decode(m_ring1[i]);
        m_data1[i] = static_cast<float>(s1.value) * factor1;
        m_data2[i] = static_cast<float>(s2.value) * factor2;
        m_io1[i] = static_cast<uint8_t>(s1.bit);
        m_io2[i] = static_cast<uint8_t>(s2.bit);
    }
    const long long firstCount = g_nRtSampleCount;
    m_model.AppendSamples(m_data1.data(), m_io1.data(), m_data2.data(), m_io2.data(), n, firstCount, period);
    g_nRtSampleCount += n;
    m_nReadIndex = m_nWriteIndex;
    m_nBacklog = RtRing::Backlog(m_nReadIndex, writeIndex);
    m_tLastPoll = now;
    const int polls = ++g_nRtPollCount;

    if (m_nRedrawDivisor > 0 && polls % m_nRedrawDivisor == 0) {
        m_model.FollowTime(g_nRtSampleCount * period);
        if (m_onRedraw)
            m_onRedraw();
        if (m_bSaveToFile && m_record.SegmentOpen() && !m_record.FlushSegment())
            reportRecordProblem(m_record.SegmentPath());
    }
    if (m_bSaveToFile)
        writeRecordLines(n);
    if (polls % kSegmentPolls == 0) {
        m_model.EmptyStore(g_nRtSampleCount * period);
        if (m_bSaveToFile)
            OpenRecordSegment();
    }
    if (polls >= kDayPolls) {
        ResetRealtimeCounters();
        m_model.ResetData();
    }
}

void RealtimeSampler::writeRecordLines(int n) {
    if (!m_record.SegmentOpen() || n == 0)
        return;
    m_lines.clear();
    for (int i = 0; i < n; ++i)
        RealtimeRecord::AppendSampleLine(m_lines, m_data1[i], m_data2[i], m_io1[i], m_io2[i]);
    if (!m_record.AppendToSegment(m_lines) && !m_bSegmentProblemShown) {
        m_bSegmentProblemShown = true;
        reportRecordProblem(m_record.SegmentPath());
    }
}
