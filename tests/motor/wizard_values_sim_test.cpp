// What the motor installation writes, against the simulated drive: a refused entry leaves every register
// as it was and says why; the encoder code the drive holds survives a wizard run that leaves the feedback
// page alone; values the opening could not read are never written back; and the roads of the W2 series,
// the pole method switch, the phase sequence write, Upload and the Encoder ROM hand-over.

#include "MotorSimFixture.h"
#include "drivesim/SetupBehaviours.h"
#include "motor/CMotorParaSettingDlg.h"
#include "motor/EncoderImage.h"
#include "motor/MotorConversion.h"
#include "motor/MotorLibrary.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorSettingRules.h"
#include "motor/MotorValueText.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/CResetDlg.h"
#include "shell/CBCGPComboBoxDropEx.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <fstream>

namespace {

class WizardValuesSim : public MotorSimFixture {
protected:
    void TearDown() override {
        g_bW2Series = 0;
        MotorSimFixture::TearDown();
    }
    // Every register of the drive.
    std::vector<uint16_t> Dump() const { return m_drive->get(0, 0x10000); }
    MotorParamValues DriveMotorRows() const {
        MotorParamValues v{};
        for (int row = 0; row < kMotorParamCount; ++row)
            v[row] = m_drive->get(MotorParamAddress(row));
        return v;
    }
    void SetDriveMotorRows(const MotorParamValues& v) {
        for (int row = 0; row < kMotorParamCount; ++row)
            m_drive->set(MotorParamAddress(row), v[row]);
    }
    // Next on the last page: the final download, with the reset dialog closed unstarted.
    void Finish() {
        ASSERT_EQ(m_wizard->m_nStep, 6);
        m_wizard->OnNext();
        ASSERT_EQ(m_wizard->result(), QDialog::Accepted);
    }
};

} // namespace

TEST_F(WizardValuesSim, RefusedEntriesLeaveEveryRegisterAsItWasAndSayWhy) {
    const struct {
        const char* name;
        void (*enter)(CMotorInstallGuideDlg&);
        int stopsAt; // the step Next stays on
        const char* message;
    } cases[] = {
        {"current loop gain beyond 16 bits",
         [](CMotorInstallGuideDlg& w) { w.Page1().SetItemText(CMotorInstallSub1Dlg::IDC_KP, "65536"); }, 0,
         "The current loop gain must lie between 800 and 65535."},
        {"Ld not a number",
         [](CMotorInstallGuideDlg& w) { w.Page1().SetItemText(CMotorInstallSub1Dlg::IDC_LD, "abc"); }, 0,
         "Please enter the motor Ld parameter."},
        // The drive's motor has 1.27 Nm rated: ten times that is beyond PnF06's range (0～800 %).
        {"maximum torque beyond PnF06's range",
         [](CMotorInstallGuideDlg& w) {
             w.Page1().SetItemText(CMotorInstallSub1Dlg::IDC_MAX_TORQUE, "12.7");
         },
         0, "The maximum torque (force) must not exceed 800 % of the rated one."},
        {"overload middle 2 beyond PnF1A's range",
         [](CMotorInstallGuideDlg& w) {
             w.OnNext();
             w.Page2().SetItemText(CMotorInstallSub2Dlg::IDC_MIDDLE2, "801");
         },
         1, "The middle torque 2 (%) must lie between 0 and 800."},
        {"overload base beyond its byte",
         [](CMotorInstallGuideDlg& w) {
             w.OnNext();
             w.Page2().SetItemText(CMotorInstallSub2Dlg::IDC_BASE, "256");
         },
         1, "The continuous torque (%) must lie between 0 and 255."},
        {"a W2 rotary resolution beyond PnE07",
         [](CMotorInstallGuideDlg& w) {
             g_bW2Series = 1;
             w.OnNext();
             w.OnNext();
             w.Page3().SetItemText(CMotorInstallSub3Dlg::IDC_FIRST, "70000");
         },
         2, "The encoder settings must be whole numbers from 0 to 65535."},
        {"a parameter file value beyond 16 bits on page 4",
         [](CMotorInstallGuideDlg& w) {
             for (int i = 0; i < 3; ++i)
                 w.OnNext();
             w.Page4().SetCellText(kRowPnF02, MotorParamListPage::kAfterColumn, "70000");
         },
         3, "The value \"70000\" of PnF02 is not a number from 0 to 65535; no parameter was written."},
        {"a hex value of five digits",
         [](CMotorInstallGuideDlg& w) {
             for (int i = 0; i < 3; ++i)
                 w.OnNext();
             w.Page4().SetCellText(kRowPnE00, MotorParamListPage::kAfterColumn, "11170H");
         },
         3, "The value \"11170H\" of PnE00 is not a number from 0 to 65535; no parameter was written."},
    };
    for (const auto& c : cases) {
        CMotorInstallGuideDlg& w = OpenWizard();
        c.enter(w);
        const std::vector<uint16_t> before = Dump();
        m_sim.clearLog();
        m_messages.clear();
        w.OnNext();
        EXPECT_EQ(w.m_nStep, c.stopsAt) << c.name;
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(Writes().empty()) << c.name;
        EXPECT_TRUE(Dump() == before) << c.name;
        EXPECT_EQ(g_bPollMotorInstall, 0) << c.name;
        g_bW2Series = 0;
        w.reject();
        EXPECT_TRUE(Writes().empty()) << c.name << ": nothing was downloaded, nothing is restored";
        CloseWizard();
    }
}

// A drive whose PnE01 holds 0x1234 (motor data from its code table, three reserved digits) gets the
// user's code with its reserved digits kept, 0x2234, which the definitions take: page 4's download writes
// it, then all 30 PnF rows behind the gate and the name block, and says nothing.
TEST_F(WizardValuesSim, PnE01WithItsReservedDigitsIsTakenAndOpensTheGate) {
    m_drive->set(0xE01, 0x1234);
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    m_messages.clear();
    NextTo(4);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(m_drive->get(0xE01), 0x2234);
    EXPECT_EQ(w.m_wParaAfter[kRowPnE01], 0x2234);
    for (int row = kRowPnF02; row < kMotorParamCount; ++row)
        EXPECT_EQ(m_drive->get(MotorParamAddress(row)), w.m_wParaAfter[row])
            << g_MotorParamTable[row].m_strNumber;
    EXPECT_EQ(m_drive->get(0x3050), 0x5A5A) << "the name block";
    EXPECT_FALSE(WritesTo(0xF1F).empty()) << "the last PnF row went to the drive";
}

// A value of the conversion that no edit gives (the drag amplitude PnF16) and that lies outside its range in
// the definitions: the feedback page's Next says which parameter and stays, and nothing is written.
TEST_F(WizardValuesSim, AConvertedValueOutsideItsDefinitionStopsBeforeTheDownload) {
    CKorvexPara& f16 = CKorvexParaManger::GetInstance()->FindPara("PnF16");
    const std::string range = f16.MinMax;
    f16.MinMax = "0\xEF\xBD\x9E"
                 "1000";
    CMotorInstallGuideDlg& w = OpenWizard();
    w.OnNext();
    w.OnNext();
    ASSERT_EQ(w.m_nStep, 2);
    const std::vector<uint16_t> before = Dump();
    m_sim.clearLog();
    m_messages.clear();
    w.OnNext();
    f16.MinMax = range;
    EXPECT_EQ(w.m_nStep, 2);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Parameter PnF16: the value 1200 is outside its range "
                                       "0\xEF\xBD\x9E"
                                       "1000"});
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Dump() == before);
}

// Every simulated drive's own motor is one the program accepts: its page texts pass the wizard's checks on
// the motor data and overload pages, the settings dialog takes every field and the write, and the drive's
// 34 values lie within their parameters' ranges.
TEST(SimulatedDriveMotor, EveryProfilesMotorPassesTheProgramsChecks) {
    g_strLanguage = "English";
    ASSERT_NO_FATAL_FAILURE(LoadShippedParameters());
    for (const char* profile : {"kd2-01a", "kd4-10d", "w2-04a"}) {
        SCOPED_TRACE(profile);
        DriveSim sim;
        std::string err;
        SimSlave* drive = sim.addSlave(1, profile, err);
        ASSERT_NE(drive, nullptr) << err;
        MotorParamValues rows{};
        for (int row = 0; row < kMotorParamCount; ++row)
            rows[row] = drive->get(MotorParamAddress(row));
        EXPECT_EQ(MotorConversion::CheckRowRanges(rows, MotorConversion::AllRows()), "");
        // The profiles hold a rotary motor (0xE705).
        CMotorPara motor;
        MotorConversion::ParametersToMotor(rows, false, motor);
        MotorDataTexts texts = MotorConversion::MotorToTexts(motor);
        texts.model = "KM-SIM";
        EXPECT_EQ(MotorConversion::CheckMotorTexts(texts, false, false), "");
        EXPECT_EQ(MotorConversion::CheckOverloadTexts(texts), "");
        uint16_t image[kSettingImageRegs];
        for (int i = 0; i < kSettingImageRegs; ++i)
            image[i] = rows[kRowPnF02 + i];
        const MotorParaValues v = MotorSettingRules::ValuesFromDrive(image, false);
        const std::pair<int, double> fields[] = {
            {2259, v.power},
            {2260, v.ratedCurrent},
            {2261, v.maxCurrent},
            {2262, v.ratedTorque},
            {2263, v.maxTorque},
            {2264, v.ratedSpeed},
            {2265, v.maxSpeed},
            {2266, v.poles},
            {2267, v.polePitch},
            {2268, v.backEmf},
            {2269, v.resistance},
            {2270, v.inertia},
            {2271, v.offsetAngle},
            {2272, v.lq},
            {2273, v.ld},
            {2274, v.kp},
            {2275, v.ki},
            {2276, v.overloadBase},
            {2277, v.overloadMiddle},
            {2278, v.overloadMax},
            {2279, v.overloadMiddleTime},
            {2280, v.overloadMaxTime},
        };
        for (const auto& [id, value] : fields)
            EXPECT_EQ(MotorSettingRules::CheckField(id, MotorSettingRules::FieldText(id, value), false, false)
                          .message,
                      "")
                << id << " " << value;
        EXPECT_EQ(MotorSettingRules::CheckValuesForDrive(v, false), "");
    }
    CKorvexParaManger::DeleteInstance();
}

TEST_F(WizardValuesSim, SettingsDialogRefusesBeforeItsFirstWrite) {
    CMotorParaSettingDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    const auto type = [&](int id, const char* text) {
        qobject_cast<QLineEdit*>(dlg.item(id))->setText(QString::fromUtf8(text));
        dlg.ValidateField(id);
    };
    // Each entry keeps its own limits; the two speeds together do not fit PnF03.
    type(2265, "999");
    type(2264, "3000");
    ASSERT_EQ(dlg.m_values.ratedSpeed, 3000);
    const std::vector<uint16_t> before = Dump();
    m_sim.clearLog();
    m_messages.clear();
    dlg.OnWriteToDrive();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Input value range from 0 to 2559 ."});
    EXPECT_TRUE(m_sim.log().empty());
    EXPECT_TRUE(Dump() == before);

    // An entry beyond its register is refused as it is typed, and the stored value shown again.
    m_messages.clear();
    type(2273, "655.36");
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Input value range from 0.00 to 655.35 ."});
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.item(2273))->text().toStdString(),
              MotorText::Fixed(m_drive->get(0xF0D) / 100.0, 2));
    type(2264, "2000");
    type(2273, "0.29");
    m_sim.clearLog();
    dlg.OnWriteToDrive();
    EXPECT_EQ(m_drive->get(0xF0D), 29) << "Ld given to the register's unit";
}

// The encoder code of every shipped drive setting survives a wizard run that leaves the feedback page as
// the opening filled it: the download on page 4 and the final one write PnE00, PnE04 and PnE07 back as read.
TEST_F(WizardValuesSim, UntouchedFeedbackPageKeepsEveryEncoderCode) {
    const MotorParamValues factory = DriveMotorRows();
    struct Run {
        int w2, code, pitch; // pitch: a linear motor on the drive
    };
    std::vector<Run> runs;
    for (const int w2 : {0, 1})
        for (int code = 0; code < 16; ++code)
            runs.push_back({w2, code, 0});
    // Linear motors take their scale from PnE07: a few codes of each family.
    for (const Run r : {Run{0, 0, 125}, Run{0, 1, 125}, Run{0, 3, 125}, Run{0, 9, 125}, Run{1, 1, 125},
                        Run{1, 2, 125}, Run{1, 5, 125}})
        runs.push_back(r);
    for (const Run& r : runs) {
        {
            g_bW2Series = r.w2;
            m_drive->set(0xC00E, 1);
            MotorParamValues rows = factory;
            rows[kRowPnE00] = static_cast<uint16_t>(r.code << 12 | 0x123);
            rows[kRowPnE04] = 0x0519;
            rows[kRowPnE07] = 2048;
            rows[kRowPnF15] = static_cast<uint16_t>(r.pitch);
            SetDriveMotorRows(rows);
            const std::string name = std::string(r.w2 ? "W2" : "Q5") + (r.pitch ? " linear" : "") + " code " +
                                     std::to_string(r.code);
            CMotorInstallGuideDlg& w = OpenWizard();
            NextTo(6);
            Finish();
            EXPECT_EQ(w.m_wParaAfter[kRowPnE00], rows[kRowPnE00]) << name;
            EXPECT_EQ(m_drive->get(0xE00), rows[kRowPnE00]) << name;
            EXPECT_EQ(m_drive->get(0xE04), rows[kRowPnE04]) << name;
            EXPECT_EQ(m_drive->get(0xE07), rows[kRowPnE07]) << name;
            CloseWizard();
        }
    }
    // A changed selection still writes what the page says.
    g_bW2Series = 0;
    MotorParamValues rows = factory;
    rows[kRowPnE00] = 0x9123; // Nikon code 9: the page shows 17 and 10 bits
    SetDriveMotorRows(rows);
    CMotorInstallGuideDlg& w = OpenWizard();
    NextTo(2);
    w.Page3().SetItemText(CMotorInstallSub3Dlg::IDC_SECOND, "16");
    NextTo(3);
    EXPECT_EQ(w.m_wParaAfter[kRowPnE00], 0x8123) << "Nikon 17/16";
}

TEST_F(WizardValuesSim, UnreadOpeningValuesAreNeverWrittenBack) {
    const MotorParamValues drive = DriveMotorRows();
    const int pn080 = m_drive->get(0x080);
    // The opening's ninth read is PnE04's row: the parameters stay unknown. (A code the library does not
    // know keeps the link up.)
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::none(), SimFault::none(),
                          SimFault::none(), SimFault::none(), SimFault::none(), SimFault::none(),
                          SimFault::exception(0x20)});
    CMotorInstallGuideDlg& w = OpenWizard();
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The operation is not supported(0x0F1C021)",
                                                            "Motor parameters reading failed."}));
    ChooseMotor("KM-B", "KM-04A30-B24");
    // Page 4 reads them again, and Next once more; both fail, so the download is refused and Cancel writes
    // nothing.
    NextTo(2);
    m_sim.queueFaults(1, {SimFault::exception(0x20), SimFault::exception(0x20)});
    m_sim.clearLog();
    m_messages.clear();
    NextTo(3);
    w.OnNext();
    EXPECT_EQ(w.m_nStep, 3);
    EXPECT_EQ(m_messages.texts().back(),
              "Motor parameters reading failed: without the drive's values the motor parameters are not "
              "written.");
    w.OnCancelButton();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(DriveMotorRows(), drive);
    CloseWizard();

    // The opening misses Pn080 and a row; page 4 reads the rows again, the pole page reads Pn080 before it
    // sets its bit, and Cancel gives back exactly what the drive had.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(0x20), SimFault::none(), SimFault::none(),
                          SimFault::none(), SimFault::none(), SimFault::exception(0x20)});
    OpenWizard();
    ChooseMotor("KM-B", "KM-08A30-B24");
    NextTo(5);
    EXPECT_EQ(WritesTo(0x080), std::vector<int>{pn080 | 1});
    EXPECT_EQ(m_drive->get(0xF02), 750) << "the library motor was downloaded";
    m_wizard->OnCancelButton();
    EXPECT_EQ(DriveMotorRows(), drive);
    EXPECT_EQ(m_drive->get(0x080), pn080);
}

TEST_F(WizardValuesSim, W2RotaryMotorDragsForItsPoleAndLeavesPn080) {
    g_bW2Series = 1;
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("WM-R", "WM-04A30-R25");
    NextTo(2);
    EXPECT_EQ(w.Page3().TypeBox()->count(), 3);
    EXPECT_EQ(w.Page3().TypeBox()->itemText(1), "Quad with hall(ABZ)");
    NextTo(4);
    EXPECT_FALSE(w.Page5().AbzBox()->isHidden());
    m_sim.clearLog();
    NextTo(5);
    EXPECT_EQ(w.Page6().GetMethod(), 1) << "a rotary W2 motor is found by the drag";
    EXPECT_FALSE(w.Page6().item(CMotorInstallSub6Dlg::IDC_METHOD)->isEnabled());
    EXPECT_FALSE(w.Page6().item(CMotorInstallSub6Dlg::IDC_RANGE_CHOICE)->isEnabled());
    EXPECT_TRUE(WritesTo(0x080).empty()) << "no inching, no Pn080";
    const StepList steps = Steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "RF16x2");
    w.Page6().OnStartStop();
    ASSERT_TRUE(RunDetection(w.Page6()));
    EXPECT_EQ(w.Page6().m_bDone, 1);
}

TEST_F(WizardValuesSim, W2LinearMotorWithoutHallOffersTheMethodSwitch) {
    g_bW2Series = 1;
    m_drive->set(0xF15, 300); // a linear motor on the drive
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("WL-L", "WL-080N-L1");
    ASSERT_EQ(w.Page1().m_bLinear, 1);
    NextTo(2);
    w.Page3().TypeBox()->setCurrentIndex(1);
    EXPECT_EQ(w.Page3().TypeBox()->itemText(1), "Quad without hall(ABZ)");
    NextTo(4);
    EXPECT_TRUE(w.Page5().UvwBox()->isHidden()) << "ABZ only: no Hall sequence";
    m_sim.clearLog();
    NextTo(5);
    EXPECT_EQ(w.Page6().GetMethod(), 0);
    EXPECT_TRUE(w.Page6().item(CMotorInstallSub6Dlg::IDC_METHOD)->isEnabled());
    const StepList inching = Steps();
    const auto gain = std::find(inching.begin(), inching.end(), "R481");
    ASSERT_LE(gain + 4, inching.end());
    EXPECT_EQ(StepList(gain, gain + 4), (StepList{"R481", "R485", "R48E", "R498"}))
        << "linear: Pn485 and Pn48E";

    // The switch to the drag reads its amplitude and cycle; back to inching reads the inching values.
    m_sim.clearLog();
    w.Page6().SetMethod(1);
    w.Page6().OnMethodChanged();
    EXPECT_EQ(Steps(), StepList{"RF16x2"});
    EXPECT_EQ(w.Page6().ItemText(CMotorInstallSub6Dlg::IDC_GAIN), std::to_string(m_drive->get(0xF16)));
    EXPECT_FALSE(w.Page6().item(CMotorInstallSub6Dlg::IDC_RANGE_CHOICE)->isHidden());
    EXPECT_TRUE(w.Page6().item(CMotorInstallSub6Dlg::IDC_ERROR_RANGE)->isHidden());
    g_nServoSoftVersion = 0x02530000; // newer firmware keeps them at 0x0E55
    m_drive->set(0xE55, {1300, 12});
    m_sim.clearLog();
    w.Page6().OnMethodChanged();
    EXPECT_EQ(Steps(), StepList{"RE55x2"});
    EXPECT_EQ(w.Page6().ItemText(CMotorInstallSub6Dlg::IDC_GAIN), "1300");
    m_sim.clearLog();
    w.Page6().SetMethod(0);
    w.Page6().OnMethodChanged();
    EXPECT_EQ(Steps(), (StepList{"R481", "R485", "R48E", "R498"}));
    EXPECT_FALSE(w.Page6().item(CMotorInstallSub6Dlg::IDC_ERROR_RANGE)->isHidden());
}

// A phase detection that finds the reversed direction makes the pole step run the software reset first and
// reconnect to the same drive; the drag detection then starts with the chosen range in its first option word
// (0x2085: range index x 4096) and finds the pole with the direction reversed.
TEST_F(WizardValuesSim, AReversedPhaseResetsTheDriveBeforeThePoleDragWithItsRange) {
    g_bW2Series = 1;
    m_drive->set(0xF15, 300);                        // a linear motor on the drive
    m_drive->set(MotorRegs::kNextDragFlags, 0x0101); // reversed
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("WL-L", "WL-080N-L1");
    NextTo(2);
    w.Page3().TypeBox()->setCurrentIndex(1);
    NextTo(4);
    w.Page5().OnStartStop();
    ASSERT_TRUE(RunDetection(w.Page5()));
    EXPECT_EQ(w.Page5().ItemText(CMotorInstallSub5Dlg::IDC_DIRECTION), "Reverse");
    EXPECT_EQ(w.Page5().m_nDirection, 1);

    // The reset dialog's countdown outlasts the drive's restart (a tenth of a second here).
    m_drive->set(SetupRegs::kRestartTenths, 1);
    int resets = 0;
    m_answer = [&](QDialog& d) {
        if (auto* reset = dynamic_cast<CResetDlg*>(&d)) {
            ++resets;
            reset->OnReset();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return int(QDialog::Accepted);
    };
    m_sim.clearLog();
    NextTo(5);
    EXPECT_EQ(resets, 1) << "the reversed direction resets the drive before the pole detection";
    EXPECT_EQ(WritesTo(0x2001), std::vector<int>{1}) << "the software reset";
    EXPECT_EQ(g_bConnected, 1) << "reconnected to the same drive";
    EXPECT_GE(ReadsOf(0xC000), 1);
    EXPECT_EQ(w.m_nStep, 5);

    w.Page6().SetMethod(1);
    w.Page6().OnMethodChanged();
    w.Page6().RangeBox()->setCurrentIndex(2);
    m_drive->set(MotorRegs::kNextDragAngle, 100);
    m_sim.clearLog();
    w.Page6().OnStartStop();
    ASSERT_TRUE(RunDetection(w.Page6()));
    EXPECT_EQ(WritesTo(0x2085), std::vector<int>{2 * 4096});
    EXPECT_EQ(WritesTo(0x2086), std::vector<int>{0});
    EXPECT_EQ(w.Page6().m_bDone, 1);
    EXPECT_EQ(w.Page6().m_nResultAngle, 359 - 100) << "the reversed direction turns the angle";
}

TEST_F(WizardValuesSim, ChosenPhaseSequenceIsWrittenBehindThePnE01Gate) {
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(4);
    const uint16_t f1c = w.m_wParaAfter[kRowPnF1C];
    w.Page5().UvwBox()->setCurrentIndex((f1c & 1) ^ 1);
    m_sim.clearLog();
    NextTo(5);
    const uint16_t written = static_cast<uint16_t>((f1c & 0xFF00) | ((f1c & 1) ^ 1));
    const StepList steps = Steps();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(StepList(steps.begin(), steps.begin() + 2), (StepList{"RE01", "WF1C=" + Hex(written)}));
    EXPECT_EQ(w.m_wParaAfter[kRowPnF1C], written);
    EXPECT_EQ(w.m_bMotorUnchanged, 0);

    // Without the user's code in PnE01 the sequence waits for the final download.
    CloseWizard();
    OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(4);
    m_drive->set(0xE01, 0x1000);
    m_wizard->Page5().UvwBox()->setCurrentIndex((m_wizard->m_wParaAfter[kRowPnF1C] & 1) ^ 1);
    m_sim.clearLog();
    NextTo(5);
    EXPECT_EQ(Steps().front(), "RE01");
    EXPECT_TRUE(WritesTo(0xF1C).empty());
}

TEST_F(WizardValuesSim, UploadReadsTheDrivesValuesIntoTheBeforeColumn) {
    CMotorInstallGuideDlg& w = OpenWizard();
    NextTo(3);
    m_drive->set(0xF02, 1234);
    m_drive->set(0xE00, 0x7ABC);
    m_sim.clearLog();
    w.Page4().OnUpload();
    StepList want;
    for (int row = 0; row < kMotorParamCount; ++row)
        want.push_back("R" + Hex(MotorParamAddress(row)));
    EXPECT_EQ(Steps(), want);
    EXPECT_EQ(w.Page4().CellText(kRowPnF02, MotorParamListPage::kBeforeColumn), "1234");
    EXPECT_EQ(w.Page4().CellText(kRowPnE00, MotorParamListPage::kBeforeColumn), "7ABCH");
    EXPECT_TRUE(Writes().empty());

    // A failed read is reported and leaves that row as it was.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(0x20)});
    m_drive->set(0xE01, 0x2345);
    m_messages.clear();
    w.Page4().OnUpload();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x10F7)"});
    EXPECT_EQ(w.Page4().CellText(kRowPnE01, MotorParamListPage::kBeforeColumn), "2000H");
}

TEST_F(WizardValuesSim, EncoderRomGetsTheMotorImageAndModel) {
    m_drive->set(0xC00E, 1);
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("KM-B", "KM-04A30-B24");
    NextTo(6);
    ASSERT_FALSE(w.Page7().item(MotorParamListPage::IDC_ENCODER_ROM)->isHidden()) << "Tamagawa on the drive";
    const EncoderImageResult image = BuildEncoderImage(w.Page7().ListRows(), g_nVoltageClass, 23);
    ASSERT_EQ(image.outcome, EncoderImageResult::Built);
    std::vector<uint16_t> handed;
    QString model;
    m_answer = [&](QDialog& d) {
        if (auto* rom = dynamic_cast<CMotorEeromAccessDlg*>(&d)) {
            handed.assign(rom->m_wSetImage, rom->m_wSetImage + 40);
            model = rom->m_strModelSet;
        }
        return int(QDialog::Rejected);
    };
    m_sim.clearLog();
    w.Page7().OnEncoderRom();
    EXPECT_EQ(handed, std::vector<uint16_t>(image.words.begin(), image.words.end()));
    EXPECT_EQ(model, "KM-04A30-B24");
    EXPECT_EQ(handed[2], m_drive->get(0xF02)) << "PnF02 as page 4 downloaded it";

    // Without the parameters there is nothing to hand over.
    for (int row = 0; row < kMotorParamCount; ++row)
        w.Page7().SetCellText(row, MotorParamListPage::kAfterColumn, "");
    handed.clear();
    m_messages.clear();
    w.Page7().OnEncoderRom();
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Motor parameters does not exist."});
}

TEST_F(WizardValuesSim, AFailedGateReadWritesNoPnFRow) {
    CMotorInstallGuideDlg& w = OpenWizard();
    NextTo(3);
    const std::vector<uint16_t> pnF = m_drive->get(0xF02, 30);
    // The four PnE rows go through; the read of PnE01 before the first PnF row is refused.
    m_sim.queueFaults(1, {SimFault::none(), SimFault::none(), SimFault::none(), SimFault::none(),
                          SimFault::exception(0x20)});
    w.Page4().SetCellText(kRowPnF02, MotorParamListPage::kAfterColumn, "999");
    m_sim.clearLog();
    m_messages.clear();
    w.Page4().OnDownload();
    EXPECT_EQ(Steps(),
              (StepList{"WE00=" + Hex(w.m_wParaAfter[kRowPnE00]), "WE01=" + Hex(w.m_wParaAfter[kRowPnE01]),
                        "WE04=" + Hex(w.m_wParaAfter[kRowPnE04]), "WE07=" + Hex(w.m_wParaAfter[kRowPnE07]),
                        "RE01"}))
        << "one refused read, then no PnF row and no name block";
    std::string notWritten = "Not written: PnF02";
    for (int row = kRowPnF03; row < kMotorParamCount; ++row)
        notWritten += std::string(", ") + g_MotorParamTable[row].m_strNumber;
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The operation is not supported(0x209C1)\n" +
                                                           notWritten + ", the motor model name."});
    EXPECT_EQ(m_drive->get(0xF02, 30), pnF);
}

// The model name only labels the motor: a drive that cannot give it still shows and installs the 34 values
// it gave. Its name is unknown, not the one an earlier drive gave: page 1 shows it so, Next refuses to store
// a name nobody chose, and the restore leaves this drive's name block as it is.
TEST_F(WizardValuesSim, AnUnreadNameIsShownUnknownAndLeftOutOfTheRestore) {
    g_strDriveMotorModel = "OTHER-DRIVE-MOTOR"; // what an earlier drive gave
    m_sim.setRegisterFault(1, 3, 0xC811, SimFault::exception(0x20));
    CMotorInstallGuideDlg& w = OpenWizard();
    EXPECT_TRUE(m_messages.texts().empty()) << "the name block's failure is silent";
    EXPECT_EQ(g_strDriveMotorModel, "");
    auto* model = qobject_cast<QLineEdit*>(w.Page1().item(CMotorInstallSub1Dlg::IDC_MODEL));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->text(), "");
    EXPECT_EQ(model->placeholderText(), "Unknown");
    EXPECT_EQ(w.Page4().CellText(kRowPnF02, MotorParamListPage::kBeforeColumn), "400");
    EXPECT_EQ(w.Page1().ItemText(CMotorInstallSub1Dlg::IDC_POWER), "400");
    w.OnNext();
    EXPECT_EQ(w.m_nStep, 0);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Please enter the motor model name."});

    ChooseMotor("KM-B", "KM-08A30-B24");
    NextTo(4);
    EXPECT_EQ(w.Page4().m_bDownloaded, 1);
    EXPECT_EQ(m_drive->get(0xF02), 750) << "the library motor was downloaded";
    const std::vector<uint16_t> nameBlock = m_drive->get(MotorRegs::kNameBlock, 16);
    m_sim.clearLog();
    m_messages.clear();
    w.OnCancelButton();
    EXPECT_EQ(m_drive->get(0xF02), 400) << "the 34 values were restored";
    for (const SimRequest& r : Writes())
        EXPECT_NE(r.address, MotorRegs::kNameBlock) << "the unknown name was written back";
    EXPECT_EQ(m_drive->get(MotorRegs::kNameBlock, 16), nameBlock);
    // The drive keeps the new motor's name with its own parameters: said.
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The motor model name the drive had when the wizard opened was not written back (the wizard could not read " "it, or the drive takes no motor data of its own now): the drive may hold the new motor's name."});
    m_sim.clearRegisterFaults(1);
}

// The offset angle is one electrical turn: a typed one outside 0..359 is refused with the range message
// before anything is written; one the drive or the library holds outside it is shown as held and named,
// and the rest of the motor is shown with it.
TEST_F(WizardValuesSim, OffsetAngleTypedOutsideItsRangeIsRefusedAndAStoredOneIsShownAndNamed) {
    m_drive->set(0xF14, 0xFFFB);
    CMotorInstallGuideDlg& w = OpenWizard();
    using P1 = CMotorInstallSub1Dlg;
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"The drive's motor offset angle (PnF14) is 65531, outside 0 to 359. It is "
                                 "shown as the drive holds it; enter an angle from 0 to 359 before going "
                                 "on."});
    EXPECT_EQ(w.Page1().ItemText(P1::IDC_OFFSET_ANGLE), "65531");
    EXPECT_EQ(w.Page1().ItemText(P1::IDC_POWER), "400");
    EXPECT_EQ(w.Page4().CellText(kRowPnF14, MotorParamListPage::kBeforeColumn), "65531");
    const std::vector<uint16_t> before = Dump();
    for (const char* typed : {"65531", "-5", "360"}) {
        w.Page1().SetItemText(P1::IDC_OFFSET_ANGLE, typed);
        m_messages.clear();
        m_sim.clearLog();
        w.OnNext();
        EXPECT_EQ(w.m_nStep, 0) << typed;
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{"The offset angle must lie between 0 and 359."})
            << typed;
        EXPECT_TRUE(Writes().empty()) << typed;
    }
    EXPECT_EQ(Dump(), before);

    // A user motor in the library with such an angle: shown and named when chosen, the rest with it.
    const std::string path = ExeDir() + "/Motorlib/200V/Q5/UserMotorlib.csv";
    CMotorPara stored = w.m_CurMotor;
    stored.m_strModel = "STORED-NEG";
    stored.m_nOffsetAngle = 65531;
    stored.m_nCurrentKp = 1300;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        for (int n = 1; n <= 10; ++n)
            file << "header\n";
        file << MotorLibrary::FormatMotorLine(stored) << "\n";
    }
    m_messages.clear();
    ChooseMotor("UserMotorlib", "STORED-NEG");
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{
                                      "The offset angle of motor STORED-NEG in the motor library is 65531, "
                                      "outside 0 to 359. It is shown as the library holds it; enter an angle "
                                      "from 0 to 359 before going on."});
    EXPECT_EQ(w.Page1().ItemText(P1::IDC_OFFSET_ANGLE), "65531");
    EXPECT_EQ(w.Page1().ItemText(P1::IDC_KP), "1300");
    m_messages.clear();
    w.OnNext();
    EXPECT_EQ(w.m_nStep, 0);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"The offset angle must lie between 0 and 359."});
    EXPECT_EQ(Dump(), before);
}

// A user motor goes into the library at the final download and comes back from it as it went in: chosen
// again in a new wizard, it shows the same values, passes page 1 and gives the drive the same rows.
TEST_F(WizardValuesSim, UserMotorRoundTripsThroughTheLibrary) {
    using P1 = CMotorInstallSub1Dlg;
    CMotorInstallGuideDlg& w = OpenWizard();
    ChooseMotor("UserMotorlib", "New motor");
    w.Page1().SetItemText(P1::IDC_MODEL, "ROUND-TRIP-1");
    w.Page1().SetItemText(P1::IDC_OFFSET_ANGLE, "-5");
    w.OnNext();
    ASSERT_EQ(w.m_nStep, 0) << "a negative angle is refused";
    w.Page1().SetItemText(P1::IDC_OFFSET_ANGLE, "275");
    NextTo(6);
    const MotorParamValues downloaded = w.m_wParaAfter;
    const MotorDataTexts shown = MotorConversion::MotorToTexts(w.m_CurMotor);
    ASSERT_NO_FATAL_FAILURE(Finish());
    EXPECT_EQ(m_drive->get(0xF14), 275);
    CloseWizard();

    m_messages.clear();
    CMotorInstallGuideDlg& again = OpenWizard();
    ChooseMotor("UserMotorlib", "ROUND-TRIP-1");
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(again.Page1().ItemText(P1::IDC_OFFSET_ANGLE), "275");
    EXPECT_EQ(again.Page1().ItemText(P1::IDC_KP), shown.kp);
    EXPECT_EQ(again.Page1().ItemText(P1::IDC_RATED_TORQUE), shown.ratedTorque);
    NextTo(3);
    EXPECT_TRUE(m_messages.texts().empty());
    for (int row = kRowPnF02; row < kMotorParamCount; ++row)
        EXPECT_EQ(again.m_wParaAfter[row], downloaded[row]) << MotorParamAddress(row);
}
