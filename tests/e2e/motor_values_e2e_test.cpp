// The values the motor installation wizard shows and writes, through the whole program: two drives on the
// bus and the program on the one at 3, the wizard opened from the menu and worked through its window (clicks
// and keys), the link lost by the drive and brought back by Online Connect. A drive that cannot give its
// motor name shows it as unknown and keeps its name block; an offset angle typed outside 0..359 is refused
// before anything is written, while the one the drive holds is shown and named; Cancel after page 4's
// download on a closed link or on the other drive keeps the restore for the drive, which gets it once the
// program is back there; after the link came back Next reads again before it downloads.
#include "app/MainMenu.h"
#include "common/FileBytes.h"
#include "e2e/WizardOnProgram.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorInstallSub1Dlg.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/MotorParaFile.h"
#include "motor/MotorParamListPage.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorValueText.h"
#include "motor/WizardSteps.h"
#include "setup/CResetDlg.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

// Said when the wizard puts the motor back without the name the drive had, which it could not read.
constexpr const char* kNameNotBack =
    "The motor model name the drive had when the wizard opened was not written back (the wizard could not read " "it, or the drive takes no motor data of its own now): the drive may hold the new motor's name.";

using G = CMotorInstallGuideDlg;
using P1 = CMotorInstallSub1Dlg;
constexpr int kNameBlock = 0x3050;

class WizardValuesOnProgram : public WizardOnProgram {
protected:
    // The wizard with `script`; every other dialog it runs (the software reset) is closed unstarted.
    void RunWizard(const std::function<void(G&)>& script) {
        WizardOnProgram::RunWizard(script,
                                   [](QDialog&) -> std::optional<int> { return int(QDialog::Rejected); });
    }
    // An edit's whole text replaced by typing, as the engineer does: a click into it, Ctrl+A, the keys.
    static void typeThroughWindow(QWidget* edit, const char* text) {
        clickThroughWindow(edit);
        QTest::keyClick(windowOf(edit), Qt::Key_A, Qt::ControlModifier);
        for (const char* c = text; *c; ++c)
            QTest::keyClick(windowOf(edit), *c);
    }
    // Answers the wizard's file dialog with `file`, and every other dialog it runs with Cancel.
    static std::function<std::optional<int>(QDialog&)> ChoosingFile(const std::string& file) {
        return [file](QDialog& d) -> std::optional<int> {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(QString::fromStdString(file));
            return int(QDialog::Accepted);
        };
    }
    bool nameBlockWrittenSince(size_t from) {
        for (const SimRequest& r : writesTo(m_motionSlave, from))
            if (r.address == kNameBlock)
                return true;
        return false;
    }
};

} // namespace

TEST_F(WizardValuesOnProgram, UnknownNameTypedAndStoredAnglesAndCancelOnAClosedLink) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* drive = m_sim->slave(m_motionSlave);
    // The drive's own motor is the user's (page 1 may be edited) and holds an offset angle it should not.
    drive->set(0x0E01, static_cast<uint16_t>((drive->get(0x0E01) & 0x0FFF) | 0x2000));
    drive->set(0x0F14, 0xFFFB);
    // The drive cannot give its motor name; an earlier drive gave one.
    m_sim->setRegisterFault(m_motionSlave, 3, 0xC811, SimFault::exception(0x20));
    g_strDriveMotorModel = "OTHER-DRIVE-MOTOR";
    const std::string rangeMessage = "The offset angle must lie between 0 and 359.";
    const size_t from = m_sim->log().size();
    m_messages.clear();

    RunWizard([&](G& w) {
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"The drive's motor offset angle (PnF14) is 65531, outside 0 to 359. It "
                                     "is shown as the drive holds it; enter an angle from 0 to 359 before "
                                     "going on."});
        auto* model = qobject_cast<QLineEdit*>(w.Page1().item(P1::IDC_MODEL));
        QWidget* angle = w.Page1().item(P1::IDC_OFFSET_ANGLE);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->text(), "") << "an earlier drive's name stands in for this one's";
        EXPECT_EQ(model->placeholderText(), "Unknown");
        EXPECT_EQ(w.Page1().ItemText(P1::IDC_OFFSET_ANGLE), "65531");

        // Typed angles outside one electrical turn are refused before anything is written.
        typeThroughWindow(model, "MY-MOTOR-30");
        for (const char* typed : {"-5", "360"}) {
            typeThroughWindow(angle, typed);
            EXPECT_EQ(w.Page1().ItemText(P1::IDC_OFFSET_ANGLE), typed);
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 0) << typed;
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{rangeMessage}) << typed;
        }
        EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "a refused angle wrote to the drive";

        typeThroughWindow(angle, "30");
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        EXPECT_EQ(drive->get(0x0F14), 30) << "page 4's download";

        // Cancel puts the opening values back; the drive refuses the angle it held, which is said, and the
        // name it did not give is not written back, which is said too.
        const size_t cancel = m_sim->log().size();
        const std::vector<uint16_t> downloadedName = drive->get(kNameBlock, 16);
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{std::string(kNameNotBack) +
                                           "\n\nThe drive at address 3 refused these saved values, which were "
                                           "not put back: PnF14."});
        EXPECT_EQ(drive->get(0x0F02), w.m_wParaBefore[kRowPnF02]) << "the restore";
        EXPECT_EQ(drive->get(0x0F14), 30) << "the drive took the angle it refused";
        EXPECT_FALSE(nameBlockWrittenSince(cancel)) << "the unknown name was written back";
        EXPECT_EQ(drive->get(kNameBlock, 16), downloadedName);
    });
    EXPECT_FALSE(PendingStops::Any()) << "a refused value was kept";

    // The link goes after the download; Cancel keeps the restore for the drive and says so, naming the
    // unknown name as not written back. Back on the drive, the opening values are put back first.
    m_messages.clear();
    MotorParamValues opening{};
    RunWizard([&](G& w) {
        opening = w.m_wParaBefore;
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        EXPECT_NE(drive->get(0x0F02), opening[kRowPnF02]) << "page 4's download";
        ASSERT_NO_FATAL_FAILURE(loseLink());
        const size_t lost = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(m_messages.texts().size(), 1u);
        const std::string kept = m_messages.texts().front();
        EXPECT_EQ(kept.rfind(std::string(kNameNotBack) +
                                 "\n\nThese saved values were not put back on the drive at address 3: PnE00, "
                                 "PnE01",
                             0),
                  0u)
            << kept;
        EXPECT_NE(
            kept.find("Pn080. They are written first once the program is connected to that drive again."),
            std::string::npos)
            << kept;

        EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
    });
    EXPECT_NE(drive->get(0x0F02), opening[kRowPnF02]) << "the restore went on a closed link";
    const std::vector<uint16_t> downloadedName = drive->get(kNameBlock, 16);
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept restore did not go";
    for (int row = 0; row < kMotorParamCount; ++row)
        EXPECT_EQ(drive->get(MotorParamAddress(row)), opening[row]) << g_MotorParamTable[row].m_strNumber;
    EXPECT_EQ(drive->get(kNameBlock, 16), downloadedName) << "the unknown name was written back";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    m_sim->clearRegisterFaults(m_motionSlave);
}

// The wizard opened on the drive at 3, page 4's download made there; the program is then taken to the drive
// at 1 (Disconnect, Online Connect) and the wizard cancelled: the opening values go back only to the drive
// they were read from. Nothing reaches the drive at 1; the restore is kept for the drive at 3, the motor
// model name with it, the window says so, and the drive at 3 gets it once the program is back there.
TEST_F(WizardValuesOnProgram, CancelAfterTheProgramMovedToTheOtherDriveKeepsTheRestoreForItsDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* drive = m_sim->slave(m_motionSlave);
    auto* other = m_sim->slave(otherSlave());
    const uint16_t otherF02 = other->get(0x0F02);
    const size_t from = m_sim->log().size();
    MotorParamValues opening{};
    RunWizard([&](G& w) {
        opening = w.m_wParaBefore;
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        ASSERT_NE(drive->get(0x0F02), w.m_wParaBefore[kRowPnF02]) << "page 4's download";
        ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
        ASSERT_NO_FATAL_FAILURE(reconnectTo(otherSlave()));
        const size_t moved = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(writesTo(otherSlave(), moved).empty()) << "the restore went to the other drive";
        ASSERT_EQ(m_messages.texts().size(), 1u);
        const std::string kept = m_messages.texts().front();
        EXPECT_EQ(kept.rfind("These saved values were not put back on the drive at address 3: PnE00", 0), 0u)
            << kept;
        EXPECT_NE(kept.find(", Pn080, the motor model name. They are written first once the program is "
                            "connected to that drive again."),
                  std::string::npos)
            << kept;
    });
    EXPECT_EQ(other->get(0x0F02), otherF02);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    EXPECT_TRUE(PendingStops::Any()) << "the restore was dropped";
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept restore did not go";
    for (int row = 0; row < kMotorParamCount; ++row)
        EXPECT_EQ(drive->get(MotorParamAddress(row)), opening[row]) << g_MotorParamTable[row].m_strNumber;
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "the kept restore went to the other drive";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

// After page 4's download its before column shows what the drive now holds, the new motor. What the wizard
// puts back is the motor the drive had when the wizard opened, on each way out after the download: Cancel on
// the phase page, Back to page 4 and Cancel there, the close box, and the link lost by the drive, opened
// again by the wizard's own Next (which reads again) and then Cancel.
TEST_F(WizardValuesOnProgram, AfterTheDownloadEveryWayOutPutsBackTheMotorTheDriveHadAtTheOpening) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* drive = m_sim->slave(m_motionSlave);
    const size_t from = m_sim->log().size();
    MotorParamValues opening{};
    for (int row = 0; row < kMotorParamCount; ++row)
        opening[row] = drive->get(MotorParamAddress(row));
    for (const char* road : {"Cancel", "BackThenCancel", "CloseBox", "LinkLostThenCancel"}) {
        SCOPED_TRACE(road);
        const std::string name = road;
        RunWizard([&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
            const uint16_t written = drive->get(0x0F02);
            ASSERT_NE(written, opening[kRowPnF02]) << "page 4's download";
            // The column shows the drive as it is now; the wizard keeps what it had at the opening.
            EXPECT_EQ(w.Page4().CellText(kRowPnF02, MotorParamListPage::kBeforeColumn),
                      MotorText::ValueText(kRowPnF02, written));
            EXPECT_EQ(w.m_wParaBefore, opening);
            m_messages.clear();
            if (name == "BackThenCancel") {
                clickThroughWindow(w.item(G::IDC_BACK));
                ASSERT_EQ(w.m_nStep, 3);
            } else if (name == "LinkLostThenCancel") {
                ASSERT_NO_FATAL_FAILURE(loseLink());
                clickThroughWindow(w.item(G::IDC_NEXT));
                ASSERT_EQ(g_bConnected.load(), 1) << "Next did not open the link again";
                EXPECT_EQ(w.m_nStep, 4) << "Next went on after the link came back";
                EXPECT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
                EXPECT_EQ(w.m_wParaBefore, opening) << "the read again replaced the values to put back";
            }
            if (name == "CloseBox")
                closeRequestThroughWindowSystem(&w);
            else
                clickThroughWindow(w.item(G::IDC_CANCEL));
            EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }, 3s)) << "the wizard stays";
        });
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the put-back did not go";
        for (int row = 0; row < kMotorParamCount; ++row)
            EXPECT_EQ(drive->get(MotorParamAddress(row)), opening[row]) << g_MotorParamTable[row].m_strNumber;
    }
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

// The wizard opened on the drive at 3 and brought to page 3; the program is taken to the drive at 1, where
// the wizard offers no Next (page 4's list was computed from the drive at 3's values) and a click on it
// downloads nothing. Back on the drive at 3, in a new session, the first Next reads again what the wizard
// shows and says so, writing nothing; the second downloads, and Cancel restores the drive.
TEST_F(WizardValuesOnProgram, NextOnAnotherDriveOrAfterTheLinkCameBackDownloadsOnlyWhatItReadAgain) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* drive = m_sim->slave(m_motionSlave);
    const size_t from = m_sim->log().size();
    const uint16_t openingF02 = drive->get(0x0F02);
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
        ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
        ASSERT_NO_FATAL_FAILURE(reconnectTo(otherSlave()));
        QWidget* next = w.item(G::IDC_NEXT);
        EXPECT_TRUE(waitFor([next] { return !next->isEnabled(); }, 3s))
            << "Next is offered on the other drive";
        m_messages.clear();
        clickThroughWindow(next);
        EXPECT_EQ(w.m_nStep, 3);
        EXPECT_EQ(w.Page4().m_bDownloaded, 0);

        // Back on the drive at 3, in a new session; the drive's motor was changed meanwhile.
        ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        drive->set(0x0F1D, static_cast<uint16_t>(drive->get(0x0F1D) ^ 0x0040));
        const size_t back = m_sim->log().size();
        EXPECT_TRUE(waitFor([next] { return next->isEnabled(); }, 3s)) << "Next stays disabled on its drive";
        m_messages.clear();
        clickThroughWindow(next);
        EXPECT_EQ(w.m_nStep, 3);
        ASSERT_EQ(m_messages.texts().size(), 1u);
        EXPECT_EQ(m_messages.texts().front().rfind(
                      "The program connected to the drive again after this window read its values. They have "
                      "been read again from the drive at address 3",
                      0),
                  0u);
        EXPECT_TRUE(writesTo(m_motionSlave, back).empty());
        EXPECT_EQ(w.m_wParaBefore[kRowPnF1D], drive->get(0x0F1D)) << "the opening values were not read again";
        ASSERT_NO_FATAL_FAILURE(clickNext(w));
        EXPECT_EQ(w.m_nStep, 4);
        EXPECT_NE(drive->get(0x0F02), openingF02) << "page 4's download";
        clickThroughWindow(w.item(G::IDC_CANCEL));
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(drive->get(0x0F02), openingF02) << "the restore";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    EXPECT_FALSE(PendingStops::Any());
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

// The wizard worked through both detections on the drive at 3 to its last page; the program is then taken to
// the drive at 1, where OK is not offered and a click on it downloads nothing there.
TEST_F(WizardValuesOnProgram, OkOnAnotherDriveDownloadsNothingThere) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_sim->slave(m_motionSlave)->setFunctionsNeverComplete(false);
    const size_t from = m_sim->log().size();
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        clickThroughWindow(w.Page5().item(CMotorInstallSub5Dlg::IDC_START));
        ASSERT_TRUE(waitFor([&] { return w.Page5().m_bDone == 1; }, 10s)) << "phase detection did not end";
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 5));
        clickThroughWindow(w.Page6().item(CMotorInstallSub6Dlg::IDC_START));
        ASSERT_TRUE(waitFor([&] { return w.Page6().m_bDone == 1; }, 10s)) << "pole detection did not end";
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));

        ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
        ASSERT_NO_FATAL_FAILURE(reconnectTo(otherSlave()));
        QWidget* ok = w.item(G::IDC_NEXT);
        EXPECT_TRUE(waitFor([ok] { return !ok->isEnabled(); }, 1s)) << "OK is offered on the other drive";
        clickThroughWindow(ok);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.m_nStep, 6);
    });
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
    EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "the kept restore did not go";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
}

// The drive takes its motor from its code table (PnE01 0x1234, three reserved digits); the engineer enters a
// new motor of the user library, starting from the drive's, and types a maximum torque of ten times the rated
// one: page 1 refuses it with PnF06's range and nothing is written. With a maximum the drive takes, page 4's
// download gives PnE01 the user's code with its reserved digits kept (0x2234), every PnF row and the name
// block, without a message; both detections run and OK downloads the motor again, every value taken, still
// without a message.
TEST_F(WizardValuesOnProgram, ValuesTheDriveRefusesAreRefusedOnTheirPageAndTheRestIsTakenWhole) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* drive = m_sim->slave(m_motionSlave);
    drive->setFunctionsNeverComplete(false);
    drive->set(0x0E01, 0x1234);
    const size_t from = m_sim->log().size();
    RunWizard([&](G& w) {
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "UserMotorlib", "New motor"));
        typeThroughWindow(w.Page1().item(P1::IDC_MODEL), "MY-MOTOR-1234");
        QWidget* maxTorque = w.Page1().item(P1::IDC_MAX_TORQUE);
        const std::string typical = w.Page1().ItemText(P1::IDC_MAX_TORQUE);
        const double rated = std::stod(w.Page1().ItemText(P1::IDC_RATED_TORQUE));
        typeThroughWindow(maxTorque, MotorText::Fixed(rated * 10, 2).c_str());
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(clickNext(w));
        EXPECT_EQ(w.m_nStep, 0);
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"The maximum torque (force) must not exceed 800 % of the rated one."});
        EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "a refused maximum wrote to the drive";

        typeThroughWindow(maxTorque, typical.c_str());
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        EXPECT_EQ(drive->get(0x0E01), 0x2234) << "page 4's download";
        for (int row = kRowPnF02; row < kMotorParamCount; ++row)
            EXPECT_EQ(drive->get(MotorParamAddress(row)), w.m_wParaAfter[row])
                << g_MotorParamTable[row].m_strNumber;
        EXPECT_TRUE(nameBlockWrittenSince(from));

        clickThroughWindow(w.Page5().item(CMotorInstallSub5Dlg::IDC_START));
        ASSERT_TRUE(waitFor([&] { return w.Page5().m_bDone == 1; }, 10s)) << "phase detection did not end";
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 5));
        clickThroughWindow(w.Page6().item(CMotorInstallSub6Dlg::IDC_START));
        ASSERT_TRUE(waitFor([&] { return w.Page6().m_bDone == 1; }, 10s)) << "pole detection did not end";
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));
        const MotorParamValues final = w.m_wParaAfter;
        const size_t ok = m_sim->log().size();
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(clickNext(w));
        EXPECT_FALSE(w.isVisible()) << "OK ends the wizard";
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        EXPECT_FALSE(writesTo(m_motionSlave, ok).empty()) << "OK's download";
        for (int row = 0; row < kMotorParamCount; ++row)
            EXPECT_EQ(drive->get(MotorParamAddress(row)), final[row]) << g_MotorParamTable[row].m_strNumber;
    });
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

namespace {

// The rows a motor download names as not written when it stops at PnF06: PnF06 and every row after it.
std::string NotWrittenFromPnF06(const std::vector<std::string>& after) {
    std::string text = "Not written: PnF06";
    for (int row = kRowPnF07; row < kMotorParamCount; ++row)
        text += std::string(", ") + g_MotorParamTable[row].m_strNumber;
    for (const std::string& name : after)
        text += ", " + name;
    return text + ".";
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// A drive that refuses a motor row the definitions allow (PnF06, exception 3): page 4's Next stops the
// download at that row. One box names the refused row and every row not written; nothing after it reaches
// the drive, the name block neither, and the wizard stays on page 4, offering no detection. Once the drive
// takes the row the next Next downloads the whole motor. At the last page the refused row stops OK the same
// way: no software reset is offered and the wizard stays. Cancel puts the opening values back.
TEST_F(WizardValuesOnProgram, ADownloadStopsAtTheRowTheDriveRefusesAndSaysWhatWasNotWritten) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* drive = m_sim->slave(m_motionSlave);
    const size_t from = m_sim->log().size();
    MotorParamValues opening{};
    // The last write that reached the drive since the index is PnF06, refused.
    const auto stoppedAtPnF06 = [this](size_t since) {
        const std::vector<SimRequest> writes = writesTo(m_motionSlave, since);
        return !writes.empty() && writes.back().address == 0x0F06 &&
               writes.back().outcome == SimRequest::Outcome::Exception;
    };
    const auto refusedOnce = [this](const std::string& notWritten) {
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string box = m_messages.texts().front();
        EXPECT_EQ(box.rfind("The drive refused the request(0x10F7): write ", 0), 0u) << box;
        EXPECT_NE(box.find(" to PnF06.\nException code 3: illegal data value.\n"), std::string::npos) << box;
        EXPECT_TRUE(EndsWith(box, notWritten)) << box;
    };
    bool reset = false;
    WizardOnProgram::RunWizard(
        [&](G& w) {
            opening = w.m_wParaBefore;
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::exception(3));
            size_t next = m_sim->log().size();
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 3) << "the wizard went on to its phase detection page";
            refusedOnce(NotWrittenFromPnF06({"the motor model name"}));
            EXPECT_TRUE(stoppedAtPnF06(next)) << "written after the refused row";
            EXPECT_FALSE(nameBlockWrittenSince(next));

            m_sim->clearRegisterFaults(m_motionSlave);
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 4) << ::testing::PrintToString(m_messages.texts());
            EXPECT_EQ(drive->get(0x0F1F), w.m_wParaAfter[kRowPnF1F]) << "the whole motor";
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));

            m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::exception(3));
            next = m_sim->log().size();
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_TRUE(w.isVisible()) << "OK ended the wizard";
            EXPECT_EQ(w.m_nStep, 6);
            EXPECT_FALSE(reset) << "a software reset was offered over a motor written in part";
            refusedOnce(NotWrittenFromPnF06({"the motor model name"}));
            EXPECT_TRUE(stoppedAtPnF06(next)) << "written after the refused row";

            m_sim->clearRegisterFaults(m_motionSlave);
            clickThroughWindow(w.item(G::IDC_CANCEL));
            EXPECT_FALSE(w.isVisible());
        },
        [&reset](QDialog& d) -> std::optional<int> {
            reset = reset || dynamic_cast<CResetDlg*>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
    for (int row = 0; row < kMotorParamCount; ++row)
        EXPECT_EQ(drive->get(MotorParamAddress(row)), opening[row]) << g_MotorParamTable[row].m_strNumber;
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// The step to the pole detection page writes the phase selection (PnF1C), then Pn080 for the inching method.
// A PnF1C the drive refuses stops the step there: one box, no Pn080, the wizard stays on the phase page and
// keeps the selection it last wrote. Once the drive takes it, the same Next goes on.
TEST_F(WizardValuesOnProgram, APhaseSelectionTheDriveRefusesKeepsTheWizardOnItsPage) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    WizardOnProgram::RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
            // The page shows the ABZ sequence only for drives that have it: a hidden list is not chosen.
            for (QComboBox* box : {w.Page5().UvwBox(), w.Page5().AbzBox()}) {
                if (box->isVisible()) {
                    ASSERT_TRUE(ChooseThroughWindow(box, box->currentIndex() == 0 ? 1 : 0));
                }
            }
            const uint16_t kept = w.m_wParaAfter[kRowPnF1C];
            m_sim->setRegisterFault(m_motionSlave, 6, 0x0F1C, SimFault::exception(3));
            size_t next = m_sim->log().size();
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 4) << "the wizard went on to its pole detection page";
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            EXPECT_TRUE(EndsWith(m_messages.texts().front(),
                                 "The wizard stays on this page; nothing more was written."))
                << m_messages.texts().front();
            std::vector<SimRequest> writes = writesTo(m_motionSlave, next);
            ASSERT_EQ(writes.size(), 1u) << "written after the refused phase selection";
            EXPECT_EQ(writes[0].address, 0x0F1C);
            EXPECT_EQ(w.m_wParaAfter[kRowPnF1C], kept) << "the wizard takes a selection the drive refused";

            m_sim->clearRegisterFaults(m_motionSlave);
            next = m_sim->log().size();
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 5) << ::testing::PrintToString(m_messages.texts());
            writes = writesTo(m_motionSlave, next);
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(writes[0].address, 0x0F1C);
            EXPECT_EQ(m_sim->slave(m_motionSlave)->get(0x0F1C), w.m_wParaAfter[kRowPnF1C]);
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        [](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CResetDlg*>(&d))
                return int(QDialog::Rejected);
            return std::nullopt;
        });
}

// A motor file opened on page 4 holds PnF06 outside its parameter's range: the list shows it as the file has
// it, and Next names it and downloads nothing, as it refuses a typed value.
TEST_F(WizardValuesOnProgram, AFileValueOutsideItsRangeIsNamedAndNothingIsDownloaded) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const MotorParaFile::Header header{"20260101.vozi", true, "KD2-01A", 0, 0x213, "KM-FILE"};
    write("motor.vozi", MotorParaFile::Format(header, {{"PnF06", "900"}}));
    const std::string file = path("motor.vozi");
    WizardOnProgram::RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            clickThroughWindow(w.Page4().item(MotorParamListPage::IDC_OPEN));
            ASSERT_EQ(w.Page4().CellText(kRowPnF06, MotorParamListPage::kAfterColumn), "900")
                << "the file's value is not shown";
            const size_t next = m_sim->log().size();
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 3);
            EXPECT_EQ(m_messages.texts(),
                      std::vector<std::string>{"Parameter PnF06: the value 900 is outside its range 0～800\n"
                                               "No parameter was written."});
            EXPECT_TRUE(writesTo(m_motionSlave, next).empty()) << "written";
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        ChoosingFile(file));
}

// The wizard opened while the link was lost: its pages filled in from the library, page 4's parameters opened
// from a file (PnF10 = 1234, and PnF11 = 77 as the drive holds it). Next opens the link again and reads the
// drive, whose values page 4 is computed again from: the file's values stay, and the one box names as kept
// rather than read again the one the drive does not hold. The next Next downloads the file's PnF10.
TEST_F(WizardValuesOnProgram, AValueOpenedFromAFileSurvivesTheReadOfALinkThatCameBack) {
    m_sim->slave(m_motionSlave)->set(0x0F11, 77);
    start();
    ASSERT_FALSE(HasFatalFailure());
    const MotorParaFile::Header header{"20260101.vozi", true, "KD2-01A", 0, 0x213, "KM-FILE"};
    write("motor.vozi", MotorParaFile::Format(header, {{"PnF10", "1234"}, {"PnF11", "77"}}));
    const std::string file = path("motor.vozi");
    ASSERT_NO_FATAL_FAILURE(loseLink());
    const size_t from = m_sim->log().size();
    bool reached = false;
    WizardOnProgram::RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            ASSERT_NE(w.Page4().CellText(kRowPnF10, MotorParamListPage::kAfterColumn), "1234");
            clickThroughWindow(w.Page4().item(MotorParamListPage::IDC_OPEN));
            ASSERT_EQ(w.Page4().CellText(kRowPnF10, MotorParamListPage::kAfterColumn), "1234");
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 3);
            EXPECT_EQ(
                m_messages.texts(),
                std::vector<std::string>{
                    "The link to the drive at address 3 was down. This window opened it again and read "
                    "again from the drive what it shows (all but what was typed or loaded in the window, "
                    "which was kept: PnF10 = 1234); the window wrote nothing. Check the values, then try "
                    "again."});
            EXPECT_TRUE(w.m_bParaBeforeKnown) << "the drive's values were not read";
            EXPECT_EQ(w.Page4().CellText(kRowPnF10, MotorParamListPage::kAfterColumn), "1234");
            EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "written before the values were read";
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            reached = true;
            EXPECT_EQ(w.m_nStep, 4) << WizardState(w);
            EXPECT_EQ(m_sim->slave(m_motionSlave)->get(0x0F10), 1234)
                << "the file's value was not downloaded";
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        ChoosingFile(file));
    EXPECT_TRUE(reached);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// Page 4 online, a file opened that is damaged and a save to a folder that does not exist, through the
// window: each box says, as the parameter editor's do, that nothing was loaded or that the file was not
// saved, with the path and the cause; the list keeps what it showed and no file appears.
TEST_F(WizardValuesOnProgram, PageFourSaysWhatWasNotLoadedOrSaved) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    write("damaged.vozi", "not a motor parameter file\r\n");
    const std::string damaged = path("damaged.vozi");
    const std::string nowhere = (m_dir / "no such folder" / "motor.vozi").string();
    std::string chosen = damaged;
    bool reached = false;
    WizardOnProgram::RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            const std::string shown = w.Page4().CellText(kRowPnF10, MotorParamListPage::kAfterColumn);
            m_messages.clear();
            clickThroughWindow(w.Page4().item(MotorParamListPage::IDC_OPEN));
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            EXPECT_EQ(m_messages.texts()[0].rfind("The parameter file is damaged, nothing was loaded: ", 0), 0u)
                << m_messages.texts()[0];
            EXPECT_NE(m_messages.texts()[0].find(damaged), std::string::npos) << "the path is not named";
            EXPECT_EQ(w.Page4().CellText(kRowPnF10, MotorParamListPage::kAfterColumn), shown);
            chosen = nowhere;
            m_messages.clear();
            clickThroughWindow(w.Page4().item(MotorParamListPage::IDC_SAVE));
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            EXPECT_EQ(m_messages.texts()[0].rfind("The parameter file could not be saved: ", 0), 0u)
                << m_messages.texts()[0];
            EXPECT_NE(m_messages.texts()[0].find("no such folder"), std::string::npos) << "the path is not named";
            reached = true;
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        [&chosen](QDialog& d) -> std::optional<int> {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (!files)
                return int(QDialog::Rejected);
            // The platform's file dialog, answered as a modal script: the file is chosen in it.
            files->selectFile(QString::fromStdString(chosen));
            return int(QDialog::Accepted);
        });
    EXPECT_TRUE(reached);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// Page 4 with PnF10 = 1234 opened from a file, online; the link is lost, and as Next opens it again the drive
// refuses one read of its motor parameters (PnF10). The lists stay as they were, the file's value with them,
// and only the before column shows not read; the next Next reads the drive's values again and downloads the
// file's PnF10.
TEST_F(WizardValuesOnProgram, APageFourReadRefusedAsTheLinkCameBackKeepsTheListsAndReadsAgainAtNext) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const MotorParaFile::Header header{"20260101.vozi", true, "KD2-01A", 0, 0x213, "KM-FILE"};
    write("motor.vozi", MotorParaFile::Format(header, {{"PnF10", "1234"}}));
    const std::string file = path("motor.vozi");
    bool reached = false;
    WizardOnProgram::RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            clickThroughWindow(w.Page4().item(MotorParamListPage::IDC_OPEN));
            ASSERT_EQ(w.Page4().CellText(kRowPnF10, MotorParamListPage::kAfterColumn), "1234");
            const std::vector<MotorListRow> rows = w.Page4().ListRows();
            ASSERT_NO_FATAL_FAILURE(loseLink());
            const size_t from = m_sim->log().size();
            m_sim->queueRegisterFaults(m_motionSlave, 3, 0x0F10, {SimFault::exception(2)});
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 3);
            EXPECT_FALSE(w.m_bParaBeforeKnown);
            const std::vector<MotorListRow> kept = w.Page4().ListRows();
            ASSERT_EQ(kept.size(), rows.size()) << ::testing::PrintToString(m_messages.texts());
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(kept[i].after, rows[i].after) << "row " << i;
                EXPECT_EQ(kept[i].before, "not read") << "row " << i;
            }
            EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "written before the values were read";
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            reached = true;
            EXPECT_EQ(w.m_nStep, 4) << WizardState(w) << ::testing::PrintToString(m_messages.texts());
            EXPECT_TRUE(w.m_bParaBeforeKnown);
            EXPECT_EQ(m_sim->slave(m_motionSlave)->get(0x0F10), 1234)
                << "the file's value was not downloaded";
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        ChoosingFile(file));
    EXPECT_TRUE(reached);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty()) << "something was written to the other drive";
}

// Motor parameter settings' Write against a drive that refuses PnF06: it stops there, one box names the row
// and those not written, nothing after it reaches the drive, and no software reset follows. (Closing the
// dialog then puts back what the Write changed: stopped_downloads_e2e_test.)
TEST_F(WizardValuesOnProgram, TheSettingsWriteStopsAtTheRowTheDriveRefuses) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* drive = m_sim->slave(m_motionSlave);
    drive->set(0x0E01, static_cast<uint16_t>((drive->get(0x0E01) & 0x0FFF) | 0x2000));
    m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::exception(3));
    bool reset = false;
    size_t write = 0;
    size_t written = 0;
    std::vector<std::string> said;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (dynamic_cast<CResetDlg*>(&d)) {
            reset = true;
            return int(QDialog::Rejected);
        }
        auto* settings = dynamic_cast<CMotorParaSettingDlg*>(&d);
        if (!settings)
            return std::nullopt;
        return execWithScript(*settings, [&, settings] {
            settings->activateWindow();
            write = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(settings->item(CMotorParaSettingDlg::IDC_WRITE));
            written = m_sim->log().size();
            said = m_messages.texts();
        });
    };
    {
        CMotorParaSettingDlg settings;
        TemplateDialog::RunModal(settings);
    }
    m_runModal = {};
    m_sim->clearRegisterFaults(m_motionSlave);
    g_bMotorParaEditable = g_bNewMotorMode = 0;
    std::string notWritten = "Not written: PnF06";
    for (int reg = 0xF07; reg <= 0xF1C; ++reg) {
        char name[8];
        std::snprintf(name, sizeof name, "PnF%02X", reg & 0xFF);
        notWritten += std::string(", ") + name;
    }
    notWritten += ", PnE00, PnE04, PnE07.";
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_TRUE(EndsWith(said.front(), notWritten)) << said.front();
    std::vector<SimRequest> writes = writesTo(m_motionSlave, write);
    writes.resize(std::min(writes.size(), writes.size() - writesTo(m_motionSlave, written).size()));
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().address, 0x0F06) << "written after the refused row";
    EXPECT_FALSE(reset) << "a software reset was offered over a motor written in part";
}

// The adapter comes back on a twin of another firmware while the wizard shows its last page (the wizard is
// modal: the program reconnects by itself). Save, through the page's button, writes the list's file naming
// the wizard's drive as it said it was, not the software of the drive now connected, which it does not know.
TEST_F(WizardValuesOnProgram, SaveAfterTheLinkCameBackOnATwinNamesTheWizardsDrive) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SimSlave& drive = *m_sim->slave(m_motionSlave);
    const std::string model = drive.text(0xC800, 8);
    const std::string serial = drive.text(0xC808, 8);
    const std::string file = (m_dir / "after-twin.vozi").string();
    bool saved = false;
    WizardOnProgram::RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-04A30-B24"));
            ASSERT_NO_FATAL_FAILURE(WizardSteps::NextThroughWindowTo(w, 6));
            drive.set(0xC005, 0x0999); // the twin's software
            ASSERT_NO_FATAL_FAILURE(AdapterBackOnAnotherDrive(model, "KD2A99999999"));
            ASSERT_EQ(g_nServoSoftVersion & 0xFFFF, 0x0999) << "the twin's identity was not read";
            m_messages.clear();
            clickThroughWindow(w.Page7().item(MotorParamListPage::IDC_SAVE));
            saved = std::filesystem::exists(file);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{});
        },
        ChoosingFile(file));
    drive.setText(0xC808, 8, serial);
    ASSERT_TRUE(saved) << "Save wrote no file";
    const std::string text = ReadFileBytes(file);
    EXPECT_NE(text.find("SERVO-TYPE," + model + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SERVO-SOFT,0\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("999"), std::string::npos) << "the twin's software: " << text;
    EXPECT_NE(text.find("MOTOR-TYPE,KM-04A30-B24\r\n"), std::string::npos) << text;
}

// The series and the voltage class are the connected drive's: the drive at 1 says it is of the W2 series for
// 400 V, the one at 3 of the other series for 200 V. The wizard opened on each, in turn and back, offers the
// voltage and the motor series of the drive it is opened on, not those of the drive the program met first.
TEST_F(WizardValuesOnProgram, TheSeriesAndVoltageOfferedAreTheConnectedDrives) {
    SimSlave& one = *m_sim->slave(1);
    one.set(0xC002, 0x0210);
    one.set(0xC003, 0x0211); // the words differ: the second's low bits say W2
    one.set(0xC00B, 2);      // 400 V
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(g_nSlaveAddr, 3);
    // What the wizard offers as it opens: the voltage chosen and the series listed.
    auto offered = [this] {
        std::pair<QString, QStringList> seen;
        RunWizard([&seen](G& w) {
            seen.first = w.VoltageBox()->currentText();
            for (int i = 0; i < w.SeriesBox()->count(); ++i)
                seen.second << w.SeriesBox()->itemText(i);
            clickThroughWindow(w.item(CMotorInstallGuideDlg::IDC_CANCEL));
        });
        return seen;
    };
    const QStringList q5 = {"KM-A", "KM-B", "UserMotorlib"};
    const QStringList w2 = {"WM-D", "UserMotorlib"};
    EXPECT_EQ(offered(), std::make_pair(QString("200V"), q5));
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
    EXPECT_EQ(offered(), std::make_pair(QString("400V"), w2));
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    EXPECT_EQ(offered(), std::make_pair(QString("200V"), q5));
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{});
}
