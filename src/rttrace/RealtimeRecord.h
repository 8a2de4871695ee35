#pragma once
// The realtime record files: per recording one header file with the drive's identity, and segment files
// with one line per sample, all in the folder the engineer chose. Names carry the recording's start as
// fourteen digits; a segment adds its number. Lines end in CR LF and numbers use the C locale, whatever
// the program's locale.
//
// The header is written to a temporary file beside it and renamed over the final name once it is
// complete. A segment is a running log: it is written under its own name from its first line on, each
// write handed to the system at once and forced to the disk at least once a second, so that a crash of the
// program loses nothing written and a power cut at most the last second. The forcing runs on a thread of the
// record's own: the appends come from the poll with the exchange lock held, and a slow disk must not stall
// every exchange behind it. A forcing that failed is reported by the next append to that segment. A write
// the disk takes only in part (a full disk) is taken back, so a segment always ends on a whole line.

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

class RealtimeRecord {
public:
    RealtimeRecord() = default;
    ~RealtimeRecord();
    RealtimeRecord(const RealtimeRecord&) = delete;
    RealtimeRecord& operator=(const RealtimeRecord&) = delete;

    // "%4d%02d%02d%02d%02d%02d" and "%4d-%02d-%02d-%02d-%02d-%02d" of a local time.
    static std::string FileStamp(const std::tm& local);
    static std::string StartDateTime(const std::tm& local);
    // folder + "/" + name, whatever the folder's own last character.
    static std::string JoinPath(const std::string& folder, const std::string& name);
    static std::string HeaderName(const std::string& stamp);
    static std::string SegmentName(const std::string& stamp, int number);
    // Whether the folder holds the header of a recording with this stamp already.
    static bool HeaderExists(const std::string& folder, const std::string& stamp);

    // The five header lines and the three segment header lines.
    static std::string HeaderText(const std::string& startDateTime, const std::string& servoType,
                                  unsigned servoId, const std::string& motorType);
    static std::string SegmentHeaderText(const std::string& startDateTime, int data1, int data2, int io1,
                                         int io2);
    // The line the header gains, after its five lines, where the drive overwrote samples before they were
    // read: "LostSamples, " the segment's file name, the sample lines of that segment before the loss and
    // the number lost. The segment itself holds sample lines only; its line after those continues one
    // period after the last lost sample, so a reader that counts lines x period adds the count there.
    static std::string LossLine(const std::string& segmentName, long long samplesBefore, long long lost);
    // "%f, %f , %d , %d" and CR LF.
    static void AppendSampleLine(std::string& out, float data1, float data2, int io1, int io2);

    // Writes a whole file through a temporary file in the same folder; 0, or the system's error number of
    // the step that failed (the temporary file is removed then, and an older file of that name stays as it
    // was).
    static int WriteFileSafely(const std::string& path, const std::string& text);

    // The open segment (close the one before first to learn whether it was written completely). Each
    // returns false when the file could not be opened, written or closed, and Error() says why; a segment
    // that failed is closed and forgotten, holding the whole lines it took. What AppendToSegment accepted
    // (whole lines) is in the file when it returns.
    bool OpenSegment(const std::string& path, const std::string& headerText);
    bool AppendToSegment(const std::string& lines);
    bool CloseSegment();
    bool SegmentOpen() const { return m_nSegmentFd >= 0; }
    const std::string& SegmentPath() const { return m_strSegmentPath; }
    // The system's error number of the segment's last failure.
    int Error() const { return m_nError; }

    // The call that forces a descriptor's data to the disk (fdatasync by default; nullptr restores it).
    // Tests put a slow or failing one in its place; it returns 0, or -1 with errno set.
    using SyncFunction = int (*)(int fd);
    static void SetSyncFunction(SyncFunction sync);

private:
    // Hands a duplicate of the segment's descriptor to the sync thread, unless a sync is still waiting or
    // running (a disk slower than a second gets the next one as soon as it is done). 0, or the error number
    // of this segment's last sync when it failed.
    int requestSync(double now);
    void syncLoop();
    // Ends the segment after a failure: back to its last whole line, closed.
    void failSegment(int err);

    int m_nSegmentFd = -1;
    long long m_nWholeBytes = 0; // the segment's bytes up to the end of its last whole line
    int m_nError = 0;
    std::string m_strSegmentPath;
    double m_tLastSync = 0; // steady clock, seconds
    int m_nSegment = 0;     // counts the segments opened, so that a sync's failure reaches its own segment

    // Shared with the sync thread, under m_syncMutex.
    std::mutex m_syncMutex;
    std::condition_variable m_syncWake;
    int m_nSyncFd = -1;         // the descriptor waiting for its sync (the thread closes it), -1 when none
    int m_nSyncSegment = 0;     // the segment it belongs to
    bool m_bSyncBusy = false;   // a sync is running
    bool m_bSyncQuit = false;
    int m_nFailedSegment = 0;   // the last segment whose sync failed
    int m_nSyncError = 0;       // and why
    std::thread m_syncThread;   // started with the first segment
};
