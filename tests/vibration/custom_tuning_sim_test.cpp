// Custom tuning against the simulated drive: the road from the tuning window, the start and stop with the
// saved gains, the level steps, Complete, the auto-setting poll and the row Cancel buttons; gain switching.
#include "common/ShippedParameters.h"
#include "shell/DriveOwner.h"
#include "shell/PendingStops.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/TuningPictures.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CTuningCustomDlg.h"
#include "vibration/VibrationFixture.h"

#include <QApplication>
#include <QComboBox>

namespace {

using C = CCustomTuningDlg;

class CustomTuningTest : public VibrationFixture {
protected:
    void OpenTuningWindow() {
        Drive().set(0x170, 0x1400);
        ScriptResult(QDialog::Accepted);
        m_frame.Command(32891);
        ASSERT_NE(m_frame.m_pTuningAxis2Dlg, nullptr);
        m_sim.clearLog();
        m_modals.clear();
    }
    void Chooser(int button) {
        ScriptResult(QDialog::Accepted); // the caution
        ScriptAs<CTuningCustomDlg>([button](CTuningCustomDlg& d) {
            d.Click(button);
            return d.result();
        });
    }
};

TEST_F(CustomTuningTest, FromTheTuningWindowThroughModeAndCheckToCustomTuning) {
    OpenTuningWindow();
    Drive().set(0x2050, 1);
    Drive().set(0x408, 0x1101);
    Drive().set(0x409, 1200);
    Chooser(CTuningCustomDlg::IDC_CUSTOM);
    ScriptAs<CCuntomTuningModeDlg>([](CCuntomTuningModeDlg& d) {
        EXPECT_EQ(d.m_nPn408, 0x1101);
        EXPECT_EQ(d.m_nNotchSelect, 0x1101); // 0x1408 reads as Pn408
        EXPECT_EQ(d.m_nNotch1Freq, 1200);
        EXPECT_EQ(d.ItemAs<QComboBox>(CCuntomTuningModeDlg::IDC_MODE)->currentIndex(), 1);
        EXPECT_TRUE(d.IsChecked(CCuntomTuningModeDlg::IDC_ENABLE));
        EXPECT_TRUE(d.IsItemEnabled(CCuntomTuningModeDlg::IDC_ENABLE));
        d.Click(CCuntomTuningModeDlg::IDC_DISABLE);
        EXPECT_EQ(d.m_nPn408, 0x0101);
        // Modes 2 and 3 show the friction setting without letting it change.
        auto* mode = d.ItemAs<QComboBox>(CCuntomTuningModeDlg::IDC_MODE);
        mode->setCurrentIndex(2);
        d.OnSelchangeTuningMode(2);
        EXPECT_FALSE(d.IsItemEnabled(CCuntomTuningModeDlg::IDC_ENABLE));
        mode->setCurrentIndex(1);
        d.OnSelchangeTuningMode(1);
        d.Click(CCuntomTuningModeDlg::IDC_NEXT);
        return d.result();
    });
    ScriptAs<CAutotuningMovementWarningDlg>([](CAutotuningMovementWarningDlg& d) {
        EXPECT_EQ(d.m_nOpener, 1);
        d.Click(CAutotuningMovementWarningDlg::IDC_NEXT);
        return d.result();
    });
    ScriptAs<C>([this](C& d) {
        EXPECT_EQ(m_frame.m_pCustomTuningDlg, &d);
        EXPECT_EQ(g_bPollCustomTuning, 1);
        EXPECT_EQ(d.m_nTuningMode, 1);
        EXPECT_EQ(d.m_nSavedGains.Value(0x408), 0x0101);
        EXPECT_EQ(d.ItemText(C::IDC_FRICTION_TEXT), "Disable");
        EXPECT_EQ(d.ItemText(C::IDC_NOTCH1_FREQ), "1200Hz");
        EXPECT_EQ(d.ItemText(C::IDC_NOTCH2_STATE), "active");
        EXPECT_TRUE(d.IsItemEnabled(C::IDC_NOTCH_CANCEL));
        EXPECT_FALSE(d.IsItemShown(C::IDC_LOWER_FIRST));
        d.Click(C::IDC_CANCEL);
        return d.result();
    });
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_ADVANCED);
    EXPECT_EQ(m_modals,
              (std::vector<std::string>{"CTuningWarning2Dlg", "CTuningCustomDlg", "CCuntomTuningModeDlg",
                                        "CAutotuningMovementWarningDlg", "CCustomTuningDlg"}));
    EXPECT_EQ(m_frame.m_pCustomTuningDlg, nullptr);
    EXPECT_EQ(g_bPollCustomTuning, 0);
    // Never started: nothing restored at close; the movement check's write is the only one.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x0103 = 100"}));
}

TEST_F(CustomTuningTest, WriteProhibitionRefusesCustomWhileGainSwitchStillOpens) {
    OpenTuningWindow();
    Drive().set(0x2020, 1);
    Chooser(CTuningCustomDlg::IDC_CUSTOM);
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_ADVANCED);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"Cannot execute because the Write Prohibition Setting is "
                                        "ON.\nPlease change the setting to OFF!"}));
    EXPECT_EQ(m_modals.back(), "CTuningCustomDlg");

    Chooser(CTuningCustomDlg::IDC_GAIN_SWITCH);
    ScriptAs<CGainSwitchDlg>([this](CGainSwitchDlg& d) {
        EXPECT_EQ(d.ItemText(CGainSwitchDlg::IDC_RUNNING), "400");
        EXPECT_EQ(d.ItemText(CGainSwitchDlg::IDC_STOPPED), "400");
        d.SetItemText(CGainSwitchDlg::IDC_WAIT, "120ms");
        d.SetItemText(CGainSwitchDlg::IDC_SWITCH, "");
        d.SetItemText(CGainSwitchDlg::IDC_STOPPED, "70000");
        m_sim.clearLog();
        d.Click(CGainSwitchDlg::IDC_PERCENT);
        EXPECT_TRUE(Log().empty());
        d.Click(CGainSwitchDlg::IDC_SET);
        return int(QDialog::Rejected);
    });
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_ADVANCED);
    // The empty switching time is refused before the first write (and 70000 would be too).
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(m_messages.texts().back(), NotAValueText("Pn131", ""));
}

TEST_F(CustomTuningTest, StartStopAndCloseRestoreTheFifteenGainsOfModeZero) {
    RunCustomTuning(0, [this](C& d) {
        EXPECT_EQ(d.ItemText(C::IDC_GAIN_TEXT), "1 Gains");
        EXPECT_EQ(d.m_nLevel, 400);
        d.Click(C::IDC_START);
        const auto log = Log();
        ASSERT_EQ(log.size(), 12u + 7u);
        EXPECT_EQ(log[10], "R 0x0408 3");
        EXPECT_EQ(std::vector<std::string>(log.begin() + 12, log.end()),
                  (std::vector<std::string>{"W 0x0408 = 0", "W 0x2050 = 0", "W 0x2095 = 2", "W 0x2004 = 4611",
                                            "R 0x2004 1", "W 0x2051 = 400", "W 0x2005 = 1"}));
        EXPECT_EQ(d.m_bStarted, 1);
        EXPECT_EQ(g_bPollCustomTuningRun, 1);
        EXPECT_EQ(g_bPollCustomTuning, 0);
        EXPECT_EQ(d.ItemText(C::IDC_START), "Back");
        EXPECT_TRUE(d.IsAnimating());
        EXPECT_FALSE(d.IsItemEnabled(C::IDC_BACK));
        EXPECT_EQ(TuningPictures::BitmapOf(d.Item(C::IDC_UPPER_FIRST + 3)), 235); // started palette: 4
        EXPECT_EQ(Drive().get(0x100), 400); // the drive retuned from the level

        m_sim.clearLog();
        m_sleeps.clear();
        d.Click(C::IDC_UP_100);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2051 = 500", "W 0x2005 = 1"}));
        EXPECT_EQ(m_sleeps, (std::vector<int>{20, 20, 20}));
        EXPECT_EQ(Drive().get(0x100), 500);

        m_sim.clearLog();
        d.Click(C::IDC_START); // Back: the stop
        const auto stop = Writes();
        ASSERT_EQ(stop.size(), 13u);
        EXPECT_EQ(stop[0], "W 0x2095 = 2");
        EXPECT_EQ(stop[1], "W 0x2004 = 0");
        EXPECT_EQ(stop[2], "W 0x0100 = 400 2000 400");
        EXPECT_EQ(d.m_bStarted, 0);
        EXPECT_EQ(g_bPollCustomTuning, 1);
        EXPECT_FALSE(d.IsAnimating());
        EXPECT_EQ(Drive().get(0x100), 400);

        d.Click(C::IDC_START);
        d.Click(C::IDC_UP_1);
        m_sim.clearLog();
        d.Click(C::IDC_CANCEL);
    });
    // The close leaves the mode, then puts the fifteen gains back once more, each block in one request.
    const auto close = Writes();
    ASSERT_EQ(close.size(), 1u + 12u);
    EXPECT_EQ(close[0], "W 0x2004 = 0");
    EXPECT_EQ(close[1], "W 0x0100 = 400");
    EXPECT_EQ(close.back(), "W 0x040C = 5000 70");
    EXPECT_EQ(Drive().get(0x100), 400);
    EXPECT_EQ(g_bPollCustomTuningRun, 0);
}

TEST_F(CustomTuningTest, CompleteStoresAndRestoresNothing) {
    RunCustomTuning(2, [this](C& d) {
        EXPECT_EQ(d.m_nFFLevel, 400);
        d.Click(C::IDC_START);
        EXPECT_EQ(Log().size(), 11u + 8u); // 25 registers in 11 reads
        d.Click(C::IDC_UP_10);             // the upper display is the FF level in two-level modes
        EXPECT_EQ(d.m_nFFLevel, 410);
        EXPECT_EQ(Drive().get(0x2052), 410);
        m_sim.clearLog();
        m_sleeps.clear();
        d.Click(C::IDC_COMPLETE);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2005 = 7", "W 0x2004 = 0"}));
        EXPECT_EQ(m_sleeps, (std::vector<int>{2000}));
        m_sim.clearLog();
    });
    EXPECT_TRUE(Writes().empty());
}

TEST_F(CustomTuningTest, AFailedCompleteStillRestoresOnCancel) {
    RunCustomTuning(0, [this](C& d) {
        d.Click(C::IDC_START);
        m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(12)});
        d.Click(C::IDC_COMPLETE);
        EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The operation is not supported(0x10CB)"}));
        EXPECT_EQ(d.m_bCompleted, 0);
        m_sim.clearLog();
        d.Click(C::IDC_CANCEL);
    });
    const auto writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0], "W 0x2004 = 0");
    EXPECT_EQ(writes.size(), 13u);
}

TEST_F(CustomTuningTest, ReadBackMismatchEndsTheStart) {
    RunCustomTuning(0, [this](C& d) {
        Drive().onWrite(0x2004, [](SimSlave& s, int, uint16_t) { s.set(0x2004, 0); });
        d.Click(C::IDC_START);
        EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"写入的0x2004数据与读取不一致!"}));
        EXPECT_EQ(d.m_bStarted, 0);
        EXPECT_EQ(d.ItemText(C::IDC_START), "Start");
        m_sim.clearLog();
        d.Click(C::IDC_CANCEL);
    });
    // The gains were saved, so the close puts them back and leaves the mode.
    EXPECT_EQ(Writes().front(), "W 0x2004 = 0");
}

// Started custom tuning whose hold the owner ended (the link lost and back) left the drive without storing,
// with the tuned gains. Started again, it puts the saved gains back before it saves
// the drive's gains anew, so the close still restores the gains of before the first start.
TEST_F(CustomTuningTest, AStartAfterACutRunPutsTheSavedGainsBackFirst) {
    const uint16_t before = Drive().get(0x100);
    RunCustomTuning(0, [this, before](C& d) {
        d.Click(C::IDC_START);
        d.Click(C::IDC_UP_100);
        ASSERT_EQ(Drive().get(0x100), 500);
        {
            ExchangeHold hold;
            DriveOwner::EndAllHolds();
        }
        QApplication::processEvents();
        EXPECT_EQ(d.m_bStarted, 0);
        m_sim.clearLog();
        d.Click(C::IDC_START);
        const auto writes = Writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes[0], "W 0x0100 = " + std::to_string(before))
            << "the saved gains did not go back first";
        EXPECT_EQ(d.m_bStarted, 1);
        d.Click(C::IDC_CANCEL);
    });
    EXPECT_EQ(Drive().get(0x100), before);
}

TEST_F(CustomTuningTest, PollShowsTheCountermeasuresTheDriveSet) {
    RunCustomTuning(2, [this](C& d) {
        d.Click(C::IDC_START);
        const auto poll = [&d] { d.PollTuningStatus(); };
        m_sim.clearLog();
        PollOnce(poll); // the baseline
        EXPECT_EQ(Log(), (std::vector<std::string>{"R 0x2053 1", "R 0x2054 1", "R 0x2055 1", "R 0xE01D 1",
                                                   "R 0xE107 1"}));
        EXPECT_EQ(d.m_bBaselineTaken, 1);
        // Vib Detect needs the servo on.
        d.Click(C::IDC_VIB_DETECT);
        EXPECT_EQ(m_messages.texts().back(),
                  "The Servo is OFF.\nVibration detect cannot be executed while the servo is off!");
        Drive().set(0xE111, 1);
        m_sim.clearLog();
        d.Click(C::IDC_VIB_DETECT);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2005 = 8"}));
        PollOnce(poll);
        EXPECT_EQ(d.ItemText(C::IDC_NOTCH1_STATE), "active");
        EXPECT_EQ(d.ItemText(C::IDC_NOTCH_STATUS), "1 Step setting completed");
        EXPECT_EQ(d.ItemText(C::IDC_NOTCH1_FREQ), "840Hz");
        EXPECT_EQ(d.ItemText(C::IDC_ANTIRES_FREQ), "420.0Hz");
        EXPECT_EQ(d.ItemText(C::IDC_ANTIRES_STATUS), "All used");
        EXPECT_TRUE(d.IsItemShown(C::IDC_VIB_NOTE));
        EXPECT_EQ(TuningPictures::FaceColorOf(d.Item(C::IDC_VIB_SUPPRESSION)), QColor(255, 255, 0));
        // The notch row's Cancel switches both filters off in the drive and in the saved set.
        m_sim.clearLog();
        d.Click(C::IDC_NOTCH_CANCEL);
        EXPECT_EQ(Log(), (std::vector<std::string>{"R 0x0408 1", "W 0x0408 = 0"}));
        EXPECT_EQ(d.ItemText(C::IDC_NOTCH1_FREQ), "-----");
        EXPECT_FALSE(d.IsItemEnabled(C::IDC_NOTCH_CANCEL));
        EXPECT_EQ(d.m_nSavedGains.Value(0x408), 0);
        d.Click(C::IDC_CANCEL);
    });
    EXPECT_EQ(Drive().get(0x408), 0);
}

TEST_F(CustomTuningTest, NotStartedPollOnlyWatchesTheGainSet) {
    RunCustomTuning(0, [this](C& d) {
        PollOnce([&d] { d.PollTuningStatus(); });
        EXPECT_EQ(Log(), (std::vector<std::string>{"R 0xE01D 1"}));
        // The rows of the frame call it through the scheduler too.
        g_nPollTick = 0;
        m_sim.clearLog();
        m_frame.Scheduler().TickUnderLock(m_lock);
        EXPECT_EQ(Log(), (std::vector<std::string>{"R 0xE01D 1"}));
        d.Click(C::IDC_CANCEL);
    });
}

// Gain switching is on from its first write: a stop at a later one leaves the drive switching on part of its
// earlier conditions. The one box names what was written, the write whose answer never came or came garbled,
// and what was not written.
TEST_F(CustomTuningTest, GainSwitchStoppedPartWayNamesWhatTheDriveHolds) {
    const std::vector<std::pair<int, uint16_t>> kBefore = {{0x139, 0},  {0x136, 7},  {0x132, 9},
                                                           {0x135, 50}, {0x131, 60}, {0x104, 400}};
    const std::vector<uint16_t> kWritten = {2, 0, 0, 120, 30, 300};
    const struct {
        const char* name;
        int addr; // the write that fails
        SimFault fault;
        size_t taken;     // the writes the drive holds afterwards, in order
        std::string tail; // the box's lines after the failure's own
    } cases[] = {
        {"first refused", 0x139, SimFault::exception(3), 0,
         "\nNot written: Pn139, Pn136, Pn132, Pn135, Pn131, Pn104."},
        {"fourth refused", 0x135, SimFault::exception(3), 3,
         "\nWritten: Pn139, Pn136, Pn132.\nNot written: Pn135, Pn131, Pn104."},
        {"last garbled", 0x104, SimFault::badCrc(), 6,
         "\nWritten: Pn139, Pn136, Pn132, Pn135, Pn131.\nWhether the drive took Pn104 is not known."},
        // Last: the silence loses the link, and the box is said all the same.
        {"fifth silent", 0x131, SimFault::noReply(), 4,
         "\nWritten: Pn139, Pn136, Pn132, Pn135.\nWhether the drive took Pn131 is not known.\nNot written: "
         "Pn104."},
    };
    OpenTuningWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [addr, value] : kBefore)
            Drive().set(addr, value);
        Chooser(CTuningCustomDlg::IDC_GAIN_SWITCH);
        ScriptAs<CGainSwitchDlg>([&, this](CGainSwitchDlg& d) {
            d.SetItemText(CGainSwitchDlg::IDC_WAIT, "120");
            d.SetItemText(CGainSwitchDlg::IDC_SWITCH, "30");
            d.SetItemText(CGainSwitchDlg::IDC_STOPPED, "300");
            m_sim.setRegisterFault(1, 6, c.addr, c.fault);
            m_messages.clear();
            d.Click(CGainSwitchDlg::IDC_SET);
            m_sim.clearRegisterFaults(1);
            return int(QDialog::Rejected);
        });
        m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_ADVANCED);
        for (size_t i = 0; i < kBefore.size(); ++i)
            EXPECT_EQ(Drive().get(kBefore[i].first), i < c.taken ? kWritten[i] : kBefore[i].second)
                << std::hex << kBefore[i].first;
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string said = m_messages.texts().front();
        EXPECT_GT(said.size(), c.tail.size());
        EXPECT_EQ(said.substr(said.size() - std::min(said.size(), c.tail.size())), c.tail) << said;
    }
    EXPECT_EQ(m_frame.m_linkLost, 1);
}

} // namespace
