// The Easy FFT command and search against the simulated drive: the checks and the step chosen from Pn408, the
// search's servo, run and measurement poll, and the notch setting that writes the result.
#include "link/ModbusLink.h"
#include "shell/PendingStops.h"
#include "tuning/TuningPictures.h"
#include "vibration/CEasyFFT2Dlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CEasyFFTWarningDlg.h"
#include "vibration/VibrationFixture.h"

namespace {

using F = CEasyFFTDlg;
constexpr int kEasyFFT = 32883;

class EasyFFTTest : public VibrationFixture {
protected:
    void RunSearch(const std::function<void(F&)>& inside) {
        ScriptResult(QDialog::Accepted);
        ScriptAs<F>([this, inside](F& d) {
            EXPECT_EQ(m_frame.m_pEasyFFTDlg, &d);
            inside(d);
            return d.result();
        });
        m_frame.Command(kEasyFFT);
    }
};

TEST_F(EasyFFTTest, ThePn408NotchSelectionsChooseWhatOpens) {
    struct Case {
        int pn408;
        std::vector<std::string> dialogs;
        int step;
    };
    const Case cases[] = {
        {0x0100, {"CEasyFFTWarningDlg", "CEasyFFTDlg"}, 1},
        {0x0011, {"CEasyFFTWarningDlg", "CEasyFFTDlg"}, 2},
        {0x0002, {"CEasyFFTWarningDlg"}, 0},
        {0x0201, {"CEasyFFTWarningDlg"}, 0},
    };
    for (const Case& c : cases) {
        Drive().set(0x408, static_cast<uint16_t>(c.pn408));
        m_modals.clear();
        m_sim.clearLog();
        int step = 0;
        ScriptResult(QDialog::Accepted);
        ScriptAs<F>([&step](F& d) {
            step = d.m_nStep;
            return int(QDialog::Rejected);
        });
        m_frame.Command(kEasyFFT);
        m_script.clear();
        EXPECT_EQ(m_modals, c.dialogs) << std::hex << c.pn408;
        EXPECT_EQ(step, c.step) << std::hex << c.pn408;
        const auto log = Log();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
                  (std::vector<std::string>{"R 0xE110 2", "R 0x2020 1", "R 0x0408 1"}));
    }
    // Both stages in use: the question, and the search only with Continue.
    Drive().set(0x408, 0x0101);
    for (int choice : {1, 0}) {
        m_modals.clear();
        ScriptResult(QDialog::Accepted);
        ScriptAs<CEasyFFTPreviewDlg>([choice](CEasyFFTPreviewDlg& d) {
            d.Click(CEasyFFTPreviewDlg::IDC_OK); // nothing chosen: the question stays
            d.Click(choice == 0 ? CEasyFFTPreviewDlg::IDC_CONTINUE : CEasyFFTPreviewDlg::IDC_NOT_CONTINUE);
            d.Click(CEasyFFTPreviewDlg::IDC_OK);
            return d.result();
        });
        ScriptAs<F>([](F& d) {
            EXPECT_EQ(d.m_nStep, 3);
            EXPECT_EQ(d.ItemText(F::IDC_COMPLETE), "End");
            return int(QDialog::Rejected);
        });
        m_frame.Command(kEasyFFT);
        m_script.clear();
        EXPECT_EQ(m_modals.size(), choice == 0 ? 3u : 2u);
    }
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"请选择继续或不继续?", "请选择继续或不继续?"}));
}

TEST_F(EasyFFTTest, WriteProhibitionRefuses) {
    Drive().set(0x2020, 1);
    ScriptResult(QDialog::Accepted);
    m_frame.Command(kEasyFFT);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"Can not execution because the Writing Prohibition Setting "
                                        "is ON\nPlease change the Setting to OFF"}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"R 0xE110 2", "R 0x2020 1"}));
}

TEST_F(EasyFFTTest, SearchFindsTheResonanceAndTheNotchSettingWritesIt) {
    Drive().set(0x408, 0x1010);
    RunSearch([this](F& d) {
        EXPECT_EQ(g_bPollEasyFFTStatus, 1);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2000 = 4614"}));
        EXPECT_FALSE(d.IsItemEnabled(F::IDC_RUN));
        d.OnRun();
        EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"Please turn the servo on first."}));
        m_sim.clearLog();
        m_sleeps.clear();
        d.Click(F::IDC_SERVO);
        EXPECT_EQ(Log(), (std::vector<std::string>{"W 0x2001 = 4", "R 0xE110 2"}));
        EXPECT_EQ(TuningPictures::BitmapOf(d.Item(F::IDC_LAMP)), 260);
        EXPECT_EQ(d.ItemText(F::IDC_SERVO_STATE), "Servo ON");
        // The spin arrows keep to 1..800, and so does Run: a typed 5000 is refused with nothing written.
        d.OnDeltaposAmplitude(1);
        EXPECT_EQ(d.ItemText(F::IDC_AMPLITUDE), "16");
        d.SetItemText(F::IDC_AMPLITUDE, "5000");
        m_sim.clearLog();
        d.Click(F::IDC_RUN);
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(m_messages.texts().back(),
                  "Amplitude must be a whole number from 1 to 800. Nothing was written to the drive.");
        d.SetItemText(F::IDC_AMPLITUDE, "800");
        d.Click(F::IDC_RUN);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2062 = 800", "W 0x2001 = 2"}));
        EXPECT_EQ(g_bPollEasyFFTMeasure, 1);
        // The measurement and the servo status polls on the scheduler's poll thread: the result reaches the
        // window, and the search, with the update that enables Measurement Complete. Read while the poll
        // thread still runs, as the window reads it.
        m_sim.clearLog();
        StartPolling();
        EXPECT_TRUE(PumpUntil([&d] { return d.IsItemEnabled(F::IDC_COMPLETE); }));
        EXPECT_EQ(d.m_nResultFrequency, 840);
        EXPECT_EQ(d.ItemText(F::IDC_RESONANCE), "840");
        EXPECT_EQ(d.ItemText(F::IDC_NOTCH), "840");
        StopPolling();
        EXPECT_EQ(g_bPollEasyFFTMeasure, 0);
        // The servo status poll only watches the link.
        m_sim.clearLog();
        PollOnce([&d] { d.PollServoStatus(); });
        EXPECT_EQ(Log(), (std::vector<std::string>{"R 0xE110 2"}));

        ScriptAs<CEasyFFT2Dlg>([this](CEasyFFT2Dlg& n) {
            EXPECT_EQ(Log(), (std::vector<std::string>{"W 0x2000 = 0", "R 0x0408 1", "R 0x0409 1"}));
            EXPECT_EQ(n.ItemText(CEasyFFT2Dlg::IDC_CURRENT), "5000");
            EXPECT_EQ(n.ItemText(CEasyFFT2Dlg::IDC_NEW), "840");
            m_sim.clearLog();
            n.Click(CEasyFFT2Dlg::IDC_WRITING);
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x0408 = 4113", "W 0x0409 = 840"})); // 0x1011
            return int(QDialog::Rejected);
        });
        m_sim.clearLog();
        d.Click(F::IDC_COMPLETE);
        EXPECT_EQ(g_bPollEasyFFTStatus, 0);
    });
    // The function was left at Measurement Complete, which ended the hold: the window writes nothing more as
    // it goes.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x0408 = 4113", "W 0x0409 = 840"}));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_EQ(m_frame.m_pEasyFFTDlg, nullptr);
}

// A result Pn409 cannot take (it holds 50..5000 Hz) is said and writes nothing, Pn408 included; the limits
// themselves are written.
TEST_F(EasyFFTTest, NotchSettingRefusesAResultTheNotchStageCannotTake) {
    RunSearch([this](F& d) {
        d.Click(F::IDC_SERVO);
        d.Click(F::IDC_RUN);
        Drive().set(0x2411, 20);
        EXPECT_TRUE(PollUntil([&d] { d.PollMeasurement(); }, [] { return g_bPollEasyFFTMeasure == 0; }));
        EXPECT_EQ(d.m_nResultFrequency, 20);
        ScriptAs<CEasyFFT2Dlg>([this](CEasyFFT2Dlg& n) {
            const struct {
                int frequency;
                std::vector<std::string> writes;
            } cases[] = {
                {20, {}},
                {49, {}},
                {5001, {}},
                {50, {"W 0x0408 = 1", "W 0x0409 = 50"}},
                {5000, {"W 0x0408 = 1", "W 0x0409 = 5000"}},
            };
            for (const auto& c : cases) {
                n.m_nNewFrequency = c.frequency;
                m_sim.clearLog();
                m_messages.clear();
                n.Click(CEasyFFT2Dlg::IDC_WRITING);
                EXPECT_EQ(Writes(), c.writes) << c.frequency;
                if (c.writes.empty())
                    EXPECT_EQ(
                        m_messages.texts(),
                        std::vector<std::string>{"The measured frequency " + std::to_string(c.frequency) +
                                                 " Hz is not within the notch filter frequency range of "
                                                 "50 to 5000 Hz. Nothing was written to the drive."});
                else
                    EXPECT_TRUE(m_messages.texts().empty()) << c.frequency;
            }
            return int(QDialog::Rejected);
        });
        d.Click(F::IDC_COMPLETE);
    });
}

// The notch setting switches the filter on (Pn408) before it writes the frequency: a frequency the drive
// refuses, or does not answer, leaves the filter on at its earlier frequency, and the one box says so with
// the failure (also when the silence lost the link). A switch whose answer came back garbled may have put the
// filter on: the box says no more than that.
TEST_F(EasyFFTTest, ANotchFrequencyFailingAfterTheFilterWentOnIsSaidWithIt) {
    const std::string on =
        "The notch filter is switched on, and its frequency (Pn409) may still be the one the "
        "drive held before.";
    const std::string mayBeOn =
        "The notch filter may be switched on, and its frequency (Pn409) is still the one "
        "the drive held before.";
    const struct {
        const char* name;
        int addr;
        SimFault fault;
        std::vector<std::string> lines;
    } cases[] = {
        {"refused", 0x409, SimFault::exception(3), {"Written: Pn408.", "Not written: Pn409.", on}},
        {"switch garbled",
         0x408,
         SimFault::badCrc(),
         {"Whether the drive took Pn408 is not known.", "Not written: Pn409.", mayBeOn}},
        // Last: the silence loses the link.
        {"no answer",
         0x409,
         SimFault::noReply(),
         {"Written: Pn408.", "Whether the drive took Pn409 is not known.", on}},
    };
    const uint16_t pn408 = Drive().get(0x408); // the first notch is the one set
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drive().set(0x408, pn408);
        RunSearch([&, this](F& d) {
            d.Click(F::IDC_SERVO);
            d.Click(F::IDC_RUN);
            EXPECT_TRUE(PollUntil([&d] { d.PollMeasurement(); }, [] { return g_bPollEasyFFTMeasure == 0; }));
            const uint16_t frequencyBefore = Drive().get(0x409);
            ScriptAs<CEasyFFT2Dlg>([&, this](CEasyFFT2Dlg& n) -> int {
                m_sim.setRegisterFault(1, 6, c.addr, c.fault);
                m_sim.clearLog();
                m_messages.clear();
                n.Click(CEasyFFT2Dlg::IDC_WRITING);
                m_sim.clearRegisterFaults(1);
                EXPECT_EQ(Drive().get(0x409), frequencyBefore);
                EXPECT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
                const std::string said = m_messages.texts().empty() ? "" : m_messages.texts().front();
                EXPECT_EQ(said.find(c.addr == 0x408 ? on : mayBeOn), std::string::npos) << said;
                for (const std::string& line : c.lines)
                    EXPECT_NE(said.find("\n" + line), std::string::npos) << line << " in " << said;
                return int(QDialog::Rejected);
            });
            d.Click(F::IDC_COMPLETE);
        });
    }
}

TEST_F(EasyFFTTest, ServoOffThenOnEntersTheFunctionAgain) {
    {
        // The writes are counted as the drive sees them: a generous response timeout keeps a heavily loaded
        // machine from making the link send a write again that the simulator answered late.
        CommLock::Guard guard(m_lock);
        modbus_set_response_timeout(GetModbusContext(), 2, 0);
    }
    RunSearch([this](F& d) {
        d.Click(F::IDC_SERVO);
        m_sim.clearLog();
        d.Click(F::IDC_SERVO);
        EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2000 = 0"}));
        EXPECT_FALSE(d.IsItemEnabled(F::IDC_RUN));
        m_sim.clearLog();
        d.Click(F::IDC_SERVO);
        EXPECT_EQ(Log(), (std::vector<std::string>{"W 0x2000 = 4614", "R 0x2000 1", "W 0x2008 = 1",
                                                   "W 0x2001 = 4", "R 0xE110 2"}));
        EXPECT_TRUE(d.IsItemEnabled(F::IDC_RUN));
    });
}

// The stop that follows a result ends the search only: the servo stays on, and Run measures again at once.
TEST_F(EasyFFTTest, AMeasurementMayBeRepeatedWhileTheServoIsOn) {
    RunSearch([this](F& d) {
        d.Click(F::IDC_SERVO);
        for (int run = 0; run < 2; ++run) {
            m_sim.clearLog();
            d.Click(F::IDC_RUN);
            EXPECT_EQ(Writes(), (std::vector<std::string>{"W 0x2062 = 15", "W 0x2001 = 2"})) << run;
            EXPECT_EQ(Drive().get(0x2061), 1) << "run " << run << " did not start";
            EXPECT_TRUE(PollUntil([&d] { d.PollMeasurement(); }, [] { return g_bPollEasyFFTMeasure == 0; }));
            EXPECT_EQ(Writes().back(), "W 0x2001 = 0");
            EXPECT_EQ(Drive().get(0xE111) & 1, 1)
                << "the stop after run " << run << " switched the servo off";
            EXPECT_EQ(d.ItemText(F::IDC_SERVO_STATE), "Servo ON");
        }
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    });
}

TEST_F(EasyFFTTest, SearchErrorStopsTheMovement) {
    RunSearch([this](F& d) {
        d.Click(F::IDC_SERVO);
        d.Click(F::IDC_RUN);
        Drive().cancelLater(0x2061);
        Drive().set(0x2061, 3);
        m_sim.clearLog();
        PollOnce([&d] { d.PollMeasurement(); });
        EXPECT_EQ(m_messages.texts(),
                  (std::vector<std::string>{"Easy FFT search: origin search error (0x2069)"}));
        EXPECT_EQ(Log(), (std::vector<std::string>{"R 0x2061 1", "W 0x2001 = 0"}));
        EXPECT_EQ(g_bPollEasyFFTMeasure, 0);
        EXPECT_FALSE(d.IsItemEnabled(F::IDC_COMPLETE));
    });
}

TEST_F(EasyFFTTest, AFunctionThatDoesNotReadBackLeavesTheSearchUnpolled) {
    Drive().onWrite(0x2000, [](SimSlave& s, int, uint16_t) { s.set(0x2000, 0); });
    RunSearch([this](F&) {
        EXPECT_EQ(m_messages.texts(),
                  (std::vector<std::string>{
                      "When the Easy FFT window opened, 0x2000 did not read back what was written."}));
        EXPECT_EQ(g_bPollEasyFFTStatus, 0);
        // The drive answered and did not enter: the function is given back with nothing owed.
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        m_sim.clearLog();
    });
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(PendingStops::Any());
}

} // namespace
