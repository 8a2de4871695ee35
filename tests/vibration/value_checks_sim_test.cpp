// Typed and computed values of the vibration dialogs against the simulated drive: gain switching, the Easy
// FFT amplitude, the vibration suppression frequency and custom tuning's starting values. Each text either
// becomes the register words written, or is refused with its message and the drive's registers are exactly
// as before.
#include "common/ShippedParameters.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/TuningLinks.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CVibSuppressionDlg.h"
#include "vibration/VibrationFixture.h"

namespace {

using G = CGainSwitchDlg;

class VibrationValueChecks : public VibrationFixture {
protected:
    std::vector<uint16_t> Dump() { return Drive().get(0, 0x10000); }
};

std::string Refusal(const char* field, int lo, int hi) {
    return std::string(field) + " must be a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi) + ". Nothing was written to the drive.";
}

TEST_F(VibrationValueChecks, GainSwitchingWritesItsThreeValuesOrRefusesBeforeTheFirstWrite) {
    struct Case {
        const char *wait, *change, *gain;
        std::vector<std::string> writes; // empty: refused with `refusal`
        std::string refusal;
    };
    const std::vector<std::string> base = {"W 0x0139 = 2", "W 0x0136 = 0", "W 0x0132 = 0"};
    const auto with = [&base](int wait, int change, int gain) {
        auto w = base;
        w.push_back("W 0x0135 = " + std::to_string(wait));
        w.push_back("W 0x0131 = " + std::to_string(change));
        w.push_back("W 0x0104 = " + std::to_string(gain));
        return w;
    };
    const Case cases[] = {
        {"120ms", "0", "400", with(120, 0, 400), ""},
        {"65535", "65535", "20000", with(65535, 65535, 20000), ""},
        {"0", "5", "10", with(0, 5, 10), ""},
        // Each keeps its parameter's range in the definitions.
        {"", "5", "400", {}, NotAValueText("Pn135", "")},
        {"65536", "5", "400", {}, OutsideRangeText("Pn135", "65536", "0", "65535")},
        {"5", "abc", "400", {}, NotAValueText("Pn131", "abc")},
        {"5", "-1", "400", {}, OutsideRangeText("Pn131", "-1", "0", "65535")},
        {"5", "5", "70000", {}, OutsideRangeText("Pn104", "70000", "10", "20000")},
        {"5", "5", "9", {}, OutsideRangeText("Pn104", "9", "10", "20000")},
        {"5", "5", "", {}, NotAValueText("Pn104", "")},
        {"5", "5", "99999999999", {}, OutsideRangeText("Pn104", "99999999999", "10", "20000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wait) + " / " + c.change + " / " + c.gain);
        Drive().set(0x139, 0);
        Drive().set(0x135, 7);
        G dlg;
        dlg.EnsureInit();
        dlg.SetItemText(G::IDC_WAIT, c.wait);
        dlg.SetItemText(G::IDC_SWITCH, c.change);
        dlg.SetItemText(G::IDC_STOPPED, c.gain);
        const auto before = Dump();
        m_sim.clearLog();
        m_messages.clear();
        dlg.Click(G::IDC_SET);
        EXPECT_EQ(Writes(), c.writes);
        if (c.writes.empty()) {
            EXPECT_EQ(Dump(), before);
            EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{c.refusal}));
        }
    }
}

TEST_F(VibrationValueChecks, EasyFftAmplitudeIsWrittenOnlyInsideItsRange) {
    struct Case {
        const char* text;
        int written; // 0: refused
    };
    const Case cases[] = {{"1", 1},    {"800", 800}, {"15 ", 15}, {"0", 0},    {"801", 0},
                          {"5000", 0}, {"", 0},      {"x", 0},    {"65551", 0}};
    ScriptResult(QDialog::Accepted);
    ScriptAs<CEasyFFTDlg>([&](CEasyFFTDlg& d) {
        d.Click(CEasyFFTDlg::IDC_SERVO);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            Drive().set(0x2001, 0);
            d.SetItemText(CEasyFFTDlg::IDC_AMPLITUDE, c.text);
            const auto before = Dump();
            m_sim.clearLog();
            m_messages.clear();
            d.Click(CEasyFFTDlg::IDC_RUN);
            if (c.written) {
                EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2062 = " + std::to_string(c.written),
                                                              "W 0x2001 = 2"}));
            } else {
                EXPECT_TRUE(Log().empty());
                EXPECT_EQ(Dump(), before);
                EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{Refusal("Amplitude", 1, 800)}));
            }
            g_bPollEasyFFTMeasure = 0;
        }
        return int(QDialog::Rejected);
    });
    m_frame.Command(32883);
}

TEST_F(VibrationValueChecks, VibrationSuppressionSetsOnlyAFrequencyTheDriveTakes) {
    struct Case {
        int frequency;
        bool written;
    };
    const Case cases[] = {{10, true}, {1000, true},  {500, true}, {9, false},
                          {0, false}, {1001, false}, {-5, false}};
    RunCustomTuning(2, [&](CCustomTuningDlg& custom) {
        ScriptAs<CVibSuppressionDlg>([&](CVibSuppressionDlg& d) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.frequency);
                Drive().set(0x2004, 0);
                d.m_nSetFrequency = c.frequency;
                const auto before = Dump();
                m_sim.clearLog();
                m_messages.clear();
                d.Click(CVibSuppressionDlg::IDC_SET);
                d.EnableItem(CVibSuppressionDlg::IDC_SET, true);
                if (c.written) {
                    const auto writes = Writes();
                    EXPECT_GE(writes.size(), 2u);
                    if (writes.size() >= 2) {
                        EXPECT_EQ(writes[1], "W 0x20B0 = " + std::to_string(c.frequency));
                    }
                } else {
                    EXPECT_TRUE(Log().empty());
                    EXPECT_EQ(Dump(), before);
                    EXPECT_EQ(m_messages.texts(),
                              (std::vector<std::string>{"The frequency must be from 1.0 to 100.0 Hz. Nothing "
                                                        "was written to the drive."}));
                }
            }
            d.Click(CVibSuppressionDlg::IDC_CANCEL);
            return d.result();
        });
        custom.Click(CCustomTuningDlg::IDC_VIB_SUPPRESSION);
        custom.Click(CCustomTuningDlg::IDC_CANCEL);
    });
}

TEST_F(VibrationValueChecks, CustomTuningNeverStartsFromZeros) {
    // A failed Pn408 read at the opening: Next is refused and nothing is written.
    m_sim.queueFaults(1, {SimFault::exception(12)});
    m_messages.clear();
    {
        CCuntomTuningModeDlg mode;
        mode.m_nMechanism = 2;
        mode.EnsureInit();
        const auto before = Dump();
        m_sim.clearLog();
        m_modals.clear();
        mode.Click(CCuntomTuningModeDlg::IDC_NEXT);
        EXPECT_TRUE(Log().empty());
        EXPECT_TRUE(m_modals.empty()); // neither the movement check nor custom tuning opened
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(
            m_messages.texts().back(),
            "Pn408 could not be read, so custom tuning cannot start. Nothing was written to the drive.");
    }
    // The movement check's Back reopens the mode selection with the drive's countermeasure state, as the
    // chooser opens it, rather than with zeros.
    // (The drive shows these parameters at 0x1140.., 0x1160.. and 0x1408.. as well.)
    Drive().set(0x140, 0x10);
    Drive().set(0x145, 456);
    Drive().set(0x160, 1);
    Drive().set(0x161, 789);
    Drive().set(0x408, 0x101);
    Drive().set(0x409, 321);
    Drive().set(0x40C, 654);
    CCuntomTuningModeDlg* reopened = nullptr;
    int seen[7] = {};
    ScriptAs<CAutotuningMovementWarningDlg>([](CAutotuningMovementWarningDlg& d) {
        d.Click(CAutotuningMovementWarningDlg::IDC_BACK);
        return d.result();
    });
    ScriptAs<CCuntomTuningModeDlg>([&](CCuntomTuningModeDlg& d) {
        reopened = &d;
        const int values[7] = {d.m_nVibSuppSelect, d.m_nVibSuppFreq, d.m_nAntiResSelect, d.m_nAntiResFreq,
                               d.m_nNotchSelect,   d.m_nNotch1Freq,  d.m_nNotch2Freq};
        std::copy(std::begin(values), std::end(values), std::begin(seen));
        return int(QDialog::Rejected);
    });
    CAutotuningMovementWarningDlg check;
    check.m_nOpener = 1;
    check.m_nCustomTuningMode = 2;
    check.m_nMechanism = 2;
    check.DoModal();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(std::vector<int>(std::begin(seen), std::end(seen)),
              (std::vector<int>{0x10, 456, 1, 789, 0x101, 321, 654}));
}

} // namespace
