// What a drive gives belongs to that drive, on the whole program with two drives on the bus (1 and 3), the
// program on the one at 3. Their scale words differ: the drive at 3 scales its speed three times (0xE701 =
// 3 x 2^14), the drive at 1 once. A capture made on one drive is shown, restored from the history and saved
// with the scale words it was captured with, after the program read the other drive's words, and back on its
// own drive before any Start. Their firmware differs too: what a window computes from it (the shortest
// autotuning distance) is the connected drive's, not the one the program met first.
#include "app/MainMenu.h"
#include "e2e/TraceSettings.h"
#include "e2e/TuningOnProgram.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "trace/CTraceDlg.h"
#include "trace/CTraceHistoryDlg.h"
#include "trace/CTracePicture.h"
#include "trace/TraceFile.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeWidget>

using namespace std::chrono_literals;

namespace {

using T = CTraceDlg;

constexpr uint16_t kThreeTimes = 3 * 16384;
constexpr uint16_t kOnce = 16384;
constexpr uint16_t kFirmware260 = 0x0260;

class DriveValues : public TuningOnProgram {
protected:
    void SetUp() override {
        TuningOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        m_sim->slave(3)->set(0xE701, kThreeTimes);
        m_sim->slave(1)->set(0xE701, kOnce);
        // The drive at 3 runs firmware 2.60, on which autotuning moves at least 0.25 r; the drive at 1 keeps
        // 2.13, on which it moves at least 0.5 r.
        m_sim->slave(3)->set(0xC006, kFirmware260);
        // The tuning command opens the tuning window on either drive.
        SimSlave& one = *m_sim->slave(1);
        one.set(0x170, one.get(0x170) & 0xFFF0);
        // A file dialog chooses m_file (the platform's file dialog takes no input a test could send it); the
        // trace's settings are filled for a capture the drive completes at once.
        m_runModal = [this](QDialog& d) -> std::optional<int> {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                files->selectFile(QString::fromStdString(m_file));
                return int(QDialog::Accepted);
            }
            return FilledTraceSettings(d, true);
        };
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_EQ(g_nSlaveAddr, 3);
    }

    T* openTrace() {
        EXPECT_TRUE(runMenuCommand(ID_TRACE));
        EXPECT_TRUE(waitFor([this] { return m_frame->m_pTraceDlg != nullptr; }));
        return m_frame->m_pTraceDlg;
    }
    // Settings, then Start, clicked through the window; the drive completes the capture at once.
    void capture(T& t) {
        clickThroughWindow(t.item(T::IDC_SETTINGS));
        ASSERT_TRUE(waitFor([&] { return t.item(T::IDC_START)->isEnabled(); }, 1s));
        clickThroughWindow(t.item(T::IDC_START));
        ASSERT_TRUE(waitFor([&] { return t.m_bRunning.load() == 0 && !t.m_vecData1.empty(); }, 10s))
            << "no capture: " << ::testing::PrintToString(m_messages.texts());
    }
    // The history's entry double-clicked on its time, as the engineer brings a capture back, over a picture
    // the settings emptied.
    void restoreThroughHistory(T& t, int row) {
        clickThroughWindow(t.item(T::IDC_SETTINGS));
        ASSERT_TRUE(t.m_pPicture->m_vecValues[0].empty()) << "the settings left the picture as it was";
        clickThroughWindow(t.item(T::IDC_HISTORY));
        CTraceHistoryDlg& h = *t.m_pHistoryDlg;
        ASSERT_TRUE(waitFor([&] { return h.isVisible(); }, 1s));
        QTreeWidget* list = h.m_listHistory;
        ASSERT_GT(list->topLevelItemCount(), row);
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        doubleClickThroughWindow(list->viewport(),
                                 QPoint(list->header()->sectionViewportPosition(2) + 5, rect.center().y()));
    }
    // Save clicked through the window into file; what the file holds.
    TraceFileContent save(T& t, const std::string& file) {
        m_file = file;
        std::filesystem::remove(file);
        clickThroughWindow(t.item(T::IDC_SAVE));
        TraceFileContent content;
        std::string err;
        EXPECT_EQ(ReadTraceFile(file, m_sim->slave(3)->get(0xC000), content, err), TraceFileResult::Ok)
            << err;
        return content;
    }
    void openRealtimeTrace() {
        ASSERT_TRUE(runMenuCommand(ID_REALTIME_TRACE));
        ASSERT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg != nullptr; }));
    }
    void closeRealtimeTrace() {
        if (CRealtimeTraceDlg* r = m_frame->m_pRealtimeTraceDlg)
            windowOf(r)->close();
        ASSERT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg == nullptr; }, 1s));
    }

    std::string m_file;
};

// The triggered trace captures the motor speed on the drive at 3, whose words scale it three times. The
// program moves to the drive at 1 and its realtime trace reads that drive's words; the capture restored from
// the history still shows what the drive at 3 gave, Save writes that into the file stamped as the drive at
// 3, and back on the drive at 3 a restore before any Start shows it too.
TEST_F(DriveValues, ACaptureKeepsTheScaleItsDriveGaveIt) {
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    ASSERT_NO_FATAL_FAILURE(capture(*t));
    const std::vector<int> raw = t->m_vecData1;
    std::vector<double> captured;
    for (int sample : raw)
        captured.push_back(3.0 * sample);
    ASSERT_EQ(t->m_pPicture->m_vecValues[0], captured) << "the capture is not scaled by its drive's words";
    ASSERT_TRUE(std::any_of(raw.begin(), raw.end(), [](int s) { return s != 0; })) << "nothing to scale";
    const TraceFileContent first = save(*t, path("first.std"));
    ASSERT_EQ(first.data[0].size(), captured.size());

    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
    ASSERT_NO_FATAL_FAILURE(openRealtimeTrace());
    EXPECT_EQ(m_frame->m_pRealtimeTraceDlg->Sampler().Scale(), (ScaleWords{kOnce, 16384}));
    ASSERT_EQ(m_frame->m_pTraceDlg, t);
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(restoreThroughHistory(*t, 0));
    EXPECT_TRUE(waitFor([&] { return t->m_pPicture->m_vecValues[0] == captured; }, 2s))
        << "restored on the drive at 1: " << t->m_pPicture->m_vecValues[0].front() << " for "
        << captured.front();
    const TraceFileContent later = save(*t, path("later.std"));
    EXPECT_EQ(later.servoType, first.servoType);
    EXPECT_EQ(later.data[0], first.data[0]) << "the file holds other values than the capture";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    ASSERT_NO_FATAL_FAILURE(closeRealtimeTrace());

    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    ASSERT_NO_FATAL_FAILURE(restoreThroughHistory(*t, 0));
    EXPECT_TRUE(waitFor([&] { return t->m_pPicture->m_vecValues[0] == captured; }, 2s))
        << "restored on the drive at 3 before any Start: " << t->m_pPicture->m_vecValues[0].front() << " for "
        << captured.front();
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// The program starts on the drive at 3 (firmware 2.60) and moves to the drive at 1 (2.13). Autotuning there
// with a distance of about 0.31 r is refused before anything is written, with the shortest distance of the
// drive at 1: the firmware the program read from the drive at 3 serves no other drive.
TEST_F(DriveValues, TheShortestAutotuningDistanceIsTheConnectedDrives) {
    const std::string tooShort = "The moving distance is greater than or equal to 0.5 r .";
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
    CAutoTuningDlg* conditions = OpenConditions();
    ASSERT_NE(conditions, nullptr);
    typeThroughWindow(conditions->Item(CAutoTuningDlg::IDC_DISTANCE), "330");
    ASSERT_EQ(conditions->ItemText(CAutoTuningDlg::IDC_CONVERTED), "0.31");
    m_messages.clear();
    const size_t from = m_sim->log().size();
    clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{tooShort});
    EXPECT_TRUE(writesTo(1, from).empty()) << "a distance too short for the drive at 1 was written to it";
    EXPECT_TRUE(writesTo(3, 0).empty());
    CloseTuningWindows();
}

} // namespace
