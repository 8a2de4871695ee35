// The trace against the simulated drive over a real pseudo-terminal: the Trace command opens the dialog,
// Start arms the drive's trace control block, the scheduler's trace row (ticked here by hand, or by a real
// poll timer) polls until the capture is complete and fetches it, and the picture draws it. The drive's
// request log is the evidence of what was exchanged and in which order.
#include "common/CommaLocale.h"
#include "common/SimLink.h"
#include "common/TestPaths.h"
#include "drivesim/DriveSim.h"
#include "drivesim/TraceBehaviours.h"
#include "link/ModbusLink.h"
#include "platform/PollTimer.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "trace/CTraceDlg.h"
#include "trace/CTracePicture.h"
#include "trace/CTraceSettingDlg.h"
#include "trace/FakeFrame.h"
#include "trace/TraceCommands.h"
#include "trace/TraceDefinitions.h"
#include "trace/TraceFile.h"
#include "trace/TraceFixture.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Counts the link-lost calls and leaves the connected flag alone, as before the main window registers.
class LinkLostCounter : public ILinkLostTarget {
public:
    void OnLinkLost() override { ++calls; }
    int calls = 0;
};

QPushButton* StartButton(CTraceDlg* dlg) {
    return GetDlgItemAs<QPushButton>(dlg, CTraceDlg::IDC_START);
}

void Select(QComboBox* combo, const char* text) {
    const int i = combo->findText(QString::fromUtf8(text));
    ASSERT_GE(i, 0) << text;
    combo->setCurrentIndex(i);
}

// A copy of the trace file at from, with its line `line` (from 1) replaced by text up to the line's end.
void CopyWithLine(const QString& from, const QString& to, int line, const std::string& text) {
    std::ifstream in(from.toStdString(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    for (int i = 1; i < line; ++i)
        at = bytes.find('\n', at) + 1;
    bytes.replace(at, bytes.find('\r', at) - at, text);
    std::ofstream(to.toStdString(), std::ios::binary) << bytes;
}

class TraceSimTest : public TraceFixture {
protected:
    void SetUp() override {
        g_nServoId = 0x101;
        g_strDriveLabel = "KD2-01A";
        TraceFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ConnectToStillDrive(m_sim, m_drive);
        ASSERT_FALSE(HasFatalFailure());
        g_bOnlineMode = 1;
        SetLinkLostTarget(&m_linkLost);
        RegisterTraceFeature(m_frame);
        m_sim.clearLog();
    }

    void TearDown() override {
        if (CTraceDlg* dlg = m_frame.m_pTraceDlg) {
            dlg->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        SetLinkLostTarget(nullptr);
        CloseModbusContext();
        g_bConnected = 0;
        g_bOnlineMode = 0;
        g_nPollTick = 0;
        PendingStops::Reset();
        TraceFixture::TearDown();
        DriveOwner::Reset();
    }

    CTraceDlg* Open() {
        m_frame.Run(32886);
        return m_frame.m_pTraceDlg;
    }

    // Runs the settings dialog with `edit` applied and OK pressed.
    void Settings(CTraceDlg& dlg, const std::function<void(CTraceSettingDlg&)>& edit) {
        m_answer = [&](QDialog& d) {
            auto* s = dynamic_cast<CTraceSettingDlg*>(&d);
            if (!s)
                return int(QDialog::Rejected);
            edit(*s);
            s->OnClickedOk();
            return s->result();
        };
        dlg.OnSettings();
        m_answer = nullptr;
    }

    // Answers the next file dialogs by choosing `file`.
    void PickFile(const QString& file) {
        m_answer = [file](QDialog& d) {
            auto* f = qobject_cast<QFileDialog*>(&d);
            if (!f)
                return int(QDialog::Rejected);
            f->selectFile(file);
            return int(QDialog::Accepted);
        };
    }

    // /S-ON on IO3, trigger A on its rising edge: with the servo input staying on the drive waits for good.
    static void ServoOnEdgeSettings(CTraceSettingDlg& s) {
        Select(s.m_cmbIO[2], "/S-ON Servo ON Input");
        s.OnSelChangeIO(2);
        Select(s.m_cmbTargetA, "/S-ON Servo ON Input");
        s.OnSelChangeTargetA();
    }
    // Speed and torque on Data1 and Data2, /COIN and /TGON on IO1 and IO2; trigger A on a rising speed
    // through 0 with 10 % pre-trigger.
    static void SpeedTorqueSettings(CTraceSettingDlg& s) {
        Select(s.m_cmbData[0], "Motor Speed");
        s.OnSelChangeData(0);
        Select(s.m_cmbData[1], "Torque Reference");
        s.OnSelChangeData(1);
        Select(s.m_cmbIO[0], "/COIN Positioning Completed");
        s.OnSelChangeIO(0);
        Select(s.m_cmbIO[1], "/TGON Motor Rotation Detection");
        s.OnSelChangeIO(1);
        Select(s.m_cmbTargetA, "Motor Speed");
        s.OnSelChangeTargetA();
        s.m_cmbEdgeA->setCurrentIndex(0);
        s.OnSelChangeEdgeA();
        s.m_editLevelA->setText("0");
        s.m_editPreTrigger->setText("10");
    }

    // Ticks the scheduler as the poll timer would until done() holds; false after the time limit.
    bool TickUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            m_frame.Tick();
            QCoreApplication::processEvents();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Waits until the drive has finished the capture it was armed for (asked in-process, not on the bus).
    bool WaitForDriveCapture() {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            if (m_drive->readFromBus(TraceSimRegs::kCaptureStatus, 1)[0] == TraceSimRegs::kStatusComplete)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::vector<SimRequest> RequestsFrom(size_t first) {
        const auto log = m_sim.log();
        return {log.begin() + static_cast<long>(std::min(first, log.size())), log.end()};
    }

    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
    LinkLostCounter m_linkLost;
    FakeFrame m_frame;
};

} // namespace

TEST_F(TraceSimTest, SingleCaptureArmsFetchesAndDrawsThroughTheSchedulerRow) {
    CTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    auto log = m_sim.log();
    ASSERT_EQ(log.size(), 2u) << "opening reads the two scale words";
    EXPECT_EQ(log[0].address, 0xE701);
    EXPECT_EQ(log[1].address, 0xE702);
    EXPECT_FALSE(StartButton(dlg)->isEnabled()) << "Start waits for confirmed settings";

    Settings(*dlg, SpeedTorqueSettings);
    EXPECT_EQ(dlg->m_settings.TraceData1, 0x01);
    EXPECT_EQ(dlg->m_settings.TriggerA, 0x001F);

    m_sim.clearLog();
    dlg->OnStartStop();
    EXPECT_EQ(g_bPollTrace.load(), 1);
    log = m_sim.log();
    ASSERT_EQ(log.size(), 26u);
    const int order[26] = {0x2006, 0x2100, 0x2101, 0x2103, 0x210A, 0x2120, 0x2130, 0x2140, 0x2150,
                           0x2121, 0x2131, 0x2141, 0x2151, 0x2122, 0x2132, 0x2142, 0x2152, 0x2200,
                           0x2201, 0x2202, 0x2208, 0x2209, 0x220A, 0x2006, 0x2006, 0x2007};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(log[i].address, order[i]) << i;
        EXPECT_EQ(log[i].function, log[i].count == 2 ? 16 : 6) << i;
    }
    EXPECT_EQ(log[6].values, std::vector<uint16_t>{0x01});
    EXPECT_EQ(log[8].values, std::vector<uint16_t>{0x29});
    EXPECT_EQ(log[10].values, std::vector<uint16_t>{0x03});
    EXPECT_EQ(log[12].values, std::vector<uint16_t>{0x22});
    EXPECT_EQ(log[17].values, std::vector<uint16_t>{100});
    EXPECT_EQ(log[18].values, std::vector<uint16_t>{0x001F});
    EXPECT_EQ(log[24].values, std::vector<uint16_t>{0x2000});

    m_sim.clearLog();
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; })) << "the capture never completed";

    // The fetch: status reads until complete, then Data1, Data2 and the IO word in eleven steps, the
    // trigger index and the stop; Data3 is off and its ring is not read.
    log = m_sim.log();
    size_t i = 0;
    while (i < log.size() && log[i].address == 0x2205)
        ++i;
    ASSERT_GE(i, 1u);
    for (int b = 0; b <= 10; ++b) {
        for (int ring : {0, 1, 3}) {
            ASSERT_LT(i, log.size());
            EXPECT_EQ(log[i].function, 3);
            EXPECT_EQ(log[i].address, 0x4000 + ring * 0x400 + 100 * b);
            EXPECT_EQ(log[i].count, b < 10 ? 100 : 24);
            ++i;
        }
    }
    ASSERT_EQ(log.size(), i + 2);
    EXPECT_EQ(log[i].address, 0x2204);
    EXPECT_EQ(log[i + 1].function, 6);
    EXPECT_EQ(log[i + 1].address, 0x2006);
    EXPECT_EQ(log[i + 1].values, std::vector<uint16_t>{0});

    ASSERT_EQ(dlg->m_vecData1.size(), 1000u);
    EXPECT_EQ(dlg->m_vecData2.size(), 1000u);
    EXPECT_TRUE(dlg->m_vecData3.empty());
    EXPECT_EQ(dlg->m_vecIO1.size(), 1000u);
    EXPECT_EQ(dlg->m_vecIO2.size(), 1000u);
    EXPECT_TRUE(dlg->m_vecIO3.empty());
    // The trigger sample sits after the 100 pre-trigger samples: the speed rises through 0 there.
    EXPECT_LE(dlg->m_vecData1[99], 0);
    EXPECT_GT(dlg->m_vecData1[100], 0);
    EXPECT_EQ(dlg->m_bRunning.load(), 0);
    EXPECT_EQ(StartButton(dlg)->text(), QString::fromUtf8("开始"));
    EXPECT_EQ(dlg->m_history.size(), 1);
    EXPECT_TRUE(m_messages.texts().empty());

    // Drawn: every channel in use leaves its colour in the picture.
    const CTracePicture& pic = *dlg->m_pPicture;
    ASSERT_EQ(pic.m_vecValues[0].size(), 1000u);
    QImage image(dlg->m_pPicture->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    dlg->m_pPicture->Render(painter);
    painter.end();
    image.save(QString::fromStdString(TestPicturePath("trace_capture.png")));
    auto count = [&](QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(QColor(255, 0, 0)), 300) << "Data1";
    EXPECT_GT(count(QColor(0, 255, 0)), 300) << "Data2";
    EXPECT_GT(count(QColor(255, 255, 0)), 100) << "IO1";
    EXPECT_GT(count(QColor(255, 0, 255)), 100) << "IO2";
}

TEST_F(TraceSimTest, ContinuousCaptureRearmsAfterEachFetchUntilStop) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnModeChange(1);
    dlg->OnStartStop();
    m_sim.clearLog();
    ASSERT_TRUE(TickUntil([dlg] { return dlg->m_history.size() >= 2; }));
    EXPECT_EQ(g_bPollTrace.load(), 1);
    EXPECT_EQ(dlg->m_bRunning.load(), 1);

    // After the first fetch's stop write comes the re-arm: steps 2 to 26 of the arming sequence.
    const auto log = m_sim.log();
    size_t stop = 0;
    while (stop < log.size() && !(log[stop].function == 6 && log[stop].address == 0x2006))
        ++stop;
    ASSERT_LT(stop + 25, log.size());
    EXPECT_EQ(log[stop + 1].address, 0x2100);
    EXPECT_EQ(log[stop + 17].address, 0x2200);
    EXPECT_EQ(log[stop + 25].address, 0x2007);
    EXPECT_EQ(log[stop + 25].values, std::vector<uint16_t>{1});

    const size_t before = m_sim.log().size();
    dlg->OnStartStop();
    EXPECT_EQ(g_bPollTrace.load(), 0);
    const auto after = RequestsFrom(before);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].address, 0x2006);
    EXPECT_EQ(StartButton(dlg)->text(), QString::fromUtf8("开始"));
}

TEST_F(TraceSimTest, WhileTheTriggerDoesNotComeThePollOnlyAsksForTheStatus) {
    CTraceDlg* dlg = Open();
    // A rising edge of the servo-on input, which stays on: the drive waits for good.
    Settings(*dlg, ServoOnEdgeSettings);
    ASSERT_EQ(dlg->m_settings.TriggerA, 0x121F);
    dlg->OnStartStop();
    m_sim.clearLog();
    for (int i = 0; i < 40; ++i) {
        m_frame.Tick();
        std::this_thread::sleep_for(1ms);
    }
    const auto log = m_sim.log();
    EXPECT_EQ(log.size(), 8u) << "one status read every fifth tick";
    for (const SimRequest& r : log)
        EXPECT_EQ(r.address, 0x2205);
    EXPECT_EQ(g_bPollTrace.load(), 1);
    EXPECT_TRUE(m_messages.texts().empty());
    dlg->OnStartStop();
    EXPECT_EQ(m_sim.log().back().address, 0x2006);
}

TEST_F(TraceSimTest, SilentDriveStopsThePollWithItsMessageAndNothingHangs) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnStartStop();
    m_sim.setFault(1, SimFault::noReply());
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Communication timeout(0x20C3)!");
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(m_linkLost.calls, 1);

    // The poll has stopped: further ticks exchange nothing.
    const size_t before = m_sim.log().size();
    for (int i = 0; i < 20; ++i)
        m_frame.Tick();
    EXPECT_EQ(m_sim.log().size(), before);
    EXPECT_EQ(dlg->m_bRunning.load(), 1) << "the dialog keeps its running layout until Stop";

    m_sim.clearFault(1);
    dlg->OnStartStop();
    EXPECT_EQ(dlg->m_bRunning.load(), 0);
    EXPECT_EQ(m_sim.log().back().address, 0x2006);
}

TEST_F(TraceSimTest, DriveFallingSilentDuringTheFetchGivesTheRingMessage) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnStartStop();
    ASSERT_TRUE(WaitForDriveCapture());
    m_sim.queueFaults(1, {SimFault::none(), SimFault::noReply(), SimFault::noReply(), SimFault::noReply()});
    m_sim.clearLog();
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    ASSERT_EQ(m_messages.texts(), std::vector<std::string>{"Trace对话框开启时通讯断开(0x20C4)!"});
    EXPECT_TRUE(dlg->m_vecData1.empty()) << "nothing of the failed fetch reaches the capture";
    EXPECT_EQ(dlg->m_history.size(), 0);
}

TEST_F(TraceSimTest, MissingDefinitionStopsBeforeAnyRingIsRead) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    {
        CommLock::Guard guard(m_lock);
        dlg->m_settings.TraceData2 = 0x7E;
    }
    dlg->OnStartStop();
    ASSERT_TRUE(WaitForDriveCapture());
    m_sim.clearLog();
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"未找到Data2对应的反馈数据定义!"});
    for (const SimRequest& r : m_sim.log())
        EXPECT_EQ(r.address, 0x2205);
}

TEST_F(TraceSimTest, HighPrecisionCaptureDecodesRegisterPairs) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, [](CTraceSettingDlg& s) {
        s.m_chkHighPrecision->setChecked(true);
        s.OnClickedHighPrecision();
        Select(s.m_cmbData[0], "Motor Speed (High Precision)");
        s.OnSelChangeData(0);
        Select(s.m_cmbData[1], "Torque Reference (High Precision)");
        s.OnSelChangeData(1);
    });
    ASSERT_EQ(dlg->m_settings.HighPrecision, 1);
    dlg->OnStartStop();
    EXPECT_EQ(m_sim.log().back().address, 0x2007);
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    ASSERT_EQ(dlg->m_vecData1.size(), 500u);
    const CTracePicture& pic = *dlg->m_pPicture;
    double lo = 1e9;
    double hi = -1e9;
    for (double v : pic.m_vecValues[0]) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // 62.5 ms of a 400 ms back-and-forth at up to 1500 min-1, in units of 1/1024 min-1 scaled back.
    EXPECT_GT(hi - lo, 300);
    EXPECT_LT(hi, 1520);
    EXPECT_GT(lo, -1520);
    EXPECT_EQ(pic.m_vecSampleTimes.size(), 500u);
}

TEST_F(TraceSimTest, PollOnTheTimerThreadHandsTheCaptureToTheGuiThread) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnStartStop();
    PollTimer timer;
    timer.start([this] { m_frame.Tick(); });
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (dlg->m_history.size() == 0 && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    timer.stop();
    // A tick may still be waiting for this thread: let it finish before the timer goes.
    m_frame.m_scheduler.Halt([] { QCoreApplication::processEvents(); });
    timer.shutdown();
    ASSERT_EQ(dlg->m_history.size(), 1);
    EXPECT_EQ(dlg->m_pPicture->m_vecValues[0].size(), 1000u);
    EXPECT_EQ(g_bPollTrace.load(), 0);
}

TEST_F(TraceSimTest, SavedCaptureLoadsBackAndADamagedFileChangesNothing) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnStartStop();
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    const std::vector<double> shown = dlg->m_pPicture->m_vecValues[0];

    QTemporaryDir dir;
    const QString path = dir.filePath("capture.std");
    PickFile(path);
    m_sim.clearLog();
    dlg->OnSaveTraceFile();
    const auto log = m_sim.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].address, 0xC800);
    EXPECT_EQ(log[0].count, 8);
    EXPECT_EQ(log[1].address, 0xC000);
    EXPECT_EQ(log[2].address, 0xC811);
    EXPECT_EQ(log[2].count, 11);
    TraceFileContent saved;
    std::string err;
    ASSERT_EQ(ReadTraceFile(path.toStdString(), 0x101, saved, err), TraceFileResult::Ok) << err;
    EXPECT_EQ(saved.servoType, "KD2-01A");
    EXPECT_EQ(saved.motorType, "KM-01A30B-A24");
    EXPECT_EQ(saved.data[0].size(), 1000u);

    // Show something else, then load the file back.
    {
        CommLock::Guard guard(m_lock);
        dlg->m_settings.TraceData1 = 0x04;
    }
    dlg->m_pPicture->m_vecValues[0].clear();
    dlg->OnOpenTraceFile();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(dlg->m_settings.TraceData1, 0x01);
    EXPECT_TRUE(dlg->m_vecData1.empty()) << "a loaded file lives in the picture only";
    ASSERT_EQ(dlg->m_pPicture->m_vecValues[0].size(), shown.size());
    for (size_t k = 0; k < shown.size(); ++k)
        EXPECT_NEAR(dlg->m_pPicture->m_vecValues[0][k], shown[k], 1e-6);

    const QString damaged = dir.filePath("damaged.std");
    {
        std::ifstream in(path.toStdString(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() / 2);
        std::ofstream(damaged.toStdString(), std::ios::binary) << bytes;
    }
    PickFile(damaged);
    dlg->OnOpenTraceFile();
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find(damaged.toStdString()), std::string::npos) << m_messages.texts()[0];
    EXPECT_EQ(dlg->m_pPicture->m_vecValues[0].size(), shown.size()) << "the picture keeps what it showed";

    // An empty file and a file of another kind are no trace files: said so in the window's language, not
    // taken for a trace of another drive model.
    const QString empty = dir.filePath("empty.std");
    const QString picture = dir.filePath("picture.std");
    std::ofstream(empty.toStdString(), std::ios::binary).flush();
    std::ofstream(picture.toStdString(), std::ios::binary) << "\x89PNG\r\n\x1a\n\r\nIHDR\r\n\xff\xfe\r\n";
    const struct {
        QString file;
        const char* said;
    } notTrace[] = {{empty, "\" is not a readable trace file: the file is empty"},
                    {picture, "\" is not a readable trace file: line 4 (SERVO-ID) is not a drive model code"}};
    for (const auto& k : notTrace) {
        m_messages.clear();
        PickFile(k.file);
        dlg->OnOpenTraceFile();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The file \"" + k.file.toStdString() + k.said});
        EXPECT_EQ(dlg->m_pPicture->m_vecValues[0].size(), shown.size()) << "the picture keeps what it showed";
    }

    // A file of an older version with an infinite sample on line 34 (Data1's fifth): it opens, the sample
    // reads as 0, and the message names the file and the line.
    const QString older = dir.filePath("older.std");
    CopyWithLine(path, older, 34, "1.#INF00");
    m_messages.clear();
    PickFile(older);
    dlg->OnOpenTraceFile();
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find(older.toStdString()), std::string::npos) << m_messages.texts()[0];
    EXPECT_NE(m_messages.texts()[0].find("taken as 0: line 34"), std::string::npos) << m_messages.texts()[0];
    ASSERT_EQ(dlg->m_pPicture->m_vecValues[0].size(), shown.size());
    EXPECT_EQ(dlg->m_pPicture->m_vecValues[0][4], 0.0);
    EXPECT_NEAR(dlg->m_pPicture->m_vecValues[0][5], shown[5], 1e-6);
}

// A file whose sampling cycle is above what the drive's register holds (8192000 us): it loads with its
// samples' times as stored and names the line, and Start asks for another sampling time before anything is
// written instead of cutting the cycle to 16 bits.
TEST_F(TraceSimTest, ASamplingCycleBeyondTheRegisterLoadsAsStoredAndStartWritesNothing) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnStartStop();
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    QTemporaryDir dir;
    const QString path = dir.filePath("capture.std");
    PickFile(path);
    dlg->OnSaveTraceFile();
    const QString slow = dir.filePath("slow.std");
    CopyWithLine(path, slow, 13, "SamplingCycle,8192000");
    m_messages.clear();
    PickFile(slow);
    dlg->OnOpenTraceFile();
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0],
              slow.toStdString() + "\nThese values of the trace file are outside what a trace can use:\nline "
                                   "13 (SamplingCycle) 8192000 us is above the 8191875 us a drive can take: "
                                   "shown as stored; set another sampling time before a Start");
    EXPECT_EQ(dlg->m_settings.SamplingCycle, 65536);
    EXPECT_EQ(dlg->m_pPicture->m_nSamplingCycle, 65536);
    EXPECT_EQ(dlg->m_pPicture->m_vecValues[0].size(), 1000u);

    m_messages.clear();
    m_sim.clearLog();
    dlg->OnStartStop();
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"The sampling time 8192000 us is beyond what the drive can take (125 to "
                                 "8191875 us); set another one in the settings."});
    EXPECT_TRUE(m_sim.log().empty());
    EXPECT_EQ(dlg->m_bRunning.load(), 0);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
}

// The identity that a saved file carries, and the model code an opened file is checked against: a read the
// drive refuses is named by its tag, nothing is written, and nothing the picture shows changes.
TEST_F(TraceSimTest, ASaveOrOpenWhoseIdentityReadFailsIsNamedAndChangesNothing) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnStartStop();
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    const std::vector<double> shown = dlg->m_pPicture->m_vecValues[0];
    ASSERT_FALSE(shown.empty());
    QTemporaryDir dir;
    const QString good = dir.filePath("good.std");
    PickFile(good);
    dlg->OnSaveTraceFile();
    ASSERT_TRUE(QFile::exists(good));
    const struct {
        bool save;
        int failingRead; // of the reads the command makes, in order
        int address;
        const char* message;
    } cases[] = {
        {true, 0, 0xC800, "The operation is not supported(0x20CB)"},
        {true, 1, 0xC000, "The operation is not supported(0x20CC)"},
        {true, 2, 0xC811, "The operation is not supported(0x20CD)"},
        {false, 0, 0xC000, "The operation is not supported(0x20CE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const QString target = dir.filePath(c.save ? "failed.std" : "good.std");
        PickFile(target);
        m_messages.clear();
        m_sim.clearLog();
        std::vector<SimFault> faults(c.failingRead, SimFault::none());
        faults.push_back(SimFault::exception(0x0C));
        m_sim.queueFaults(1, faults);
        dlg->m_pPicture->m_vecValues[0] = shown;
        if (c.save)
            dlg->OnSaveTraceFile();
        else
            dlg->OnOpenTraceFile();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
        const auto log = m_sim.log();
        ASSERT_EQ(log.size(), static_cast<size_t>(c.failingRead) + 1)
            << "the reading ends at the failing read";
        EXPECT_EQ(log.back().address, c.address);
        if (c.save) {
            EXPECT_FALSE(QFile::exists(target)) << "no file without the identity";
        }
        EXPECT_EQ(dlg->m_pPicture->m_vecValues[0], shown);
    }
}

// The trace row's own poll meets the lost link, on a poll thread of its own: the poll ends the trace through
// the GUI thread, which serves only the poll's hand-over meanwhile (the window's lamp timer, which would end
// the trace as well, never runs), and keeps the stop for the link. The frame's link-lost handling is stood
// in for here; the stop's way back to the drive through Online Connect is the whole program's
// (tests/e2e/rttrace_e2e_test.cpp).
TEST_F(TraceSimTest, ThePollThatMeetsTheLostLinkEndsTheTraceItself) {
    struct LinkDrop : ILinkLostTarget {
        void OnLinkLost() override { g_bConnected = 0; }
    } drop;
    SetLinkLostTarget(&drop);
    CTraceDlg* dlg = Open();
    Settings(*dlg, ServoOnEdgeSettings);
    dlg->OnStartStop();
    ASSERT_EQ(g_bPollTrace.load(), 1);
    m_messages.clear();
    m_sim.setFault(1, SimFault::noReply());
    std::atomic<bool> polled{false};
    std::thread poll([this, &polled] {
        // The tick that meets the silence drops the link and ends inside it.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (g_bConnected && std::chrono::steady_clock::now() < end)
            m_frame.Tick();
        polled = true;
    });
    while (!polled) {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        std::this_thread::sleep_for(1ms);
    }
    poll.join();
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The link to the drive was lost: the trace stopped."});
    EXPECT_EQ(dlg->m_bRunning.load(), 0);
    EXPECT_EQ(StartButton(dlg)->text(), QString::fromUtf8("开始"));
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Trace, 1));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    // The lamp timer, now served, finds the trace ended and says nothing more.
    const auto end = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(m_messages.texts().size(), 1u);
    m_sim.clearFault(1);
    SetLinkLostTarget(&m_linkLost);
}

// Stop clicked while the poll hands a finished single capture over: the trace ends, the capture is kept,
// and the click does not start another trace; the poll's stop ended the hold, so the click owes nothing.
TEST_F(TraceSimTest, StopClickedAsASingleCaptureFinishesStartsNothing) {
    WaitLongForAnswers(); // a request of the poll's sent again late would look like the click's
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnStartStop();
    ASSERT_TRUE(WaitForDriveCapture());
    std::atomic<bool> done{false};
    std::thread poll([&] {
        while (g_bPollTrace) {
            m_frame.Tick();
            std::this_thread::sleep_for(1ms);
        }
        done = true;
    });
    // The poll has fetched and stopped the capture; its hand-over waits for this thread.
    while (g_bPollTrace)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    // What the drive began to receive from the click on: a request of the poll's the simulated drive logs
    // late on a loaded machine began before it.
    const auto clicked = std::chrono::steady_clock::now();
    dlg->OnStartStop(); // the engineer's Stop, still shown on the button
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    poll.join();
    QCoreApplication::processEvents();

    std::vector<std::string> sent;
    for (const SimRequest& r : m_sim.log())
        if (r.time >= clicked)
            sent.push_back((r.function == 3 ? "R 0x" : "W 0x") + QString::number(r.address, 16).toStdString());
    EXPECT_TRUE(sent.empty()) << "the click wrote to the drive: " << ::testing::PrintToString(sent);
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_EQ(dlg->m_bRunning.load(), 0);
    EXPECT_EQ(g_bPollTrace.load(), 0);
    EXPECT_EQ(StartButton(dlg)->text(), QString::fromUtf8("开始"));
    EXPECT_EQ(dlg->m_history.size(), 1);
    EXPECT_EQ(dlg->m_vecData1.size(), 1000u);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
}

// The capture is fetched whole; when the stop write after it, or the continuous re-arm, fails, the failure is
// reported, the trace ends and the capture is still shown, in the history and savable.
TEST_F(TraceSimTest, AFetchedCaptureIsKeptWhenTheStopOrTheRearmFails) {
    const struct {
        bool continuous;
        int failingRequest; // counted from the first request of the poll that finds the capture complete
        const char* message;
    } cases[] = {
        // status, 33 ring reads, trigger index, stop: the stop is the hold's leave, whether it ends a single
        // capture or comes before the re-arm, and its refusal the owner says
        {false, 35,
         "The drive at address 1 refused the stop (0x2006 := 0): the motor may still be moving or the "
         "drive may still be in its function. The stop is sent again until the drive takes it."},
        {true, 35,
         "The drive at address 1 refused the stop (0x2006 := 0): the motor may still be moving or the "
         "drive may still be in its function. The stop is sent again until the drive takes it."},
        {true, 36, "The operation is not supported(0x1131)"}, // the first write of the re-arm
    };
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingRequest + (c.continuous ? 100 : 0));
        const int history = dlg->m_history.size();
        dlg->OnModeChange(c.continuous ? 1 : 0);
        m_messages.clear();
        dlg->m_vecData1.clear();
        dlg->OnStartStop();
        ASSERT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), &DriveUsers::Trace);
        ASSERT_TRUE(WaitForDriveCapture());
        std::vector<SimFault> faults(c.failingRequest, SimFault::none());
        faults.push_back(SimFault::exception(0x0C));
        m_sim.queueFaults(1, faults);
        ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(dlg->m_history.size(), history + 1);
        EXPECT_EQ(dlg->m_vecData1.size(), 1000u);
        EXPECT_EQ(dlg->m_pPicture->m_vecValues[0].size(), 1000u);
        EXPECT_EQ(dlg->m_bRunning.load(), 0);
        EXPECT_EQ(StartButton(dlg)->text(), QString::fromUtf8("开始"));
        EXPECT_TRUE(GetDlgItemAs<QPushButton>(dlg, CTraceDlg::IDC_SAVE)->isEnabled());
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
        // The drive may still be armed: the owner keeps the stop and sends it again until the drive takes it.
        EXPECT_TRUE(TickUntil([] { return !PendingStops::Any(); }));
    }
}

// A continuous trace whose stop before the re-arm the drive keeps refusing: the trace ends, the stop is kept
// and sent again each second, and the refusal is said once, not again by each retry; once the drive takes
// the stop nothing is left owed.
TEST_F(TraceSimTest, AContinuousTracesRefusedStopIsSaidOnce) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    dlg->OnModeChange(1);
    m_messages.clear();
    dlg->OnStartStop();
    ASSERT_TRUE(WaitForDriveCapture());
    m_sim.setRegisterFault(1, 6, 0x2006, SimFault::exception(4));
    ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
    const auto start = std::chrono::steady_clock::now();
    TickUntil([&] { return std::chrono::steady_clock::now() - start > 2500ms; }, 3s);
    int refusedStops = 0;
    for (const SimRequest& r : m_sim.log())
        refusedStops += r.function == 6 && r.address == 0x2006 && r.outcome == SimRequest::Outcome::Exception;
    EXPECT_GE(refusedStops, 3) << "the refused stop was not sent again";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "The drive at address 1 refused the stop (0x2006 := 0): the motor may still be "
                  "moving or the drive may still be in its function. The stop is sent again "
                  "until the drive takes it."});
    m_sim.clearRegisterFaults(1);
    EXPECT_TRUE(TickUntil([] { return !PendingStops::Any(); }));
    EXPECT_EQ(m_messages.texts().size(), 1u);
}

// The drive's scale words turn the raw samples into the signals' units: 10001/10002 divide scale word A/B by
// 2^14, 10003/10004 (high precision) by 2^24. With words that give factors other than 1 the picture shows
// raw x factor, and a file saved under a comma locale holds those values with a point.
TEST_F(TraceSimTest, CapturesAreScaledByTheDriveScaleWords) {
    m_drive->set(0xE701, 8192);  // A
    m_drive->set(0xE702, 49152); // B
    const struct {
        bool high;
        const char* data1;
        const char* data2;
        double factor1, factor2;
    } cases[] = {
        {false, "Motor Speed", "Torque Reference", 8192 / 16384.0, 49152 / 16384.0},
        {true, "Motor Speed (High Precision)", "Torque Reference (High Precision)", 8192 / 16777216.0,
         49152 / 16777216.0},
    };
    CTraceDlg* dlg = Open();
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high);
        Settings(*dlg, [&](CTraceSettingDlg& s) {
            if (s.m_chkHighPrecision->isChecked() != c.high) {
                s.m_chkHighPrecision->setChecked(c.high);
                s.OnClickedHighPrecision();
            }
            Select(s.m_cmbData[0], c.data1);
            s.OnSelChangeData(0);
            Select(s.m_cmbData[1], c.data2);
            s.OnSelChangeData(1);
        });
        dlg->OnStartStop();
        ASSERT_TRUE(TickUntil([] { return g_bPollTrace == 0; }));
        const CTracePicture& pic = *dlg->m_pPicture;
        const size_t n = c.high ? 500u : 1000u;
        ASSERT_EQ(dlg->m_vecData1.size(), n);
        ASSERT_EQ(pic.m_vecValues[0].size(), n);
        ASSERT_EQ(pic.m_vecValues[1].size(), n);
        bool nonZero = false;
        for (size_t i = 0; i < n; ++i) {
            ASSERT_DOUBLE_EQ(pic.m_vecValues[0][i], dlg->m_vecData1[i] * c.factor1) << i;
            ASSERT_DOUBLE_EQ(pic.m_vecValues[1][i], dlg->m_vecData2[i] * c.factor2) << i;
            nonZero = nonZero || dlg->m_vecData1[i] != 0;
        }
        EXPECT_TRUE(nonZero);

        const ScopedCommaLocale comma;
        ASSERT_TRUE(comma.ok());
        const QString path = dir.filePath(c.high ? "high.std" : "normal.std");
        PickFile(path);
        dlg->OnSaveTraceFile();
        m_answer = nullptr;
        std::ifstream in(path.toStdString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t first = bytes.find("DataTrace1-TraceSize,");
        ASSERT_NE(first, std::string::npos);
        std::istringstream lines(bytes.substr(bytes.find('\n', first) + 1));
        std::string line;
        for (size_t i = 0; i < 5; ++i) {
            std::getline(lines, line);
            EXPECT_EQ(line.find(','), std::string::npos) << line;
            // QString::toDouble reads the C locale's point whatever the default locale.
            EXPECT_NEAR(QString::fromStdString(line).trimmed().toDouble(), pic.m_vecValues[0][i], 1e-6)
                << line;
        }
        TraceFileContent back;
        std::string err;
        ASSERT_EQ(ReadTraceFile(path.toStdString(), 0x101, back, err), TraceFileResult::Ok) << err;
        ASSERT_EQ(back.data[1].size(), n);
        for (size_t i = 0; i < n; i += 97)
            EXPECT_NEAR(back.data[1][i], pic.m_vecValues[1][i], 1e-6) << i;
    }
}

// Opening reads the two scale words; a failed read is reported with its own tag and the second word is not
// read after a failed first.
TEST_F(TraceSimTest, AFailedScaleWordReadIsReportedWithItsTag) {
    const struct {
        int failing;
        const char* message;
        size_t reads;
    } cases[] = {{0, "The operation is not supported(0x20C1)", 1},
                 {1, "The operation is not supported(0x20C2)", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        m_drive->set(0xE701, 1234);
        std::vector<SimFault> faults(c.failing, SimFault::none());
        faults.push_back(SimFault::exception(0x0C));
        m_sim.queueFaults(1, faults);
        m_sim.clearLog();
        m_messages.clear();
        CTraceDlg* dlg = Open();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(m_sim.log().size(), c.reads);
        dlg->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A failed write of Start's arming sequence stops there with its tag, nothing is polled, and Stop ends it;
// a Stop the drive refuses is said by the owner, which keeps it and sends it again, and the trace is over for
// the window. The block is given back both ways.
TEST_F(TraceSimTest, StartAndStopWriteFailuresAreReported) {
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    m_messages.clear();
    m_sim.clearLog();
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::none(), SimFault::none(),
                          SimFault::exception(0x0C)});
    dlg->OnStartStop();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x114D)"});
    // The sequence stops at the failing write; the block, programmed in part, is stopped, and the window shows
    // no trace running.
    ASSERT_EQ(m_sim.log().size(), 6u);
    EXPECT_EQ(m_sim.log()[5].address, 0x2006);
    EXPECT_EQ(g_bPollTrace.load(), 0);
    EXPECT_EQ(dlg->m_bRunning.load(), 0);
    EXPECT_EQ(StartButton(dlg)->text(), QString::fromUtf8("开始"));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    EXPECT_FALSE(PendingStops::Pending(&DriveUsers::Trace, 1));

    dlg->OnStartStop();
    ASSERT_EQ(g_bPollTrace.load(), 1);
    m_messages.clear();
    m_sim.queueFaults(1, {SimFault::exception(0x0C)});
    dlg->OnStartStop();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The drive at address 1 refused the stop (0x2006 := 0): the motor may "
                                       "still be moving or the drive may still be in its function. The stop is "
                                       "sent again until the drive takes it."});
    EXPECT_EQ(g_bPollTrace.load(), 0);
    EXPECT_EQ(dlg->m_bRunning.load(), 0);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Trace, 1));
}

// A trigger level that, scaled for the drive, does not fit its two registers is refused before any write.
TEST_F(TraceSimTest, ALevelTheDriveCannotHoldIsRefusedBeforeAnyWrite) {
    m_drive->set(0xE701, 8192); // Data1's motor speed: factor 0.5, so the drive's value is twice the level
    CTraceDlg* dlg = Open();
    Settings(*dlg, SpeedTorqueSettings);
    const struct {
        int level;
        bool refused;
    } cases[] = {{1073741823, false}, {1073741824, true}, {-1073741824, false}, {-1073741825, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        {
            CommLock::Guard guard(m_lock);
            dlg->m_settings.TriggerA_Level = c.level;
        }
        m_messages.clear();
        m_sim.clearLog();
        dlg->OnStartStop();
        if (c.refused) {
            EXPECT_EQ(m_messages.texts(),
                      std::vector<std::string>{"The level " + std::to_string(c.level) +
                                               " of trigger A is beyond what the drive can take!"});
            EXPECT_TRUE(m_sim.log().empty());
            EXPECT_EQ(dlg->m_bRunning.load(), 0);
            EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
        } else {
            EXPECT_TRUE(m_messages.texts().empty()) << testing::PrintToString(m_messages.texts());
            ASSERT_EQ(m_sim.log().size(), 26u);
            const std::vector<uint16_t> words = m_sim.log()[19].values; // 0x2202, low word first
            ASSERT_EQ(words.size(), 2u);
            EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(words[1]) << 16 | words[0]), 2 * c.level);
            dlg->OnStartStop();
        }
    }
}
