// The realtime record files: names, header and segment lines byte for byte, and what happens when a file
// cannot be written.
#include "rttrace/RealtimeRecord.h"

#include "common/CommaLocale.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <sys/resource.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class RecordFiles : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("rttrace_record_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST(RecordFormat, NamesCarryTheStartAndTheSegmentNumber) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    const std::string stamp = RealtimeRecord::FileStamp(t);
    EXPECT_EQ(stamp, "20240305140709");
    EXPECT_EQ(RealtimeRecord::StartDateTime(t), "2024-03-05-14-07-09");
    EXPECT_EQ(RealtimeRecord::HeaderName(stamp), "20240305140709.cvs");
    EXPECT_EQ(RealtimeRecord::SegmentName(stamp, 1), "20240305140709-01.cvs");
    EXPECT_EQ(RealtimeRecord::SegmentName(stamp, 12), "20240305140709-12.cvs");
    EXPECT_EQ(RealtimeRecord::SegmentName(stamp, 100), "20240305140709-100.cvs");
    EXPECT_EQ(RealtimeRecord::JoinPath("/rec", "a.cvs"), "/rec/a.cvs");
}

TEST(RecordFormat, HeaderAndSegmentLines) {
    EXPECT_EQ(RealtimeRecord::HeaderText("2024-03-05-14-07-09", "KD2-01A", 0x00A5, "KM-01A30B-A24"),
              "FileType, Realtime Trace Data File\r\n"
              "DateTime, 2024-03-05-14-07-09\r\n"
              "SERVO-TYPE, KD2-01A\r\n"
              "SERVO-ID, 0xa5\r\n"
              "MOTOR-TYPE, KM-01A30B-A24\r\n");
    EXPECT_EQ(RealtimeRecord::SegmentHeaderText("2024-03-05-14-07-09", 0x0101, 0x0102, 0, 0),
              "FileType, Realtime Trace Data File\r\n"
              "DateTime, 2024-03-05-14-07-09\r\n"
              "Realtime Trace Data, DataTrace1-257, DataTrace2-258, IOTrace1-0, IOTrace2-0\r\n");
}

TEST(RecordFormat, SampleLinesInTheCLocale) {
    const ScopedCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    const struct {
        float d1, d2;
        int io1, io2;
        const char* line;
    } cases[] = {
        {1.25f, -3.0f, 1, 0, "1.250000, -3.000000 , 1 , 0\r\n"},
        {0.0f, 0.0f, 0, 0, "0.000000, 0.000000 , 0 , 0\r\n"},
        {0.1f, -16384.0f, 0, 1, "0.100000, -16384.000000 , 0 , 1\r\n"},
        {1234.5678f, 1e-7f, 1, 1,
         "1234.567749, 0.000000 , 1 , 1\r\n"}, // the float's own digits, as %f shows it
    };
    for (const auto& c : cases) {
        std::string out;
        RealtimeRecord::AppendSampleLine(out, c.d1, c.d2, c.io1, c.io2);
        EXPECT_EQ(out, c.line);
    }
    // The header's note of lost samples: a key, the segment, the sample lines before, the count; no grouping.
    EXPECT_EQ(RealtimeRecord::LossLine("20240305140709-01.cvs", 8, 2040),
              "LostSamples, 20240305140709-01.cvs, 8, 2040\r\n");
    EXPECT_EQ(RealtimeRecord::LossLine("20240305140709-12.cvs", 1234567, 12345678),
              "LostSamples, 20240305140709-12.cvs, 1234567, 12345678\r\n");
    EXPECT_EQ(RealtimeRecord::HeaderText("2024-03-05-14-07-09", "KD2-01A", 0xA5, "M"),
              "FileType, Realtime Trace Data File\r\nDateTime, 2024-03-05-14-07-09\r\nSERVO-TYPE, KD2-01A\r\n"
              "SERVO-ID, 0xa5\r\nMOTOR-TYPE, M\r\n");
}

TEST_F(RecordFiles, AHeaderReplacesTheOldOneOnlyWhenItIsComplete) {
    const std::string path = (m_dir / "h.cvs").string();
    ASSERT_EQ(RealtimeRecord::WriteFileSafely(path, "first\r\n"), 0);
    ASSERT_EQ(RealtimeRecord::WriteFileSafely(path, "second\r\n"), 0);
    EXPECT_EQ(ReadAll(path), "second\r\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // A folder that does not exist: its reason, and nothing left behind.
    EXPECT_EQ(RealtimeRecord::WriteFileSafely((m_dir / "missing" / "h.cvs").string(), "x"), ENOENT);
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(RecordFiles, SegmentsAreWrittenUnderTheirNameAndReportFailures) {
    RealtimeRecord record;
    const std::string first = (m_dir / "s-01.cvs").string();
    ASSERT_TRUE(record.OpenSegment(first, "head\r\n"));
    EXPECT_EQ(ReadAll(first), "head\r\n"); // each write is in the file when it returns
    ASSERT_TRUE(record.AppendToSegment("1.000000, 2.000000 , 0 , 1\r\n"));
    EXPECT_EQ(ReadAll(first), "head\r\n1.000000, 2.000000 , 0 , 1\r\n");
    ASSERT_TRUE(record.CloseSegment());
    EXPECT_FALSE(record.SegmentOpen());

    const std::string missing = (m_dir / "gone" / "s-02.cvs").string();
    EXPECT_FALSE(record.OpenSegment(missing, "head\r\n"));
    EXPECT_FALSE(record.SegmentOpen());
    EXPECT_EQ(record.SegmentPath(), missing);
    EXPECT_EQ(record.Error(), ENOENT);
    EXPECT_FALSE(record.AppendToSegment("x\r\n"));
}

// A write the disk takes only in part is taken back: the segment ends on its last whole line, and the
// failure says why. (The file size limit stops the write part way, as a full disk does.)
TEST_F(RecordFiles, AWriteTakenOnlyInPartIsTakenBack) {
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit wide = limit;
    limit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string path = (m_dir / "s-01.cvs").string();
    const std::string line1 = std::string(60, '1') + "\r\n";
    const std::string line2 = std::string(60, '2') + "\r\n";
    RealtimeRecord record;
    const bool opened = record.OpenSegment(path, "head\r\n");
    const bool first = record.AppendToSegment(line1);
    const bool second = record.AppendToSegment(line2); // 32 of its 62 bytes fit
    const int error = record.Error();
    const bool open = record.SegmentOpen();
    ::setrlimit(RLIMIT_FSIZE, &wide);
    ::sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(open);
    EXPECT_EQ(ReadAll(path), "head\r\n" + line1);
}

TEST_F(RecordFiles, AFullDiskIsReportedAtTheWrite) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    RealtimeRecord record;
    // Each write is handed on at once: the failure shows at the first one.
    EXPECT_FALSE(record.OpenSegment("/dev/full", "head\r\n"));
    EXPECT_FALSE(record.SegmentOpen());
    EXPECT_EQ(record.Error(), ENOSPC);
    EXPECT_TRUE(fs::exists("/dev/full"));
}

// A disk whose each sync lasts until the test lets it end (AllowSyncs), or one whose syncs fail; each counts
// the syncs begun and ended.
std::atomic<int> g_syncsBegun{0};
std::atomic<int> g_syncCalls{0};
std::mutex g_syncMutex;
std::condition_variable g_syncChanged;
int g_syncsAllowed = 0;
int HeldSync(int) {
    const int n = ++g_syncsBegun;
    {
        // Never for good: a test that failed before allowing it still ends.
        std::unique_lock lock(g_syncMutex);
        g_syncChanged.wait_for(lock, std::chrono::seconds(30), [n] { return g_syncsAllowed >= n; });
    }
    ++g_syncCalls;
    return 0;
}
void AllowSyncs(int n) {
    std::lock_guard lock(g_syncMutex);
    g_syncsAllowed = n;
    g_syncChanged.notify_all();
}
int FailingSync(int) {
    ++g_syncCalls;
    errno = EIO;
    return -1;
}

class RecordSync : public RecordFiles {
protected:
    void SetUp() override {
        RecordFiles::SetUp();
        g_syncCalls = 0;
        g_syncsBegun = 0;
        AllowSyncs(0);
    }
    void TearDown() override {
        AllowSyncs(1000);
        RealtimeRecord::SetSyncFunction(nullptr);
        RecordFiles::TearDown();
    }
    static bool WaitForSyncs(int count, const std::atomic<int>& counter = g_syncCalls) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (counter < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return counter >= count;
    }
};

// The appends come from the poll with the exchange lock held: a slow disk's sync runs beside them, never in
// them (they return while it lasts), and the segment still reaches the disk once a second.
TEST_F(RecordSync, ASlowDiskDoesNotHoldTheAppendsAndIsSyncedOnceASecond) {
    RealtimeRecord::SetSyncFunction(HeldSync);
    RealtimeRecord record;
    const std::string path = (m_dir / "s-01.cvs").string();
    // The opening write asks for the first sync; the lines after it go on while it lasts.
    EXPECT_TRUE(record.OpenSegment(path, "head\r\n"));
    ASSERT_TRUE(WaitForSyncs(1, g_syncsBegun));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(record.AppendToSegment("1.000000, 2.000000 , 0 , 1\r\n"));
    EXPECT_EQ(g_syncCalls, 0) << "the appends waited for the sync";
    AllowSyncs(1);
    ASSERT_TRUE(WaitForSyncs(1));
    EXPECT_EQ(g_syncsBegun, 1) << "more than one sync within the second";
    // A second later the next line asks for the next sync, and returns while it lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_TRUE(record.AppendToSegment("3.000000, 4.000000 , 1 , 0\r\n"));
    ASSERT_TRUE(WaitForSyncs(2, g_syncsBegun));
    EXPECT_EQ(g_syncCalls, 1);
    AllowSyncs(1000);
    EXPECT_TRUE(WaitForSyncs(2));
    EXPECT_TRUE(record.CloseSegment());
    EXPECT_EQ(ReadAll(path).size(), 6u + 6 * 28u);
}

// A sync that failed ends its segment at the next append, which says so; the next segment starts clean.
TEST_F(RecordSync, AFailedSyncIsReportedByTheNextAppendToItsSegment) {
    RealtimeRecord::SetSyncFunction(FailingSync);
    RealtimeRecord record;
    ASSERT_TRUE(record.OpenSegment((m_dir / "s-01.cvs").string(), "head\r\n"));
    ASSERT_TRUE(WaitForSyncs(1));
    bool refused = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!refused && std::chrono::steady_clock::now() < until) {
        refused = !record.AppendToSegment("x\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(refused) << "the failed sync was never reported";
    EXPECT_FALSE(record.SegmentOpen());
    EXPECT_EQ(record.Error(), EIO);
    RealtimeRecord::SetSyncFunction(nullptr);
    ASSERT_TRUE(record.OpenSegment((m_dir / "s-02.cvs").string(), "head\r\n"));
    EXPECT_TRUE(record.AppendToSegment("y\r\n"));
}

} // namespace
