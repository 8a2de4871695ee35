#include "rttrace/RealtimeRecord.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {
std::atomic<RealtimeRecord::SyncFunction> g_syncFunction{nullptr};

int SyncDescriptor(int fd) {
    const RealtimeRecord::SyncFunction sync = g_syncFunction.load();
    if (sync)
        return sync(fd);
    // EINVAL: a device, no disk behind it.
    return ::fdatasync(fd) == 0 || errno == EINVAL ? 0 : -1;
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

bool RealtimeRecord::WriteFileSafely(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temp.c_str());
    return false;
}

bool RealtimeRecord::OpenSegment(const std::string& path, const std::string& headerText) {
    CloseSegment();
    ++m_nSegment;
    if (!m_syncThread.joinable())
        m_syncThread = std::thread([this] { syncLoop(); });
    m_strSegmentPath = path;
    m_pSegmentFile = std::fopen(path.c_str(), "wb");
    return m_pSegmentFile && AppendToSegment(headerText);
}

bool RealtimeRecord::AppendToSegment(const std::string& lines) {
    if (!m_pSegmentFile)
        return false;
    bool ok = std::fwrite(lines.data(), 1, lines.size(), m_pSegmentFile) == lines.size() &&
              std::fflush(m_pSegmentFile) == 0;
    // The system's cache goes to the disk once a second: often enough for a power cut, seldom enough
    // for a slow disk.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (ok)
        ok = requestSync(now);
    if (ok)
        return true;
    std::fclose(m_pSegmentFile);
    m_pSegmentFile = nullptr;
    return false;
}

bool RealtimeRecord::requestSync(double now) {
    std::lock_guard lk(m_syncMutex);
    if (m_nFailedSegment == m_nSegment)
        return false;
    if (now - m_tLastSync < 1.0 || m_bSyncBusy || m_nSyncFd >= 0)
        return true;
    const int fd = ::dup(::fileno(m_pSegmentFile));
    if (fd < 0)
        return false;
    m_tLastSync = now;
    m_nSyncFd = fd;
    m_nSyncSegment = m_nSegment;
    m_syncWake.notify_all();
    return true;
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
        const bool synced = SyncDescriptor(fd) == 0;
        ::close(fd);
        lk.lock();
        m_bSyncBusy = false;
        if (!synced)
            m_nFailedSegment = segment;
    }
}

bool RealtimeRecord::CloseSegment() {
    if (!m_pSegmentFile)
        return true;
    const bool ok = std::fclose(m_pSegmentFile) == 0;
    m_pSegmentFile = nullptr;
    return ok;
}
