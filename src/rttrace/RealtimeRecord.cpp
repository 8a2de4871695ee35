#include "rttrace/RealtimeRecord.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
std::atomic<RealtimeRecord::SyncFunction> g_syncFunction{nullptr};

// 0, or the error number of the failed sync.
int SyncDescriptor(int fd) {
    const RealtimeRecord::SyncFunction sync = g_syncFunction.load();
    if (sync)
        return sync(fd) == 0 ? 0 : (errno != 0 ? errno : EIO);
    // EINVAL: a device, no disk behind it.
    return ::fdatasync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// Writes the whole text; 0, or the error number of the write that failed (some of the text may be in the
// file then).
int WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n > 0) {
            data += n;
            left -= static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return errno;
        } else if (n == 0) {
            return ENOSPC; // the device took nothing and said nothing
        }
    }
    return 0;
}
} // namespace

void RealtimeRecord::SetSyncFunction(SyncFunction sync) {
    g_syncFunction = sync;
}

RealtimeRecord::~RealtimeRecord() {
    CloseSegment();
    {
        std::lock_guard lk(m_syncMutex);
        m_bSyncQuit = true;
    }
    m_syncWake.notify_all();
    if (m_syncThread.joinable())
        m_syncThread.join();
}

std::string RealtimeRecord::FileStamp(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%4d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string RealtimeRecord::StartDateTime(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%4d-%02d-%02d-%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string RealtimeRecord::JoinPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::string RealtimeRecord::HeaderName(const std::string& stamp) {
    return stamp + ".cvs";
}

bool RealtimeRecord::HeaderExists(const std::string& folder, const std::string& stamp) {
    return access(JoinPath(folder, HeaderName(stamp)).c_str(), F_OK) == 0;
}

std::string RealtimeRecord::SegmentName(const std::string& stamp, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "-%02d", number);
    return stamp + text + ".cvs";
}

std::string RealtimeRecord::HeaderText(const std::string& startDateTime, const std::string& servoType,
                                       unsigned servoId, const std::string& motorType) {
    char id[16];
    std::snprintf(id, sizeof id, "%x", servoId);
    return "FileType, Realtime Trace Data File\r\n"
           "DateTime, " +
           startDateTime + "\r\nSERVO-TYPE, " + servoType + "\r\nSERVO-ID, 0x" + id + "\r\nMOTOR-TYPE, " +
           motorType + "\r\n";
}

std::string RealtimeRecord::SegmentHeaderText(const std::string& startDateTime, int data1, int data2, int io1,
                                              int io2) {
    char channels[128];
    std::snprintf(channels, sizeof channels, "DataTrace1-%d, DataTrace2-%d, IOTrace1-%d, IOTrace2-%d", data1,
                  data2, io1, io2);
    return "FileType, Realtime Trace Data File\r\nDateTime, " + startDateTime + "\r\nRealtime Trace Data, " +
           channels + "\r\n";
}

std::string RealtimeRecord::LossLine(const std::string& segmentName, long long samplesBefore,
                                     long long lost) {
    return "LostSamples, " + segmentName + ", " + std::to_string(samplesBefore) + ", " +
           std::to_string(lost) + "\r\n";
}

namespace {
// "%f" of a value in the C locale (to_chars ignores the process locale).
void AppendFixed(std::string& out, double value) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    out.append(text, r.ptr);
}
} // namespace

void RealtimeRecord::AppendSampleLine(std::string& out, float data1, float data2, int io1, int io2) {
    AppendFixed(out, data1);
    out += ", ";
    AppendFixed(out, data2);
    out += " , ";
    out += std::to_string(io1);
    out += " , ";
    out += std::to_string(io2);
    out += "\r\n";
}

int RealtimeRecord::WriteFileSafely(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int err = WriteAll(fd, text);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0)
        std::remove(temp.c_str());
    return err;
}

bool RealtimeRecord::OpenSegment(const std::string& path, const std::string& headerText) {
    CloseSegment();
    ++m_nSegment;
    if (!m_syncThread.joinable())
        m_syncThread = std::thread([this] { syncLoop(); });
    m_strSegmentPath = path;
    m_nWholeBytes = 0;
    m_nSegmentFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_nSegmentFd < 0) {
        m_nError = errno;
        return false;
    }
    return AppendToSegment(headerText);
}

bool RealtimeRecord::AppendToSegment(const std::string& lines) {
    if (m_nSegmentFd < 0)
        return false;
    int err = WriteAll(m_nSegmentFd, lines);
    if (err == 0) {
        m_nWholeBytes += static_cast<long long>(lines.size());
        // The system's cache goes to the disk once a second: often enough for a power cut, seldom enough
        // for a slow disk.
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        err = requestSync(now);
    }
    if (err == 0)
        return true;
    failSegment(err);
    return false;
}

void RealtimeRecord::failSegment(int err) {
    m_nError = err;
    // A line the disk took only in part is no sample: the segment ends on its last whole line. Should even
    // that fail, the write's failure is still the one to tell.
    [[maybe_unused]] const int truncated = ::ftruncate(m_nSegmentFd, static_cast<off_t>(m_nWholeBytes));
    ::close(m_nSegmentFd);
    m_nSegmentFd = -1;
}

int RealtimeRecord::requestSync(double now) {
    std::lock_guard lk(m_syncMutex);
    if (m_nFailedSegment == m_nSegment)
        return m_nSyncError;
    if (now - m_tLastSync < 1.0 || m_bSyncBusy || m_nSyncFd >= 0)
        return 0;
    const int fd = ::dup(m_nSegmentFd);
    if (fd < 0)
        return errno;
    m_tLastSync = now;
    m_nSyncFd = fd;
    m_nSyncSegment = m_nSegment;
    m_syncWake.notify_all();
    return 0;
}

void RealtimeRecord::syncLoop() {
    std::unique_lock lk(m_syncMutex);
    for (;;) {
        m_syncWake.wait(lk, [this] { return m_bSyncQuit || m_nSyncFd >= 0; });
        if (m_nSyncFd < 0)
            return;
        const int fd = std::exchange(m_nSyncFd, -1);
        const int segment = m_nSyncSegment;
        m_bSyncBusy = true;
        lk.unlock();
        const int err = SyncDescriptor(fd);
        ::close(fd);
        lk.lock();
        m_bSyncBusy = false;
        if (err != 0) {
            m_nFailedSegment = segment;
            m_nSyncError = err;
        }
    }
}

bool RealtimeRecord::CloseSegment() {
    if (m_nSegmentFd < 0)
        return true;
    const bool ok = ::close(m_nSegmentFd) == 0;
    if (!ok)
        m_nError = errno;
    m_nSegmentFd = -1;
    return ok;
}
