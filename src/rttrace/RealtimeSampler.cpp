#include "rttrace/RealtimeSampler.h"

#include "link/ModbusLink.h"
#include "model/FeedbackScaling.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "rttrace/RealtimeGlobals.h"
#include "rttrace/RealtimePictureModel.h"
#include "rttrace/RtRing.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/RecordIdentity.h"
#include "shell/SystemReason.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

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

// The file, the system's reason, and what it means for the recording.
std::string RecordProblemText(const std::string& path, int err, const char* consequence) {
    return std::string(Tr("无法写入实时跟踪记录文件:\n", "Cannot write the realtime trace record file:\n")) +
           path + "\n" + SystemReason(err) + "\n" + consequence;
}

// A message from code that may hold the exchange lock. On the GUI thread the box opens at once with every
// hold released; on the poll thread it is posted, so sampling goes on while the box is open.
void ShowProblem(const std::string& text) {
    if (GuiThread::isGuiThread()) {
        std::optional<CommLock::UnlockAll> released;
        if (g_hCommMutex)
            released.emplace(*g_hCommMutex);
        ShowMessage(text, MsgIcon::Warning);
    } else {
        GuiThread::postAfterSequences([text] { ShowMessage(text, MsgIcon::Warning); });
    }
}

} // namespace

int RealtimeSampler::MinSustainablePeriod(int baud) {
    if (baud <= 0)
        return kMaxPeriod;
    // Time on a line of 10 bits a character (8N1) for a read of `count` registers: request 8 and reply
    // 5 + 2 x count bytes, each frame followed by 3.5 characters of silence, and the 10 ms the link waits
    // before each read.
    auto readMs = [baud](int count) { return (8 + 5 + 2 * count + 2 * 3.5) * 10 * 1000 / baud + 10; };
    // The realtime row runs on every fourth tick. Its cycle: its own poll (the write index and two ring
    // reads of the full window) or the tick it takes at least, the three ticks between, and what the other
    // rows of those ticks put on the line, at most one short read a cycle (the status rows take one every
    // twenty ticks).
    const double pollMs = readMs(1) + 2 * readMs(RtRing::kMaxTake);
    const double cycleMs = std::max(pollMs, 10.0) + 3 * 10 + readMs(10);
    // A cycle takes up to kMaxTake words of each ring; a tenth is kept free so that a backlog drains.
    constexpr double kWordsPerCycle = RtRing::kMaxTake * 0.9;
    return std::max(kMinPeriod, static_cast<int>(std::ceil(cycleMs / kWordsPerCycle)));
}

std::string RealtimeSampler::PeriodProblem(int periodMs, int baud) {
    const int least = MinSustainablePeriod(baud);
    if (periodMs >= least)
        return {};
    char text[256];
    std::snprintf(
        text, sizeof text,
        Tr("在%d波特率下通讯跟不上%dms的采样周期,最小可用的采样周期为%dms!",
           "At %d baud the link cannot keep up with a sample period of %d ms; the smallest it can is "
           "%d ms!"),
        baud, periodMs, least);
    return text;
}

RealtimeSampler::RealtimeSampler(RealtimePictureModel& model) : m_model(model), m_clock(SteadyMs) {
    for (auto* ring : {&m_ring0, &m_ring1})
        ring->reserve(RtRing::kMaxTake);
    m_lines.reserve(64 * RtRing::kMaxTake);
}

int RealtimeSampler::ReadScaleWords() {
    ExchangeHold hold;
    const struct {
        int address;
        const char* tag;
        std::atomic<int>* word;
    } reads[] = {{0xE701, "0x20B3", &m_nScaleA}, {0xE702, "0x20B4", &m_nScaleB}};
    for (const auto& r : reads) {
        uint16_t value = 0;
        const int rc = ReadRegisters(r.address, 1, &value);
        if (rc != 0) {
            ReportLinkError(rc, r.tag, {.icon = MsgIcon::Error});
            return 0;
        }
        *r.word = value;
    }
    return 1;
}

bool RealtimeSampler::ClaimStart() {
    if (const std::string problem = PeriodProblem(m_nSamplePeriod, g_nBaudRate); !problem.empty()) {
        ShowMessage(problem, MsgIcon::Warning);
        return false;
    }
    // A stop of an earlier capture still owed to this drive goes first: it would end this one.
    UnderExchangeLock([] { PendingStops::Flush(); });
    // One feature at a time programs the trace block; the refusal names the one that has it.
    if (!DriveOwner::TakeOrRefuse(DriveResource::TraceBlock, DriveUsers::RealtimeTrace))
        return false;
    // The capture's stop is the hold's leave: however the hold ends, it goes to the capture's drive alone.
    DriveOwner::SetLeave(DriveResource::TraceBlock, DriveUsers::RealtimeTrace,
                         {{kFunctionRegister, kFunctionStop}});
    return true;
}

int RealtimeSampler::Start() {
    if (!ClaimStart())
        return -1;
    m_bStoppedByDrive = false;
    m_bLinkLost = false;
    ResetRealtimeCounters();
    m_nReadIndex = m_nWriteIndex = 0;
    m_nBacklog = 0;
    m_nLostSamples = 0;
    const BlockWrite writes[] = {
        {kFunctionRegister, kFunctionStop, "0x1108"},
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
        {kFunctionRegister, kFunctionRealtime, "0x1115"},
        {0x2007, 1, "0x1116"},
    };
    ExchangeHold hold;
    HeldExchanges pen(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
    bool entering = false;
    for (const BlockWrite& w : writes) {
        entering = entering || (w.address == kFunctionRegister && w.value == kFunctionRealtime);
        const int rc = WriteRegister(w.address, static_cast<uint16_t>(w.value));
        if (rc != 0) {
            // Until its function is written the drive captures nothing, and nothing is owed; from there on
            // a write that may have reached the drive owes the capture's stop.
            if (entering)
                DriveOwner::EntryFailed(DriveResource::TraceBlock, DriveUsers::RealtimeTrace, rc);
            else
                DriveOwner::ConfirmLeave(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
            ReportLinkError(rc, w.tag);
            return rc;
        }
    }
    m_bRunning = true;
    g_bPollRealtimeTrace = 1;
    m_tLastPoll = m_clock();
    m_bRecording = m_bSaveToFile;
    m_bUnnotedLossSaid = false;
    {
        std::lock_guard lk(m_recordingEndMutex);
        m_strRecordingEnd.clear();
    }
    if (m_bRecording) {
        // A folder that takes no file ends the recording at its first segment, and that box alone says so.
        const std::string headerProblem = WriteRecordHeader();
        OpenRecordSegment();
        if (m_bRecording && !headerProblem.empty())
            ShowProblem(headerProblem);
    }
    return 0;
}

int RealtimeSampler::Stop() {
    ExchangeHold hold;
    // Sampling ends whatever becomes of the stop: one the link cannot carry now, or that the drive refuses,
    // the owner keeps for the capture's drive and sends until the drive takes it.
    g_bPollRealtimeTrace = 0;
    const int rc = writeStop("0x1117");
    m_bRunning = false;
    m_bLinkLost = false;
    closeSegment();
    return rc;
}

void RealtimeSampler::StopOnDestroy() {
    ExchangeHold hold;
    g_bPollRealtimeTrace = 0;
    // A window that holds the block owes its capture's stop; one that holds nothing owes nothing.
    if (DriveOwner::Holds(DriveResource::TraceBlock, DriveUsers::RealtimeTrace))
        writeStop("0x1118");
    // The recording is complete either way: close its segment now rather than at the program's exit.
    closeSegment();
    m_bRunning = false;
}

int RealtimeSampler::writeStop(const char* tag) {
    const int rc = DriveOwner::WriteLeave(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
    // A refusal is the owner's to show: it keeps the stop and sends it again until the drive takes it.
    if (rc != 0 && !LastFailureWasRefusal())
        ReportLinkError(rc, tag);
    return rc;
}

bool RealtimeSampler::onAnotherDrive() const {
    return m_drive && m_drive->OnAnotherDrive();
}

int RealtimeSampler::captureSlave() const {
    return m_drive ? m_drive->Slave() : 0;
}

void RealtimeSampler::endAfterReturn(const std::string& text) {
    g_bPollRealtimeTrace = 0;
    m_bLinkLost = false;
    closeSegment();
    m_bRunning = false;
    // The capture's stop is left to the owner, which keeps it for the capture's drive (it already has, when
    // it ended the hold as the program moved to another drive).
    DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
    ShowProblem(text);
    if (m_onEvent)
        m_onEvent();
}

void RealtimeSampler::noteLinkLost() {
    // Only a link the program now holds down is shown as lost; a failed read it goes on from is not.
    if (g_bConnected || m_bLinkLost.exchange(true))
        return;
    if (m_onEvent)
        m_onEvent();
}

void RealtimeSampler::closeSegment() {
    if (m_record.SegmentOpen() && !m_record.CloseSegment())
        ShowProblem(RecordProblemText(m_record.SegmentPath(), m_record.Error(),
                                      Tr("该文件可能不完整。", "The file may be incomplete.")));
}

void RealtimeSampler::endRecording(const std::string& path, int err) {
    m_bRecording = false;
    {
        std::lock_guard lk(m_recordingEndMutex);
        m_strRecordingEnd = path + ": " + SystemReason(err);
    }
    ShowProblem(RecordProblemText(path, err,
                                  Tr("记录已中止,采样继续。", "The recording has ended; sampling goes on.")));
    if (m_onEvent)
        m_onEvent();
}

std::string RealtimeSampler::RecordingEnd() const {
    std::lock_guard lk(m_recordingEndMutex);
    return m_strRecordingEnd;
}

std::string RealtimeSampler::WriteRecordHeader() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_strFileStamp = RealtimeRecord::FileStamp(local);
    m_strStartDateTime = RealtimeRecord::StartDateTime(local);
    // A recording started in the same second as an earlier one in this folder must not replace its header:
    // the stamp, and so every name of this recording, takes a number.
    for (int n = 2; RealtimeRecord::HeaderExists(m_strSaveDir, m_strFileStamp) && n < 1000; ++n)
        m_strFileStamp = RealtimeRecord::FileStamp(local) + "_" + std::to_string(n);
    const std::string path =
        RealtimeRecord::JoinPath(m_strSaveDir, RealtimeRecord::HeaderName(m_strFileStamp));

    m_strHeaderText.clear();
    m_strHeaderPath.clear();
    ExchangeHold hold;
    RecordIdentity identity;
    // Without the identity there is no header; the recording goes on with its segments.
    if (!ReadRecordIdentity(identity))
        return {};
    const std::string text = RealtimeRecord::HeaderText(m_strStartDateTime, identity.servoType,
                                                        identity.servoId, identity.motorType);
    if (const int err = RealtimeRecord::WriteFileSafely(path, text))
        return RecordProblemText(path, err,
                                 Tr("记录继续,但没有头文件:丢失的采样无法记入。",
                                    "The recording goes on without its header file: samples lost cannot be "
                                    "noted in it."));
    m_strHeaderText = text;
    m_strHeaderPath = path;
    return {};
}

void RealtimeSampler::noteLossInHeader(long long lost) {
    if (!m_record.SegmentOpen())
        return;
    if (m_strHeaderPath.empty()) {
        // The loss is counted in the window; the record cannot tell it, and the engineer is told so once.
        if (!std::exchange(m_bUnnotedLossSaid, true)) {
            char text[400];
            std::snprintf(text, sizeof text,
                          Tr("驱动器在读取前覆盖了%lld个采样。记录没有头文件,采样的丢失未能记入记录。",
                             "The drive overwrote %lld samples before they were read. The recording has no "
                             "header file, so the loss is not noted in the record."),
                          lost);
            ShowProblem(text);
        }
        return;
    }
    const std::string segment = m_record.SegmentPath().substr(m_record.SegmentPath().rfind('/') + 1);
    m_strHeaderText += RealtimeRecord::LossLine(segment, m_nSegmentSamples, lost);
    // The header is rewritten whole, through a temporary file, on the GUI thread: no disk wait while this
    // poll holds the exchange lock. Each rewrite carries every loss so far, so their order does not matter.
    GuiThread::post([path = m_strHeaderPath, text = m_strHeaderText] {
        if (const int err = RealtimeRecord::WriteFileSafely(path, text))
            ShowProblem(RecordProblemText(
                path, err, Tr("丢失的采样未能记入该文件。", "The samples lost could not be noted in it.")));
    });
}

void RealtimeSampler::OpenRecordSegment() {
    closeSegment();
    const int number = ++g_nRtSegmentNo;
    const std::string path =
        RealtimeRecord::JoinPath(m_strSaveDir, RealtimeRecord::SegmentName(m_strFileStamp, number));
    if (!m_record.OpenSegment(path,
                              RealtimeRecord::SegmentHeaderText(m_strStartDateTime, m_nData1Addr,
                                                                m_nData2Addr, m_nIO1Addr, m_nIO2Addr))) {
        endRecording(path, m_record.Error());
        return;
    }
    m_nSegmentSamples = 0;
}

int RealtimeSampler::readRing(int first, int registers, std::vector<uint16_t>& words) {
    words.resize(registers);
    return ReadRegisters(first, registers, words.data());
}

void RealtimeSampler::reportRing(int rc, int first, const char* tag, const char* text) {
    // A drive that answers (a refusal included) keeps the link: the sampling stops on its answer.
    if (rc == EMBBADEXC || DriveAnswered(rc)) {
        stopOnDriveFailure(rc, tag);
        return;
    }
    char timeout[160];
    std::snprintf(timeout, sizeof timeout, text, first);
    ReportLinkError(rc, tag, {.timeoutText = timeout});
    if (LosesLink(rc))
        noteLinkLost();
}

void RealtimeSampler::stopOnDriveFailure(int rc, const char* tag) {
    // The answer as this thread met it, before the leave's write: the GUI thread says it.
    const ExchangeFailure failure = LastExchangeFailure();
    // The same answer would come at every poll: stop once, and say it once, from the GUI thread.
    g_bPollRealtimeTrace = 0;
    // The drive's capture too, as far as it listens: the hold's leave, kept for the drive when not taken.
    DriveOwner::WriteLeave(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
    closeSegment();
    m_bRunning = false;
    m_bStoppedByDrive = true;
    const std::string what(tag);
    GuiThread::post([rc, what, failure] { ReportLinkError(rc, what, {.failure = &failure}); });
    if (m_onEvent)
        m_onEvent();
}

void RealtimeSampler::skipLap(const RtRing::Lap& lap, double now, int period) {
    // The drive has lapped the reader: the words behind the write index that it has not yet overwritten are
    // kept, the rest are counted lost, and time runs on over them once, so that later samples keep their
    // true times.
    const long long gapStart = g_nRtSampleCount;
    m_nLostSamples += lap.lost;
    g_nRtSampleCount += lap.lost;
    m_nReadIndex = lap.readIndex;
    // The skip is made now, whatever the ring reads below do: a failed read must not count the gap again.
    m_nBacklog = lap.kept;
    m_tLastPoll = now;
    m_model.MarkGap(gapStart * period, lap.lost);
    if (m_bRecording)
        noteLossInHeader(lap.lost);
    if (m_onEvent)
        m_onEvent();
}

void RealtimeSampler::PollRealtimeSamples() {
    // The rings of another drive are not this capture's: nothing is read from it, and the capture's stop
    // waits for its own drive.
    if (onAnotherDrive()) {
        char text[400];
        // Another drive at the capture's own address (the cable moved) is told by what it is, not by its
        // address.
        if (PendingStops::ConnectedSlave() == captureSlave())
            std::snprintf(
                text, sizeof text,
                Tr("实时跟踪已停止：程序现在连接的地址为%d的驱动器不是正在采集的那一台（型号或序列号不同）。"
                   "采集的停止命令将在重新连接正在采集的驱动器后发送。",
                   "The realtime trace has stopped: the drive the program is now connected to at "
                   "address %d is not the drive that was capturing (another model or serial number). "
                   "The capture's stop is sent to the drive that was capturing once the program is "
                   "connected to it again."),
                captureSlave());
        else
            std::snprintf(
                text, sizeof text,
                Tr("实时跟踪已停止：程序现在连接的是地址为%d的驱动器，而不是正在采集的地址为%d的驱动器。"
                   "采集的停止命令将在重新连接该驱动器后发送。",
                   "The realtime trace has stopped: the program is now connected to the drive at "
                   "address %d, not to the drive at address %d that was capturing. The capture's "
                   "stop is sent to that drive once the program is connected to it again."),
                PendingStops::ConnectedSlave(), captureSlave());
        endAfterReturn(text);
        return;
    }
    // The owner ended the block's hold (the program was connected to another drive meanwhile): the capture
    // is no longer this window's to read; its stop is kept for its drive.
    if (!DriveOwner::Holds(DriveResource::TraceBlock, DriveUsers::RealtimeTrace)) {
        char text[400];
        std::snprintf(
            text, sizeof text,
            Tr("实时跟踪已停止：程序在此期间连接过其他驱动器。采集的停止命令将发送给地址为%d的驱动器。",
               "The realtime trace has stopped: the program was connected to another drive meanwhile. "
               "The capture's stop is sent to the drive at address %d."),
            captureSlave());
        endAfterReturn(text);
        return;
    }
    // A lost link (whichever row noticed it) left the block's pen stale: the first good read asks the drive,
    // under the pen of the link now open to that same drive, whether it still captures, and only then does
    // the hold go on in this session.
    const bool stale =
        !DriveOwner::PenCurrent(DriveOwner::Pen(DriveResource::TraceBlock, DriveUsers::RealtimeTrace));
    if (stale && !g_bConnected) {
        noteLinkLost(); // nothing to ask until a link is open again
        return;
    }
    if (stale && !m_bLinkLost.exchange(true) && m_onEvent)
        m_onEvent();
    std::optional<HeldExchanges> checkPen;
    if (stale)
        checkPen.emplace(DriveOwner::ConnectedPen());
    else
        checkPen.emplace(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
    uint16_t writeIndex = 0;
    const int rc = ReadRegisters(RtRing::kWriteIndex, 1, &writeIndex);
    if (rc == EMBBADEXC || DriveAnswered(rc)) {
        stopOnDriveFailure(rc, "0x20B5");
        return;
    }
    if (rc == kHoldEnded)
        return; // asked again at the next poll
    if (rc != 0) {
        NotifyLinkLost();
        noteLinkLost();
        return;
    }
    if (m_bLinkLost.load()) {
        // The first good read after the link was lost. A drive restarted meanwhile has forgotten the
        // capture: its ring holds nothing of this one, so sampling ends rather than drawing it. The block's
        // function register holds the realtime capture's code while the drive still captures.
        uint16_t function = 0;
        const int rcFunction = ReadRegisters(kFunctionRegister, 1, &function);
        if (rcFunction == EMBBADEXC || DriveAnswered(rcFunction)) {
            stopOnDriveFailure(rcFunction, "0x20B5");
            return;
        }
        if (rcFunction == kHoldEnded)
            return;
        if (rcFunction != 0) {
            // Lost again: asked at the next good read.
            NotifyLinkLost();
            return;
        }
        if (function != kFunctionRealtime) {
            char text[400];
            std::snprintf(text, sizeof text,
                          Tr("实时跟踪已停止：通讯恢复后，地址为%d的驱动器已不在采集(可能已重新启动)。"
                             "请重新开始采样。",
                             "The realtime trace has stopped: when the link came back, the drive at address %d "
                             "was no longer capturing (it may have been restarted). Start sampling again."),
                          captureSlave());
            endAfterReturn(text);
            return;
        }
        // The drive still captures as programmed: the hold goes on in this session.
        if (!DriveOwner::Renew(DriveResource::TraceBlock, DriveUsers::RealtimeTrace))
            return;
        m_bLinkLost = false;
        if (m_onEvent)
            m_onEvent(); // the link is back: sampling goes on
    }
    // The rings (and a stop after a refusal) go through the block's pen from here.
    checkPen.reset();
    checkPen.emplace(DriveResource::TraceBlock, DriveUsers::RealtimeTrace);
    // A position outside the ring is no position: nothing is read until the drive reports a real one.
    if (writeIndex >= RtRing::kLength)
        return;
    m_nWriteIndex = writeIndex;
    if (writeIndex == 0 && g_nRtPollCount == 0)
        return; // the drive has not written its first sample yet

    const int period = m_nSamplePeriod;
    const double now = m_clock();
    const double elapsed = now - m_tLastPoll;
    // The clock only picks how many times the drive went round since the last poll; the positions give the
    // exact count, so a lap of a few words is seen and a slow drive clock is no loss.
    if (period > 0) {
        const RtRing::Lap lap = RtRing::PlanLap(m_nReadIndex, writeIndex, m_nBacklog + elapsed / period);
        if (lap.lapped())
            skipLap(lap, now, period);
    }

    const int readIndex = m_nReadIndex;
    const RtRing::Take take = RtRing::PlanTake(readIndex, writeIndex);
    m_nWriteIndex = take.nextRead;
    // Both rings or nothing, so that the two channels stay aligned.
    if (const int rc0 = readRing(RtRing::kRing0 + readIndex, take.registers, m_ring0)) {
        reportRing(rc0, RtRing::kRing0 + readIndex, "0x20B6",
                   "RealTime采集数据时读Data1/IO1缓冲区%04X采样数据时Modbus通讯中断(0x20B6)!");
        return;
    }
    if (const int rc1 = readRing(RtRing::kRing1 + readIndex, take.registers, m_ring1)) {
        reportRing(rc1, RtRing::kRing1 + readIndex, "0x20B7",
                   "RealTime采集数据时读Data2/IO2缓冲区%04X采样数据时Modbus通讯中断(0x20B7)!");
        return;
    }

    const int n = take.count;
    const float factor1 = static_cast<float>(GetComputeFactor(m_fbData1.Compute, m_nScaleA, m_nScaleB));
    const float factor2 = static_cast<float>(GetComputeFactor(m_fbData2.Compute, m_nScaleA, m_nScaleB));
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
    }
    if (m_bRecording)
        writeRecordLines(n);
    if (polls % kSegmentPolls == 0) {
        m_model.EmptyStore(g_nRtSampleCount * period);
        if (m_bRecording)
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
    m_nSegmentSamples += n;
    if (!m_record.AppendToSegment(m_lines))
        endRecording(m_record.SegmentPath(), m_record.Error());
}
