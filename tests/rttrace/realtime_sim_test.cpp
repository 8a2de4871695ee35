// The realtime trace against the simulated drive: the command opens the window, Start programs the trace
// control block, the scheduler's row samples the rings (ticked by hand), Stop ends it; the drive's request
// log is the evidence.
#include "RealtimeFixture.h"

#include "rttrace/CRealTimeCursorDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/RtButtonPictures.h"

#include "common/CommaLocale.h"
#include "common/PumpEvents.h"
#include "platform/PollTimer.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// An empty folder of this test run's own (the process id keeps parallel runs apart).
fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A disk that takes no more of a file than `bytes`, for any user: the system's limit on the size of a file
// this process writes, so that a write is taken in part and the next one refused (EFBIG, "File too large"),
// as a full disk takes a write in part and refuses the next (ENOSPC). The signal the limit raises is ignored
// meanwhile, so that the write fails rather than the process. Lifted as the scope ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        m_set = ::sigaction(SIGXFSZ, &ignore, &m_signal) == 0 && ::getrlimit(RLIMIT_FSIZE, &m_wide) == 0;
        rlimit small = m_wide;
        small.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_wide);
        ::sigaction(SIGXFSZ, &m_signal, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    struct sigaction m_signal {};
    rlimit m_wide{};
    bool m_set = false;
};

// A choice that records into dir, the rest as the dialog offers it.
RealtimeChoice SavingTo(const fs::path& dir) {
    RealtimeChoice choice;
    choice.save = true;
    choice.folder = dir.string();
    return choice;
}

class RealtimeSim : public RealtimeFixture {
protected:
    void SetUp() override {
        RealtimeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    CRealtimeTraceDlg* OpenAndChoose(const RealtimeChoice& choice = {}) {
        CRealtimeTraceDlg* dlg = Open();
        EXPECT_NE(dlg, nullptr);
        if (dlg) {
            EXPECT_EQ(Choose(dlg, choice), QDialog::Accepted);
        }
        m_sim.clearLog();
        return dlg;
    }
    // A recording into dir on a clock the test sets through `now`. As before the frame's panel exists, a
    // failed ring read leaves the link marked up.
    CRealtimeTraceDlg* OpenRecordingOnAHandClock(const fs::path& dir, const double& now) {
        m_frame.m_bClearConnectedOnLinkLost = false;
        CRealtimeTraceDlg* dlg = OpenAndChoose(SavingTo(dir));
        if (dlg)
            dlg->Sampler().SetClock([&now] { return now; });
        return dlg;
    }
    // The values of the words the drive wrote into a ring for samples first .. first + count - 1.
    std::vector<float> DriveValues(int ring, long long first, long long count) {
        std::vector<float> v;
        for (long long n = first; n < first + count; ++n)
            v.push_back(Expected(m_capture->Word(ring, n)));
        return v;
    }
    static long Lines(const fs::path& p) {
        const std::string text = Slurp(p);
        return std::count(text.begin(), text.end(), '\n');
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // What the recording's header holds after its five lines ("" when nothing, "?" when it has fewer).
    static std::string HeaderNotes(const fs::path& dir, CRealtimeTraceDlg* dlg) {
        const std::string text = Slurp(dir / (dlg->Sampler().FileStamp() + ".cvs"));
        size_t at = 0;
        for (int line = 0; line < 5; ++line) {
            at = text.find("\r\n", at);
            if (at == std::string::npos)
                return "?";
            at += 2;
        }
        return text.substr(at);
    }
    // A sample line of the record's format: "%f, %f , %d , %d" (the CR taken off).
    static bool IsSampleLine(const std::string& line) {
        double d1 = 0, d2 = 0;
        int io1 = 0, io2 = 0, end = 0;
        return std::sscanf(line.c_str(), "%lf, %lf , %d , %d%n", &d1, &d2, &io1, &io2, &end) == 4 &&
               end == static_cast<int>(line.size());
    }
};

TEST_F(RealtimeSim, OpeningReadsTheScaleWords) {
    Drive().set(0xE701, 8192);
    Drive().set(0xE702, 32768);
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    const auto reads = Requests(3);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].address, 0xE701);
    EXPECT_EQ(reads[1].address, 0xE702);
    EXPECT_EQ(dlg->Sampler().Scale(), (ScaleWords{8192, 32768}));
    EXPECT_NE(dlg->CursorWindow(), nullptr);
    EXPECT_FALSE(dlg->item(CRealtimeTraceDlg::IDC_START_STOP)->isEnabled()); // settings first
    // A second command leaves the open window alone.
    m_frame.Command(32888);
    EXPECT_EQ(m_frame.m_pRealtimeTraceDlg, dlg);
    EXPECT_EQ(Requests(3).size(), 2u);
}

// A scale word the drive refuses as the window opens is said once; the words count as not read (the window
// reads them before it samples), and the window is whole: its cursors open.
TEST_F(RealtimeSim, AFailedScaleReadLeavesTheWordsNotReadAndTheCursorsThere) {
    m_sim.queueFaults(1, {SimFault::exception(0x0C)});
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x20B3)"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(Requests(3).size(), 1u); // the second word is not read
    EXPECT_TRUE(dlg->Drive()->ValuesNotRead());
    ASSERT_NE(dlg->CursorWindow(), nullptr);
    dlg->OnBnClickedCursor();
    EXPECT_TRUE(dlg->CursorWindow()->isVisible());
}

TEST_F(RealtimeSim, StartSamplesThroughTheSchedulerRowAndStop) {
    WaitLongForAnswers(); // every request is counted
    const RealtimeChoice choice;
    CRealtimeTraceDlg* dlg = OpenAndChoose(choice);
    ASSERT_NE(dlg, nullptr);
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(m_messages.texts().empty()) << m_messages.texts()[0];
    EXPECT_EQ(g_bPollRealtimeTrace, 1);

    // The block, register by register, one write each.
    const std::vector<std::pair<int, int>> expected = {
        {0x2006, 0},    {0x2100, 2},    {0x2101, 1},    {0x2103, 80},     {0x210A, 1024},
        {0x2120, 0},    {0x2130, 0x01}, {0x2140, 0},    {0x2150, 0x01},   {0x2121, 0},
        {0x2131, 0x03}, {0x2141, 0},    {0x2151, 0x22}, {0x2006, 0x200A}, {0x2007, 1}};
    const auto writes = Requests(6);
    ASSERT_EQ(writes.size(), expected.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].address, expected[i].first) << i;
        EXPECT_EQ(writes[i].values.at(0), expected[i].second) << i;
    }
    EXPECT_EQ(m_sim.log().size(), expected.size());
    m_sim.clearLog();

    // Before the drive's first word: one read of the write index, and the poll does not count.
    m_frame.Poll();
    ASSERT_EQ(m_sim.log().size(), 1u);
    EXPECT_EQ(m_sim.log()[0].address, RtRing::kWriteIndex);
    EXPECT_EQ(g_nRtPollCount, 0);

    // 30 words: the write index, then the 50-word window of each ring.
    m_capture->advance(Drive(), 30);
    m_sim.clearLog();
    m_frame.Poll();
    auto log = m_sim.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].address, 0x2206);
    EXPECT_EQ(log[1].address, 0x4000);
    EXPECT_EQ(log[1].count, 50);
    EXPECT_EQ(log[2].address, 0x4400);
    EXPECT_EQ(log[2].count, 50);
    auto& model = dlg->Picture()->Model();
    EXPECT_EQ(model.Data1Values(), DriveValues(0, 0, 30));
    EXPECT_EQ(model.Data2Values(), DriveValues(1, 0, 30));

    // Across the end of the ring, fifty words a poll at most: every word once, in order.
    m_capture->advance(Drive(), 1000);
    m_sim.clearLog();
    for (int poll = 0; poll < 22; ++poll)
        m_frame.Poll();
    log = m_sim.log();
    ASSERT_EQ(log.size(), 22u * 3);
    for (size_t i = 0; i < log.size(); i += 3) {
        EXPECT_EQ(log[i].address, 0x2206);
        const int first = log[i + 1].address;
        EXPECT_EQ(log[i + 1].count, std::min(50, 0x4400 - first)) << std::hex << first;
        EXPECT_EQ(log[i + 2].address, first + 0x400);
        EXPECT_EQ(log[i + 2].count, log[i + 1].count);
    }
    // The last window before the end of the ring is cut at 0x43FF.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const SimRequest& r) { return r.address == 0x43D4 && r.count == 44; }));
    EXPECT_EQ(model.Data1Values(), DriveValues(0, 0, 1030));
    EXPECT_EQ(model.Data2Values(), DriveValues(1, 0, 1030));
    const auto bits = model.IO1Bits();
    for (long long n = 0; n < 1030; ++n)
        ASSERT_EQ(bits[n], m_capture->Word(0, n) >> 15) << n;
    const auto times = model.SampleTimes();
    EXPECT_EQ(times.back(), 1029u * 10);
    EXPECT_EQ(g_nRtSampleCount, 1030);

    // Stop: the function register back to 0, and the row polls no more.
    m_sim.clearLog();
    dlg->OnBnClickedStartStop();
    EXPECT_EQ(g_bPollRealtimeTrace, 0);
    ASSERT_EQ(m_sim.log().size(), 1u);
    EXPECT_EQ(m_sim.log()[0].address, 0x2006);
    EXPECT_EQ(m_sim.log()[0].values.at(0), 0);
    m_frame.Tick(20);
    EXPECT_EQ(m_sim.log().size(), 1u);
    EXPECT_TRUE(dlg->item(CRealtimeTraceDlg::IDC_SETTINGS)->isEnabled());
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(RealtimeSim, ASilentDriveStopsSamplingWithoutAHang) {
    CRealtimeTraceDlg* dlg = OpenAndChoose();
    dlg->OnBnClickedStartStop();
    m_capture->advance(Drive(), 10);
    m_frame.Poll();
    m_sim.clearLog();

    m_sim.setFault(1, SimFault::noReply());
    m_frame.Poll();
    // Three attempts at the write index, the link-lost handling, no message for this read.
    EXPECT_EQ(m_sim.log().size(), 3u);
    EXPECT_EQ(m_frame.m_nLinkLost, 1);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(m_messages.texts().empty());
    // The scheduler polls no more until the link is back.
    m_frame.Tick(40);
    EXPECT_EQ(m_sim.log().size(), 3u);
    EXPECT_EQ(g_bPollRealtimeTrace, 1);
}

TEST_F(RealtimeSim, ARingThatCannotBeReadAddsNothing) {
    // As before the frame's panel exists: the link stays marked up, so the poll's own message shows.
    m_frame.m_bClearConnectedOnLinkLost = false;
    CRealtimeTraceDlg* dlg = OpenAndChoose();
    dlg->OnBnClickedStartStop();
    m_capture->advance(Drive(), 10);
    m_frame.Poll();
    m_capture->advance(Drive(), 10);
    m_sim.clearLog();
    // The write index answers, ring 0 answers, ring 1 stays silent.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::noReply(), SimFault::noReply(),
                          SimFault::noReply()});
    m_frame.Poll();
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"RealTime采集数据时读Data2/IO2缓冲区440A采样数据时Modbus通讯中断(0x20B7)!"});
    auto& model = dlg->Picture()->Model();
    EXPECT_EQ(model.Data1Values().size(), 10u); // both channels or neither
    EXPECT_EQ(model.Data2Values().size(), 10u);
    // The next poll takes the same words again, once.
    m_frame.Poll();
    EXPECT_EQ(model.Data1Values(), DriveValues(0, 0, 20));
    EXPECT_EQ(model.Data2Values(), DriveValues(1, 0, 20));
}

TEST_F(RealtimeSim, AFailedStartWriteLeavesSamplingOff) {
    CRealtimeTraceDlg* dlg = OpenAndChoose();
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::none(), SimFault::none(),
                          SimFault::exception(0x0C)});
    dlg->OnBnClickedStartStop();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x110C)"});
    EXPECT_EQ(m_sim.log().size(), 5u);
    EXPECT_EQ(g_bPollRealtimeTrace, 0);
    EXPECT_FALSE(dlg->Sampler().Running());
    EXPECT_FALSE(dlg->item(CRealtimeTraceDlg::IDC_CURSOR)->isEnabled());
    // Start can be pressed again.
    m_messages.clear();
    dlg->OnBnClickedStartStop();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(g_bPollRealtimeTrace, 1);
}

TEST_F(RealtimeSim, NoChannelNoStart) {
    CRealtimeTraceDlg* dlg = OpenAndChoose();
    dlg->Sampler().m_nData1Addr = dlg->Sampler().m_nData2Addr = 0;
    dlg->Sampler().m_nIO1Addr = dlg->Sampler().m_nIO2Addr = 0;
    dlg->OnBnClickedStartStop();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"请选择一条犯规数据或IO参数!"});
    EXPECT_TRUE(m_sim.log().empty());
}

TEST_F(RealtimeSim, AStallLongerThanTheRingIsCountedMarkedAndTheSurvivorsKept) {
    const fs::path dir = FreshFolder("rttrace_lap");
    double now = 0;
    CRealtimeTraceDlg* dlg = OpenRecordingOnAHandClock(dir, now);
    ASSERT_NE(dlg, nullptr);
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(m_messages.texts().empty()) << m_messages.texts()[0];
    m_capture->advance(Drive(), 8);
    now = 80;
    m_frame.Poll(); // samples 0..7

    // The poll thread was held up for 30 s: 3000 words went into a ring of 1024. The ring still holds the
    // last 1024 of them; all but the 64 the drive overwrites next survive: samples 2048..3007.
    m_capture->advance(Drive(), 3000);
    now += 30000;
    // The poll that finds the lap cannot read ring 0: the gap is counted once all the same.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::noReply(), SimFault::noReply(), SimFault::noReply()});
    m_frame.Poll();
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find("(0x20B6)"), std::string::npos);
    constexpr long long kLost = 3000 - (1024 - 64);
    EXPECT_EQ(dlg->Sampler().LostSamples(), kLost);
    EXPECT_EQ(dlg->itemAs<QLabel>(CRealtimeTraceDlg::IDC_LOST_SAMPLES)->text(),
              QString("Samples lost: %1").arg(kLost));
    // The drive goes on writing 4 words a poll; the reader catches up at 50.
    for (int poll = 0; poll < 25; ++poll) {
        m_capture->advance(Drive(), 4);
        now += 40;
        m_frame.Poll();
    }
    EXPECT_EQ(dlg->Sampler().LostSamples(), kLost);
    EXPECT_EQ(g_nRtSampleCount, 3108); // time ran on over the gap once

    auto& model = dlg->Picture()->Model();
    const auto times = model.SampleTimes();
    const auto values = model.Data1Values();
    ASSERT_EQ(times.size(), 8u + 960 + 100);
    EXPECT_EQ(times[7], 70u);
    for (size_t j = 8; j < times.size(); ++j)
        ASSERT_EQ(times[j], (2048 + j - 8) * 10) << j;
    EXPECT_EQ(std::vector<float>(values.begin() + 8, values.end()), DriveValues(0, 2048, 1060));
    EXPECT_EQ(model.Data2Values().size(), times.size());

    // The picture: a block begins after the gap, the gap is marked where it starts, no line joins it.
    const auto snap = model.Snapshot();
    EXPECT_TRUE(std::any_of(snap.data1Blocks.begin(), snap.data1Blocks.end(),
                            [](const CDataBlock& b) { return b.m_nFirst == 8; }));
    ASSERT_EQ(snap.gaps.size(), 1u);
    EXPECT_EQ(snap.gaps[0], (std::pair<unsigned long, long long>{80, kLost}));

    dlg->OnBnClickedStartStop();
    model.SetTimeScale(5000); // 0 .. 50 s: both sides of the gap in view
    RtFrame frame;
    model.BuildFrame(frame);
    ASSERT_EQ(frame.gaps.size(), 1u);
    EXPECT_EQ(frame.gaps[0].second, kLost);
    ASSERT_GE(frame.data1Runs.size(), 2u);
    const QPoint beforeGap = frame.data1Points[frame.data1Runs[0] - 1];
    const QPoint afterGap = frame.data1Points[frame.data1Runs[0]];
    EXPECT_LE(beforeGap.x(), frame.gaps[0].first);
    EXPECT_GT(afterGap.x() - beforeGap.x(), 100); // 20.4 s apart on a 50 s window
    EXPECT_EQ(frame.io1Runs.size(), 2u);          // the IO traces break there too
    EXPECT_EQ(frame.io2Runs.size(), 2u);
    // Drawn: the mark runs down the plot at the gap.
    CRealtimeTracePicture* picture = dlg->Picture();
    QImage image(picture->size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        picture->Paint(painter);
    }
    image.save(QString::fromStdString(TestPicturePath("realtime_gap.png")));
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        marked += image.pixelColor(frame.gaps[0].first, y) == picture->m_clrGap;
    EXPECT_GT(marked, 50);

    // The record file: the 8 lines, the marker with the count, then the survivors.
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    const std::string text = Slurp(dir / (dlg->Sampler().FileStamp() + name));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.size() - 1)); // without the CR
    // The segment keeps the four fields of every line; the header notes where the samples were lost.
    ASSERT_EQ(lines.size(), 3u + 8 + 1060);
    for (size_t n = 3; n < lines.size(); ++n)
        ASSERT_TRUE(IsSampleLine(lines[n])) << n << ": " << lines[n];
    QCoreApplication::processEvents();
    EXPECT_EQ(HeaderNotes(dir, dlg),
              "LostSamples, " + dlg->Sampler().FileStamp() + name + ", 8, " + std::to_string(kLost) + "\r\n");
    const auto d1 = DriveValues(0, 2048, 1060);
    const auto d2 = DriveValues(1, 2048, 1060);
    for (int n = 0; n < 1060; n += 353) {
        std::string expected;
        RealtimeRecord::AppendSampleLine(expected, d1[n], d2[n], m_capture->Word(0, 2048 + n) >> 15,
                                         m_capture->Word(1, 2048 + n) >> 15);
        EXPECT_EQ(lines[3 + 8 + n] + "\r\n", expected) << n;
    }
    fs::remove_all(dir);
}

// A recording without its header (the drive refused the identity read) cannot note a loss in the record:
// the engineer is told so at the first loss, and once only, however much more is lost.
TEST_F(RealtimeSim, ALossARecordingWithoutHeaderCannotNoteIsSaidOnce) {
    const fs::path dir = FreshFolder("rttrace_nohead");
    double now = 0;
    CRealtimeTraceDlg* dlg = OpenRecordingOnAHandClock(dir, now);
    ASSERT_NE(dlg, nullptr);
    // The block's 15 writes, then the identity's first read refused.
    std::vector<SimFault> faults(15, SimFault::none());
    faults.push_back(SimFault::exception(0x0C));
    m_sim.queueFaults(1, faults);
    dlg->OnBnClickedStartStop();
    ASSERT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x20CB)"});
    m_capture->advance(Drive(), 8);
    now = 80;
    m_frame.Poll();
    // Two stalls of 30 s, each longer than the ring.
    for (int stall = 0; stall < 2; ++stall) {
        m_capture->advance(Drive(), 3000);
        now += 30000;
        m_frame.Poll();
    }
    EXPECT_GT(dlg->Sampler().LostSamples(), 3000 - (1024 - 64));
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"The operation is not supported(0x20CB)",
                                        "The drive overwrote 2040 samples before they were read. The recording "
                                        "has no header file, so the loss is not noted in the record."}));
    dlg->OnBnClickedStartStop();
    fs::remove_all(dir);
}

// Stalls near one ring, and a drive whose clock runs slower than its period: the ring positions give the
// count, the clock only the lap. Below a ring nothing is lost; from a ring on the drive went round, and
// everything but the last 960 words is counted, marked, written as a marker line and skipped in time.
TEST_F(RealtimeSim, AStallNearOneRingIsALapExactlyWhenTheDriveWentRound) {
    const fs::path dir = FreshFolder("rttrace_laps");
    double now = 0;
    CRealtimeTraceDlg* dlg = OpenRecordingOnAHandClock(dir, now);
    ASSERT_NE(dlg, nullptr);
    const struct {
        long long written;  // words the drive wrote during the stall
        long long clockMs;  // what the PC's clock saw pass meanwhile
    } cases[] = {
        {1000, 10000}, {1020, 10200}, {1023, 10230}, {1024, 10240}, {1025, 10250}, {1030, 10300},
        {1035, 10350}, {1050, 10500}, {1075, 10750}, {1100, 11000},
        {900, 10400},  // the drive's clock slower than its period says: 900 words where 1040 were due
        {992, 10400},  // and a full ring that was not overwritten
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << " words in " << c.clockMs << " ms");
        m_messages.clear();
        now = 0;
        dlg->OnBnClickedStartStop();
        ASSERT_TRUE(dlg->Sampler().Running());
        m_capture->advance(Drive(), 8);
        now = 80;
        m_frame.Poll(); // samples 0..7
        m_capture->advance(Drive(), static_cast<int>(c.written));
        now += c.clockMs;
        m_frame.Poll();
        // The drive goes on at 4 words a poll; the reader catches up at 50.
        constexpr int kAfter = 30;
        for (int poll = 0; poll < kAfter; ++poll) {
            m_capture->advance(Drive(), 4);
            now += 40;
            m_frame.Poll();
        }
        dlg->OnBnClickedStartStop();
        EXPECT_TRUE(m_messages.texts().empty());

        const long long lost =
            c.written >= RtRing::kLength ? c.written - (RtRing::kLength - RtRing::kLapMargin) : 0;
        const long long kept = c.written - lost + 4 * kAfter;
        EXPECT_EQ(dlg->Sampler().LostSamples(), lost);
        EXPECT_EQ(dlg->itemAs<QLabel>(CRealtimeTraceDlg::IDC_LOST_SAMPLES)->text(),
                  lost ? QString("Samples lost: %1").arg(lost) : QString());
        auto& model = dlg->Picture()->Model();
        const auto times = model.SampleTimes();
        ASSERT_EQ(static_cast<long long>(times.size()), 8 + kept);
        for (size_t j = 0; j < times.size(); ++j)
            ASSERT_EQ(static_cast<long long>(times[j]), (static_cast<long long>(j) + (j < 8 ? 0 : lost)) * 10)
                << j;
        const auto values = model.Data1Values();
        EXPECT_EQ(std::vector<float>(values.begin() + 8, values.end()), DriveValues(0, 8 + lost, kept));
        const auto gaps = model.Snapshot().gaps;
        if (lost) {
            ASSERT_EQ(gaps.size(), 1u);
            EXPECT_EQ(gaps[0], (std::pair<unsigned long, long long>{80, lost}));
        } else {
            EXPECT_TRUE(gaps.empty());
        }
        char name[32];
        std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
        const std::string text = Slurp(dir / (dlg->Sampler().FileStamp() + name));
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.size() - 1));
        ASSERT_EQ(static_cast<long long>(lines.size()), 3 + 8 + kept);
        for (size_t n = 3; n < lines.size(); ++n)
            ASSERT_TRUE(IsSampleLine(lines[n])) << n << ": " << lines[n];
        QCoreApplication::processEvents();
        EXPECT_EQ(HeaderNotes(dir, dlg),
                  lost ? "LostSamples, " + dlg->Sampler().FileStamp() + name + ", 8, " +
                             std::to_string(lost) + "\r\n"
                       : std::string());
    }
    fs::remove_all(dir);
}

// The default period on the slowest rate the connection offers, on a line paced at 9600 baud and polled by
// the real poll timer: twenty seconds of a 10 ms trace, nothing lost, every sample in order and on time.
TEST_F(RealtimeSim, TheDefaultPeriodRunsTwentySecondsAt9600BaudWithNothingLost) {
    const int savedBaud = g_nBaudRate;
    g_nBaudRate = 9600;
    m_sim.setPacing(9600);
    m_capture->setManualClock(false);
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(Choose(dlg, {}), QDialog::Accepted); // 10 ms, as the settings start
    EXPECT_TRUE(m_messages.texts().empty());
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(dlg->Sampler().Running());
    PollTimer timer(std::chrono::milliseconds(10));
    timer.start([this] { m_frame.m_scheduler.TickUnderLock(*g_hCommMutex); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    {
        CommLock::Guard hold(*g_hCommMutex);
        g_bPollRealtimeTrace = 0; // no poll after this one
    }
    timer.shutdown();
    QCoreApplication::processEvents();
    const long long polls = g_nRtPollCount;
    dlg->OnBnClickedStartStop();
    g_nBaudRate = savedBaud;
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(dlg->Sampler().LostSamples(), 0);
    auto& model = dlg->Picture()->Model();
    const auto times = model.SampleTimes();
    const long long written = m_capture->wordsWritten();
    std::cout << "9600 baud, 10 ms for 20 s: " << polls << " polls, " << times.size() << " samples taken of "
              << written << " written, none lost\n";
    // The reader stays within a poll's worth of the drive: twenty seconds give about 2000 samples.
    EXPECT_GE(times.size(), 1900u);
    EXPECT_LE(written - static_cast<long long>(times.size()), RtRing::kMaxTake);
    for (size_t j = 0; j < times.size(); ++j)
        ASSERT_EQ(times[j], j * 10) << j;
    EXPECT_EQ(model.Data1Values(), DriveValues(0, 0, static_cast<long long>(times.size())));
    EXPECT_EQ(model.Data2Values(), DriveValues(1, 0, static_cast<long long>(times.size())));
    EXPECT_TRUE(model.Snapshot().gaps.empty());
}

// The sampler's poll meets a silent drive while a recording runs: the window says the link is lost, and
// every sample taken is in the record file at once. With the connected flag up again (standing for the
// link's return) the next poll goes on. Silent again, STOP stops sampling at once, the file is closed, and
// the capture's stop, the block hold's leave, is kept by the owner for the drive. The link's own roads, and
// the stop's way back to the drive, are the whole program's (tests/e2e/rttrace_e2e_test.cpp).
TEST_F(RealtimeSim, APollThatMeetsASilentDriveIsShownAndStopAlwaysStops) {
    const fs::path dir = FreshFolder("rttrace_loss");
    CRealtimeTraceDlg* dlg = OpenAndChoose(SavingTo(dir));
    auto* status = dlg->itemAs<QLabel>(CRealtimeTraceDlg::IDC_LOST_SAMPLES);
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(dlg->Sampler().Running());
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    const fs::path segment = dir / (dlg->Sampler().FileStamp() + name);
    m_capture->advance(Drive(), 8);
    m_frame.Poll();
    // Before the loss, while the file is still open: every line of the samples taken is in it.
    EXPECT_EQ(Lines(segment), 3 + 8);

    m_capture->advance(Drive(), 4);
    m_sim.setFault(1, SimFault::noReply());
    m_frame.Poll();
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(m_messages.texts().empty()); // the write index has no message of its own
    EXPECT_TRUE(dlg->Sampler().Running());
    EXPECT_EQ(status->text(), "Link lost: waiting for it");
    EXPECT_EQ(Lines(segment), 3 + 8);

    // Back: the next poll goes on where the last one stopped, and the window says nothing more.
    m_sim.clearFault(1);
    g_bConnected = 1;
    m_frame.Poll();
    EXPECT_EQ(status->text(), "");
    EXPECT_EQ(Lines(segment), 3 + 12);

    // Gone again, and STOP.
    m_capture->advance(Drive(), 4);
    m_sim.setFault(1, SimFault::noReply());
    m_frame.Poll();
    EXPECT_EQ(status->text(), "Link lost: waiting for it");
    m_messages.clear();
    dlg->OnBnClickedStartStop();
    EXPECT_TRUE(m_messages.texts().empty()); // the link is known lost: no timeout box
    EXPECT_FALSE(dlg->Sampler().Running());
    EXPECT_EQ(g_bPollRealtimeTrace, 0);
    EXPECT_EQ(status->text(), "");
    EXPECT_TRUE(dlg->item(CRealtimeTraceDlg::IDC_SETTINGS)->isEnabled());
    EXPECT_EQ(RtButtonPictures::BitmapOf(dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_START_STOP)),
              RtButtonPictures::kStart);
    EXPECT_EQ(Lines(segment), 3 + 12);
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::RealtimeTrace, 1));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    m_sim.clearFault(1);
    fs::remove_all(dir);
}

// Online Connect has moved the program to the drive at 3 while the drive at 1 captured (the context now
// addresses 3). STOP writes nothing to the line, the capture's stop is kept for the drive at 1, no tick writes
// it to 3, and it reaches the drive at 1 once the program is back there.
TEST_F(RealtimeSim, StopWhileTheProgramIsOnAnotherDriveIsKeptForTheCapturingDrive) {
    CRealtimeTraceDlg* dlg = OpenAndChoose();
    ASSERT_NE(dlg, nullptr);
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(dlg->Sampler().Running());
    auto moveTo = [](int slave) {
        g_nSlaveAddr = slave;
        modbus_set_slave(GetModbusContext(), slave);
    };
    moveTo(3);
    m_sim.clearLog();
    m_messages.clear();
    dlg->OnBnClickedStartStop();
    m_frame.Tick(1);
    EXPECT_FALSE(dlg->Sampler().Running());
    EXPECT_TRUE(dlg->item(CRealtimeTraceDlg::IDC_SETTINGS)->isEnabled());
    EXPECT_TRUE(m_sim.log().empty()) << "something went to the drive at 3";
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::RealtimeTrace, 1));
    EXPECT_FALSE(PendingStops::Pending(&DriveUsers::RealtimeTrace, 3));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);

    moveTo(1);
    m_frame.Tick(1);
    const auto writes = Requests(6);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].slave, 1);
    EXPECT_EQ(writes[0].address, 0x2006);
    EXPECT_EQ(writes[0].values.at(0), 0);
    EXPECT_FALSE(m_capture->running());
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
}

// An exception code the link does not know would come back at every poll: one message, and sampling stops
// with the drive's capture.
TEST_F(RealtimeSim, AnUnknownExceptionStopsSamplingWithOneMessage) {
    const struct {
        int faultAt; // 0 the write index, 1 ring 0, 2 ring 1
        const char* text;
    } cases[] = {{0, "The operation is not supported(0x20B5)"},
                 {1, "The operation is not supported(0x20B6)"},
                 {2, "The operation is not supported(0x20B7)"}};
    CRealtimeTraceDlg* dlg = OpenAndChoose();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faultAt);
        m_messages.clear();
        dlg->OnBnClickedStartStop();
        ASSERT_TRUE(dlg->Sampler().Running());
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), &DriveUsers::RealtimeTrace);
        m_capture->advance(Drive(), 10);
        m_frame.Poll();
        m_capture->advance(Drive(), 10);
        std::vector<SimFault> faults(c.faultAt, SimFault::none());
        faults.push_back(SimFault::exception(0x0C));
        m_sim.queueFaults(1, faults);
        m_sim.clearLog();
        m_frame.Poll();
        m_frame.Tick(40);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(g_bPollRealtimeTrace, 0);
        EXPECT_FALSE(dlg->Sampler().Running());
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
        // The failing read, then the capture stopped; nothing after it.
        const auto log = m_sim.log();
        ASSERT_EQ(log.size(), static_cast<size_t>(c.faultAt) + 2);
        EXPECT_EQ(log.back().function, 6);
        EXPECT_EQ(log.back().address, 0x2006);
        EXPECT_EQ(log.back().values.at(0), 0);
        // The controls of a stopped trace: Start starts again.
        EXPECT_TRUE(dlg->item(CRealtimeTraceDlg::IDC_SETTINGS)->isEnabled());
        EXPECT_EQ(RtButtonPictures::BitmapOf(dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_START_STOP)),
                  RtButtonPictures::kStart);
    }
}

// At the current baud rate the link must keep up with the period: the words of one cycle of the realtime
// row, its own reads, the ticks between and the other rows' reads, in nine tenths of the 50 a poll takes.
// Every rate the connection offers keeps up with the 10 ms the arrows start from.
TEST_F(RealtimeSim, APeriodTheLinkCannotKeepUpWithIsRefusedNamingTheSmallest) {
    const int savedBaud = g_nBaudRate;
    const struct {
        int baud, period;
        const char* refusal; // null: accepted
    } cases[] = {
        {9600, 10, nullptr},
        {9600, 9, nullptr},
        {9600, 8,
         "At 9600 baud the link cannot keep up with a sample period of 8 ms; the smallest it can is 9 ms!"},
        {19200, 10, nullptr},
        {19200, 5,
         "At 19200 baud the link cannot keep up with a sample period of 5 ms; the smallest it can is 6 ms!"},
        {38400, 10, nullptr},
        {57600, 10, nullptr},
        {115200, 10, nullptr},
        {115200, 3, nullptr},
        {115200, 2,
         "At 115200 baud the link cannot keep up with a sample period of 2 ms; the smallest it can is 3 ms!"},
    };
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        g_nBaudRate = c.baud;
        m_messages.clear();
        RealtimeChoice choice;
        choice.period = c.period;
        const int result = Choose(dlg, choice);
        if (c.refusal) {
            EXPECT_NE(result, QDialog::Accepted);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.refusal});
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_TRUE(m_messages.texts().empty());
        }
    }
    // Settings made at a fast link, then the link slowed down: Start refuses before any write.
    g_nBaudRate = 115200;
    RealtimeChoice fast;
    fast.period = 3;
    ASSERT_EQ(Choose(dlg, fast), QDialog::Accepted);
    g_nBaudRate = 9600;
    m_messages.clear();
    m_sim.clearLog();
    dlg->OnBnClickedStartStop();
    g_nBaudRate = savedBaud;
    EXPECT_EQ(m_messages.texts().size(), 1u);
    EXPECT_TRUE(m_sim.log().empty());
    EXPECT_EQ(g_bPollRealtimeTrace, 0);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
}

TEST_F(RealtimeSim, RecordingWritesTheHeaderAndOneLinePerSample) {
    const fs::path dir = FreshFolder("rttrace_rec");
    RealtimeChoice choice = SavingTo(dir);
    choice.io2 = 0;
    CRealtimeTraceDlg* dlg = OpenAndChoose(choice);
    EXPECT_EQ(RtButtonPictures::BitmapOf(dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_RECORDING)),
              RtButtonPictures::kRecordOn);
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(m_messages.texts().empty()) << m_messages.texts()[0];
    const std::string stamp = dlg->Sampler().FileStamp();
    const std::string date = dlg->Sampler().StartDateTime();
    const int segment = g_nRtSegmentNo;
    // The identity reads follow the block's writes.
    const auto reads = Requests(3);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].address, 0xC800);
    EXPECT_EQ(reads[0].count, 8);
    EXPECT_EQ(reads[1].address, 0xC000);
    EXPECT_EQ(reads[2].address, 0xC811);
    EXPECT_EQ(reads[2].count, 11);
    EXPECT_EQ(Slurp(dir / (stamp + ".cvs")), "FileType, Realtime Trace Data File\r\n"
                                             "DateTime, " +
                                                 date +
                                                 "\r\n"
                                                 "SERVO-TYPE, KD2-01A\r\n"
                                                 "SERVO-ID, 0x101\r\n"
                                                 "MOTOR-TYPE, KM-01A30B-A24\r\n");

    m_capture->advance(Drive(), 7);
    m_frame.Poll();
    m_capture->advance(Drive(), 5);
    m_frame.Poll();
    dlg->OnBnClickedStartStop(); // closes the segment
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", segment);
    std::string expected = "FileType, Realtime Trace Data File\r\nDateTime, " + date +
                           "\r\nRealtime Trace Data, DataTrace1-1, DataTrace2-3, IOTrace1-1, IOTrace2-0\r\n";
    const auto d1 = DriveValues(0, 0, 12);
    const auto d2 = DriveValues(1, 0, 12);
    for (int n = 0; n < 12; ++n)
        RealtimeRecord::AppendSampleLine(expected, d1[n], d2[n], m_capture->Word(0, n) >> 15, 0);
    EXPECT_EQ(Slurp(dir / (stamp + name)), expected);

    // A second recording continues the segment numbers.
    dlg->OnBnClickedStartStop();
    EXPECT_EQ(g_nRtSegmentNo, segment + 1);
    dlg->OnBnClickedStartStop();
    fs::remove_all(dir);
}

// A recording started within the same second as an earlier one in the same folder keeps the earlier header:
// its own stamp, and every name of the recording, takes a number.
TEST_F(RealtimeSim, ASecondRecordingInTheSameSecondKeepsTheFirstHeader) {
    const fs::path dir = FreshFolder("rttrace_same");
    CRealtimeTraceDlg* dlg = OpenAndChoose(SavingTo(dir));
    // The earlier recordings' headers for this second and the next ones, whichever the start falls in: two
    // minutes of them, which a start on a loaded machine does not outrun.
    const std::time_t now = std::time(nullptr);
    std::set<std::string> taken;
    for (int s = 0; s < 120; ++s) {
        const std::time_t t = now + s;
        std::tm local{};
        localtime_r(&t, &local);
        const std::string stamp = RealtimeRecord::FileStamp(local);
        taken.insert(stamp);
        std::ofstream(dir / (stamp + ".cvs"), std::ios::binary) << "earlier\r\n";
    }
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(m_messages.texts().empty()) << m_messages.texts()[0];
    const std::string stamp = dlg->Sampler().FileStamp();
    ASSERT_EQ(stamp.size(), 16u) << stamp;
    EXPECT_EQ(stamp.substr(14), "_2");
    EXPECT_EQ(taken.count(stamp.substr(0, 14)), 1u);
    for (const std::string& t : taken)
        EXPECT_EQ(Slurp(dir / (t + ".cvs")), "earlier\r\n") << t;
    EXPECT_EQ(Slurp(dir / (stamp + ".cvs")).substr(0, 35), "FileType, Realtime Trace Data File\r");
    m_capture->advance(Drive(), 3);
    m_frame.Poll();
    dlg->OnBnClickedStartStop();
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    EXPECT_EQ(Lines(dir / (stamp + name)), 3 + 3);
    fs::remove_all(dir);
}

// The drive's scale words scale the samples (10001: word A / 2^14 for Data1's speed, 10002: word B / 2^14 for
// Data2's torque): the picture and the record lines hold raw x factor, the record's numbers with a point
// under a comma locale, and the cursor readouts too.
TEST_F(RealtimeSim, SamplesAreScaledByTheDriveScaleWordsAndWrittenWithAPoint) {
    Drive().set(0xE701, 8192);  // 0.5
    Drive().set(0xE702, 49152); // 3
    const fs::path dir = FreshFolder("rttrace_scale");
    CRealtimeTraceDlg* dlg = OpenAndChoose(SavingTo(dir)); // Data1 motor speed, Data2 torque reference
    const ScopedCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(m_messages.texts().empty()) << m_messages.texts()[0];
    m_capture->advance(Drive(), 40);
    m_frame.Poll();
    dlg->OnBnClickedStartStop();
    auto& model = dlg->Picture()->Model();
    const auto d1 = model.Data1Values();
    const auto d2 = model.Data2Values();
    ASSERT_EQ(d1.size(), 40u);
    bool nonZero = false;
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(d1[n], Expected(m_capture->Word(0, n)) * 0.5f) << n;
        EXPECT_EQ(d2[n], Expected(m_capture->Word(1, n)) * 3.0f) << n;
        nonZero = nonZero || d1[n] != 0;
    }
    EXPECT_TRUE(nonZero);

    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    std::istringstream in(Slurp(dir / (dlg->Sampler().FileStamp() + name)));
    std::string line;
    for (int i = 0; i < 3; ++i)
        std::getline(in, line);
    for (int n = 0; n < 40; ++n) {
        ASSERT_TRUE(std::getline(in, line));
        // "%f, %f , %d , %d": two numbers with a point and six decimals, then the bits.
        float a = 0, b = 0;
        const char* p = line.c_str();
        const auto r1 = std::from_chars(p, p + line.size(), a);
        ASSERT_EQ(r1.ec, std::errc()) << line;
        ASSERT_EQ(std::string(r1.ptr, 2), ", ") << line;
        const auto r2 = std::from_chars(r1.ptr + 2, p + line.size(), b);
        ASSERT_EQ(r2.ec, std::errc()) << line;
        ASSERT_EQ(std::string(r2.ptr, 3), " , ") << line;
        EXPECT_NEAR(a, d1[n], 1e-6) << line;
        EXPECT_NEAR(b, d2[n], 1e-6) << line;
        EXPECT_EQ(line.substr(line.find('.') + 7, 2), ", ") << line;
    }
    // The value readouts of the cursors: a point too.
    for (const auto& text : model.ValueReadouts()) {
        if (text) {
            EXPECT_EQ(text->find(','), std::string::npos) << *text;
        }
    }
    fs::remove_all(dir);
}

TEST_F(RealtimeSim, EveryTwoHoursANewSegmentAndEveryDayTimeStartsAgain) {
    const fs::path dir = FreshFolder("rttrace_rot");
    CRealtimeTraceDlg* dlg = OpenAndChoose(SavingTo(dir));
    dlg->OnBnClickedStartStop();
    const std::string stamp = dlg->Sampler().FileStamp();
    const int first = g_nRtSegmentNo;
    auto segment = [&](int number) {
        char name[32];
        std::snprintf(name, sizeof name, "-%02d.cvs", number);
        return dir / (stamp + name);
    };
    auto& model = dlg->Picture()->Model();
    m_capture->advance(Drive(), 5);
    m_frame.Poll();

    // The poll that completes two hours: its lines go to the old segment, then the store is emptied and the
    // next segment opened; time runs on.
    g_nRtPollCount = RealtimeSampler::kSegmentPolls - 1;
    m_capture->advance(Drive(), 3);
    m_frame.Poll();
    EXPECT_EQ(g_nRtSegmentNo, first + 1);
    EXPECT_TRUE(model.Data1Values().empty());
    EXPECT_EQ(model.Snapshot().timeTicks[0], 0u); // 80 ms lie in the first division
    m_capture->advance(Drive(), 2);
    m_frame.Poll();
    EXPECT_EQ(model.SampleTimes(), (std::vector<unsigned long>{80, 90}));
    const std::string head =
        "FileType, Realtime Trace Data File\r\nDateTime, " + dlg->Sampler().StartDateTime() +
        "\r\nRealtime Trace Data, DataTrace1-1, DataTrace2-3, IOTrace1-1, IOTrace2-34\r\n";
    EXPECT_EQ(Lines(segment(first)), 3 + 8);

    // The poll that completes a day rotates too, and starts time at 0 again.
    g_nRtPollCount = RealtimeSampler::kDayPolls - 1;
    m_capture->advance(Drive(), 4);
    m_frame.Poll();
    EXPECT_EQ(g_nRtPollCount, 0);
    EXPECT_EQ(g_nRtSampleCount, 0);
    EXPECT_EQ(g_nRtSegmentNo, first + 2);
    m_capture->advance(Drive(), 1);
    m_frame.Poll();
    EXPECT_EQ(model.SampleTimes(), std::vector<unsigned long>{0});
    dlg->OnBnClickedStartStop();
    EXPECT_EQ(Slurp(segment(first + 1)).substr(0, head.size()), head);
    EXPECT_EQ(Lines(segment(first + 1)), 3 + 2 + 4);
    EXPECT_EQ(Lines(segment(first + 2)), 3 + 1);
    fs::remove_all(dir);
}

// A folder that takes no file: one box, naming the first segment and the system's reason, says that the
// recording has ended; none says it goes on without its header.
TEST_F(RealtimeSim, AnUnwritableFolderIsNamedOnceAndSamplingGoesOn) {
    RealtimeChoice choice;
    choice.save = true;
    choice.folder = (fs::temp_directory_path() / "rttrace_no_such_folder" / "deeper").string();
    CRealtimeTraceDlg* dlg = OpenAndChoose(choice);
    dlg->OnBnClickedStartStop();
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"Cannot write the realtime trace record file:\n" + choice.folder + "/" +
                                 dlg->Sampler().FileStamp() + name +
                                 "\nNo such file or directory\nThe recording has ended; sampling goes on."});
    EXPECT_EQ(g_bPollRealtimeTrace, 1);
    m_capture->advance(Drive(), 6);
    m_frame.Poll();
    EXPECT_EQ(dlg->Picture()->Model().Data1Values().size(), 6u);
    EXPECT_EQ(m_messages.texts().size(), 1u); // not once per poll
}

// The disk fills while a recording runs: the box names the segment and the system's reason and says that the
// recording ended; the window says so where it showed the folder; the segment holds the whole polls written
// before, each line whole; sampling goes on. A start on a disk that takes nothing says once, at the segment,
// that the recording ended (not first that it goes on without its header); once there is room again, the next
// start records. The disk is the system's limit on the size of a file (FileSizeLimit), so that any user
// proves it.
TEST_F(RealtimeSim, ARecordingThatFillsTheDiskEndsOnAWholeLineAndSaysSo) {
    const fs::path dir = FreshFolder("rttrace_full");
    CRealtimeTraceDlg* dlg = OpenAndChoose(SavingTo(dir));
    auto* indicator = dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_RECORDING);
    auto* folder = dlg->itemAs<QLabel>(CRealtimeTraceDlg::IDC_SAVE_DIR);
    dlg->OnBnClickedStartStop();
    ASSERT_TRUE(m_messages.texts().empty()) << m_messages.texts()[0];
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    const std::string segment = (dir / (dlg->Sampler().FileStamp() + name)).string();
    int polls = 0;
    {
        FileSizeLimit disk(8192);
        ASSERT_TRUE(disk.set());
        while (dlg->Sampler().RecordingEnd().empty() && polls < 40) {
            m_capture->advance(Drive(), 50);
            m_frame.Poll();
            ++polls;
        }
    }
    ASSERT_FALSE(dlg->Sampler().RecordingEnd().empty());
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Cannot write the realtime trace record file:\n" + segment +
                                       "\nFile too large\nThe recording has ended; sampling goes on."});
    EXPECT_EQ(RtButtonPictures::BitmapOf(indicator), RtButtonPictures::kRecordOff);
    EXPECT_EQ(folder->text(), "Recording ended");
    EXPECT_EQ(folder->toolTip().toStdString(), segment + ": File too large");

    // Whole lines only: the samples of every poll before the one the disk could not take.
    const std::string text = Slurp(segment);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.size() - 1));
    ASSERT_GE(polls, 2);
    ASSERT_EQ(lines.size(), 3u + 50 * (polls - 1));
    const auto d1 = DriveValues(0, 0, 50 * (polls - 1));
    const auto d2 = DriveValues(1, 0, 50 * (polls - 1));
    for (size_t n = 0; n + 3 < lines.size(); ++n) {
        std::string expected;
        RealtimeRecord::AppendSampleLine(expected, d1[n], d2[n], m_capture->Word(0, n) >> 15,
                                         m_capture->Word(1, n) >> 15);
        ASSERT_EQ(lines[3 + n] + "\r\n", expected) << n;
    }

    // Sampling goes on, without the disk and without another box.
    m_capture->advance(Drive(), 50);
    m_frame.Poll();
    EXPECT_EQ(dlg->Picture()->Model().Data1Values().size(), 50u * (polls + 1));
    EXPECT_EQ(Slurp(segment), text);
    dlg->OnBnClickedStartStop();
    EXPECT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(folder->text(), "Recording ended");

    // A start on a disk that takes nothing: the header cannot be written, nor the segment, and one box says
    // what became of the recording.
    m_messages.clear();
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        dlg->OnBnClickedStartStop();
    }
    const std::string stamp = (dir / dlg->Sampler().FileStamp()).string();
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Cannot write the realtime trace record file:\n" + stamp + name +
                                       "\nFile too large\nThe recording has ended; sampling goes on."});
    EXPECT_EQ(folder->text(), "Recording ended");
    EXPECT_EQ(g_bPollRealtimeTrace, 1);
    dlg->OnBnClickedStartStop();

    // Room again: the next start records, and the window shows its folder.
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove(entry.path());
    m_messages.clear();
    dlg->OnBnClickedStartStop();
    EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
    EXPECT_EQ(RtButtonPictures::BitmapOf(indicator), RtButtonPictures::kRecordOn);
    EXPECT_EQ(folder->text().toStdString(), dir.string());
    dlg->OnBnClickedStartStop();
    fs::remove_all(dir);
}

TEST_F(RealtimeSim, ClosingTheWindowStopsTheCaptureAndFreesTheSlot) {
    CRealtimeTraceDlg* dlg = OpenAndChoose();
    dlg->OnBnClickedStartStop();
    m_sim.clearLog();
    dlg->close();
    EXPECT_EQ(m_frame.m_pRealtimeTraceDlg, nullptr);
    EXPECT_EQ(g_bPollRealtimeTrace, 0);
    EXPECT_EQ(g_nRtPollCount, 0);
    ASSERT_EQ(m_sim.log().size(), 1u);
    EXPECT_EQ(m_sim.log()[0].address, 0x2006);
    m_frame.Tick(8);
    EXPECT_EQ(m_sim.log().size(), 1u);
    // The command opens a new one.
    EXPECT_NE(Open(), nullptr);
}

} // namespace

namespace {

class RealtimeSimFailures : public RealtimeSim {
protected:
    // Sampling running, and the next write refused by the drive; null, the failure recorded, where the
    // window did not open or its settings were not taken.
    CRealtimeTraceDlg* RunningWithTheNextWriteRefused() {
        CRealtimeTraceDlg* dlg = Open();
        if (!dlg || Choose(dlg, {}) != QDialog::Accepted) {
            ADD_FAILURE() << "the realtime trace did not open with its settings";
            return nullptr;
        }
        dlg->OnBnClickedStartStop();
        m_messages.clear();
        m_sim.queueFaults(1, {SimFault::exception(0x0C)});
        return dlg;
    }
};

// The drive refuses a read of the sampling with a standard exception: the sampling stops on the drive's answer,
// said once as its refusal, and the link stays.
TEST_F(RealtimeSimFailures, ARefusedSamplingReadStopsOnTheDrivesAnswer) {
    const RealtimeChoice choice;
    CRealtimeTraceDlg* dlg = OpenAndChoose(choice);
    ASSERT_NE(dlg, nullptr);
    dlg->OnBnClickedStartStop();
    ASSERT_EQ(g_bPollRealtimeTrace, 1);
    m_messages.clear();
    m_sim.queueFaults(1, {SimFault::exception(2)});
    m_capture->advance(Drive(), 8);
    m_frame.Poll();
    m_frame.Poll();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_bPollRealtimeTrace, 0);
    EXPECT_EQ(g_bConnected.load(), 1) << "a refusal was taken for a lost link";
    ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(m_messages.texts()[0].rfind("The drive refused the request(", 0), 0u) << m_messages.texts()[0];
}

// A stop the drive does not take, by STOP or by the close: sampling ends, the owner says the drive refused
// it and keeps it for the drive, the window shows it owed while it has one, and the stop goes again a second
// later until the drive takes it.
TEST_F(RealtimeSimFailures, AStopTheDriveRefusesIsSaidKeptAndSentAgain) {
    const std::string refused = "The drive at address 1 refused the stop (0x2006 := 0): the motor may still be "
                                "moving or the drive may still be in its function. The stop is sent again until "
                                "the drive takes it.";
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "STOP");
        QPointer<CRealtimeTraceDlg> dlg = RunningWithTheNextWriteRefused();
        ASSERT_NE(dlg, nullptr);
        if (close)
            dlg->close();
        else
            dlg->OnBnClickedStartStop();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{refused});
        EXPECT_EQ(g_bPollRealtimeTrace, 0);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
        EXPECT_TRUE(PendingStops::Pending(&DriveUsers::RealtimeTrace, 1));
        if (close) {
            EXPECT_EQ(m_frame.m_pRealtimeTraceDlg, nullptr);
        } else {
            EXPECT_FALSE(dlg->Sampler().Running());
            const auto lines = dlg->findChildren<PendingStopLine*>();
            ASSERT_EQ(lines.size(), 1u);
            lines.front()->Update();
            EXPECT_TRUE(lines.front()->Shown());
        }
        m_sim.clearLog();
        ASSERT_TRUE(PumpUntil([this] {
            m_frame.Tick(1);
            return !PendingStops::Pending(&DriveUsers::RealtimeTrace);
        }));
        const auto writes = Requests(6);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].address, 0x2006);
        EXPECT_EQ(writes[0].values.at(0), 0);
        if (dlg)
            dlg->close();
    }
}

// The record header needs the drive's identity; a failed read is named by its tag, no header is written,
// and the recording goes on with its segment.
TEST_F(RealtimeSimFailures, AFailedIdentityReadLeavesNoHeaderAndRecordingGoesOn) {
    const struct {
        int failingRead; // 0 the type (0xC800), 1 the model code (0xC000), 2 the motor (0xC811)
        const char* message;
    } cases[] = {{0, "The operation is not supported(0x20CB)"},
                 {1, "The operation is not supported(0x20CC)"},
                 {2, "The operation is not supported(0x20CD)"}};
    const fs::path dir = fs::temp_directory_path() / ("rttrace_id_" + std::to_string(::getpid()));
    CRealtimeTraceDlg* dlg = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingRead);
        fs::remove_all(dir);
        fs::create_directories(dir);
        RealtimeChoice choice = SavingTo(dir);
        ASSERT_EQ(Choose(dlg, choice), QDialog::Accepted);
        m_messages.clear();
        // 15 writes of the block, then the identity reads.
        std::vector<SimFault> faults(15 + c.failingRead, SimFault::none());
        faults.push_back(SimFault::exception(0x0C));
        m_sim.queueFaults(1, faults);
        dlg->OnBnClickedStartStop();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(g_bPollRealtimeTrace, 1);
        const std::string stamp = dlg->Sampler().FileStamp();
        EXPECT_FALSE(fs::exists(dir / (stamp + ".cvs")));
        m_capture->advance(Drive(), 5);
        m_frame.Poll();
        dlg->OnBnClickedStartStop();
        char name[32];
        std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
        std::ifstream segment(dir / (stamp + name), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(segment)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 5);
    }
    fs::remove_all(dir);
}

} // namespace
