// Autotuning and inertia identification against the simulated drive, around their runs: a close that tries
// every restore when one fails, the refusal of a second feature while one holds the drive or the trace block,
// and the movement check's Back. (The roads out of a running autotuning or identification are taken through
// the whole program, in the end-to-end tests.)
#include "shell/DriveOwner.h"
#include "shell/HoldToRun.h"
#include "shell/PendingStops.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/TuningFeature.h"
#include "tuning/TuningFixture.h"

namespace {

using A = CAutoTuningAutomaticDlg;
using W = CTuningConditionSettingDlg;
using P3 = CTuningConditionSub3Dlg;

class TuningRoadsTest : public TuningFixture {
protected:
    void SetUp() override {
        TuningFixture::SetUp();
        DriveOwner::Reset();
        m_waitLongForAnswers = true;
        OpenTuningWindow();
    }
    void TearDown() override {
        TuningFixture::TearDown();
        DriveOwner::Reset();
    }

    // The run window of a drive-moved or host-reference autotuning, with its run started.
    A* StartAutoTuning(bool hostReference) {
        CTuningAxis2Dlg* window = m_frame.m_pTuningAxis2Dlg;
        window->Click(hostReference ? CTuningAxis2Dlg::IDC_POSITION_REFERENCE
                                    : CTuningAxis2Dlg::IDC_NO_REFERENCE);
        window->Click(CTuningAxis2Dlg::IDC_AUTOTUNING);
        CAutoTuningDlg* conditions = m_frame.m_pAutoTuningDlg;
        EXPECT_NE(conditions, nullptr);
        if (!conditions)
            return nullptr;
        if (hostReference)
            ScriptAs<CAutotuningMovementWarningDlg>([](CAutotuningMovementWarningDlg& d) {
                d.Click(CAutotuningMovementWarningDlg::IDC_NEXT);
                return d.result();
            });
        conditions->Click(CAutoTuningDlg::IDC_NEXT);
        A* run = m_frame.m_pAutoTuningAutomaticDlg;
        EXPECT_NE(run, nullptr);
        if (!run)
            return nullptr;
        if (hostReference)
            Drive().set(0xE111, 1); // the host controller has the servo on
        else
            run->Click(A::IDC_SERVO);
        run->Click(A::IDC_START);
        EXPECT_EQ(g_bPollAutoTuning, 1);
        EXPECT_EQ(Drive().get(hostReference ? 0x2004 : 0x2000), hostReference ? 0x1202 : 0x1201);
        if (!hostReference) {
            EXPECT_TRUE(m_sim.Motion(1).moving); // the drive moves the motor itself
        }
        EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
        return run;
    }

    // The identification wizard on page 3 with the servo on and a forward run going.
    void WithRunningIdentification(const std::function<void(W&)>& road) {
        ScriptAs<W>([this, road](W& w) {
            w.Click(W::IDC_NEXT);
            w.Page2()->Click(CTuningConditionSub2Dlg::IDC_START);
            w.Click(W::IDC_NEXT);
            P3* page3 = w.Page3();
            page3->Click(P3::IDC_SERVO);
            page3->Click(P3::IDC_FORWARD);
            EXPECT_EQ(Drive().get(0x2000), 0x2007);
            EXPECT_EQ(Drive().get(0x2001), 18);
            EXPECT_EQ(m_sim.Motion(1).direction, 1);
            EXPECT_EQ(g_bPollTuningCondition, 1);
            EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::Identification));
            EXPECT_TRUE(DriveOwner::Holds(DriveResource::TraceBlock, DriveUsers::Identification));
            m_sim.clearLog();
            road(w);
            return w.result();
        });
        m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_IDENTIFY);
    }

    // The drive is in no function or tuning mode, nothing polls it, and nobody holds it.
    void ExpectDriveLeft() {
        QApplication::processEvents();
        const MotionState motion = m_sim.Motion(1);
        EXPECT_TRUE(motion.idle()) << "moving " << motion.moving << ", function " << motion.function
                                   << ", tuning mode " << motion.tuningMode;
        EXPECT_EQ(g_bPollAutoTuning, 0);
        EXPECT_EQ(g_bPollTuningCondition, 0);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    }
};

TEST_F(TuningRoadsTest, IdentificationCloseTriesEveryRestoreWhenOneFails) {
    WithRunningIdentification([this](W& w) {
        // The leave goes through; the first restore write is refused by the drive.
        m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(12)});
        w.Click(W::IDC_CANCEL);
    });
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"W 0x2000 = 0", "W 0x0100 =", "W 0x0101 = 2000", "W 0x0102 = 400",
                                        "W 0x0103 = 100", "W 0x0109 = 0", "W 0x0520 = 0 80"}));
    // The refused value is named, as the drive's refusal.
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"The drive at address 1 refused these saved values, "
                                        "which were not put back: Pn100."}));
    ExpectDriveLeft();
}

TEST_F(TuningRoadsTest, IdentificationWhileAutotuningHoldsTheDriveIsRefusedWithoutAWrite) {
    A* run = StartAutoTuning(false);
    ASSERT_NE(run, nullptr);
    m_sim.clearLog();
    m_messages.clear();
    m_modals.clear();
    m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_IDENTIFY);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(m_modals.empty()); // the wizard never opened
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0], "The drive is in use by autotuning. End it first, then try again.");
    EXPECT_EQ(Drive().get(0x2000), 0x1201);
    EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning));
    run->Click(A::IDC_CANCEL);
    ExpectDriveLeft();
}

// The wizard programs the trace block for its captures: while a trace or the realtime trace has it, the
// wizard's own Identify is refused naming the holder, writes nothing, opens nothing, and leaves the drive's
// function free again.
TEST_F(TuningRoadsTest, IdentificationWhileATraceHoldsTheTraceBlockIsRefusedWithoutAWrite) {
    for (const DriveUser* holder : {&DriveUsers::Trace, &DriveUsers::RealtimeTrace}) {
        SCOPED_TRACE(holder->english);
        ASSERT_TRUE(DriveOwner::TryTake(DriveResource::TraceBlock, *holder));
        m_sim.clearLog();
        m_messages.clear();
        m_modals.clear();
        m_frame.m_pTuningAxis2Dlg->Click(CTuningAxis2Dlg::IDC_IDENTIFY);
        EXPECT_TRUE(Log().empty());
        EXPECT_TRUE(m_modals.empty()); // the wizard never opened
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{DriveOwner::RefusalText(DriveResource::TraceBlock, *holder)});
        EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), holder);
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        DriveOwner::Give(DriveResource::TraceBlock, *holder);
    }
}

TEST_F(TuningRoadsTest, MovementCheckBackReopensTheConditionsAndWritesNothing) {
    ScriptAs<CAutotuningMovementWarningDlg>([this](CAutotuningMovementWarningDlg& d) {
        d.SetItemText(CAutotuningMovementWarningDlg::IDC_RATIO, "300");
        m_sim.clearLog();
        d.Click(CAutotuningMovementWarningDlg::IDC_BACK);
        return d.result();
    });
    bool reopened = false;
    ScriptAs<CAutoTuningDlg>([&](CAutoTuningDlg& d) {
        reopened = true;
        // The conditions come back as the check was handed them.
        EXPECT_EQ(d.m_nTuningMode, 2);
        EXPECT_EQ(d.m_nMechanism, 3);
        EXPECT_EQ(d.m_nMoveDistance, 40);
        EXPECT_EQ(d.m_bHostReference, 1);
        return int(QDialog::Rejected);
    });
    CAutotuningMovementWarningDlg check;
    check.m_nOpener = 0;
    check.m_nTuningMode = 2;
    check.m_nMechanism = 3;
    check.m_nMoveDistance = 40;
    check.m_bHostReference = 1;
    Drive().set(0x103, 100);
    EXPECT_EQ(check.DoModal(), IDCANCEL);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(Writes().empty()); // the typed 300 never reaches Pn103
    EXPECT_EQ(Drive().get(0x103), 100);
    ExpectDriveLeft();
}

} // namespace

// A handler's block of exchanges under a hold the owner has ended: every kind of step is refused before the
// line, the block stops there, and no box is shown (the holder hears the end through its notice).
TEST_F(TuningRoadsTest, ABlockUnderAnEndedHoldReachesNoLineAndShowsNoBox) {
    using Step = std::function<bool(DriveExchange&)>;
    const std::vector<std::pair<const char*, Step>> steps = {
        {"read",
         [](DriveExchange& ex) {
             uint16_t v = 0;
             return ex.Read(0x2004, v, 0x204C);
         }},
        {"write", [](DriveExchange& ex) { return ex.Write(0x2004, 0x1203, 0x1075); }},
        {"read with texts",
         [](DriveExchange& ex) {
             uint16_t v = 0;
             return ex.ReadWithTexts(0x2004, 1, &v, "Communication timeout(0x2004)!",
                                     "The operation is not supported");
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::CustomTuning));
        const DrivePen pen = DriveOwner::Pen(DriveResource::Function, DriveUsers::CustomTuning);
        {
            ExchangeHold hold;
            DriveOwner::EndAllHolds();
        }
        // The kept leave would go first on this same drive; only the block's own steps are looked at here.
        PendingStops::Reset();
        m_sim.clearLog();
        m_messages.clear();
        {
            ExchangeHold hold;
            HeldExchanges held(pen);
            DriveExchange ex({.icon = MsgIcon::Warning});
            EXPECT_FALSE(step(ex));
            EXPECT_EQ(ex.result(), kHoldEnded);
            EXPECT_FALSE(ex.Write(0x2005, 1, 0x1077)) << "the block goes on after a refusal";
        }
        EXPECT_TRUE(m_sim.log().empty()) << ::testing::PrintToString(Log());
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        DriveOwner::Reset();
    }
}
