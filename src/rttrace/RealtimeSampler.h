#pragma once
// The drive side of the realtime trace: programming the trace control block in its continuous mode, the
// poll that takes the new words of the two rings up to the drive's write index, decodes and scales them
// into the picture's store and the record files, and stopping. No window is touched here: the picture is
// told to redraw through the redraw handler, which must only post (it is called with the exchange lock
// held on the poll thread).
//
// Threads: Start, Stop and the settings run on the GUI thread, PollRealtimeSamples on the poll thread
// inside the scheduler's hold of the exchange lock. The poll runs only while g_bPollRealtimeTrace is set,
// which Start sets and Stop clears under the lock.

#include "model/CDataFeedback.h"
#include "model/FeedbackScaling.h"
#include "rttrace/RealtimeRecord.h"
#include "rttrace/RtRing.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class DriveWindow;
class RealtimePictureModel;

class RealtimeSampler {
public:
    static constexpr int kSegmentPolls = 180000; // two hours at one poll per 40 ms
    static constexpr int kDayPolls = 2160000;    // 24 hours: time starts again at 0
    static constexpr int kMinPeriod = 1;         // ms
    static constexpr int kMaxPeriod = 8191;      // ms; the cycle register holds period x 8
    // The trace control block's function register and its values of the continuous mode.
    static constexpr int kFunctionRegister = 0x2006;
    static constexpr uint16_t kFunctionStop = 0;
    static constexpr uint16_t kFunctionRealtime = 0x200A;

    explicit RealtimeSampler(RealtimePictureModel& model);

    // The shortest period a link at `baud` keeps up with: the words the drive writes in one cycle of the
    // realtime row (its own three reads, the ticks between and the other rows' reads on them) must fit in
    // nine tenths of the 50 a poll takes. Every rate the connection offers keeps up with 10 ms.
    static int MinSustainablePeriod(int baud);
    // Empty when `periodMs` can be sampled at `baud`; otherwise the message that says why not.
    static std::string PeriodProblem(int periodMs, int baud);

    // Settings; changed on the GUI thread while not sampling.
    int m_nData1Addr = 0, m_nData2Addr = 0, m_nIO1Addr = 0, m_nIO2Addr = 0;
    CDataFeedback m_fbData1, m_fbData2; // their scale codes scale the samples
    int m_nSamplePeriod = 10;           // ms
    int m_nRedrawDivisor = 50;          // counted polls between two redraws
    bool m_bSaveToFile = false;
    std::string m_strSaveDir;

    // Reads the drive's two scale words (0xE701, 0xE702) into the sampler, which scales by them alone: the
    // words of its window's drive, whatever another window read since. 1, or 0 after the failure was
    // reported.
    int ReadScaleWords();
    // What Start needs before it writes: a period the link keeps up with and the trace block. false after
    // the message that says why not; true holding the block (Start gives it back if it fails).
    bool ClaimStart();
    // Programs the block and starts the capture (and the recording); 0, or the failing result after it was
    // reported. The counters and indices start at 0. The trace block must be free (refused with a message
    // naming its holder, -1) and the period one the link keeps up with (refused with a message, -1).
    int Start();
    // Stops the capture: its stop is the trace block hold's leave. Sampling ends whatever the write's
    // result, and the hold with it. A stop the drive refuses, or the link cannot carry now, or meant for
    // the drive the program is not connected to, the owner keeps for the capture's drive and sends until
    // the drive takes it. 0, or the failing result (reported; a refusal by the owner).
    int Stop();
    // The window goes away: sampling ends; the capture is stopped (or its stop kept) only when this window
    // holds the block; the segment closed.
    void StopOnDestroy();
    // One poll (poll thread, exchange lock held; returns holding it as it came). Nothing is read unless the
    // program is connected to the drive the capture was started on. After a lost link (whichever row
    // noticed it) sampling goes on only if, at the first good read, that drive still captures as programmed;
    // otherwise sampling ends with a message and the capture's stop is kept for the drive.
    void PollRealtimeSamples();

    // The record files (exchange lock held). A file that cannot be written is named with the system's
    // reason; a segment that cannot be opened or written ends the recording (sampling goes on). A header
    // that cannot be written is not said here: the text is returned, for the caller to say only if the
    // recording goes on without it.
    std::string WriteRecordHeader();
    void OpenRecordSegment();
    // Why this sampling's recording ended before its stop ("" while it records, or when it did not).
    std::string RecordingEnd() const;

    bool Running() const { return m_bRunning; }
    // The scale words the samples are scaled by: the last read from the window's drive.
    ScaleWords Scale() const { return {m_nScaleA, m_nScaleB}; }
    // The drive answered a poll's read with an exception the link does not know: sampling was stopped by
    // the poll (the capture stopped, the segment closed, the block given back) and reported once.
    bool StoppedByDrive() const { return m_bStoppedByDrive; }
    // The link was lost while sampling; sampling goes on when a poll finds the drive still capturing.
    bool LinkLost() const { return m_bLinkLost; }
    // The window's drive, which is the capture's: a take on another drive is refused.
    void SetDrive(const DriveWindow* drive) { m_drive = drive; }
    int ReadIndex() const { return m_nReadIndex; }
    int WriteIndex() const { return m_nWriteIndex; }
    // Samples the drive overwrote before they could be read (skipped; time runs on over the gap).
    long long LostSamples() const { return m_nLostSamples; }
    const std::string& FileStamp() const { return m_strFileStamp; }
    const std::string& StartDateTime() const { return m_strStartDateTime; }

    // Called, with the lock held, each time the picture should be redrawn.
    void SetRedrawHandler(std::function<void()> handler) { m_onRedraw = std::move(handler); }
    // Called, with the lock held on the poll thread, when samples were lost, the link was lost or came
    // back, or sampling stopped by itself; it must only post.
    void SetEventHandler(std::function<void()> handler) { m_onEvent = std::move(handler); }
    // The clock that times the polls (milliseconds, monotonic); steady_clock unless a test sets one.
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }

private:
    int readRing(int first, int registers, std::vector<uint16_t>& words);
    void reportRing(int rc, int first, const char* tag, const char* text);
    void skipLap(const RtRing::Lap& lap, double now, int period);
    void stopOnDriveFailure(int rc, const char* tag);
    // The capture's stop, the hold's leave; a failure other than a refusal is reported with tag.
    int writeStop(const char* tag);
    // The program is connected to another drive than the window's.
    bool onAnotherDrive() const;
    int captureSlave() const;
    // Sampling ends after the link came back (another drive, a restarted one): the stop is left to the
    // owner, and text said.
    void endAfterReturn(const std::string& text);
    void noteLinkLost();
    void writeRecordLines(int n);
    // Notes samples the drive overwrote in the recording's header, with the open segment and its place; a
    // recording without a header says once that its losses are not noted.
    void noteLossInHeader(long long lost);
    // Says why the segment failed and ends the recording.
    void endRecording(const std::string& path, int err);
    void closeSegment();

    RealtimePictureModel& m_model;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStoppedByDrive{false};
    std::atomic<bool> m_bLinkLost{false};
    const DriveWindow* m_drive = nullptr;
    // The scale words last read from the window's drive (16384 = 1.0).
    std::atomic<int> m_nScaleA{1}, m_nScaleB{1};
    int m_nReadIndex = 0;
    int m_nWriteIndex = 0;
    // What the drive still had unread after the last counted poll, and when that poll ran.
    int m_nBacklog = 0;
    double m_tLastPoll = 0;
    std::atomic<long long> m_nLostSamples{0};

    RealtimeRecord m_record;
    std::string m_strFileStamp;
    std::string m_strStartDateTime;
    // This sampling records (from a start with recording on until a segment fails).
    bool m_bRecording = false;
    bool m_bUnnotedLossSaid = false;
    mutable std::mutex m_recordingEndMutex;
    std::string m_strRecordingEnd;
    // The recording's header as written (empty when it could not be), its path, and the sample lines of the
    // open segment: where the drive overwrote samples is noted in the header, the segments keep only samples.
    std::string m_strHeaderText;
    std::string m_strHeaderPath;
    long long m_nSegmentSamples = 0;

    std::function<void()> m_onRedraw;
    std::function<void()> m_onEvent;
    std::function<double()> m_clock;

    // One poll's words and decoded samples, kept to avoid allocating in every poll.
    std::vector<uint16_t> m_ring0, m_ring1;
    std::vector<float> m_data1, m_data2;
    std::vector<uint8_t> m_io1, m_io2;
    std::string m_lines;
};
