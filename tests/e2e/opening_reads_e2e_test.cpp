// What a window reads as it opens, through the whole program with drives 1 and 3 on the bus, the window
// opened while the link was lost: it shows what it could not read as not read, never a default, and reads it
// from its own drive before it works from it: by itself once the link to that drive is back (the adapter
// plugged back, Online Connect), or at the click that opens the link again. From then on it shows, scales,
// records and writes what a window opened with the link up does; the other drive hears nothing. A command
// whose window can only work from what its opening checks is refused before any window opens.
#include "app/MainMenu.h"
#include "e2e/TraceSettings.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "rttrace/CRealTimeCursorDlg.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "rttrace/RealtimeGlobals.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CAxisNameUpdDlg.h"
#include "setup/CWireCheckDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "setup/SetupBitmaps.h"
#include "tuning/CTuningLessDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;
using R = CRealtimeTraceDlg;

const std::string kBack =
    "The link to the drive at address 3 was down. This window opened it again and read "
    "again from the drive what it shows; the window wrote nothing. Check the values, then "
    "try again.";

class OpeningReads : public WindowRoadsOnProgram {
protected:
    // The scale words of the drive at 3 tell its samples from the drive at 1's: speed x 3, torque x 2.
    static constexpr uint16_t kScaleA = 3 * 16384;
    static constexpr uint16_t kScaleB = 2 * 16384;

    void SetUp() override {
        WindowRoadsOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        m_sim->slave(3)->set(0xE701, std::vector<uint16_t>{kScaleA, kScaleB});
    }

    // The adapter is pulled: the program's exchanges meet the I/O error and the program hears of the
    // removal.
    void PullAdapter() {
        m_sim->pullAdapter();
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s)) << "the I/O error lost no link";
        FrameServices::WaitForTickEnd();
        DeviceWatcher::fakeRemoval(kAdapterName);
    }
    // The adapter is plugged back: the program reconnects by itself.
    void PlugAdapterBack() {
        std::string err;
        ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
        DeviceWatcher::fakeArrival(kAdapterName);
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }, 10s)) << "no automatic reconnection";
    }

    // The realtime trace's settings as the engineer fills them: speed and torque, recorded into m_records.
    void RecordSpeedAndTorque() {
        m_runModal = [this](QDialog& d) -> std::optional<int> {
            if (const std::optional<int> chosen = ChosenFolder(d, m_records.string()))
                return chosen;
            auto* s = dynamic_cast<CRealtimeTraceSettingDlg*>(&d);
            if (!s)
                return std::nullopt;
            return RecordSpeedAndTorqueInto(*s, m_records.string());
        };
    }
    // Settings, Start, a second of samples, STOP, each through the window; the record's sample lines.
    std::vector<std::pair<float, float>> SampleAndStop(R& r) {
        clickThroughWindow(r.item(R::IDC_SETTINGS));
        EXPECT_TRUE(waitFor([&] { return r.item(R::IDC_START_STOP)->isEnabled(); }, 1s));
        clickThroughWindow(r.item(R::IDC_START_STOP));
        EXPECT_TRUE(waitFor([&] { return r.Picture()->Model().SampleTimes().size() >= 100; }, 5s))
            << "the realtime trace does not sample: " << ::testing::PrintToString(m_messages.texts());
        char name[32];
        std::snprintf(name, sizeof name, "-%02d.cvs", static_cast<int>(g_nRtSegmentNo));
        const fs::path segment = m_records / (r.Sampler().FileStamp() + name);
        clickThroughWindow(r.item(R::IDC_START_STOP));
        EXPECT_TRUE(waitFor([&] { return !r.Sampler().Running(); }, 2s));
        std::vector<std::pair<float, float>> lines;
        std::ifstream file(segment, std::ios::binary);
        std::string line;
        for (int n = 0; std::getline(file, line); ++n) {
            if (n < 3)
                continue; // the header
            float d1 = 0, d2 = 0;
            if (std::sscanf(line.c_str(), "%f, %f", &d1, &d2) == 2)
                lines.emplace_back(d1, d2);
        }
        return lines;
    }

    fs::path m_records;
};

// The realtime trace, opened while the link to the drive at 1 was lost and then connected to the drive at 3
// through Online Connect, and opened again there with the link up: both show and record the drive at 3's
// speed and torque scaled by its own scale words (whole multiples of 3 and 2 of the drive's units, the speed
// swinging over hundreds of min-1), the record holds what is shown, and the cursors open. Nothing reaches
// the drive at 1 once the program is on 3.
TEST_F(OpeningReads, TheRealtimeTraceScalesByItsOwnDrivesWordsHoweverItWasOpened) {
    m_records = m_dir / "records";
    fs::create_directories(m_records);
    RecordSpeedAndTorque();
    m_connectTo = 1;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loseLink());
    size_t connected = 0;
    for (const bool whileLost : {true, false}) {
        SCOPED_TRACE(whileLost ? "opened while the link was lost" : "opened with the link up");
        ASSERT_TRUE(runMenuCommand(ID_REALTIME_TRACE));
        ASSERT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg != nullptr; }));
        R* r = m_frame->m_pRealtimeTraceDlg;
        if (whileLost) {
            ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
            // drivesim logs a request as it takes it in, and on a loaded machine the scan's last probe of
            // the drive at 1 may come in after the connection is made: the requests on the bus come in their
            // order, so from the first request to 3 logged after the connection on, none is the scan's.
            const size_t mark = m_sim->log().size();
            ASSERT_TRUE(waitFor([&] {
                const std::vector<SimRequest> log = m_sim->log();
                for (size_t i = mark; i < log.size(); ++i)
                    if (log[i].slave == 3) {
                        connected = i;
                        return true;
                    }
                return false;
            })) << "nothing was asked of the drive at 3";
        }
        m_messages.clear();
        const std::vector<std::pair<float, float>> recorded = SampleAndStop(*r);
        const std::vector<float> speed = r->Picture()->Model().Data1Values();
        const std::vector<float> torque = r->Picture()->Model().Data2Values();
        ASSERT_GE(speed.size(), 100u);
        float fastest = 0;
        for (size_t i = 0; i < speed.size(); ++i) {
            ASSERT_EQ(std::fmod(speed[i], 3.0f), 0.0f) << "sample " << i << ": " << speed[i];
            ASSERT_EQ(std::fmod(torque[i], 2.0f), 0.0f) << "sample " << i << ": " << torque[i];
            fastest = std::max(fastest, std::fabs(speed[i]));
        }
        EXPECT_GE(fastest, 300.0f) << "the speed is not shown in min-1";
        ASSERT_EQ(recorded.size(), speed.size()) << "the record does not hold every sample shown";
        for (size_t i = 0; i < recorded.size(); ++i) {
            ASSERT_EQ(recorded[i].first, speed[i]) << "line " << i;
            ASSERT_EQ(recorded[i].second, torque[i]) << "line " << i;
        }
        clickThroughWindow(r->item(R::IDC_CURSOR));
        ASSERT_NE(r->CursorWindow(), nullptr);
        EXPECT_TRUE(waitFor([r] { return r->CursorWindow()->isVisible(); }, 1s)) << "the cursors do not open";
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        windowOf(r)->close();
        ASSERT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg == nullptr; }, 2s));
    }
    const std::vector<SimRequest> log = m_sim->log();
    for (size_t i = connected; i < log.size(); ++i)
        EXPECT_NE(log[i].slave, 1) << "the drive at 1 was asked or written: request " << i << " (function "
                                   << log[i].function << " at 0x" << std::hex << log[i].address << std::dec
                                   << ") after " << connected;
}

// Write protection opened while the link was lost, on a drive that prohibits writing: its digits show dashes
// (not read), its steps are not offered and it says the setting is not read. Apply with no digit touched
// opens the link again, reads the drive's setting into the digits and says so, writing nothing; the second
// Apply writes back what the drive holds. The drive still prohibits writing; the drive at 1 hears nothing.
TEST_F(OpeningReads, WriteProtectionWritesNoSettingItNeverRead) {
    m_sim->slave(3)->set(0x2020, 1);
    m_sim->slave(3)->set(0x2003, 1);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loseLink());
    const size_t lost = m_sim->log().size();
    bool reached = false;
    OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION)([&](QWidget& window) {
        auto& w = static_cast<CWriteProtectDlg&>(window);
        reached = true;
        for (int digit : {1231, 1233, 1234, 1235})
            EXPECT_EQ(BitmapOf(w.item(digit)), Bmp::kSegmentDash) << "digit " << digit << " shows a value";
        EXPECT_FALSE(w.item(1236)->isEnabled()) << "a digit never read can be stepped";
        EXPECT_EQ(w.m_stcMessage->text().toStdString(), "Writing prohibition not read");
        m_messages.clear();
        clickThroughWindow(w.m_btnApply);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kBack});
        EXPECT_TRUE(writesTo(3, lost).empty()) << "written on the click that read";
        EXPECT_EQ(BitmapOf(w.item(1235)), Bmp::kSegment0 + 1);
        EXPECT_EQ(BitmapOf(w.item(1231)), Bmp::kSegment0);
        EXPECT_EQ(w.m_stcMessage->text().toStdString(), "Writing prohibition is ON!");
        m_messages.clear();
        clickThroughWindow(w.m_btnApply);
    });
    ASSERT_TRUE(reached);
    EXPECT_EQ(m_sim->slave(3)->get(0x2020), 1) << "the drive's write prohibition was changed";
    for (const SimRequest& write : writesTo(3, lost))
        EXPECT_NE(write.values, std::vector<uint16_t>{0}) << "0x" << std::hex << write.address << " := 0";
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// Write protection opened while the link was lost, its drive refusing the setting's read: Apply opens the
// link again and reads the setting, which the drive refuses. Nothing reads it again on that link by itself:
// the window tries once per link opening, and again at the engineer's next click. Nothing is written.
TEST_F(OpeningReads, ASettingTheDriveRefusesIsReadOncePerLinkOpening) {
    m_sim->slave(3)->set(0x2020, 1);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loseLink());
    m_sim->setRegisterFault(3, 3, 0x2020, SimFault::exception(2));
    const size_t lost = m_sim->log().size();
    const auto settingReads = [&] {
        const std::vector<SimRequest> log = requestsFrom(lost);
        return std::count_if(log.begin(), log.end(), [](const SimRequest& r) {
            return r.slave == 3 && r.function == 3 && r.address <= 0x2020 && 0x2020 < r.address + r.count;
        });
    };
    bool reached = false;
    OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION)([&](QWidget& window) {
        auto& w = static_cast<CWriteProtectDlg&>(window);
        reached = true;
        clickThroughWindow(w.m_btnApply);
        EXPECT_EQ(g_bConnected.load(), 1) << "the link did not open again";
        // What the link's opening set going has run meanwhile.
        idle(300ms);
        EXPECT_EQ(settingReads(), 1) << "read again on the same link opening without a click";
        clickThroughWindow(w.m_btnApply);
        idle(300ms);
        EXPECT_EQ(settingReads(), 2) << "the next click did not read again";
        EXPECT_EQ(BitmapOf(w.item(1235)), Bmp::kSegmentDash) << "a setting the drive refused shows a value";
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(writesTo(3, lost).empty());
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// Write protection read as it opened, a digit stepped, the link lost: Apply opens the link again and reads
// the drive's setting, keeping the digits the engineer set and naming them in its box, writing nothing; the
// next Apply writes what he set.
TEST_F(OpeningReads, WriteProtectionKeepsAndNamesTheDigitsSetOverARead) {
    m_sim->slave(3)->set(0x2020, 1);
    ASSERT_NO_FATAL_FAILURE(start());
    bool reached = false;
    OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION)([&](QWidget& window) {
        auto& w = static_cast<CWriteProtectDlg&>(window);
        reached = true;
        ASSERT_EQ(BitmapOf(w.item(1235)), Bmp::kSegment0 + 1);
        clickThroughWindow(w.item(1237)); // the last digit down: 0000
        ASSERT_EQ(BitmapOf(w.item(1235)), Bmp::kSegment0);
        ASSERT_NO_FATAL_FAILURE(loseLink());
        const size_t lost = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(w.m_btnApply);
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{
                      "The link to the drive at address 3 was down. This window opened it again and read "
                      "again from the drive what it shows (all but what was typed or loaded in the window, "
                      "which was kept: the writing prohibition setting = 0000); the window wrote nothing. "
                      "Check the values, then try again."});
        EXPECT_TRUE(writesTo(3, lost).empty()) << "written on the click that read";
        EXPECT_EQ(BitmapOf(w.item(1235)), Bmp::kSegment0) << "the digit set was replaced";
        m_messages.clear();
        clickThroughWindow(w.m_btnApply);
        EXPECT_FALSE(writesTo(3, lost).empty()) << "the setting was not written";
        for (const SimRequest& write : writesTo(3, lost))
            EXPECT_EQ(write.values, std::vector<uint16_t>{0}) << "0x" << std::hex << write.address;
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// The setup and alarm windows opened while the link was lost, a row each: each shows what it reads as not
// read. The adapter plugged back, the program reconnects by itself and the window reads its drive's values
// there without a word or a write (the wiring check's poll starts); or, with the drive answering again, the
// window's own click opens the link, reads them and says so, writing nothing. The window shows the drive at
// 3's values then, a name typed meanwhile kept; the drive at 1 hears nothing.
TEST_F(OpeningReads, SetupAndAlarmWindowsReadWhatTheyShowOnceTheLinkIsBack) {
    SimSlave& drive = *m_sim->slave(3);
    drive.setText(0x3000, 16, "AXIS-THREE"); // what the drive holds, not a control
    m_sim->slave(1)->setText(0x3000, 16, "AXIS-ONE");
    drive.set(0x2020, 1);
    drive.set(0xE50A, 0x0710);
    const std::string model = drive.text(0xC800, 8);
    const QString notRead = "not read";
    const auto alarmRow = [](QWidget& w) {
        return static_cast<CAlarmDisplayDlg&>(w)
            .itemAs<QTreeWidget>(CAlarmDisplayDlg::IDC_CURRENT_ALARM)
            ->topLevelItem(0);
    };
    const auto nameCell = [](QWidget& w) {
        QTreeWidgetItem* row = static_cast<CAxisNameSetUp&>(w).m_list->topLevelItem(0);
        return row ? row->text(2) : QString();
    };
    const struct {
        const char* name;
        std::function<void(const std::function<void(QWidget&)>&)> open;
        std::function<bool(QWidget&)> showsNotRead;
        std::function<bool(QWidget&, size_t from)> showsTheDrives;
        // The click that opens the link again; null: the window has none (it reads once the link is back).
        std::function<QWidget*(QWidget&)> click;
    } rows[] = {
        {"axis name", OpenedFromMenu<CAxisNameSetUp>(ID_AXIS_NAME),
         [&](QWidget& w) { return nameCell(w) == notRead; },
         [&](QWidget& w, size_t) { return nameCell(w) == "AXIS-THREE"; },
         [](QWidget& w) -> QWidget* {
             auto& d = static_cast<CAxisNameSetUp&>(w);
             EXPECT_TRUE(tickAxisNameRow(d));
             return d.m_btnWrite;
         }},
        {"write protection", OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION),
         [](QWidget& w) {
             return BitmapOf(static_cast<CWriteProtectDlg&>(w).item(1235)) == Bmp::kSegmentDash;
         },
         [](QWidget& w, size_t) {
             return BitmapOf(static_cast<CWriteProtectDlg&>(w).item(1235)) == Bmp::kSegment0 + 1;
         },
         [](QWidget& w) -> QWidget* { return static_cast<CWriteProtectDlg&>(w).m_btnApply; }},
        {"alarm display", OpenedFromMenu<CAlarmDisplayDlg>(ID_DISPLAY_ALARM),
         [&](QWidget& w) { return alarmRow(w) == nullptr; },
         [&](QWidget& w, size_t) {
             QTreeWidgetItem* row = alarmRow(w);
             return row && row->text(0).toStdString() == model && row->text(1).contains("710");
         },
         [](QWidget& w) -> QWidget* {
             return static_cast<CAlarmDisplayDlg&>(w).item(CAlarmDisplayDlg::IDC_RESET);
         }},
        {"wiring check", OpenedFromMenu<CWireCheckDlg>(ID_WIRE_CHECK),
         [&](QWidget& w) { return static_cast<CWireCheckDlg&>(w).m_editModel->text() == notRead; },
         [&](QWidget& w, size_t from) {
             return static_cast<CWireCheckDlg&>(w).m_editModel->text().toStdString() == model &&
                    anyAt(requestsFrom(from), {0xE006});
         },
         nullptr},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    for (const auto& row : rows) {
        for (const bool byClick : {false, true}) {
            if (byClick && !row.click)
                continue;
            SCOPED_TRACE(std::string(row.name) +
                         (byClick ? " / its click opens the link" : " / the adapter back"));
            if (byClick)
                ASSERT_NO_FATAL_FAILURE(loseLink());
            else
                ASSERT_NO_FATAL_FAILURE(PullAdapter());
            const size_t lost = m_sim->log().size();
            bool reached = false;
            row.open([&](QWidget& w) {
                reached = true;
                EXPECT_TRUE(row.showsNotRead(w)) << "what it could not read is not shown as not read";
                m_messages.clear();
                if (byClick) {
                    clickThroughWindow(row.click(w));
                    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kBack});
                } else {
                    ASSERT_NO_FATAL_FAILURE(PlugAdapterBack());
                }
                EXPECT_TRUE(waitFor([&] { return row.showsTheDrives(w, lost); }, 5s))
                    << "the drive's values are not shown";
                if (!byClick) {
                    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
                }
                EXPECT_TRUE(writesTo(3, lost).empty())
                    << "written before the engineer acted on what was read";
                windowOf(&w)->close();
            });
            EXPECT_TRUE(reached);
            EXPECT_TRUE(waitFor([] { return g_bConnected.load() == 1; }, 3s));
            EXPECT_TRUE(writesTo(1, 0).empty()) << "written to the drive at 1";
            for (const SimRequest& r : requestsFrom(lost))
                EXPECT_NE(r.slave, 1) << "the drive at 1 was asked";
        }
    }
}

// The axis name opened while the link was lost, a name typed meanwhile: Write opens the link again and reads
// the drive's identity (the typed name stays, not replaced by the drive's, and the box names it); the next
// Write writes the typed name.
TEST_F(OpeningReads, AnAxisNameTypedWhileTheLinkWasLostIsKeptAndWritten) {
    m_sim->slave(3)->setText(0x3000, 16, "AXIS-THREE"); // what the drive holds, not a control
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loseLink());
    const auto modals = m_runModal;
    bool reached = false;
    RunInModal<CAxisNameSetUp>(
        [this] { EXPECT_TRUE(runMenuCommand(ID_AXIS_NAME)); },
        [&](QWidget& window) {
            auto& d = static_cast<CAxisNameSetUp&>(window);
            reached = true;
            ASSERT_TRUE(typeAxisName(d, "CONVEYOR"));
            ASSERT_TRUE(tickAxisNameRow(d));
            m_messages.clear();
            clickThroughWindow(d.m_btnWrite);
            EXPECT_EQ(m_messages.texts(),
                      std::vector<std::string>{
                          "The link to the drive at address 3 was down. This window opened it again "
                          "and read again from the drive what it shows (all but what was typed or loaded "
                          "in the window, which was kept: the axis name = CONVEYOR); the window wrote "
                          "nothing. Check the values, then try again."});
            EXPECT_EQ(d.m_list->topLevelItem(0)->text(2).toStdString(), "CONVEYOR")
                << "the typed name was replaced";
            EXPECT_NE(d.m_list->topLevelItem(0)->text(1).toStdString().find("AXIS#00:"), std::string::npos);
            EXPECT_EQ(m_sim->slave(3)->text(0x3000, 16), "AXIS-THREE");
            clickThroughWindow(d.m_btnWrite);
        });
    m_runModal = modals;
    ASSERT_TRUE(reached);
    EXPECT_EQ(m_sim->slave(3)->text(0x3000, 16), "CONVEYOR");
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// A read the drive at 3 refuses with an exception, the link up: the window's opening says so once, and each
// click that needs what was not read reads it again and says in one box that nothing was written, with what
// the drive refused. Write protection's Apply (0x2020 refused) and the axis name's Write (the name at 0x3000
// refused), each clicked twice; nothing reaches either drive.
TEST_F(OpeningReads, AReadTheDriveRefusesIsSaidInOneBoxPerClick) {
    m_sim->slave(3)->setText(0x3000, 16, "AXIS-THREE"); // what the drive holds, not a control
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->setRegisterFault(3, 3, 0x2020, SimFault::exception(2));
    m_sim->setRegisterFault(3, 3, 0x3000, SimFault::exception(2));
    const std::string stillNot = "This window could not read its values before, and the drive at address 3 "
                                 "still did not give them all. Nothing was written; try again once the drive "
                                 "gives them.\n\n";
    // Each click's one box: nothing written, then the drive's refusal as the opening said it.
    const auto clickedTwice = [&](QWidget* action) {
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string refused = m_messages.texts()[0];
        for (int click = 0; click < 2; ++click) {
            m_messages.clear();
            clickThroughWindow(action);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{stillNot + refused}) << "click " << click;
        }
    };
    const size_t from = m_sim->log().size();
    m_messages.clear();
    bool reached = false;
    OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION)([&](QWidget& window) {
        auto& w = static_cast<CWriteProtectDlg&>(window);
        reached = true;
        EXPECT_EQ(w.m_stcMessage->text().toStdString(), "Writing prohibition not read");
        clickedTwice(w.m_btnApply);
    });
    ASSERT_TRUE(reached);
    reached = false;
    m_messages.clear();
    OpenedFromMenu<CAxisNameSetUp>(ID_AXIS_NAME)([&](QWidget& window) {
        auto& d = static_cast<CAxisNameSetUp&>(window);
        reached = true;
        EXPECT_EQ(d.m_list->topLevelItem(0)->text(2).toStdString(), "not read");
        clickRowCheckThroughWindow(d.m_list, d.m_list->topLevelItem(0));
        ASSERT_EQ(d.m_list->topLevelItem(0)->checkState(0), Qt::Checked);
        clickedTwice(d.m_btnWrite);
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(writesTo(3, from).empty());
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// The tuning-less level on a drive whose Pn170 disables it: one box says why, no window opens, and nothing
// is written to the drive (no mode entered, none left).
TEST_F(OpeningReads, ATuningLessLevelItsCheckRefusesOpensNoWindow) {
    m_sim->slave(3)->set(0x170, 0x0010);
    ASSERT_NO_FATAL_FAILURE(start());
    bool opened = false;
    m_runModal = [&opened](QDialog& d) -> std::optional<int> {
        if (dynamic_cast<CTuningLessDlg*>(&d))
            opened = true;
        return std::nullopt;
    };
    const size_t from = m_sim->log().size();
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_TUNING_LESS_LEVEL));
    idle(300ms);
    EXPECT_FALSE(opened) << "the window opened";
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{
                  "This function cannot be excuted with the following parameter setting.\r\n1. "
                  "The tuning-less level setting has been disabled. (Pn170.0digit)"});
    EXPECT_TRUE(writesTo(3, from).empty());
    EXPECT_TRUE(writesTo(1, 0).empty());
}

} // namespace
