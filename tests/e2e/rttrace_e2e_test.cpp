// The traces in the whole program, on the real poll thread, while the link goes: the realtime trace's
// window says so, STOP stops at once, and the capture's stop, the trace block hold's leave, is kept by the
// owner and reaches the drive first when Online Connect has brought the link back. A triggered trace waiting
// for its trigger says the link went and ends the same way.
#include "ProgramOnSim.h"
#include "TraceSettings.h"
#include "app/MainMenu.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "rttrace/RealtimeGlobals.h"
#include "rttrace/RtButtonPictures.h"
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "trace/CTraceDlg.h"
#include "trace/CTraceSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

template <class Program> class RealtimeOn : public Program {
protected:
    // The settings dialog is filled as the engineer fills it: speed and torque, recording into `folder`;
    // the connection dialog is worked as the harness works it.
    void answerSettingsWith(const fs::path& folder) {
        DialogRunner::setHook([this, folder](QDialog& d) {
            if (auto* login = dynamic_cast<CLoginDlg*>(&d))
                return this->connectThroughWindow(*login);
            if (const std::optional<int> chosen = ChosenFolder(d, folder.string()))
                return *chosen;
            auto* s = dynamic_cast<CRealtimeTraceSettingDlg*>(&d);
            if (!s)
                return int(QDialog::Rejected);
            return RecordSpeedAndTorqueInto(*s, folder.string());
        });
    }
    static long Lines(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::count(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>(), '\n');
    }
};

class RealtimeInProgram : public RealtimeOn<ProgramOnSim> {
protected:
    // A trace that waited for its trigger as the link went: the window says so once and shows the trace
    // ended, the owner keeps its stop for the drive; once Online Connect has brought the link back the stop
    // is the first write to the drive, and the block is free.
    void ExpectTheTraceEndedAndItsStopGoesFirstWhenTheLinkIsBack(CTraceDlg& dlg) {
        ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }));
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{"The link to the drive was lost: the trace stopped."});
        EXPECT_EQ(dlg.m_bRunning.load(), 0);
        EXPECT_EQ(g_bPollTrace.load(), 0);
        EXPECT_EQ(dlg.itemAs<QAbstractButton>(CTraceDlg::IDC_START)->text(), QString::fromUtf8("开始"));
        EXPECT_TRUE(PendingStops::Pending(&DriveUsers::Trace, 1));
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);

        const size_t at = m_sim->log().size();
        ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
        ASSERT_TRUE(waitFor([] { return !PendingStops::Pending(&DriveUsers::Trace); }));
        const std::vector<SimRequest> writes = writesTo(1, at);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front().address, 0x2006) << "the stop did not go first";
        EXPECT_EQ(writes.front().values, std::vector<uint16_t>{0});
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
        EXPECT_EQ(m_messages.texts().size(), 1u);
    }
};

TEST_F(RealtimeInProgram, ALinkLostWhileRecordingIsShownStopStopsAndTheStopGoesWhenTheLinkIsBack) {
    const fs::path folder = m_dir / "records";
    fs::create_directories(folder);
    answerSettingsWith(folder);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(32888));
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg != nullptr; }));
    CRealtimeTraceDlg* dlg = m_frame->m_pRealtimeTraceDlg;
    auto* startStop = dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_START_STOP);
    const int height = dlg->height();
    // Settings taken three times: the window still gets one pending-stop line and one link watch.
    for (int i = 0; i < 3; ++i)
        clickThroughWindow(dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_SETTINGS));
    ASSERT_TRUE(waitFor([startStop] { return startStop->isEnabled(); }));
    EXPECT_EQ(dlg->height(), height);
    clickThroughWindow(startStop);
    ASSERT_TRUE(waitFor([dlg] { return dlg->Sampler().Running(); }));
    ASSERT_TRUE(waitFor([dlg] { return dlg->Picture()->Model().SampleTimes().size() >= 100; }));

    ASSERT_NO_FATAL_FAILURE(loseLink());
    auto* status = dlg->itemAs<QLabel>(CRealtimeTraceDlg::IDC_LOST_SAMPLES);
    ASSERT_TRUE(waitFor([status] { return status->text().startsWith("Link lost"); }));
    // Everything taken before the loss is in the record file already.
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
    const fs::path segment = folder / (dlg->Sampler().FileStamp() + name);
    const size_t taken = dlg->Picture()->Model().SampleTimes().size();
    EXPECT_EQ(Lines(segment), static_cast<long>(3 + taken));

    // STOP without a link: sampling stops at once, the window shows it, the owner keeps the stop.
    m_messages.clear();
    clickThroughWindow(startStop);
    ASSERT_TRUE(waitFor([dlg] { return !dlg->Sampler().Running(); }));
    EXPECT_EQ(RtButtonPictures::BitmapOf(startStop), RtButtonPictures::kStart);
    EXPECT_TRUE(dlg->item(CRealtimeTraceDlg::IDC_SETTINGS)->isEnabled());
    EXPECT_TRUE(PendingStops::Pending(&DriveUsers::RealtimeTrace, 1));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    EXPECT_EQ(Lines(segment), static_cast<long>(3 + taken));
    const auto pendingLines = dlg->findChildren<PendingStopLine*>();
    ASSERT_EQ(pendingLines.size(), 1);
    QLabel* line = pendingLines.front()->Label();
    ASSERT_TRUE(waitFor([line] { return line->isVisible(); }, std::chrono::seconds(1)));
    int shown = 0;
    for (QLabel* label : dlg->findChildren<QLabel*>())
        shown += label->isVisible() && label->text().startsWith("Stop not yet sent");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dlg->height(), height + line->height()) << "the window grew by more than one line";
    int watches = 0;
    for (QTimer* timer : dlg->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        watches += timer->interval() == 250;
    EXPECT_EQ(watches, 1);

    // Online Connect brings the link back: the stop reaches drive 1 before the polls, and the block is free.
    const size_t at = m_sim->log().size();
    ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
    ASSERT_TRUE(waitFor([] { return !PendingStops::Pending(&DriveUsers::RealtimeTrace); }));
    bool stopped = false;
    for (const SimRequest& w : writesTo(1, at))
        stopped = stopped || (w.address == 0x2006 && w.values.at(0) == 0);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
}

// The trace waits for a rising edge of the servo-on input, which stays on: the drive falls silent meanwhile.
TEST_F(RealtimeInProgram, ALinkLostWhileATraceWaitsIsSaidAndTheStopGoesWhenTheLinkIsBack) {
    DialogRunner::setHook([this](QDialog& d) {
        if (auto* login = dynamic_cast<CLoginDlg*>(&d))
            return connectThroughWindow(*login);
        auto* s = dynamic_cast<CTraceSettingDlg*>(&d);
        return s ? WaitForServoOnEdge(*s) : int(QDialog::Rejected);
    });
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(32886));
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pTraceDlg != nullptr; }));
    CTraceDlg* dlg = m_frame->m_pTraceDlg;
    clickThroughWindow(dlg->itemAs<QAbstractButton>(CTraceDlg::IDC_SETTINGS));
    auto* start = dlg->itemAs<QAbstractButton>(CTraceDlg::IDC_START);
    ASSERT_TRUE(waitFor([start] { return start->isEnabled(); }));
    clickThroughWindow(start);
    ASSERT_TRUE(waitFor([] { return g_bPollTrace.load() == 1; }));
    m_messages.clear();

    ASSERT_NO_FATAL_FAILURE(loseLink());
    ExpectTheTraceEndedAndItsStopGoesFirstWhenTheLinkIsBack(*dlg);
}

// The same trace waiting, when the status panel's rows find the link lost first while the trace's own poll
// would still be answered: the window ends the trace all the same, says so once, and its stop goes first
// once the link is back.
TEST_F(RealtimeInProgram, ALinkLostFoundByThePanelFirstEndsAWaitingTraceAllTheSame) {
    DialogRunner::setHook([this](QDialog& d) {
        if (auto* login = dynamic_cast<CLoginDlg*>(&d))
            return connectThroughWindow(*login);
        auto* s = dynamic_cast<CTraceSettingDlg*>(&d);
        return s ? WaitForServoOnEdge(*s) : int(QDialog::Rejected);
    });
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runMenuCommand(32886));
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pTraceDlg != nullptr; }));
    CTraceDlg* dlg = m_frame->m_pTraceDlg;
    clickThroughWindow(dlg->itemAs<QAbstractButton>(CTraceDlg::IDC_SETTINGS));
    auto* start = dlg->itemAs<QAbstractButton>(CTraceDlg::IDC_START);
    ASSERT_TRUE(waitFor([start] { return start->isEnabled(); }));
    clickThroughWindow(start);
    ASSERT_TRUE(waitFor([] { return g_bPollTrace.load() == 1; }));
    m_messages.clear();

    for (int address : kPanelAddresses)
        m_sim->setRegisterFault(1, 3, address, SimFault::noReply());
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
    FrameServices::WaitForTickEnd();
    m_sim->clearRegisterFaults(1);
    ExpectTheTraceEndedAndItsStopGoesFirstWhenTheLinkIsBack(*dlg);
}

// The realtime trace on two drives (1 and 3), the program on the drive at 1, while the link goes: by the
// drive falling silent, by the status panel's reads failing while the trace's own still answer, or by
// Disconnect from the menu. Once Online Connect has brought a link back, sampling goes on only on the drive
// that was capturing and still captures; a drive restarted during the outage, or the program on the other
// drive, ends sampling with a message, draws nothing more, reads and writes nothing on the other drive, and
// the capture's stop reaches the drive at 1 once the program is there.
class RealtimeOnTwoDrives : public RealtimeOn<ProgramOnTwoDrives> {
protected:
    enum class Going { DriveSilent, PanelFirst, Disconnect };
    enum class Back { SameDrive, SameDriveRestarted, OtherDrive };

    static const char* Name(Going g) {
        return g == Going::DriveSilent ? "drive silent" : g == Going::PanelFirst ? "panel first" : "Disconnect";
    }
    static const char* Name(Back b) {
        return b == Back::SameDrive ? "same drive" : b == Back::SameDriveRestarted ? "restarted" : "other drive";
    }

    void goLink(Going g) {
        switch (g) {
        case Going::DriveSilent:
            ASSERT_NO_FATAL_FAILURE(loseLink());
            break;
        case Going::PanelFirst:
            // Only the status panel's reads go unanswered: the trace's own poll would still be answered.
            for (int address : kPanelAddresses)
                m_sim->setRegisterFault(1, 3, address, SimFault::noReply());
            ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
            FrameServices::WaitForTickEnd();
            m_sim->clearRegisterFaults(1);
            break;
        case Going::Disconnect:
            ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
            ASSERT_EQ(g_bConnected.load(), 0);
            break;
        }
    }

    // Reads of the capture's status and rings, and writes, that reached one drive since the log index.
    std::vector<SimRequest> traceRequestsTo(int slave, size_t from) const {
        std::vector<SimRequest> out;
        for (const SimRequest& r : requestsFrom(from))
            if (r.slave == slave && (r.function != 3 || r.address == 0x2206 || r.address == 0x2006 ||
                                     (r.address >= 0x4000 && r.address < 0x4800)))
                out.push_back(r);
        return out;
    }
    static bool StopAmong(const std::vector<SimRequest>& writes) {
        return std::any_of(writes.begin(), writes.end(), [](const SimRequest& w) {
            return w.address == 0x2006 && !w.values.empty() && w.values[0] == 0;
        });
    }
};

TEST_F(RealtimeOnTwoDrives, SamplingGoesOnAfterTheLinkOnlyOnTheDriveThatStillCaptures) {
    const fs::path folder = m_dir / "records";
    fs::create_directories(folder);
    answerSettingsWith(folder);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(g_nSlaveAddr, 1);
    ASSERT_TRUE(runMenuCommand(32888));
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg != nullptr; }));
    CRealtimeTraceDlg* dlg = m_frame->m_pRealtimeTraceDlg;
    auto* startStop = dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_START_STOP);
    clickThroughWindow(dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_SETTINGS));
    ASSERT_TRUE(waitFor([startStop] { return startStop->isEnabled(); }));
    auto samples = [dlg] { return dlg->Picture()->Model().SampleTimes().size(); };

    const std::pair<Going, Back> cells[] = {
        {Going::DriveSilent, Back::SameDrive},          {Going::DriveSilent, Back::SameDriveRestarted},
        {Going::PanelFirst, Back::SameDriveRestarted},  {Going::PanelFirst, Back::OtherDrive},
        {Going::Disconnect, Back::SameDriveRestarted}, {Going::Disconnect, Back::OtherDrive},
    };
    for (const auto& [going, back] : cells) {
        SCOPED_TRACE(std::string(Name(going)) + " / " + Name(back));
        ASSERT_EQ(g_nSlaveAddr, 1);
        clickThroughWindow(startStop);
        ASSERT_TRUE(waitFor([dlg] { return dlg->Sampler().Running(); }));
        ASSERT_TRUE(waitFor([&] { return samples() >= 50; }));
        m_messages.clear();

        ASSERT_NO_FATAL_FAILURE(goLink(going));
        if (back == Back::SameDriveRestarted) {
            std::string err;
            ASSERT_TRUE(m_sim->restartSlave(1, err)) << err;
            ASSERT_EQ(m_sim->slave(1)->get(0x2006), 0);
        }
        const size_t at = m_sim->log().size();
        ASSERT_NO_FATAL_FAILURE(reconnectTo(back == Back::OtherDrive ? 3 : 1));
        if (back == Back::SameDrive) {
            // Still capturing: sampling goes on, and STOP stops it on the drive at 1.
            const size_t before = samples();
            EXPECT_TRUE(waitFor([&] { return samples() >= before + 50; }, 3s));
            EXPECT_TRUE(dlg->Sampler().Running());
            EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
            clickThroughWindow(startStop);
            EXPECT_TRUE(waitFor([dlg] { return !dlg->Sampler().Running(); }));
            EXPECT_TRUE(StopAmong(writesTo(1, at)));
        } else {
            const std::string message =
                back == Back::OtherDrive
                    ? "The realtime trace has stopped: the program is now connected to the drive at address 3, "
                      "not to the drive at address 1 that was capturing. The capture's stop is sent to that "
                      "drive once the program is connected to it again."
                    : "The realtime trace has stopped: when the link came back, the drive at address 1 was no "
                      "longer capturing (it may have been restarted). Start sampling again.";
            ASSERT_TRUE(waitFor([this] { return !m_messages.texts().empty(); }, 3s));
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{message});
            EXPECT_FALSE(dlg->Sampler().Running());
            EXPECT_TRUE(waitFor([&] { return RtButtonPictures::BitmapOf(startStop) == RtButtonPictures::kStart; }));
            EXPECT_TRUE(dlg->item(CRealtimeTraceDlg::IDC_SETTINGS)->isEnabled());
            // Nothing more is drawn: no stale ring words taken for new samples.
            const size_t after = samples();
            idle(300ms);
            EXPECT_EQ(samples(), after);
            EXPECT_EQ(dlg->Sampler().LostSamples(), 0);
            if (back == Back::OtherDrive) {
                EXPECT_TRUE(traceRequestsTo(3, at).empty()) << "the trace read or wrote the drive at 3";
                // The move to another drive ended the hold; its stop is kept for the drive at 1.
                EXPECT_TRUE(PendingStops::Pending(&DriveUsers::RealtimeTrace));
                EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
                // Online Connect is offered once the link is down.
                ASSERT_NO_FATAL_FAILURE(loseLink());
                ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
            }
            EXPECT_TRUE(waitFor([] { return !PendingStops::Pending(&DriveUsers::RealtimeTrace); }, 3s));
            EXPECT_TRUE(StopAmong(writesTo(1, at)));
        }
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
        EXPECT_EQ(m_sim->slave(1)->get(0x2006), 0) << "the drive at 1 still captures";
        EXPECT_TRUE(writesTo(3, at).empty());
    }
}

} // namespace
