// The motor parameter settings dialog and its pole detection dialog against the simulated drive, and the
// pole detection dialog against both shipped interface files.

#include "MotorSimFixture.h"
#include "motor/CMotorParaSettingDlg.h"
#include "motor/CPolarityDetctDlg.h"

#include <QLineEdit>

namespace {

class SettingsSim : public MotorSimFixture {
protected:
    void TearDown() override {
        g_bPollPolarityDetect = 0;
        g_pPolarityDetectDlg = nullptr;
        g_bW2Series = 0;
        MotorSimFixture::TearDown();
    }
    std::string Text(QWidget* dlg, int id) const {
        auto* e = qobject_cast<QLineEdit*>(GetDlgItem(dlg, id));
        return e ? e->text().toStdString() : std::string();
    }
    // Polls the dialog through the scheduler row until it stops polling; false if it never does.
    bool RunPoll(CPolarityDetctDlg& dlg) {
        FrameServices::SetSlot(g_pPolarityDetectDlg, &dlg);
        for (int i = 0; i < 300 && g_bPollPolarityDetect; ++i) {
            m_frame->Tick(30 * (i + 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FrameServices::SetSlot<CPolarityDetctDlg>(g_pPolarityDetectDlg, nullptr);
        return g_bPollPolarityDetect == 0;
    }
};

} // namespace

TEST(PolarityDetectTexts, ShippedInterfaceFilesApply) {
    EXPECT_EQ(CheckShippedInterfaceFiles(CPolarityDetctDlg::IDD,
                                         [] { return std::make_unique<CPolarityDetctDlg>(); }),
              "");
}

TEST_F(SettingsSim, InchingDetectionFoundAndWrittenAsThePoleOffset) {
    m_drive->set(0x080, 0x0123);
    CPolarityDetctDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit()) << (m_messages.texts().empty() ? "" : m_messages.texts().back());
    EXPECT_EQ(dlg.windowTitle(), "Polarity Detection");
    EXPECT_EQ(Steps(), (StepList{"RC00Ex2", "RE705x2", "RE00x3", "RF14", "W2000=1080", "W2000=0"}));
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the probe's hold outlived it";
    EXPECT_EQ(Text(&dlg, CPolarityDetctDlg::IDC_STATUS), "Polarity Detection will be executed.");
    EXPECT_EQ(dlg.item(CPolarityDetctDlg::IDC_START)->property("text").toString(), "Start Detection(Fn080)");
    EXPECT_TRUE(dlg.item(CPolarityDetctDlg::IDC_UPDATE)->isEnabled()) << "PnE01 is not 0";
    m_sim.clearLog();
    dlg.OnStartDetection();
    EXPECT_EQ(Steps(),
              (StepList{"RE51B", "W2000=0", "RE110x2", "W2020=0", "W2008=2", "W2000=1080", "W2001=1"}));
    EXPECT_EQ(g_bPollPolarityDetect, 1);
    ASSERT_TRUE(RunPoll(dlg));
    const StepList steps = Steps();
    EXPECT_EQ(StepList(steps.end() - 4, steps.end()), (StepList{"R2032", "RE083", "W2001=0", "W2000=0"}));
    EXPECT_EQ(Text(&dlg, CPolarityDetctDlg::IDC_STATUS), "磁极检出完成：123");
    m_sim.clearLog();
    m_messages.clear();
    dlg.OnUpdatePoleOffset();
    EXPECT_EQ(Steps(), (StepList{"WF14=7B", "R80", "W80=120"}));
    EXPECT_EQ(Text(&dlg, CPolarityDetctDlg::IDC_OFFSET), "123");
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Pole offset parameter update completed."});
}

// The opening probe enters the inching function only under the drive's function hold: while another
// feature keeps the drive in its function, the probe writes nothing and the detection is not offered; a
// probe whose leave the drive refuses keeps that leave for the drive.
TEST_F(SettingsSim, TheOpeningProbeWritesOnlyUnderTheFunctionsHold) {
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
    {
        CPolarityDetctDlg dlg;
        ASSERT_TRUE(dlg.EnsureInit());
        EXPECT_EQ(Steps(), (StepList{"RC00Ex2", "RE705x2", "RE00x3", "RF14"}));
        EXPECT_FALSE(dlg.item(CPolarityDetctDlg::IDC_START)->isEnabled());
        EXPECT_EQ(Text(&dlg, CPolarityDetctDlg::IDC_STATUS), "Polarity Detection can't be executed.");
        ASSERT_EQ(m_messages.texts().size(), 1u);
        EXPECT_NE(m_messages.texts()[0].find("JOG operation"), std::string::npos) << m_messages.texts()[0];
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), &DriveUsers::Jog);
    }
    DriveOwner::Give(DriveResource::Function, DriveUsers::Jog);
    PendingStops::Reset();

    m_sim.clearLog();
    m_messages.clear();
    // The four reads and the entry answer; the leave is refused.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::none(), SimFault::none(),
                          SimFault::none(), SimFault::exception(4)});
    {
        CPolarityDetctDlg dlg;
        EXPECT_FALSE(dlg.EnsureInit());
    }
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_EQ(Steps(), (StepList{"RC00Ex2", "RE705x2", "RE00x3", "RF14", "W2000=1080", "W2000!"}));
    EXPECT_TRUE(PendingStops::Any()) << "the probe's refused leave was dropped";
    PendingStops::Reset();
}

TEST_F(SettingsSim, DragDetectionOnTheW2Series) {
    g_bW2Series = 1;
    m_drive->set(MotorRegs::kNextDragFlags, 0x0101);
    m_drive->set(0xF1C, 0x0800);
    CPolarityDetctDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(dlg.item(CPolarityDetctDlg::IDC_START)->property("text").toString(), "Start Detection(Fn300)");
    m_sim.clearLog();
    dlg.OnStartDetection();
    const StepList start = Steps();
    EXPECT_EQ(StepList(start.end() - 4, start.end()),
              (StepList{"W2000=1300", "W2085=100", "W2086=0", "W2001=4"}));
    ASSERT_TRUE(RunPoll(dlg));
    EXPECT_EQ(Text(&dlg, CPolarityDetctDlg::IDC_STATUS), "Pole detection completed：259");
    EXPECT_EQ(dlg.m_nPoleFlags, 3);
    EXPECT_EQ(WritesTo(0x2001).back(), 0) << "the run ends with the servo off";
    dlg.OnUpdatePoleOffset();
    EXPECT_EQ(m_drive->get(0xF14), 259);
    EXPECT_EQ(m_drive->get(0xF1C), 0x0803);
}

TEST_F(SettingsSim, MainPowerOffRefusesTheStart) {
    CPolarityDetctDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    m_drive->set(0xE110, 0x0001);
    m_sim.clearLog();
    dlg.OnStartDetection();
    EXPECT_EQ(m_messages.texts().back(),
              "The servo main power is not on, so the operation cannot be executed.");
    EXPECT_EQ(g_bPollPolarityDetect, 0);
    EXPECT_EQ(WritesTo(0x2001).size(), 0u);
}

TEST_F(SettingsSim, SettingsDialogReadsShowsAndWritesTheMotor) {
    m_drive->set(0xC00E, 1); // the encoder family follows PnE00's code
    CMotorParaSettingDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(Steps(), (StepList{"RE705", "RF15", "RE00x2", "RE04", "RC00Ex2", "RC070", "RC071", "RE17",
                                 "RE18", "RE07", "RF02x27"}));
    EXPECT_EQ(Text(&dlg, 2259), "400");
    EXPECT_EQ(Text(&dlg, 2260), "2.80");
    EXPECT_EQ(Text(&dlg, 2269), "2.40");
    EXPECT_EQ(Text(&dlg, CMotorParaSettingDlg::IDC_FIRST), "23") << "Tamagawa, nibble 6";
    EXPECT_EQ(dlg.m_encoder.typeCode, 3);
    EXPECT_EQ(g_bMotorParaEditable, 1);
    EXPECT_FALSE(dlg.item(CMotorParaSettingDlg::IDC_WRITE)->isHidden());

    // An entry outside its range is refused and the stored value shown again.
    auto* power = qobject_cast<QLineEdit*>(dlg.item(2259));
    power->setText("2.5");
    dlg.ValidateField(2259);
    EXPECT_EQ(m_messages.texts().back(), "The input value should be an integer.");
    EXPECT_EQ(power->text(), "400");
    power->setText("750");
    dlg.ValidateField(2259);
    EXPECT_EQ(dlg.m_values.power, 750);

    m_sim.clearLog();
    dlg.OnWriteToDrive();
    const StepList steps = Steps();
    const StepList head = {"RE00", "R80", "W80=0", "RE01", "WE01=2000", "RF02x27", "RE00x2", "WF02=2EE"};
    ASSERT_GT(steps.size(), head.size());
    EXPECT_EQ(StepList(steps.begin(), steps.begin() + head.size()), head);
    EXPECT_EQ(StepList(steps.end() - 5, steps.end()),
              (StepList{"RE04", "RE07", "WE00=6000", "WE04=0", "WE07=0"}));
    EXPECT_EQ(m_drive->get(0xF1C), 0x1000);
    EXPECT_EQ(m_drive->get(0xF15), 0) << "a rotary motor's pitch";

    // Switching the new-motor mode off gives the drive its own motor data again.
    m_sim.clearLog();
    dlg.OnNewMotor();
    EXPECT_EQ(Steps(), (StepList{"RE01", "WE01=0"}));
    EXPECT_TRUE(dlg.item(CMotorParaSettingDlg::IDC_WRITE)->isHidden());
    EXPECT_FALSE(dlg.item(2259)->isEnabled());
}
