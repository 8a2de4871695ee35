// Against the simulated drive: the Easy FFT command's time-out runs the link-lost handling; Enter on custom
// tuning's focused button presses it; a feature holding the drive refuses another. The roads out of a running
// Easy FFT search, custom tuning and its two countermeasures are taken through the whole program
// (tests/e2e/vibration_roads_e2e_test.cpp).
#include "shell/DriveOwner.h"
#include "vibration/VibrationFixture.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

using C = CCustomTuningDlg;
constexpr int kEasyFFTCommand = 32883;

void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class VibrationRoadsTest : public VibrationFixture {
protected:
    void SetUp() override {
        VibrationFixture::SetUp();
        DriveOwner::Reset();
    }
    void TearDown() override {
        VibrationFixture::TearDown();
        DriveOwner::Reset();
    }

    void ExpectDriveLeft() {
        const MotionState motion = m_sim.Motion(1);
        EXPECT_TRUE(motion.idle()) << "moving " << motion.moving << ", function " << motion.function
                                   << ", tuning mode " << motion.tuningMode;
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        for (auto* flag : {&g_bPollCustomTuning, &g_bPollCustomTuningRun, &g_bPollAntiResonance,
                           &g_bPollVibSuppression, &g_bPollEasyFFTMeasure, &g_bPollEasyFFTStatus})
            EXPECT_EQ(*flag, 0);
    }
};

TEST_F(VibrationRoadsTest, TheEasyFftCommandRunsTheLinkLostHandlingOnATimeOut) {
    ScriptResult(QDialog::Accepted);
    m_sim.setFault(1, SimFault::noReply());
    m_frame.Command(kEasyFFTCommand);
    m_sim.clearFault(1);
    EXPECT_EQ(m_frame.m_linkLost, 1);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(VibrationRoadsTest, EnterOnAFocusedCustomTuningButtonPressesIt) {
    RunCustomTuning(0, [this](C& custom) {
        custom.show();
        custom.Click(C::IDC_START);
        custom.Button(C::IDC_START)->setFocus(); // the Start button now reads Back: it stops the tuning
        Key(&custom, Qt::Key_Return);
        EXPECT_EQ(custom.m_bStarted, 0);
        EXPECT_EQ(Drive().get(0x2004), 0);
        EXPECT_TRUE(custom.isVisible()); // the dialog is still open
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        custom.Click(C::IDC_CANCEL);
    });
    ExpectDriveLeft();
}

TEST_F(VibrationRoadsTest, EasyFftWhileCustomTuningHoldsTheDriveIsRefusedWithoutAWrite) {
    RunCustomTuning(0, [this](C& custom) {
        custom.Click(C::IDC_START);
        m_sim.clearLog();
        m_modals.clear();
        m_messages.clear();
        ScriptResult(QDialog::Accepted); // the Easy FFT warning, were it shown
        m_frame.Command(kEasyFFTCommand);
        EXPECT_EQ(m_modals, std::vector<std::string>{}) << "refused after its warning";
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{
                                          "The drive is in use by custom tuning. End it first, then try again."});
        EXPECT_EQ(Drive().get(0x2004), 0x1203);
        custom.Click(C::IDC_CANCEL);
    });
    ExpectDriveLeft();
}

} // namespace
