// Anti-resonance control and vibration suppression against the simulated drive, opened from custom tuning:
// the detection and setting polls, the adjustments, Finish with the return to custom tuning mode, and the
// ways out that leave the drive's mode.
#include "tuning/TuningPictures.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CVibSuppressionDlg.h"
#include "vibration/VibrationFixture.h"

namespace {

using C = CCustomTuningDlg;
using A = CAntiResonanceDlg;
using V = CVibSuppressionDlg;

class CountermeasureTest : public VibrationFixture {};

TEST_F(CountermeasureTest, AntiResonanceDetectedAdjustedAndStoredFromStartedCustomTuning) {
    RunCustomTuning(0, [this](C& custom) {
        custom.Click(C::IDC_START);
        ScriptAs<A>([this](A& d) {
            EXPECT_EQ(m_frame.m_pAntiResonanceDlg, &d);
            EXPECT_EQ(d.m_bCustomTuningActive, 1);
            EXPECT_EQ(g_bPollCustomTuning, 1); // custom tuning only watches its gain set meanwhile
            m_sim.clearLog();
            d.Click(A::IDC_AUTO_DETECT);
            EXPECT_EQ(Writes(),
                      (std::vector<std::string>{"W 0x2004 = 4612", "W 0x20A0 = 0", "W 0x2005 = 8"}));
            EXPECT_EQ(g_bPollAntiResonance, 1);
            EXPECT_EQ(TuningPictures::BitmapOf(d.Item(A::IDC_GUIDE2)), 397);
            // The detection poll runs on the poll thread while this thread handles the dialog.
            StartPolling();
            EXPECT_TRUE(PumpUntil([&d] { return d.ItemText(A::IDC_BEFORE) == "420"; }));
            EXPECT_EQ(g_bPollAntiResonance, 0);
            EXPECT_EQ(d.m_nFrequency, 420);
            EXPECT_EQ(d.m_nDampingGain, 60);
            EXPECT_EQ(d.ItemText(A::IDC_BEFORE), "420");
            EXPECT_TRUE(d.IsItemEnabled(A::IDC_START_ADJUST));
            EXPECT_FALSE(d.IsItemEnabled(A::IDC_FREQ_UP_10));
            // Inactive palette: 0420 shows 364-style digits.
            EXPECT_EQ(TuningPictures::BitmapOf(d.Item(A::IDC_FREQ_FIRST + 3)), 368);

            m_sim.clearLog();
            d.Click(A::IDC_START_ADJUST);
            EXPECT_EQ(Writes(),
                      (std::vector<std::string>{"W 0x20A2 = 420", "W 0x20A3 = 60", "W 0x2005 = 1"}));
            EXPECT_EQ(d.ItemText(A::IDC_START_ADJUST), "Reset");
            EXPECT_EQ(TuningPictures::BitmapOf(d.Item(A::IDC_FREQ_FIRST + 3)), 235); // active palette
            m_sim.clearLog();
            d.Click(A::IDC_FREQ_UP_10);
            d.Click(A::IDC_GAIN_UP_100);
            d.Click(A::IDC_GAIN_UP_100);
            d.Click(A::IDC_GAIN_UP_100);
            EXPECT_EQ(d.m_nDampingGain, 300);
            // Each step is written and applied at once; the gain stops at its top of 300.
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x20A2 = 430", "W 0x2005 = 1", "W 0x20A3 = 160",
                                                          "W 0x2005 = 1", "W 0x20A3 = 260", "W 0x2005 = 1",
                                                          "W 0x20A3 = 300", "W 0x2005 = 1"}));
            m_sim.clearLog();
            m_sleeps.clear();
            d.Click(A::IDC_FINISH);
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2005 = 7", "W 0x2004 = 0", "W 0x2050 = 0",
                                                          "W 0x2095 = 2", "W 0x2004 = 4611"}));
            EXPECT_EQ(m_sleeps, (std::vector<int>{2000, 1000, 20, 20}));
            return d.result();
        });
        m_sim.clearLog();
        custom.Click(C::IDC_ANTIRES_ADJUST);
        EXPECT_EQ(m_frame.m_pAntiResonanceDlg, nullptr);
        EXPECT_EQ(g_bPollCustomTuningRun, 1);
        EXPECT_EQ(g_bPollAntiResonance, 0);
        EXPECT_EQ(custom.ItemText(C::IDC_ANTIRES_FREQ), "430Hz");
        EXPECT_EQ(custom.ItemText(C::IDC_ANTIRES_STATE), "active");
        EXPECT_EQ(Drive().get(0x161), 4300); // the drive stored it
        custom.Click(C::IDC_COMPLETE);
    });
}

TEST_F(CountermeasureTest, FailedDetectionLeavesTheModeOnceAndStopsPolling) {
    RunCustomTuning(0, [this](C& custom) {
        ScriptAs<A>([this](A& d) {
            d.Click(A::IDC_AUTO_DETECT);
            Drive().cancelLater(0x20A1);
            Drive().set(0x20A1, 3);
            m_sim.clearLog();
            PollOnce([&d] { d.PollVibrationDetection(); });
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2004 = 0"}));
            EXPECT_EQ(
                m_messages.texts(),
                (std::vector<std::string>{"Vibration detection failure.\n\nFail to detect vibration.\nPn311:"
                                          "Decrease the set value of Vibration Detection Sensitivity and "
                                          "restart."}));
            EXPECT_EQ(g_bPollAntiResonance, 0);
            EXPECT_FALSE(d.IsChecked(A::IDC_AUTO_DETECT));
            return int(QDialog::Rejected);
        });
        custom.Click(C::IDC_ANTIRES_ADJUST);
        custom.Click(C::IDC_CANCEL);
    });
}

// Reset during an adjustment leaves the anti-resonance mode and stores nothing; the dialog offers the
// detection again, and a Reset the drive refuses is said and keeps the adjustment.
TEST_F(CountermeasureTest, AntiResonanceResetLeavesTheModeAndOffersTheDetectionAgain) {
    RunCustomTuning(0, [this](C& custom) {
        ScriptAs<A>([this](A& d) {
            d.Click(A::IDC_AUTO_DETECT);
            EXPECT_TRUE(PollUntil([&d] { d.PollVibrationDetection(); }, [] { return g_bPollAntiResonance == 0; }));
            d.Click(A::IDC_START_ADJUST);
            EXPECT_EQ(d.ItemText(A::IDC_START_ADJUST), "Reset");
            EXPECT_EQ(Drive().get(0x2004), 0x1204);
            const uint16_t stored = Drive().get(0x161);

            // Refused: said, and the adjustment stays.
            m_sim.setRegisterFault(1, 6, 0x2004, SimFault::exception(12));
            m_messages.clear();
            d.Click(A::IDC_START_ADJUST);
            m_sim.clearRegisterFaults(1);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x1015)"});
            EXPECT_EQ(d.ItemText(A::IDC_START_ADJUST), "Reset");
            EXPECT_EQ(d.m_bAdjusting, 1);
            EXPECT_EQ(Drive().get(0x2004), 0x1204);

            m_sim.clearLog();
            d.Click(A::IDC_START_ADJUST);
            EXPECT_EQ(Writes(), std::vector<std::string>{"W 0x2004 = 0"});
            EXPECT_EQ(Drive().get(0x2004), 0);
            EXPECT_EQ(Drive().get(0x161), stored) << "a reset stores nothing";
            EXPECT_EQ(d.m_bAdjusting, 0);
            EXPECT_EQ(d.ItemText(A::IDC_START_ADJUST), "Start adjustment");
            EXPECT_FALSE(d.IsItemEnabled(A::IDC_START_ADJUST));
            EXPECT_EQ(d.ItemText(A::IDC_BEFORE), "----");
            EXPECT_FALSE(d.IsItemEnabled(A::IDC_FINISH));
            EXPECT_TRUE(d.IsItemEnabled(A::IDC_AUTO_DETECT));
            EXPECT_TRUE(d.IsItemEnabled(A::IDC_MANUAL_SET));
            EXPECT_FALSE(d.IsItemEnabled(A::IDC_FREQ_UP_10));
            // The detection runs again from the start.
            m_sim.clearLog();
            d.Click(A::IDC_AUTO_DETECT);
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2004 = 4612", "W 0x20A0 = 0", "W 0x2005 = 8"}));
            EXPECT_EQ(g_bPollAntiResonance, 1);
            return int(QDialog::Rejected);
        });
        custom.Click(C::IDC_ANTIRES_ADJUST);
        custom.Click(C::IDC_CANCEL);
    });
}

TEST_F(CountermeasureTest, EscapeFromAntiResonanceReturnsTheDriveToCustomTuning) {
    RunCustomTuning(2, [this](C& custom) {
        custom.Click(C::IDC_START);
        ScriptAs<A>([this](A& d) {
            d.Click(A::IDC_MANUAL_SET);
            EXPECT_TRUE(d.IsItemEnabled(A::IDC_FREQ_UP_1));
            EXPECT_FALSE(d.IsItemEnabled(A::IDC_GAIN_UP_10));
            EXPECT_EQ(TuningPictures::BitmapOf(d.Item(A::IDC_GAIN_FIRST + 1)), 379); // no value
            m_sim.clearLog();
            d.reject();
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2004 = 0", "W 0x2050 = 2", "W 0x2095 = 2",
                                                          "W 0x2004 = 4611"}));
            return d.result();
        });
        custom.Click(C::IDC_ANTIRES_ADJUST);
        EXPECT_EQ(Drive().get(0x2004), 0x1203);
        custom.Click(C::IDC_CANCEL);
    });
}

TEST_F(CountermeasureTest, VibrationSuppressionTakesTheResidualFrequencySetsAndStores) {
    RunCustomTuning(2, [this](C& custom) {
        ScriptAs<V>([this](V& d) {
            EXPECT_EQ(m_frame.m_pVibSuppressionDlg, &d);
            EXPECT_EQ(d.m_nInitialFrequency, 500);
            EXPECT_EQ(d.ItemText(V::IDC_INDICATOR), "Vib Suppression:inactive");
            EXPECT_EQ(g_bPollVibSuppression, 1);
            // The frequency poll runs on the poll thread while this thread handles the dialog.
            StartPolling();
            EXPECT_TRUE(PumpUntil([&d] { return d.ItemText(V::IDC_RESIDUAL) == "12.3"; }));
            d.Click(V::IDC_INPUT);
            EXPECT_EQ(d.m_nSetFrequency, 123);
            EXPECT_FALSE(d.IsItemEnabled(V::IDC_INPUT));
            m_sim.clearLog();
            d.Click(V::IDC_SET);
            EXPECT_EQ(Writes(),
                      (std::vector<std::string>{"W 0x2004 = 4613", "W 0x20B0 = 123", "W 0x2005 = 1"}));
            EXPECT_FALSE(d.IsItemEnabled(V::IDC_SET));
            EXPECT_EQ(d.ItemText(V::IDC_STATUS), "Current value 50.0Hz");
            EXPECT_TRUE(PumpUntil([&d] { return d.IsItemEnabled(V::IDC_SET); }));
            EXPECT_EQ(d.m_nCurrentFrequency, 123);
            EXPECT_EQ(d.ItemText(V::IDC_STATUS), "Current value 12.3Hz");
            EXPECT_EQ(d.ItemText(V::IDC_INDICATOR), "Vib Suppression:active");
            EXPECT_EQ(g_bVibDigitsActive, 1);
            m_sim.clearLog();
            d.Click(V::IDC_FINISH);
            EXPECT_EQ(Log(),
                      (std::vector<std::string>{"W 0x2005 = 7", "W 0x2004 = 0", "R 0x0140 1", "R 0x014A 1"}));
            return d.result();
        });
        custom.Click(C::IDC_VIB_SUPPRESSION);
        EXPECT_EQ(m_frame.m_pVibSuppressionDlg, nullptr);
        EXPECT_EQ(g_bPollVibSuppression, 0);
        EXPECT_EQ(custom.ItemText(C::IDC_VIB_FREQ), "12.3");
        EXPECT_EQ(custom.ItemText(C::IDC_VIB_STATE), "active");
        custom.Click(C::IDC_CANCEL);
    });
}

// A residual frequency the drive measured beyond what it takes is said, not cut to 100.0 Hz: Set then writes
// the frequency the dialog opened with.
TEST_F(CountermeasureTest, VibrationSuppressionInputRefusesAResidualTheDriveCannotTake) {
    Drive().set(0xE107, 5000);
    RunCustomTuning(2, [this](C& custom) {
        ScriptAs<V>([this](V& d) {
            const auto poll = [&d] { d.PollFrequency(); };
            PollOnce(poll);
            EXPECT_EQ(d.ItemText(V::IDC_RESIDUAL), "500.0");
            m_messages.clear();
            d.Click(V::IDC_INPUT);
            EXPECT_EQ(
                m_messages.texts(),
                std::vector<std::string>{"The measured residual vibration frequency 500.0Hz is not from 1.0 "
                                         "to 100.0 Hz, so it cannot be input. Set the frequency with the "
                                         "arrow buttons."});
            EXPECT_EQ(d.m_nSetFrequency, 500);
            EXPECT_TRUE(d.IsItemEnabled(V::IDC_INPUT));
            m_sim.clearLog();
            d.Click(V::IDC_SET);
            EXPECT_EQ(Writes(),
                      (std::vector<std::string>{"W 0x2004 = 4613", "W 0x20B0 = 500", "W 0x2005 = 1"}));
            d.Click(V::IDC_CANCEL);
            return d.result();
        });
        custom.Click(C::IDC_VIB_SUPPRESSION);
        custom.Click(C::IDC_CANCEL);
    });
}

// The drive ends a frequency setting with its time-out status (0x20B1 = 2): the poll says so with the value
// the drive holds, Set is offered again, and the suppression is not shown active.
TEST_F(CountermeasureTest, VibrationSuppressionSettingThatTimesOutSaysSo) {
    Drive().setFunctionsNeverComplete(true);
    RunCustomTuning(2, [this](C& custom) {
        ScriptAs<V>([this](V& d) {
            d.Click(V::IDC_UP_10HZ);
            d.Click(V::IDC_SET);
            EXPECT_EQ(d.m_bSetting, 1);
            EXPECT_FALSE(d.IsItemEnabled(V::IDC_SET));
            Drive().set(0x20B0, std::vector<uint16_t>{480, 2});
            StartPolling();
            EXPECT_TRUE(PumpUntil([&d] { return d.IsItemEnabled(V::IDC_SET); }));
            StopPolling();
            EXPECT_EQ(d.ItemText(V::IDC_STATUS), "Frequency setting timeout... Current value 48.0Hz");
            EXPECT_EQ(d.m_nCurrentFrequency, 480);
            EXPECT_EQ(d.m_bSetting, 0);
            EXPECT_EQ(g_bVibDigitsActive, 0);
            EXPECT_EQ(d.ItemText(V::IDC_INDICATOR), "Vib Suppression:inactive");
            d.Click(V::IDC_CANCEL);
            return d.result();
        });
        custom.Click(C::IDC_VIB_SUPPRESSION);
        custom.Click(C::IDC_CANCEL);
    });
}

TEST_F(CountermeasureTest, VibrationSuppressionResetAndCancel) {
    RunCustomTuning(3, [this](C& custom) {
        ScriptAs<V>([this](V& d) {
            d.Click(V::IDC_UP_10HZ);
            EXPECT_EQ(d.m_nSetFrequency, 600);
            d.Click(V::IDC_SET);
            m_sim.clearLog();
            d.Click(V::IDC_RESET);
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x20B0 = 500", "W 0x2004 = 0"}));
            EXPECT_EQ(d.m_bSetting, 0);
            EXPECT_FALSE(d.IsItemEnabled(V::IDC_FINISH));
            m_sim.clearLog();
            d.Click(V::IDC_CANCEL);
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2004 = 0"}));
            return d.result();
        });
        custom.Click(C::IDC_VIB_SUPPRESSION);
        custom.Click(C::IDC_CANCEL);
    });
}

} // namespace
