// The motor installation wizard against the simulated drive: the opening reads, the download behind the
// PnE01 gate, phase and pole detection through the scheduler row, the final download with the software
// reset, the restore on Cancel, and the failures of the detections. The drive's request log is the evidence.

#include "MotorSimFixture.h"
#include "motor/MotorLibrary.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorValueText.h"
#include "platform/PollTimer.h"
#include "setup/CResetDlg.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

// The writes of the 34 motor rows with the gate's read of PnE01 before the first PnF row.
StepList RowWalk(const MotorParamValues& values) {
    StepList out;
    for (int row = 0; row < kMotorParamCount; ++row) {
        if (row == kRowPnF02)
            out.push_back("RE01");
        out.push_back("W" + Hex(MotorParamAddress(row)) + "=" + Hex(values[row]));
    }
    return out;
}

StepList Concat(std::initializer_list<StepList> parts) {
    StepList out;
    for (const StepList& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class WizardSim : public MotorSimFixture {
protected:
    // The drive's model text as the drive reports it.
    std::string DriveModel() const {
        return m_drive->text(MotorRegs::kMotorModel, MotorRegs::kMotorModelRegs);
    }
};

} // namespace

TEST_F(WizardSim, OpeningReadsTheDriveAndShowsItsMotor) {
    CMotorInstallGuideDlg& w = OpenWizard();
    StepList want = {"RC00E", "R80", "RC070", "RC071", "RE17", "RE18"};
    for (int row = 0; row < kMotorParamCount; ++row)
        want.push_back("R" + Hex(MotorParamAddress(row)));
    want.push_back("RC811x11");
    EXPECT_EQ(Steps(), want);
    EXPECT_EQ(g_strDriveMotorModel, "KM-01A30B-A24");
    EXPECT_EQ(w.Page1().ItemText(CMotorInstallSub1Dlg::IDC_MODEL), "KM-01A30B-A24");
    EXPECT_EQ(w.Page1().ItemText(CMotorInstallSub1Dlg::IDC_POWER), "400");
    EXPECT_EQ(w.Page1().ItemText(CMotorInstallSub1Dlg::IDC_RATED_CURRENT), "2.8");
    EXPECT_EQ(w.Page1().ItemText(CMotorInstallSub1Dlg::IDC_RESISTANCE), "2.400");
    EXPECT_EQ(w.Page2().ItemText(CMotorInstallSub2Dlg::IDC_MIDDLE1), "150");
    EXPECT_EQ(w.Page4().CellText(kRowPnE01, 4), "2000H");
    EXPECT_EQ(w.Page4().CellText(kRowPnF02, 4), "400");
    EXPECT_EQ(w.Page7().CellText(kRowPnE00, 4), "6000H");
    EXPECT_TRUE(w.Page1().item(CMotorInstallSub1Dlg::IDC_POWER)->isEnabled()) << "PnE01 2xxx: editable";
    EXPECT_TRUE(w.Page1().item(CMotorInstallSub1Dlg::IDC_POLES)->isEnabled()) << "no pole pitch: rotary";
    EXPECT_FALSE(w.Page1().item(CMotorInstallSub1Dlg::IDC_POLE_PITCH)->isEnabled());
    EXPECT_NEAR(w.m_dDriveRatedCurrent, 40 / 10.0 / 1.414, 1e-6);
    EXPECT_EQ(w.m_nDriveBasePercent, 115);
    EXPECT_EQ(w.m_nDriveMiddlePercent, 200);
    EXPECT_EQ(w.m_nDriveTime1, 100);
    EXPECT_EQ(w.m_nDriveTime2, 5);
    EXPECT_EQ(w.m_bMotorUnchanged, 1);
    EXPECT_EQ(FaceColour(w.item(CMotorInstallGuideDlg::IDC_STEP1)), CMotorInstallGuideDlg::kCurrentColour);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(WizardSim, DriveWithTheMakersMotorCannotBeEdited) {
    m_drive->set(kRegPnE01, 0x1105);
    CMotorInstallGuideDlg& w = OpenWizard();
    for (int id : {CMotorInstallSub1Dlg::IDC_MODEL, CMotorInstallSub1Dlg::IDC_POWER,
                   CMotorInstallSub1Dlg::IDC_POLES, CMotorInstallSub1Dlg::IDC_ROTARY})
        EXPECT_FALSE(w.Page1().item(id)->isEnabled()) << id;
    EXPECT_FALSE(w.Page2().item(CMotorInstallSub2Dlg::IDC_BASE)->isEnabled());
}

TEST_F(WizardSim, MainRoadFromChoosingAMotorToTheFinalDownload) {
    CMotorInstallGuideDlg& w = OpenWizard();
    const int savedPn080 = m_drive->get(0x080);
    ChooseMotor("KM-B", "KM-04A30-B24");
    EXPECT_TRUE(w.item(CMotorInstallGuideDlg::IDC_NEXT)->isEnabled());
    NextTo(3);
    EXPECT_EQ(w.Page4().CellText(kRowPnF02, 5), "400");
    EXPECT_EQ(w.Page4().CellText(kRowPnF0C, 5), "42");
    EXPECT_EQ(w.Page4().CellText(kRowPnE00, 5), "6000H") << "Tamagawa 23/16: code 6";
    m_sim.clearLog();

    // Leaving page 4 downloads the list and the model name, then reads the drag values and the alarm.
    NextTo(4);
    const MotorParamValues after = w.m_wParaAfter;
    EXPECT_EQ(Steps(), Concat({RowWalk(after), {"W3050x16", "RF16x2", "RE50A"}}));
    EXPECT_EQ(w.Page4().m_bDownloaded, 1);
    EXPECT_EQ(DriveModel(), "KM-04A30-B24");
    EXPECT_EQ(g_bPollMotorInstall, 1);
    EXPECT_EQ(w.Page4().Progress()->value(), 100);

    // Phase detection through the scheduler row.
    m_sim.clearLog();
    m_frame->Tick(1);
    EXPECT_TRUE(Steps().empty()) << "the row runs every 30 ticks, and only a running page does anything";
    w.Page5().OnStartStop();
    ASSERT_TRUE(RunDetection(w.Page5()));
    const StepList steps = Steps();
    const StepList start = {"RE51B",      "W2000=0",    "RE110x2", "W2020=0", "W2008=2",
                            "W2000=1300", "W2085=3100", "W2086=0", "W2001=4", "RE110x2"};
    ASSERT_GT(steps.size(), start.size());
    EXPECT_EQ(StepList(steps.begin(), steps.begin() + start.size()), start);
    EXPECT_EQ(StepList(steps.end() - 2, steps.end()), (StepList{"RF1C", "W2000=0"}));
    EXPECT_EQ(w.Page5().ItemText(CMotorInstallSub5Dlg::IDC_STATUS), "Phase sequence detection succeeded.");
    EXPECT_EQ(w.Page5().ItemText(CMotorInstallSub5Dlg::IDC_DIRECTION), "Forward");
    EXPECT_EQ(w.Page5().m_bDone, 1);
    EXPECT_EQ(w.Page5().ItemText(CMotorInstallSub5Dlg::IDC_START), "Start");

    // Pole detection by inching: the probe, then the run through the row.
    m_sim.clearLog();
    NextTo(5);
    EXPECT_EQ(Steps(), (StepList{"W80=" + Hex(savedPn080 | 1), "R481", "R493", "R494", "R498", "RE50A"}));
    m_sim.clearLog();
    w.Page6().OnStartStop();
    EXPECT_EQ(Steps(), (StepList{"W2000=1080", "W2000=0"}));
    ASSERT_TRUE(RunDetection(w.Page6()));
    const StepList pole = Steps();
    EXPECT_EQ(StepList(pole.end() - 4, pole.end()), (StepList{"R2032", "RE083", "W2001=0", "W2000=0"}));
    EXPECT_EQ(w.Page6().ItemText(CMotorInstallSub6Dlg::IDC_STATUS), "Pole detect succeeded：123");
    EXPECT_EQ(w.m_bMotorUnchanged, 1);

    // Confirmation shows the detected angle; OK downloads the motor and runs the software reset.
    NextTo(6);
    EXPECT_EQ(w.Page7().CellText(kRowPnF14, 5), "123");
    EXPECT_EQ(w.Page7().CellText(kRowPnF14, 4), "0") << "the value page 4 downloaded";
    EXPECT_EQ(w.item(CMotorInstallGuideDlg::IDC_NEXT)->property("text").toString(), "OK");
    EXPECT_EQ(g_bPollMotorInstall, 0);
    m_sim.clearLog();
    int resets = 0;
    m_answer = [&](QDialog& d) {
        if (auto* reset = dynamic_cast<CResetDlg*>(&d)) {
            ++resets;
            reset->OnReset();
        }
        return int(QDialog::Accepted);
    };
    w.OnNext();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Steps(), Concat({RowWalk(w.m_wParaAfter),
                               {"W80=" + Hex(savedPn080), "W3050x16", "W2000=2006", "W2001=1"}}));
    EXPECT_EQ(m_drive->get(0xF14), 123);
    EXPECT_EQ(m_drive->get(0xF02), 400);
    EXPECT_EQ(m_drive->get(0x080), savedPn080);
    EXPECT_EQ(m_frame->m_nLinkLost, 1) << "the reset closes the link";
    for (const std::string& t : m_messages.texts())
        EXPECT_NE(t.find("Waring!"), std::string::npos) << "no message but the no-load warning: " << t;
}

TEST_F(WizardSim, DownloadWritesThePnFRowsOnlyWhenPnE01SaysTheMotorIsTheUsers) {
    CMotorInstallGuideDlg& w = OpenWizard();
    CMotorInstallSub4Dlg& page = w.Page4();
    for (int row = 0; row < kMotorParamCount; ++row)
        page.SetCellText(row, 5, MotorText::ValueText(row, w.m_wParaBefore[row]));
    page.SetCellText(kRowPnE01, 5, "1000H");
    page.SetCellText(kRowPnF02, 5, "1a2bh");
    m_sim.clearLog();
    page.OnDownload();
    StepList want = {"WE00=6000", "WE01=1000", "WE04=0", "WE07=0"};
    for (int row = kRowPnF02; row < kMotorParamCount; ++row)
        want.push_back("RE01");
    EXPECT_EQ(Steps(), want) << "every PnF row reads PnE01 again and is skipped; no name block";
    EXPECT_EQ(page.m_bDownloaded, 1);
    EXPECT_EQ(page.CellText(kRowPnE01, 4), "1000H") << "a written row takes its after value";
    EXPECT_EQ(page.CellText(kRowPnF02, 4), "400") << "a skipped row keeps the drive's value";
    EXPECT_EQ(page.List()->topLevelItem(kRowPnF02)->background(5).color(), QColor(108, 238, 108));
    EXPECT_EQ(page.List()->topLevelItem(kRowPnE01)->background(5).color(), QColor(255, 255, 255));

    page.SetCellText(kRowPnE01, 5, "2000H");
    m_sim.clearLog();
    page.OnDownload();
    const StepList steps = Steps();
    ASSERT_EQ(steps.size(), 36u);
    EXPECT_EQ(steps[4], "RE01");
    EXPECT_EQ(steps[5], "WF02=1A2B");
    EXPECT_EQ(steps.back(), "W3050x16");
}

// A row the drive refuses is the drive's refusal, named, in the program's language, never a timeout, with
// the rows not written; the link stays up and the download stops there: no row after it, no name block.
TEST_F(WizardSim, ADownloadRowTheDriveRefusesIsShownAsTheDrivesRefusal) {
    CMotorInstallGuideDlg& w = OpenWizard();
    CMotorInstallSub4Dlg& page = w.Page4();
    int rowF06 = -1;
    for (int row = 0; row < kMotorParamCount; ++row) {
        page.SetCellText(row, 5, MotorText::ValueText(row, w.m_wParaBefore[row]));
        if (MotorParamAddress(row) == 0xF06)
            rowF06 = row;
    }
    ASSERT_GE(rowF06, 0);
    page.SetCellText(kRowPnE01, 5, "2000H");
    page.SetCellText(rowF06, 5, "300");
    std::string english = "\nNot written: PnF06", chinese = "\n以下各项未写入：PnF06";
    for (int row = rowF06 + 1; row < kMotorParamCount; ++row) {
        english += std::string(", ") + g_MotorParamTable[row].m_strNumber;
        chinese += std::string("、") + g_MotorParamTable[row].m_strNumber;
    }
    const struct {
        const char* language;
        std::string said;
    } languages[] = {
        {"English",
         "The drive refused the request(0x10F7): write 300 to PnF06.\nException code 3: illegal data "
         "value." +
             english + ", the motor model name."},
        {"Chinese",
         "驱动器拒绝了请求(0x10F7)：将300写入PnF06。\n异常码3：非法数据值。" + chinese + "、电机型号名称。"},
    };
    m_sim.setRegisterFault(1, 6, 0xF06, SimFault::exception(3));
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        g_strLanguage = l.language;
        m_messages.clear();
        m_sim.clearLog();
        page.OnDownload();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{l.said});
        EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(m_frame->m_nLinkLost, 0) << "a refusal is an answer, not a lost link";
        const StepList steps = Steps();
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), "WF06!") << "the walk went on after the refused row";
    }
    m_sim.clearRegisterFaults(1);
    g_strLanguage = "English";
}

TEST_F(WizardSim, CancelAfterTheDownloadRestoresTheDrive) {
    CMotorInstallGuideDlg& w = OpenWizard();
    const MotorParamValues before = w.m_wParaBefore;
    const int savedPn080 = m_drive->get(0x080);
    ChooseMotor("KM-B", "KM-08A30-B24");
    NextTo(4);
    EXPECT_EQ(m_drive->get(0xF02), 750);
    w.Page5().OnStartStop();
    m_frame->Tick(30);
    m_sim.clearLog();
    w.OnCancelButton();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(Steps(), Concat({{"W2000=0"}, RowWalk(before), {"W80=" + Hex(savedPn080), "W3050x16"}}))
        << "the running detection is left first";
    EXPECT_EQ(m_drive->get(0xF02), 400);
    EXPECT_EQ(DriveModel(), "KM-01A30B-A24");
    EXPECT_EQ(g_bPollMotorInstall, 0);
}

// A drive the wizard opens on with PnE01 3105H (a value no one may type, which the drive holds): the download
// makes it 2105H, and Cancel puts 3105H back, which the drive takes; the one box names the motor name not
// written back and the PnF rows left with the new motor's values: behind PnE01 they are skipped, as every
// write of the motor rows skips them unless PnE01 says the motor is the user's.
TEST_F(WizardSim, CancelPutsBackAPnE01TheDriveHeldBeyondWhatMayBeTyped) {
    m_drive->set(kRegPnE01, 0x3105);
    CMotorInstallGuideDlg& w = OpenWizard();
    const MotorParamValues before = w.m_wParaBefore;
    const int savedPn080 = m_drive->get(0x080);
    ASSERT_EQ(before[kRowPnE01], 0x3105);
    ChooseMotor("KM-B", "KM-08A30-B24");
    NextTo(4);
    ASSERT_EQ(m_drive->get(kRegPnE01), 0x2105) << "the download made the motor the user's";
    m_sim.clearLog();
    m_messages.clear();
    w.OnCancelButton();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // The name block and the PnF rows the download wrote are not written back to a drive that takes no motor
    // data of its own now: said.
    ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(m_messages.texts().front(),
              "The motor model name the drive had when the wizard opened was not written back (the wizard "
              "could not read it, or the drive takes no motor data of its own now): the drive may hold the "
              "new motor's name.\n\nPnE01 as it was when the wizard opened sets the drive to a maker's "
              "motor, which takes no motor data of its own: these were not put back and hold the new "
              "motor's values: PnF02, PnF03, PnF04, PnF05, PnF06, PnF07, PnF08, PnF09, PnF0A, PnF0B, "
              "PnF0C, PnF0D, PnF0E, PnF0F, PnF10, PnF11, PnF12, PnF13, PnF14, PnF15, PnF16, PnF17, PnF18, "
              "PnF19, PnF1A, PnF1B, PnF1C, PnF1D, PnF1E, PnF1F.");
    EXPECT_EQ(m_drive->get(kRegPnE01), 0x3105);
    StepList want;
    for (int row = 0; row < kRowPnF02; ++row)
        want.push_back("W" + Hex(MotorParamAddress(row)) + "=" + Hex(before[row]));
    want.push_back("RE01");
    want.push_back("W80=" + Hex(savedPn080));
    EXPECT_EQ(Steps(), want) << "PnE01 3105H read back: the PnF rows are skipped";
}

TEST_F(WizardSim, CancelBeforeTheDownloadOrAfterGoingBackWritesNothing) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-08A30-B24");
    NextTo(4);
    w.OnBack();
    w.OnBack();
    EXPECT_EQ(w.m_nStep, 2);
    EXPECT_EQ(g_bPollMotorInstall, 0);
    m_sim.clearLog();
    w.reject(); // the close box or Escape
    EXPECT_TRUE(Writes().empty());
}

TEST_F(WizardSim, RefusedStartsAndFailedRunsGiveTheirMessagesAndLeaveTheFunction) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(4);
    CMotorInstallSub5Dlg& p = w.Page5();

    m_drive->set(0xE110, 0x0001); // main power off
    m_messages.clear();
    p.OnStartStop();
    ASSERT_TRUE(RunDetection(p));
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"The servo main power is not on, so the operation cannot be executed."});
    EXPECT_EQ(p.ItemText(CMotorInstallSub5Dlg::IDC_STATUS), "Servo alarm ： 000");
    EXPECT_EQ(WritesTo(0x2000).back(), 0);
    m_drive->set(0xE110, 0x2001);

    m_drive->set(0xE51B, 8);
    m_messages.clear();
    p.OnStartStop();
    ASSERT_TRUE(RunDetection(p));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The servo is in pole detection and cannot be executed again."});
    m_drive->set(0xE51B, 6);

    m_drive->set(MotorRegs::kNextDragStatus, 3);
    p.OnStartStop();
    ASSERT_TRUE(RunDetection(p));
    EXPECT_EQ(p.ItemText(CMotorInstallSub5Dlg::IDC_STATUS), "Phase sequence detection failed");
    EXPECT_EQ(p.m_bDone, 0);

    // An alarm keeps the servo off: five polls without servo on end the run.
    m_drive->set(MotorRegs::kNextDragStatus, 4);
    m_drive->set(0xE50A, 0x710);
    m_sim.clearLog();
    p.OnStartStop();
    ASSERT_TRUE(RunDetection(p));
    EXPECT_EQ(ReadsOf(0xE110), 6);
    EXPECT_EQ(p.ItemText(CMotorInstallSub5Dlg::IDC_STATUS), "Phase sequence detection failed");
}

// The motor row's poll pass can come between Start taking the drive's function and Start handing its run to
// the poll: it does not take the new hold for one a finished run left and give the drive back, which would
// end the run as cut off (or refuse the pole probe) before it began.
TEST_F(WizardSim, APollPassWhileStartTakesTheFunctionLeavesTheRunItsHold) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(4);
    const auto pollPassInside = [this](std::function<void()>& heard) {
        heard = [this, was = heard] {
            was();
            m_frame->Tick(30);
        };
    };
    CMotorInstallSub5Dlg& phase = w.Page5();
    pollPassInside(phase.m_onRunHeld);
    phase.OnStartStop();
    ASSERT_TRUE(RunDetection(phase));
    EXPECT_EQ(phase.ItemText(CMotorInstallSub5Dlg::IDC_STATUS), "Phase sequence detection succeeded.");

    NextTo(5);
    CMotorInstallSub6Dlg& pole = w.Page6();
    pollPassInside(pole.m_onRunHeld);
    m_messages.clear();
    pole.OnStartStop();
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    ASSERT_TRUE(RunDetection(pole));
    EXPECT_EQ(pole.ItemText(CMotorInstallSub6Dlg::IDC_STATUS), "Pole detect succeeded：123");
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

TEST_F(WizardSim, CancellingADetectionLeavesTheFunctionOnTheNextPoll) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(5);
    w.Page6().OnStartStop();
    for (int i = 0; i < 4; ++i)
        m_frame->Tick(30);
    ASSERT_EQ(m_drive->get(0x2000), 0x1080);
    w.Page6().OnStartStop(); // Cancel
    m_sim.clearLog();
    m_frame->Tick(30);
    EXPECT_EQ(Steps(), StepList{"W2000=0"}) << "no 0x2001 <- 0";
    m_frame->Tick(30);
    EXPECT_TRUE(Steps().size() == 1);
    EXPECT_EQ(w.Page6().m_run.state, 0);
}

TEST_F(WizardSim, InchingRefusedByTheDrive) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(5);
    m_sim.queueFaults(1, {SimFault::exception(0x20)}); // a code the library does not know
    m_messages.clear();
    m_sim.clearLog();
    w.Page6().OnStartStop();
    EXPECT_EQ(w.Page6().m_bRunning, 0);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The operation is not supported(0x10807)",
                                                            "Polarity Detection can't be executed."}));
    EXPECT_EQ(Steps(), StepList{"W2000!"}) << "no second write after a refusal";
    EXPECT_EQ(w.Page6().ItemText(CMotorInstallSub6Dlg::IDC_START), "Start");
}

TEST_F(WizardSim, ASilentDriveDuringDetectionEndsThePollingWithoutHanging) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(4);
    w.Page5().OnStartStop();
    m_sim.setFault(1, SimFault::noReply());
    m_frame->Tick(30);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_EQ(m_frame->m_nLinkLost, 1);
    m_sim.clearLog();
    m_frame->Tick(60);
    EXPECT_TRUE(m_sim.log().empty()) << "no poll once the link is lost";
    m_sim.clearFault(1);
    w.OnCancelButton();
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(WizardSim, ANewUserMotorIsStoredInTheUserLibraryAtTheFinalDownload) {
    CMotorInstallGuideDlg& w = OpenWizard();
    Choose(w.SeriesBox(), "UserMotorlib");
    w.OnSelchangeSeries();
    Choose(w.ModelBox(), "New motor");
    w.OnSelchangeModel();
    CMotorInstallSub1Dlg& p1 = w.Page1();
    p1.SetItemText(CMotorInstallSub1Dlg::IDC_MODEL, "MY-MOTOR-1");
    p1.SetItemText(CMotorInstallSub1Dlg::IDC_KP, "1500");
    NextTo(6);
    w.OnNext();
    const std::string path = ExeDir() + "/Motorlib/200V/Q5/UserMotorlib.csv";
    const MotorLibrary::SeriesFile file = MotorLibrary::ReadSeriesFile(path);
    ASSERT_EQ(file.motors.size(), 1u);
    EXPECT_EQ(file.motors[0].m_strModel, "MY-MOTOR-1");
    EXPECT_EQ(file.motors[0].m_nCurrentKp, 1500);
    EXPECT_EQ(file.motors[0].m_nPower, 400);
    EXPECT_EQ(file.lineNumbers[0], 11);
    EXPECT_EQ(w.ModelBox()->currentText(), "MY-MOTOR-1");
    EXPECT_EQ(DriveModel(), "MY-MOTOR-1");
}

TEST_F(WizardSim, DetectionOnThePollThreadHandsItsUpdatesToTheGuiThread) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(4);
    // A fast timer, so that the row's 30 ticks pass quickly.
    PollTimer timer(std::chrono::milliseconds(1));
    timer.start([this] { m_frame->Scheduler().TickUnderLock(*g_hCommMutex); });
    w.Page5().OnStartStop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (w.Page5().m_bRunning && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(w.Page5().m_bRunning, 0);
    EXPECT_EQ(w.Page5().ItemText(CMotorInstallSub5Dlg::IDC_STATUS), "Phase sequence detection succeeded.");
    // Closing while the timer still ticks: the restore, then the slot cleared and the wizard kept until no
    // tick is inside its poll.
    w.OnCancelButton();
    CloseWizard();
    timer.stop();
    timer.shutdown();
    EXPECT_EQ(m_drive->get(0xF02), 400) << "restored";
}

TEST_F(WizardSim, CommandRunsTheWizardInTheFramesSlotAndTheRowPollsOnlyWhileItsPagesShow) {
    ASSERT_TRUE(m_frame->HasCommand(32905));
    CMotorInstallGuideDlg* inSlot = nullptr;
    int ticksPolled = -1;
    m_answer = [&](QDialog& d) {
        auto* w = dynamic_cast<CMotorInstallGuideDlg*>(&d);
        if (!w)
            return int(QDialog::Accepted);
        inSlot = m_frame->m_pMotorInstallGuideDlg;
        // The opening has read the drive; without page 5 or 6 shown the row does nothing.
        m_sim.clearLog();
        w->Page5().m_bRunning = 1;
        m_frame->Tick(30);
        ticksPolled = static_cast<int>(m_sim.log().size());
        w->Page5().m_bRunning = 0;
        w->reject();
        return int(QDialog::Rejected);
    };
    m_frame->Run(32905);
    EXPECT_NE(inSlot, nullptr);
    EXPECT_EQ(ticksPolled, 0);
    EXPECT_EQ(m_frame->m_pMotorInstallGuideDlg, nullptr);
    EXPECT_EQ(g_bPollMotorInstall, 0);
}
